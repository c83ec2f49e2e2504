#include "platform/render/Render.h"

#include <stb_image.h>

namespace ct {

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : m_width(width), m_height(height), m_pixels(std::move(rgba)), m_name(std::move(name)) {
    m_pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
}

std::shared_ptr<Texture> Texture::solid(Color c, std::string name) {
    auto b = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return std::make_shared<Texture>(1, 1, std::vector<uint8_t>{b(c.r), b(c.g), b(c.b), b(c.a)}, std::move(name));
}

Color Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return Color::clear();
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
    return {m_pixels[i] / 255.0f, m_pixels[i + 1] / 255.0f, m_pixels[i + 2] / 255.0f, m_pixels[i + 3] / 255.0f};
}

Result<std::shared_ptr<Texture>> Texture::fromPng(const std::vector<uint8_t>& bytes) {
    if (bytes.empty() || bytes.size() > 64u * 1024u * 1024u) return Error{"image data is empty or too large"};
    int w = 0, h = 0, n = 0;
    stbi_set_flip_vertically_on_load_thread(1);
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
