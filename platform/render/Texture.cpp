/*
 * Keeps an image's pixels together with a version number and a short list of edited regions, so
 * that a holder of an older copy can ask what to refresh. An edit takes its new version before the
 * caller writes through the returned reference, so the writing has to be finished before anyone
 * copies the pixels under that version. Images also come from a single colour or from encoded
 * bytes, both as four bytes per pixel.
 */
#include "platform/render/Render.h"

#include <stb_image.h>

#include <algorithm>

namespace ct {

namespace {

constexpr size_t kRememberedEdits = 32;

} // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> pixels, std::string name, PixelFormat format)
    : m_width(width), m_height(height), m_format(format), m_pixels(std::move(pixels)), m_name(std::move(name)) {
    // Cuts or zero-fills the data to the exact size, which the indexing in pixel() and grow()
    // relies on.
    m_pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * static_cast<size_t>(bytesPerPixel()));
}

void Texture::wholeChange() {
    ++m_version;
    // Copies older than this version now get nullopt from changedSince(), while one at this
    // version gets an empty rectangle.
    m_editsFrom = m_version;
    m_edits.clear();
}

std::vector<uint8_t>& Texture::editPixels() {
    wholeChange();
    return m_pixels;
}

std::vector<uint8_t>& Texture::editRegion(PixelRect r) {
    // Clips both edges rather than the size: x = -2 with width 5 becomes x = 0 with width 3. A
    // region wholly outside still takes a version, with an empty rectangle.
    int x0 = std::clamp(r.x, 0, m_width), y0 = std::clamp(r.y, 0, m_height);
    int x1 = std::clamp(r.x + std::max(0, r.width), 0, m_width), y1 = std::clamp(r.y + std::max(0, r.height), 0, m_height);
    ++m_version;
    if (m_edits.size() == kRememberedEdits) {
        // Forgetting an edit moves the start of the history up to it. From a new texture, the 33rd
        // edit is version 34 and drops version 2, so a copy at version 1 needs the whole image but
        // one at 2 does not.
        m_editsFrom = m_edits.front().version;
        m_edits.erase(m_edits.begin());
    }
    m_edits.push_back({m_version, {x0, y0, x1 - x0, y1 - y0}});
    return m_pixels;
}

void Texture::grow(int width, int height) {
    width = std::max(width, m_width);
    height = std::max(height, m_height);
    if (width == m_width && height == m_height) return;
    const auto bpp = static_cast<size_t>(bytesPerPixel());
    std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * bpp, 0);
    const size_t oldRow = static_cast<size_t>(m_width) * bpp, newRow = static_cast<size_t>(width) * bpp;
    // Rows are copied one by one because their length changes: going from 2 to 4 RGBA pixels wide,
    // row 1 moves from byte 8 to byte 16.
    for (size_t y = 0; y < static_cast<size_t>(m_height); ++y)
        std::copy_n(m_pixels.begin() + static_cast<ptrdiff_t>(y * oldRow), oldRow,
                    px.begin() + static_cast<ptrdiff_t>(y * newRow));
    m_pixels = std::move(px);
    m_width = width;
    m_height = height;
    wholeChange();
}

std::optional<PixelRect> Texture::changedSince(uint64_t version) const {
    // A version above the current one was never reached by this texture, so no region can be given
    // for it.
    if (version < m_editsFrom || version > m_version) return std::nullopt;
    // Starts inside out, so with no matching edit the box stays empty. Edits {0, 0, 2, 2} and {6,
    // 6, 2, 2} give {0, 0, 8, 8}.
    int x0 = m_width, y0 = m_height, x1 = 0, y1 = 0;
    for (const Edit& e : m_edits) {
        if (e.version <= version || e.region.empty()) continue;
        x0 = std::min(x0, e.region.x);
        y0 = std::min(y0, e.region.y);
        x1 = std::max(x1, e.region.x + e.region.width);
        y1 = std::max(y1, e.region.y + e.region.height);
    }
    if (x1 <= x0 || y1 <= y0) return PixelRect{};
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

std::shared_ptr<Texture> Texture::solid(Color c, std::string name) {
    // Adding 0.5 rounds to the nearest byte: 0.5 becomes 128.
    auto b = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return std::make_shared<Texture>(1, 1, std::vector<uint8_t>{b(c.r), b(c.g), b(c.b), b(c.a)}, std::move(name));
}

Color Texture::pixel(int x, int y) const {
    // Coordinates outside give a clear colour even when `repeat` is set.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color::clear();
    size_t i = static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x);
    if (m_format == PixelFormat::Coverage8) return {1, 1, 1, m_pixels[i] / 255.0f};
    i *= 4;
    return {m_pixels[i] / 255.0f, m_pixels[i + 1] / 255.0f, m_pixels[i + 2] / 255.0f, m_pixels[i + 3] / 255.0f};
}

Result<std::shared_ptr<Texture>> Texture::fromPng(const std::vector<uint8_t>& bytes) {
    // The upper limit also keeps the size within the int that stb takes.
    if (bytes.empty() || bytes.size() > 64u * 1024u * 1024u) return Error{"image data is empty or too large"};
    int w = 0, h = 0, n = 0;
    // stb decodes from the top row down, so it is told to flip. The setting stays on for later
    // decodes on this thread.
    stbi_set_flip_vertically_on_load_thread(1);
    // The final 4 asks for RGBA whatever the file holds; n only receives the file's own channel
    // count.
    unsigned char* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!data) {
        // stb leaves the reason empty for some damaged files; an error always says something.
        const char* why = stbi_failure_reason();
        return Error{why && *why ? std::string("not an image: ") + why : std::string("not an image")};
    }
    if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
        stbi_image_free(data);
        return Error{"image size out of range"};
    }
    std::vector<uint8_t> px(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return std::make_shared<Texture>(w, h, std::move(px));
}

} // namespace ct
