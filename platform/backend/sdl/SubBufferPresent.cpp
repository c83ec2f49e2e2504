// Xlib's macros (None, Bool, Status, ...) stay inside this file.
#include "platform/backend/sdl/SubBufferPresent.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <epoxy/glx.h>

namespace ct {

bool SubBufferPresent::available(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* d = info.info.x11.display;
    // Asked in this order so that a process without a GLX library never calls into one.
    if (!d || !epoxy_has_glx(d) || !glXGetCurrentContext() || glXGetCurrentDisplay() != d) return false;
    return glXGetCurrentDrawable() && epoxy_has_glx_extension(d, DefaultScreen(d), "GLX_MESA_copy_sub_buffer");
}

void SubBufferPresent::copy(const std::vector<PixelRect>& rects) {
    Display* d = glXGetCurrentDisplay();
    GLXDrawable w = glXGetCurrentDrawable();
    if (!d || !w) return;
    for (const PixelRect& r : rects)
        if (!r.empty()) glXCopySubBufferMESA(d, w, r.x, r.y, r.width, r.height);
}

} // namespace ct
