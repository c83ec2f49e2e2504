/*
 * Turns UTF-8 strings into quads that sample shared pages of white glyphs. layout() answers from a
 * cache; on a miss the text is decoded, split into lines, shaped by HarfBuzz for the pen
 * positions, and each glyph not seen before is rasterised by SDL_ttf and packed onto a page. Quads
 * share ownership of their page, so a layout still held stays drawable after the caches are
 * emptied. All state sits in one Atlas without locks, so calls must come from one thread.
 * Libraries and fonts are loaded when first needed.
 */
#include "platform/text/Text.h"
#include "platform/core/AssetFiles.h"
#include "platform/text/FontLibraries.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>

namespace ct::text {

namespace {

// In texels, both ways. At 4 bytes a texel a page takes 4 MiB, so the eight pages of the budget
// come to 32 MiB.
constexpr int kPageSize = 1024;
constexpr int kPadding = 2;   // empty pixels round each glyph, so filtering never reads a neighbour
constexpr int kPageBudget = 8; // pages kept before the atlas starts afresh at a trim

// The font libraries once the first font was asked for; every call into them below comes from a
// font (or a face made beside one) that exists, so after they loaded.
const fonts::Api* s_lib = nullptr;

// Each combination gets its own TTF_Font, since size and outline are set on the font object. The
// defaulted comparison orders the keys for std::map.
struct FontKey {
    int size;
    bool bold;
    int outline;
    auto operator<=>(const FontKey&) const = default;
};

// A glyph's bitmap on a page and where it sits against the pen: `left` from the pen, `top` from
// the line's top. `inkLeft`, `inkRight`: its extent from the pen as the font reports it.
struct Glyph {
    // Stays -1 for a glyph with nothing to draw, such as a space or one the font failed to render;
    // build() makes no quad for it.
    int page = -1;
    int x = 0, y = 0, w = 0, h = 0; // on the page, y from the page's top
    int left = 0, top = 0;
    int inkLeft = 0, inkRight = 0;
};

// A null layout is a valid entry: it remembers that the font could not be opened. The use is
// stamped with Atlas::m_frame.
struct Entry {
    LayoutPtr layout;
    uint64_t lastUse = 0;
};

// Decodes UTF-8; a malformed byte stands for itself (as Latin-1), like the font library does.
std::vector<Uint32> codepoints(std::string_view s) {
    std::vector<Uint32> out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the number of continuation bytes, and the shifted mask keeps its
        // payload bits. 0xC3 0xA9 has extra 1 and mask 0x1F, so 3 shifted by 6 plus 0x29 gives
        // U+00E9.
        int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        Uint32 cp = extra == 0 ? b : b & (0x3F >> extra);
        // The size test makes sure the last continuation byte exists before the loop reads it.
        // Stray continuation bytes (0x80 to 0xBF) and bytes from 0xF8 up fail here.
        bool ok = b < 0x80 || (b >= 0xC0 && b < 0xF8 && i + static_cast<size_t>(extra) < s.size());
        for (int k = 1; ok && k <= extra; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (c & 0x3F);
        }
        if (!ok) {
            out.push_back(b);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Glyph positions come from shaping the line the way the font library does (its hinted
// advances, kerning and ligatures, in 1/64 pixels), so runs of atlas glyphs land where its
// whole-string rendering puts them.
struct Shaper {
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    std::map<hb_codepoint_t, Uint32> ligatures; // glyph -> a code point that shows it alone
};

// Owns the font bytes, the font objects of both libraries, the glyph pages and the layout cache.
// The maps hand out references and pointers to their elements, which std::map keeps valid while
// others are added.
class Atlas {
public:
    // Order matters: a HarfBuzz font uses its FreeType face, a face belongs to its FT_Library, and
    // SDL_ttf fonts must be closed before TTF_Quit. The font bytes are members, so they are freed
    // only after this body has run.
    ~Atlas() {
        for (auto& [k, sh] : m_shapers) {
            if (sh.font) s_lib->hb_font_destroy(sh.font);
            if (sh.face) s_lib->FT_Done_Face(sh.face);
        }
        if (m_ft) s_lib->FT_Done_FreeType(m_ft);
        for (auto& [k, f] : m_fonts)
            if (f) s_lib->TTF_CloseFont(f);
        if (m_ttfUp) s_lib->TTF_Quit();
    }

    TTF_Font* font(int size, bool bold, int outline) {
        // Clamped before the key is made, so sizes 600 and 512 share one font. Failures are stored
        // as null under the key, and the same font is not tried again.
        size = std::clamp(size, 4, 512);
        FontKey key{size, bold, outline};
        if (auto it = m_fonts.find(key); it != m_fonts.end()) return it->second;
        if (!s_lib) {
            Result<const fonts::Api*> lib = fonts::library();
            if (!lib) {
                warnOnce("text: " + lib.error().message);
                return m_fonts[key] = nullptr;
            }
            s_lib = *lib;
        }
        if (!m_ttfUp) {
            if (s_lib->TTF_Init() != 0) {
                warnOnce(std::string("text: cannot start the font library: ") + TTF_GetError());
                return m_fonts[key] = nullptr;
            }
            m_ttfUp = true;
        }
        TTF_Font* f = nullptr;
        // The memory stream reads from the vector without copying it, so those bytes must live as
        // long as the font. The argument 1 lets SDL_ttf close the stream.
        if (const std::vector<uint8_t>* data = fontData(bold))
            f = s_lib->TTF_OpenFontRW(SDL_RWFromConstMem(data->data(), static_cast<int>(data->size())), 1, size);
        if (!f) warnOnce(std::string("text: cannot open the DejaVu font: ") + TTF_GetError());
        if (f) {
            // Must agree with the load flags in shaper(); otherwise the advances would belong to
            // differently hinted glyphs than those drawn.
            s_lib->TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
            if (outline > 0) s_lib->TTF_SetFontOutline(f, outline);
        }
        return m_fonts[key] = f;
    }

    static std::string fontPath(bool bold) {
        const std::string file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
        // The app's own asset wins over the system's DejaVu folder; an empty string means neither
        // exists.
        for (const std::filesystem::path& path :
             {findAssetFile("fonts/" + file), std::filesystem::path("/usr/share/fonts/truetype/dejavu") / file})
            if (!path.empty() && std::filesystem::exists(path)) return path.string();
        return {};
    }

    // The font file, read once: every face of it, at every size and in both libraries, reads
    // glyphs from this copy rather than seeking in the file. Null when it cannot be read.
    const std::vector<uint8_t>* fontData(bool bold) {
        // No value means not tried yet; an empty vector means tried and failed. The vector is set
        // before reading, so a missing font file is looked for once only.
        std::optional<std::vector<uint8_t>>& data = m_fontData[bold ? 1 : 0];
        if (!data) {
            data.emplace();
            std::string path = fontPath(bold);
            if (std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb")) {
                uint8_t chunk[64 * 1024];
                for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) data->insert(data->end(), chunk, chunk + n);
                // A read error drops the part already read, so a truncated font is never handed to
                // the libraries.
                if (std::ferror(f)) data->clear();
                std::fclose(f);
            }
        }
        return data->empty() ? nullptr : &*data;
    }

    // The outline does not move glyphs, so one shaper serves a size with and without it.
    Shaper* shaper(int size, bool bold) {
        auto key = std::make_pair(size, bold);
        // An entry without a font is an earlier failure and is answered with null again.
        if (auto it = m_shapers.find(key); it != m_shapers.end()) return it->second.font ? &it->second : nullptr;
        Shaper& sh = m_shapers[key];
        const std::vector<uint8_t>* data = fontData(bold);
        if (!m_ft && s_lib->FT_Init_FreeType(&m_ft) != 0) m_ft = nullptr;
        if (!m_ft || !data ||
            s_lib->FT_New_Memory_Face(m_ft, data->data(), static_cast<FT_Long>(data->size()), 0, &sh.face) != 0) {
            sh.face = nullptr;
            return nullptr;
        }
        // The size is in 1/64 points, and a resolution of 0 means 72 dpi, where a point is a
        // pixel: size 24 is passed as 1536. It is set before the HarfBuzz font is made, because
        // that takes its scale from the face.
        s_lib->FT_Set_Char_Size(sh.face, 0, static_cast<FT_F26Dot6>(size) * 64, 0, 0);
        sh.font = s_lib->hb_ft_font_create(sh.face, nullptr);
        s_lib->hb_ft_font_set_load_flags(sh.font, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT);
        // Ligature glyphs are rasterised through the presentation form that shows them.
        for (Uint32 cp = 0xFB00; cp <= 0xFB06; ++cp) {
            hb_codepoint_t g = 0;
            // Keyed by glyph index, because shaping returns glyph indices and run() must get back
            // to a code point SDL_ttf can render. Forms the font lacks are left out.
            if (s_lib->hb_font_get_nominal_glyph(sh.font, cp, &g)) sh.ligatures.emplace(g, cp);
        }
        return &sh;
    }

    LayoutPtr layout(std::string_view utf8, const Style& s) {
        if (utf8.empty()) return nullptr;
        // Everything that changes the result must be in the key, or two styles would share a
        // layout.
        std::string key = keyOf(utf8, s);
        if (auto it = m_layouts.find(key); it != m_layouts.end()) {
            it->second.lastUse = m_frame;
            return it->second.layout;
        }
        LayoutPtr l = build(utf8, s);
        // The frame stamp is what trim() measures age by; a hit above renews it.
        m_layouts[key] = {l, m_frame};
        return l;
    }

    void trim(int frames) {
        // Each call counts as one frame, and only every 60th does any work. With frames = 120, a
        // layout last used at 100 survives the sweep at 180 (220 is not below 180) and goes at
        // 240.
        ++m_frame;
        if (m_frame % 60 != 0) return;
        std::erase_if(m_layouts,
                      [&](const auto& kv) { return kv.second.lastUse + static_cast<uint64_t>(frames) < m_frame; });
        if (m_pages.size() > kPageBudget) {
            // Held layouts keep their own pages alive; everything is laid out afresh from here.
            m_layouts.clear();
            // Glyphs hold indices into m_pages, so the two must be emptied together; a glyph left
            // behind would point at a wrong page or none.
            m_glyphs.clear();
            m_pages.clear();
        }
    }
    size_t size() const { return m_layouts.size(); }
    size_t pages() const { return m_pages.size(); }

private:
    // Pages are filled in shelves: glyphs go left to right, and the next shelf starts below the
    // tallest glyph of the last. Only the last page still takes glyphs.
    struct Page {
        TexturePtr texture;
        int shelfX = 0, shelfY = 0, shelfH = 0; // the open shelf, y from the top
    };
    struct Line {
        size_t begin, end; // into the string's code points
        int width = 0;
    };

    // Size 24, bold, wrap 300, outline 2 and align value 1 with the text Hi give 24b300/2/1:Hi.
    // The text goes last, so its content cannot be mistaken for a style field.
    static std::string keyOf(std::string_view utf8, const Style& s) {
        std::string key = std::to_string(s.pixelSize) + (s.bold ? "b" : "r") + std::to_string(s.wrapWidth) + "/" +
                          std::to_string(s.outline) + "/" + std::to_string(static_cast<int>(s.align)) + ":";
        key.append(utf8);
        return key;
    }

    // Renders a glyph on first use, trims it to its inked box and copies that onto a page.
    // Failures are cached too, as a glyph without a page, so they are not rendered again on every
    // layout.
    const Glyph& glyph(TTF_Font* f, const FontKey& fk, Uint32 cp) {
        auto key = std::make_tuple(fk.size, fk.bold, fk.outline, cp);
        if (auto it = m_glyphs.find(key); it != m_glyphs.end()) return it->second;
        Glyph g;
        int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
        if (s_lib->TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &advance) != 0) return m_glyphs[key] = g;
        SDL_Surface* surf = s_lib->TTF_RenderGlyph32_Blended(f, cp, SDL_Color{255, 255, 255, 255});
        SDL_Surface* rgba = surf ? SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        if (surf) SDL_FreeSurface(surf);
        if (!rgba) return m_glyphs[key] = g;
        // The glyph alone is a line whose pen starts where its leftmost ink is not left of it.
        int pen = -std::min(0, minx - fk.outline);
        g.inkLeft = minx;
        g.inkRight = maxx;
        SDL_LockSurface(rgba);
        auto alpha = [&](int x, int y) {
            // RGBA32 is R, G, B, A in byte order on every platform, so alpha is byte 3. Rows are
            // stepped by pitch, which may be wider than four bytes a pixel.
            return static_cast<const uint8_t*>(rgba->pixels)[static_cast<ptrdiff_t>(y) * rgba->pitch + x * 4 + 3];
        };
        int x0 = rgba->w, y0 = rgba->h, x1 = -1, y1 = -1;
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x)
                if (alpha(x, y)) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        // x1 is still -1 when no pixel has any alpha, as for a space; such a glyph keeps its ink
        // extent but takes no room on a page.
        if (x1 >= 0) {
            g.w = x1 - x0 + 1;
            g.h = y1 - y0 + 1;
            // The bitmap's column of the pen is subtracted: with minx -1 and no outline the pen is
            // column 1, so ink starting at column 0 gets left = -1.
            g.left = x0 - pen;
            g.top = y0;
            // Must run before the pixels are fetched: it picks the page, may add one, and may
            // reduce g.w and g.h to what a page can hold.
            place(g);
            std::vector<uint8_t>& px = m_pages[static_cast<size_t>(g.page)].texture->editPixels();
            // Page rows are stored bottom up, so y = 2 from the top lands in row 1021. Only alpha
            // is written; the colour is white already.
            for (int y = 0; y < g.h; ++y)
                for (int x = 0; x < g.w; ++x)
                    px[(static_cast<size_t>(kPageSize - 1 - (g.y + y)) * kPageSize + static_cast<size_t>(g.x + x)) * 4 +
                       3] = alpha(x0 + x, y0 + y);
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
        return m_glyphs[key] = g;
    }

    // Finds room for g.w × g.h on the open shelf of the last page, a new shelf, or a new page.
    void place(Glyph& g) {
        // At most 1020 texels each way fit inside the padding; a larger glyph loses its right or
        // bottom part. With this limit a fresh page has room for any glyph.
        int w = std::min(g.w, kPageSize - 2 * kPadding), h = std::min(g.h, kPageSize - 2 * kPadding);
        g.w = w;
        g.h = h;
        auto fits = [&](Page& p) {
            // The test also closes a full shelf: with shelfX 1000 and w 30, 1034 exceeds 1024, so
            // the shelf below is opened before the height is checked.
            if (p.shelfX + w + 2 * kPadding > kPageSize) {
                p.shelfY += p.shelfH;
                p.shelfX = 0;
                p.shelfH = 0;
            }
            return p.shelfY + h + 2 * kPadding <= kPageSize;
        };
        if (m_pages.empty() || !fits(m_pages.back())) {
            // White everywhere with alpha 0, so filtering at a glyph's edge fades it out without
            // mixing in a dark colour.
            std::vector<uint8_t> px(static_cast<size_t>(kPageSize) * kPageSize * 4, 255);
            for (size_t i = 3; i < px.size(); i += 4) px[i] = 0;
            auto tex = std::make_shared<Texture>(kPageSize, kPageSize, std::move(px), "glyphs");
            tex->repeat = false;
            m_pages.push_back({tex});
        }
        Page& p = m_pages.back();
        g.page = static_cast<int>(m_pages.size() - 1);
        g.x = p.shelfX + kPadding;
        g.y = p.shelfY + kPadding;
        p.shelfX += w + 2 * kPadding;
        // A taller glyph may still raise the open shelf, since nothing lies below it yet.
        p.shelfH = std::max(p.shelfH, h + 2 * kPadding);
    }

    // The glyphs of [begin, end) shaped as one line: what each shows, its pen (pixels) and the
    // line's extent against its first pen.
    struct Placed {
        std::vector<Uint32> shown;
        std::vector<int> pens;
        int minX = 0, maxX = 0;
    };
    // Shapes the range as a whole, because kerning and ligatures depend on neighbours. An empty
    // range or a missing shaper gives a result with no glyphs and zero extent. Glyphs not yet
    // cached are rasterised here, so even measuring fills the atlas.
    Placed run(TTF_Font* f, const FontKey& fk, const std::vector<Uint32>& cps, size_t begin, size_t end) {
        Placed p;
        if (begin >= end) return p;
        Shaper* sh = shaper(fk.size, fk.bold);
        if (!sh) return p;
        hb_buffer_t* buf = s_lib->hb_buffer_create();
        const int n = static_cast<int>(end - begin);
        // The pointer starts at the line, so cluster values count from begin; that is why begin is
        // added back below.
        s_lib->hb_buffer_add_codepoints(buf, cps.data() + begin, n, 0, n);
        s_lib->hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
        s_lib->hb_buffer_set_script(buf, HB_SCRIPT_UNKNOWN);
        s_lib->hb_shape(sh->font, buf, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = s_lib->hb_buffer_get_glyph_infos(buf, &count);
        const hb_glyph_position_t* pos = s_lib->hb_buffer_get_glyph_positions(buf, &count);
        int x = 0; // 1/64 pixels
        for (unsigned i = 0; i < count; ++i) {
            Uint32 cp = cps[begin + info[i].cluster];
            hb_codepoint_t nominal = 0;
            // A glyph that is not the code point's own came from a substitution. For fi joined
            // into one glyph the cluster gives f, whose own glyph differs, and the table supplies
            // U+FB01 instead.
            if (!s_lib->hb_font_get_nominal_glyph(sh->font, cp, &nominal) || nominal != info[i].codepoint)
                if (auto it = sh->ligatures.find(info[i].codepoint); it != sh->ligatures.end()) cp = it->second;
            // Only the pen is cut to whole pixels; x keeps its fraction, so errors do not add up.
            // Advances of 608 units (9.5 pixels) put pens at 0, 9 and 19.
            int pen = (x + pos[i].x_offset) >> 6; // floor, also left of the start
            const Glyph& g = glyph(f, fk, cp);
            p.shown.push_back(cp);
            p.pens.push_back(pen);
            p.minX = std::min(p.minX, pen + g.inkLeft);
            p.maxX = std::max(p.maxX, pen + g.inkRight);
            x += pos[i].x_advance;
        }
        s_lib->hb_buffer_destroy(buf);
        // The final advance counts as well, so a trailing space widens the line although it has no
        // ink.
        p.maxX = std::max(p.maxX, x >> 6);
        return p;
    }
    // Measured from the leftmost to the rightmost extent: if the first glyph reaches 2 pixels left
    // of its pen, those 2 are included.
    int width(TTF_Font* f, const FontKey& fk, const std::vector<Uint32>& cps, size_t begin, size_t end) {
        if (begin >= end) return 0;
        Placed p = run(f, fk, cps, begin, end);
        return p.maxX - p.minX;
    }

    static bool space(Uint32 c) { return c == ' ' || c == '\t' || c == '\r'; }

    // Lines break at '\n' and, with a wrap width, greedily after the last space that keeps the
    // line inside it (inside a word that is wider on its own); the spaces at a break are dropped.
    std::vector<Line> lines(TTF_Font* f, const FontKey& fk, const std::vector<Uint32>& cps, int wrap) {
        std::vector<Line> out;
        size_t start = 0;
        // The test includes the end of the text, so a final newline yields one more, empty line: a
        // newline after a single letter gives the ranges [0, 1) and [2, 2).
        while (start <= cps.size()) {
            size_t nl = start;
            while (nl < cps.size() && cps[nl] != '\n') ++nl;
            size_t b = start;
            while (wrap > 0 && width(f, fk, cps, b, nl) > wrap) {
                // Grows one code point at a time and shapes the whole prefix anew each time, since
                // kerning and ligatures keep a width from being the sum of its glyphs.
                size_t fit = b + 1; // at least one glyph per line
                while (fit < nl && width(f, fk, cps, b, fit + 1) <= wrap) ++fit;
                size_t cut = fit;
                for (size_t k = fit; k > b; --k)
                    if (space(cps[k]) || (k < nl && space(cps[k - 1]))) {
                        cut = space(cps[k]) ? k : k - 1;
                        if (cut > b) break;
                        cut = fit;
                    }
                if (cut <= b) cut = fit;
                // For aaa bbb with five code points fitting, cut is 3: the line is [0, 3), and the
                // next one starts at 4, past the space.
                size_t e = cut;
                while (e > b && space(cps[e - 1])) --e;
                out.push_back({b, e});
                b = cut;
                while (b < nl && space(cps[b])) ++b;
            }
            out.push_back({b, nl});
            start = nl + 1;
        }
        return out;
    }

    // Null only when the font cannot be opened. Lines are shaped once more here at their final
    // ranges, because the box width must be known before any line can be aligned.
    LayoutPtr build(std::string_view utf8, const Style& s) {
        TTF_Font* f = font(s.pixelSize, s.bold, s.outline);
        if (!f) return nullptr;
        // The clamp must match the one in font(), so that glyphs are cached under the size they
        // were really rendered at.
        FontKey fk{std::clamp(s.pixelSize, 4, 512), s.bold, s.outline};
        std::vector<Uint32> cps = codepoints(utf8);
        std::vector<Line> ls = lines(f, fk, cps, s.wrapWidth);
        int boxW = 0;
        std::vector<Placed> placed;
        for (Line& l : ls) {
            placed.push_back(run(f, fk, cps, l.begin, l.end));
            l.width = l.begin < l.end ? placed.back().maxX - placed.back().minX : 0;
            boxW = std::max(boxW, l.width);
        }
        // Text of several lines takes at least the full wrap width, so centred and right-aligned
        // lines sit in that column; a single line keeps its own width.
        if (ls.size() > 1 && s.wrapWidth > 0) boxW = std::max(boxW, s.wrapWidth);
        const int lineH = s_lib->TTF_FontHeight(f), skip = s_lib->TTF_FontLineSkip(f);
        // With a font height and line skip of 28, outline 2 and three lines, this is 28 + 4 + 56 =
        // 88.
        const int boxH = lineH + 2 * s.outline + skip * static_cast<int>(ls.size() - 1);
        auto out = std::make_shared<TextLayout>();
        out->size = {static_cast<float>(boxW), static_cast<float>(boxH)};
        for (size_t li = 0; li < ls.size(); ++li) {
            const Line& l = ls[li];
            const Placed& p = placed[li];
            int x0 = s.align == Align::Center ? (boxW - l.width) / 2 : s.align == Align::Right ? boxW - l.width : 0;
            // minX is zero or negative, so this moves the first pen right until the line's
            // leftmost extent meets its aligned start.
            x0 -= p.minX;
            int top = skip * static_cast<int>(li);
            for (size_t i = 0; i < p.shown.size(); ++i) {
                const Glyph& g = glyph(f, fk, p.shown[i]);
                if (g.page < 0) continue;
                float gx = static_cast<float>(x0 + p.pens[i] + g.left);
                // Turns a distance from the top into one from the box's bottom: in a box 88 high,
                // top 28, g.top 6 and height 20 give 34. The v coordinate below is flipped the
                // same way, to match the page's rows.
                float gy = static_cast<float>(boxH - (top + g.top) - g.h);
                constexpr float k = 1.0f / kPageSize;
                out->glyphs.push_back({{gx, gy, static_cast<float>(g.w), static_cast<float>(g.h)},
                                       {static_cast<float>(g.x) * k, static_cast<float>(kPageSize - g.y - g.h) * k,
                                        static_cast<float>(g.w) * k, static_cast<float>(g.h) * k},
                                       m_pages[static_cast<size_t>(g.page)].texture});
            }
        }
        return out;
    }

    // One flag serves every caller, so only the first problem of any kind is printed in a run.
    static void warnOnce(const std::string& msg) {
        static bool said = false;
        if (!said) std::fprintf(stderr, "%s\n", msg.c_str());
        said = true;
    }

    std::optional<std::vector<uint8_t>> m_fontData[2]; // regular, bold; outlives every face below
    std::map<FontKey, TTF_Font*> m_fonts;
    FT_Library m_ft = nullptr;
    std::map<std::pair<int, bool>, Shaper> m_shapers;
    std::map<std::tuple<int, bool, int, Uint32>, Glyph> m_glyphs;
    std::vector<Page> m_pages;
    std::unordered_map<std::string, Entry> m_layouts;
    uint64_t m_frame = 0;
    bool m_ttfUp = false;
};

// Built on first use and destroyed at exit, where its destructor still calls into the font
// libraries.
Atlas& atlas() {
    static Atlas a;
    return a;
}

} // namespace

LayoutPtr layout(std::string_view utf8, const Style& style) { return atlas().layout(utf8, style); }

// Builds and caches the full layout, so drawing the same text and style afterwards costs only a
// lookup. Empty text and a font that cannot be opened both measure as zero.
Vec2 measure(std::string_view utf8, const Style& style) {
    if (LayoutPtr l = layout(utf8, style)) return l->size;
    return {};
}

int lineHeight(int pixelSize, bool bold) {
    TTF_Font* f = atlas().font(pixelSize, bold, 0);
    // Without a font the requested size stands in, so callers can still space their lines.
    return f ? s_lib->TTF_FontLineSkip(f) : pixelSize;
}

// Appends to out without clearing it. Glyph rectangles count up from the box's bottom left corner,
// so origin is where that corner goes.
void addGlyphQuads(std::vector<DrawQuad>& out, const TextLayout& l, Vec2 origin, Color color,
                   const std::optional<Rect>& clip) {
    for (const GlyphQuad& g : l.glyphs)
        out.push_back({{origin.x + g.rect.x, origin.y + g.rect.y, g.rect.width, g.rect.height},
                       color,
                       g.page,
                       g.uv,
                       0,
                       0,
                       clip});
}

// Flattens a layout into one texture of its own, white with the glyphs in alpha. Page and result
// both store rows bottom up, so rows are copied without a flip. Each side is at least 1 pixel,
// even for a layout without size.
TexturePtr compose(const TextLayout& l) {
    int w = std::max(1, static_cast<int>(l.size.x)), h = std::max(1, static_cast<int>(l.size.y));
    std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 0;
    for (const GlyphQuad& g : l.glyphs) {
        const Texture& page = *g.page;
        // Undoes the division by the page size: u = 2/1024 on a page 1024 wide gives column 2.
        // Rounding keeps a float slightly below the whole number from landing one texel off.
        int sx = static_cast<int>(std::lround(g.uv.x * static_cast<float>(page.width())));
        int sy = static_cast<int>(std::lround(g.uv.y * static_cast<float>(page.height())));
        int gx = static_cast<int>(g.rect.x), gy = static_cast<int>(g.rect.y);
        for (int y = 0; y < static_cast<int>(g.rect.height); ++y)
            for (int x = 0; x < static_cast<int>(g.rect.width); ++x) {
                int dx = gx + x, dy = gy + y;
                // Ink may reach past the layout's box, and such pixels are dropped.
                if (dx < 0 || dy < 0 || dx >= w || dy >= h) continue;
                uint8_t a = page.pixels()[(static_cast<size_t>(sy + y) * static_cast<size_t>(page.width()) +
                                           static_cast<size_t>(sx + x)) * 4 + 3];
                uint8_t& d = px[(static_cast<size_t>(dy) * static_cast<size_t>(w) + static_cast<size_t>(dx)) * 4 + 3];
                // Where glyph boxes overlap the stronger alpha wins: 100 over 180 leaves 180, so
                // the empty corner of one glyph does not erase its neighbour.
                d = std::max(d, a);
            }
    }
    auto tex = std::make_shared<Texture>(w, h, std::move(px), "text");
    tex->repeat = false;
    return tex;
}

// Meant to be called once a frame, as the age limit counts these calls and not time.
void trimCache(int frames) { atlas().trim(frames); }
size_t cacheSize() { return atlas().size(); }
size_t atlasPages() { return atlas().pages(); }

} // namespace ct::text
