#pragma once
// The font libraries (SDL_ttf, FreeType, HarfBuzz, and what they bring: GLib, libpng, Brotli,
// ...), loaded at the first text laid out instead of at process start: a run that draws no text,
// headless, never loads them. Only the text room uses this header.
#include "platform/core/Result.h"

#include <SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <initializer_list>

namespace ct::text::fonts {

// The functions the text room calls, each under its own name.
struct Api {
    decltype(&::TTF_Init) TTF_Init;
    decltype(&::TTF_Quit) TTF_Quit;
    decltype(&::TTF_OpenFontRW) TTF_OpenFontRW;
    decltype(&::TTF_CloseFont) TTF_CloseFont;
    decltype(&::TTF_SetFontHinting) TTF_SetFontHinting;
    decltype(&::TTF_SetFontOutline) TTF_SetFontOutline;
    decltype(&::TTF_GlyphMetrics32) TTF_GlyphMetrics32;
    decltype(&::TTF_RenderGlyph32_Blended) TTF_RenderGlyph32_Blended;
    decltype(&::TTF_FontHeight) TTF_FontHeight;
    decltype(&::TTF_FontLineSkip) TTF_FontLineSkip;
    decltype(&::FT_Init_FreeType) FT_Init_FreeType;
    decltype(&::FT_Done_FreeType) FT_Done_FreeType;
    decltype(&::FT_New_Memory_Face) FT_New_Memory_Face;
    decltype(&::FT_Done_Face) FT_Done_Face;
    decltype(&::FT_Set_Char_Size) FT_Set_Char_Size;
    decltype(&::hb_ft_font_create) hb_ft_font_create;
    decltype(&::hb_ft_font_set_load_flags) hb_ft_font_set_load_flags;
    decltype(&::hb_font_destroy) hb_font_destroy;
    decltype(&::hb_font_get_nominal_glyph) hb_font_get_nominal_glyph;
    decltype(&::hb_buffer_create) hb_buffer_create;
    decltype(&::hb_buffer_destroy) hb_buffer_destroy;
    decltype(&::hb_buffer_add_codepoints) hb_buffer_add_codepoints;
    decltype(&::hb_buffer_set_direction) hb_buffer_set_direction;
    decltype(&::hb_buffer_set_script) hb_buffer_set_script;
    decltype(&::hb_shape) hb_shape;
    decltype(&::hb_buffer_get_glyph_infos) hb_buffer_get_glyph_infos;
    decltype(&::hb_buffer_get_glyph_positions) hb_buffer_get_glyph_positions;
};

// The libraries, loaded on the first call; every later call returns the same table, or the same
// error (naming the library and why) when one could not be loaded. Valid to the end of the
// process. Main thread.
Result<const Api*> library();

} // namespace ct::text::fonts
