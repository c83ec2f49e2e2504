/*
 * Opens three shared libraries at run time and collects the addresses of their functions in one
 * table, through which the text code makes its calls. The table is handed out whole or not at all:
 * all three libraries must open and each must report its bindings complete. library() is the way
 * in and hands load() to loadOnce().
 */
#include "platform/text/FontLibraries.h"

#include "platform/core/SharedLibrary.h"

namespace ct::text::fonts {

namespace {

// All three opens are attempted before any result is checked; when several fail, the error
// returned is the first in the order SDL_ttf, FreeType, HarfBuzz.
Result<Api> load() {
#if defined(__APPLE__)
    Result<SharedLibrary> ttf = SharedLibrary::open({"libSDL2_ttf-2.0.0.dylib", "libSDL2_ttf.dylib"}, "font");
    Result<SharedLibrary> ft = SharedLibrary::open({"libfreetype.6.dylib", "libfreetype.dylib"}, "font");
    Result<SharedLibrary> hb = SharedLibrary::open({"libharfbuzz.0.dylib", "libharfbuzz.dylib"}, "text shaping");
#else
    // The versioned names are what runtime packages install; the plain .so links usually come only
    // with development packages.
    Result<SharedLibrary> ttf = SharedLibrary::open({"libSDL2_ttf-2.0.so.0", "libSDL2_ttf.so"}, "font");
    Result<SharedLibrary> ft = SharedLibrary::open({"libfreetype.so.6", "libfreetype.so"}, "font");
    Result<SharedLibrary> hb = SharedLibrary::open({"libharfbuzz.so.0", "libharfbuzz.so"}, "text shaping");
#endif
    for (Result<SharedLibrary>* lib : {&ttf, &ft, &hb})
        if (!*lib) return lib->error();
    Api a{};
    // The string and the member must name the same function: the pointer's type comes from the
    // member, and a shared library's C symbols carry no signature to check it against. The result
    // of each bind is not looked at here; done() is asked once per library after the last one.
    ttf->bind("TTF_Init", a.TTF_Init);
    ttf->bind("TTF_Quit", a.TTF_Quit);
    ttf->bind("TTF_OpenFontRW", a.TTF_OpenFontRW);
    ttf->bind("TTF_CloseFont", a.TTF_CloseFont);
    ttf->bind("TTF_SetFontHinting", a.TTF_SetFontHinting);
    ttf->bind("TTF_SetFontOutline", a.TTF_SetFontOutline);
    ttf->bind("TTF_SetFontSize", a.TTF_SetFontSize);
    ttf->bind("TTF_GlyphMetrics32", a.TTF_GlyphMetrics32);
    ttf->bind("TTF_RenderGlyph32_Blended", a.TTF_RenderGlyph32_Blended);
    ttf->bind("TTF_FontHeight", a.TTF_FontHeight);
    ttf->bind("TTF_FontLineSkip", a.TTF_FontLineSkip);
    ft->bind("FT_Init_FreeType", a.FT_Init_FreeType);
    ft->bind("FT_Done_FreeType", a.FT_Done_FreeType);
    ft->bind("FT_New_Memory_Face", a.FT_New_Memory_Face);
    ft->bind("FT_Done_Face", a.FT_Done_Face);
    ft->bind("FT_Set_Char_Size", a.FT_Set_Char_Size);
    hb->bind("hb_ft_font_create", a.hb_ft_font_create);
    hb->bind("hb_ft_font_set_load_flags", a.hb_ft_font_set_load_flags);
    hb->bind("hb_font_destroy", a.hb_font_destroy);
    hb->bind("hb_font_get_nominal_glyph", a.hb_font_get_nominal_glyph);
    hb->bind("hb_buffer_create", a.hb_buffer_create);
    hb->bind("hb_buffer_destroy", a.hb_buffer_destroy);
    hb->bind("hb_buffer_add_codepoints", a.hb_buffer_add_codepoints);
    hb->bind("hb_buffer_set_direction", a.hb_buffer_set_direction);
    hb->bind("hb_buffer_set_script", a.hb_buffer_set_script);
    hb->bind("hb_shape", a.hb_shape);
    hb->bind("hb_buffer_get_glyph_infos", a.hb_buffer_get_glyph_infos);
    hb->bind("hb_buffer_get_glyph_positions", a.hb_buffer_get_glyph_positions);
    for (Result<SharedLibrary>* lib : {&ttf, &ft, &hb})
        if (auto complete = (*lib)->done(); !complete) return complete.error();
    return a;
}

} // namespace

Result<const Api*> library() { return loadOnce<Api>(&load); }

} // namespace ct::text::fonts
