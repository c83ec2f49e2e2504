#include "platform/text/Text.h"
#include "platform/core/AssetFiles.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

namespace ct::text {

namespace {

struct FontKey {
    int size;
    bool bold;
    int outline;
    bool operator<(const FontKey& o) const {
        return std::tie(size, bold, outline) < std::tie(o.size, o.bold, o.outline);
    }
};

struct Entry {
    TexturePtr texture;
    uint64_t lastUse = 0;
};

class FontCache {
public:
    ~FontCache() {
        for (auto& [k, f] : m_fonts)
            if (f) TTF_CloseFont(f);
        if (m_ttfUp) TTF_Quit();
    }

    TTF_Font* font(int size, bool bold, int outline) {
        size = std::clamp(size, 4, 512);
        FontKey key{size, bold, outline};
        if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
        if (!m_ttfUp) {
            if (TTF_Init() != 0) {
                warnOnce(std::string("text: cannot start the font library: ") + TTF_GetError());
                return m_fonts[key] = nullptr;
            }
            m_ttfUp = true;
        }
        TTF_Font* f = nullptr;
        const std::string file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
        for (const std::filesystem::path& path :
             {findAssetFile("fonts/" + file), std::filesystem::path("/usr/share/fonts/truetype/dejavu") / file}) {
            if (!path.empty()) f = TTF_OpenFont(path.string().c_str(), size);
            if (f) break;
        }
        if (!f) warnOnce(std::string("text: cannot open the DejaVu font: ") + TTF_GetError());
        if (f) {
            TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
            if (outline > 0) TTF_SetFontOutline(f, outline);
        }
        return m_fonts[key] = f;
    }

    TexturePtr rasterize(std::string_view utf8, const Style& s) {
        if (utf8.empty()) return nullptr;
        std::string key = keyOf(utf8, s);
        if (auto it = m_strings.find(key); it != m_strings.end()) {
            it->second.lastUse = m_frame;
            return it->second.texture;
        }
        TexturePtr tex = render(utf8, s);
        m_strings[key] = {tex, m_frame};
        return tex;
    }

    void trim(int frames) {
        ++m_frame;
        if (m_frame % 60 != 0) return;
        std::erase_if(m_strings,
                      [&](const auto& kv) { return kv.second.lastUse + static_cast<uint64_t>(frames) < m_frame; });
    }
    size_t size() const { return m_strings.size(); }

private:
    static std::string keyOf(std::string_view utf8, const Style& s) {
        std::string key = std::to_string(s.pixelSize) + (s.bold ? "b" : "r") + std::to_string(s.wrapWidth) + "/" +
                          std::to_string(s.outline) + "/" + std::to_string(static_cast<int>(s.align)) + ":";
        key.append(utf8);
        return key;
    }

    TexturePtr render(std::string_view utf8, const Style& s) {
        TTF_Font* f = font(s.pixelSize, s.bold, s.outline);
        if (!f) return nullptr;
        TTF_SetFontWrappedAlign(f, s.align == Align::Center  ? TTF_WRAPPED_ALIGN_CENTER
                                   : s.align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                             : TTF_WRAPPED_ALIGN_LEFT);
        std::string str(utf8);
        SDL_Surface* surf = TTF_RenderUTF8_Blended_Wrapped(f, str.c_str(), SDL_Color{255, 255, 255, 255},
                                                           static_cast<Uint32>(std::max(0, s.wrapWidth)));
        if (!surf) return nullptr;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surf);
        if (!rgba) return nullptr;
        int w = rgba->w, h = rgba->h;
        std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        SDL_LockSurface(rgba);
        for (int y = 0; y < h; ++y) {
            const auto* src = static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
            uint8_t* dst = px.data() + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w) * 4;
            for (int x = 0; x < w; ++x) {
                // White everywhere; the coverage is the alpha, so filtering never darkens edges.
                dst[x * 4 + 0] = 255;
                dst[x * 4 + 1] = 255;
                dst[x * 4 + 2] = 255;
                dst[x * 4 + 3] = src[x * 4 + 3];
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        auto tex = std::make_shared<Texture>(w, h, std::move(px), "text");
        tex->repeat = false;
        return tex;
    }

    static void warnOnce(const std::string& msg) {
        static bool said = false;
        if (!said) std::fprintf(stderr, "%s\n", msg.c_str());
        said = true;
    }

    std::map<FontKey, TTF_Font*> m_fonts;
    std::unordered_map<std::string, Entry> m_strings;
    uint64_t m_frame = 0;
    bool m_ttfUp = false;
};

FontCache& cache() {
    static FontCache c;
    return c;
}

} // namespace

TexturePtr rasterize(std::string_view utf8, const Style& style) { return cache().rasterize(utf8, style); }

Vec2 measure(std::string_view utf8, const Style& style) {
    if (utf8.empty()) return {};
    if (TexturePtr t = rasterize(utf8, style)) return {static_cast<float>(t->width()), static_cast<float>(t->height())};
    return {};
}

int lineHeight(int pixelSize, bool bold) {
    TTF_Font* f = cache().font(pixelSize, bold, 0);
    return f ? TTF_FontLineSkip(f) : pixelSize;
}

void trimCache(int frames) { cache().trim(frames); }
size_t cacheSize() { return cache().size(); }

} // namespace ct::text
