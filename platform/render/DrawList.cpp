/*
 * Keeps draw sources sorted and refills a list from them in that order.
 */
#include "platform/render/DrawList.h"

#include <algorithm>

namespace ct {

void DrawSources::add(DrawSource& source, int order) {
    // upper_bound inserts after equal orders, preserving insertion order.
    auto at =
        std::upper_bound(m_sources.begin(), m_sources.end(), order, [](int o, const Entry& e) { return o < e.order; });
    m_sources.insert(at, {&source, order});
}

void DrawSources::fill(DrawList& list) const {
    list.clear();
    for (const Entry& e : m_sources) e.source->addDrawItems(list);
}

} // namespace ct
