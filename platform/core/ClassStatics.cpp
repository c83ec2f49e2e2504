#include "platform/core/ClassStatics.h"

#include <vector>

namespace ct {

namespace {
// Built on first use: registrars run during static initialisation, in any order of files.
std::vector<ClassStatics::Reset>& registry() {
    static std::vector<ClassStatics::Reset> resets;
    return resets;
}
} // namespace

ClassStatics::ClassStatics(Reset reset) { registry().push_back(reset); }

void ClassStatics::resetAll() {
    for (Reset r : registry()) r();
}

std::size_t ClassStatics::count() { return registry().size(); }

} // namespace ct
