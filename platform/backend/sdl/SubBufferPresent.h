#pragma once
// Showing a frame by copying the changed parts of the back buffer into the window, without a
// swap, so the back buffer keeps every pixel for the next frame (GLX_MESA_copy_sub_buffer). On a
// software GL this lets the renderer repaint only what changed; elsewhere frames are swapped.
#include "platform/render/Damage.h"

#include <vector>

struct SDL_Window;

namespace ct {

class SubBufferPresent {
public:
    // Whether `window`, whose GL context is current, can be shown this way: an X11 window with a
    // GLX context and the extension; false on EGL, Wayland and drivers without it.
    static bool available(SDL_Window* window);
    // Copies each rectangle of the current drawable's back buffer to the window.
    static void copy(const std::vector<PixelRect>& rects);
};

} // namespace ct
