/*
 * Runs a scene in an SDL window drawn by GlRenderer. open() starts the video system, makes the
 * window, GL context and renderer, and hooks window services to the scene; close() takes the
 * window side down again and also cleans up after a failed open(). Within a frame pollEvents()
 * turns SDL events into Input calls, render() draws, present() shows the picture and ends the
 * input edges, and pace() waits for the frame rate and returns the time step. The scene has to
 * step between pollEvents() and present(), or it misses the edges of new presses.
 */
#include "platform/backend/sdl/SdlBackend.h"

#include "platform/backend/sdl/SubBufferPresent.h"

#include "platform/app/App.h"
#include "platform/gui/Gui.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "platform/text/TextMeshes.h"
#include "platform/ui/Ui.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <map>
#include <string>

#if defined(__unix__)
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

namespace ct {

namespace {

// Settings that open() falls back on when the config gives no size or no fullscreen choice. Width
// and height are in window units, not drawable pixels, because they go back into SDL_CreateWindow.
constexpr const char* kKeyWidth = "window.width";
constexpr const char* kKeyHeight = "window.height";
constexpr const char* kKeyFullscreen = "window.fullscreen";
// Frames a window's size must hold before frames are shown by copying instead of swapping.
constexpr int kSettledSizeFrames = 3;

// Scancodes name places on the keyboard, not letters, so W, A, S and D keep their shape on other
// layouts. A key without an entry gives nullopt, and handle() drops it.
std::optional<Key> keyOf(SDL_Scancode sc) {
    switch (sc) {
    case SDL_SCANCODE_ESCAPE:
    case SDL_SCANCODE_AC_BACK: return Key::Escape;
    case SDL_SCANCODE_P: return Key::P;
    case SDL_SCANCODE_R: return Key::R;
    case SDL_SCANCODE_W: return Key::W;
    case SDL_SCANCODE_A: return Key::A;
    case SDL_SCANCODE_S: return Key::S;
    case SDL_SCANCODE_D: return Key::D;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Return;
    case SDL_SCANCODE_F11: return Key::F11;
    default: return std::nullopt;
    }
}

// Input counts left, right, middle as 0, 1, 2, while SDL puts middle before right, so subtracting
// one would swap two buttons. Other buttons give -1, which handle() ignores.
int buttonOf(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// The events that pollEvents() may hold back for a frame; keys and window events are handled at
// once.
bool isPointerEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: return true;
    default: return false;
    }
}

// Reachable here means that an interface other than loopback is up, running and has an IPv4 or
// IPv6 address. Nothing is sent, so a network without internet counts too. When the interfaces
// cannot be listed the answer is reachable.
NetworkReachability probeNetwork() {
#if defined(__unix__)
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::ReachableViaLocalAreaNetwork;
    bool up = false;
    for (ifaddrs* i = list; i && !up; i = i->ifa_next) {
        // getifaddrs may list an interface with a null address, so this test has to come before
        // sa_family is read.
        if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP) || !(i->ifa_flags & IFF_RUNNING))
            continue;
        up = i->ifa_addr->sa_family == AF_INET || i->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
#else
    return NetworkReachability::ReachableViaLocalAreaNetwork;
#endif
}

// SDL falls back to its offscreen or dummy video driver when no display server answers; a window
// there shows nothing, so it counts only when SDL_VIDEODRIVER asks for it by name.
bool onRealDisplay() {
    const char* d = SDL_GetCurrentVideoDriver();
    // SDL names no driver until its video system is up, so callers initialise it before asking.
    if (!d) return false;
    std::string driver(d);
    if (driver != "offscreen" && driver != "dummy" && driver != "evdev") return true;
    // With the driver "offscreen" and the variable unset this is false; with
    // SDL_VIDEODRIVER=offscreen it is true.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && driver == asked;
}

} // namespace

// The state behind SdlBackend. The scene is borrowed and must outlive the open window; window,
// context and renderer are owned, made in that order by open() and released in reverse by close().
struct SdlBackend::Impl {
    Scene* scene = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    std::unique_ptr<GlRenderer> renderer;
    WindowConfig config;
    bool quit = false;
    bool paused = false;
    bool isFullscreen = false;
    bool drewFrame = false;
    // A picture is drawn but not yet shown. render() and renderBaseline() set it, present() clears
    // it.
    bool swapDue = false;
    bool copyPresent = false; // frames are shown by copying what changed, never swapped
    int drawnW = 0, drawnH = 0;         // the size the last frame was drawn at
    int presentedW = 0, presentedH = 0; // and the one before it was shown at
    int sameSizeFrames = 0;             // frames shown in a row at that size
    bool videoUp = false;
    // SDL ticks of the last size change not yet stored; 0 means none is waiting.
    uint64_t sizeChangedAt = 0;
    int sleepApplied = -100;
    // Pointer events held back by the last poll, handled first in the next one.
    std::vector<SDL_Event> deferred;
    // Maps SDL's finger ids to the small touch numbers Input gets; an entry lives from finger down
    // to finger up.
    std::map<SDL_FingerID, int> fingers;
    // The beat pace() schedules from, in performance counter ticks. lastReturn is when pace() last
    // returned, from which it measures the time step; the two differ because the beat is the
    // planned time, not the real one.
    uint64_t lastFrame = 0;
    uint64_t lastReturn = 0;
    // When set it wins over the scene's targetFrameRate, and a value of 0 or less turns the cap
    // off.
    std::optional<int> frameRateCap;
    uint64_t netCheckedAt = 0;
    NetworkReachability net = NetworkReachability::ReachableViaLocalAreaNetwork;

    // Goes from window units with y down to drawable pixels with y up. In an 800x600 window with a
    // 1600x1200 drawable, (100, 50) becomes (200, 1100).
    Vec2 toPixels(float x, float y) const {
        int ww = 1, wh = 1, dw = 1, dh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        float sx = ww > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
        float sy = wh > 0 ? static_cast<float>(dh) / static_cast<float>(wh) : 1.0f;
        return {x * sx, static_cast<float>(dh) - y * sy};
    }

    // The size goes to the store once a resize has rested for half a second (and at close), so
    // dragging a window edge does not commit the store every frame.
    void updateSize() {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        // A zero size is not passed on, so the scene keeps its last usable one.
        if (dw > 0 && dh > 0) {
            scene->screen().width = dw;
            scene->screen().height = dh;
        }
        sizeChangedAt = SDL_GetTicks64();
    }

    void rememberSize() {
        // Cleared before the early return, so a change that is not to be stored does not come up
        // again at each poll.
        sizeChangedAt = 0;
        // The fullscreen size is left out, so the store keeps the size to return to as a window.
        if (!config.remember || isFullscreen) return;
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window, &ww, &wh);
        if (ww > 0 && wh > 0) {
            SettingsStore::of(*scene).setInt(kKeyWidth, ww);
            SettingsStore::of(*scene).setInt(kKeyHeight, wh);
        }
    }

    void setPaused(bool on) {
        // Losing focus and being minimised can both arrive for one change; the scene is told only
        // when the state really flips.
        if (on == paused) return;
        paused = on;
        scene->notifyApplicationPause(on);
    }

    void setFullscreen(bool on) {
        if (!window) return;
        if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
            scene->log().errorf("Window: cannot switch fullscreen: {}", SDL_GetError());
            return;
        }
        // Set only after SDL has agreed, so a failed switch leaves both the flag and the stored
        // choice as they were.
        isFullscreen = on;
        if (config.remember) SettingsStore::of(*scene).setInt(kKeyFullscreen, on ? 1 : 0);
        updateSize();
    }

    // Gives a finger its touch number. Only a finger going down may create one; a motion or
    // release of an unknown finger gets -1 and is dropped by handle().
    int fingerIndex(SDL_FingerID id, bool create) {
        if (auto it = fingers.find(id); it != fingers.end()) return it->second;
        if (!create) return -1;
        // Looks for the lowest free number. With fingers on 0 and 1, lifting the first frees 0,
        // the next finger gets 0 again, and the other keeps 1 throughout.
        int n = 0;
        for (bool taken = true; taken; ++n) {
            taken = false;
            for (auto& [k, v] : fingers) taken = taken || v == n;
            if (!taken) break;
        }
        fingers[id] = n;
        return n;
    }

    void handle(const SDL_Event& e) {
        Input& in = Input::of(*scene);
        switch (e.type) {
        case SDL_QUIT: quit = true; break;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: setPaused(true); break;
        case SDL_APP_DIDENTERFOREGROUND: setPaused(false); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            // The window's contents may be lost, and the renderer skips a frame that looks the
            // same, so it must be told to draw anew.
            case SDL_WINDOWEVENT_EXPOSED: renderer->invalidate(); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED: updateSize(); break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED: setPaused(true); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED: setPaused(false); break;
            case SDL_WINDOWEVENT_CLOSE: quit = true; break;
            default: break;
            }
            break;
        case SDL_KEYDOWN:
            // Auto-repeat is ignored: a held key is one press, and a held F11 would otherwise flip
            // fullscreen over and over.
            if (e.key.repeat) break;
            if (auto k = keyOf(e.key.keysym.scancode)) {
                in.pressKey(*k);
                if (*k == Key::F11) setFullscreen(!isFullscreen);
            }
            break;
        case SDL_KEYUP:
            if (auto k = keyOf(e.key.keysym.scancode)) in.releaseKey(*k);
            break;
        case SDL_MOUSEMOTION: {
            // SDL also makes mouse events out of touches. The finger cases below already move the
            // mouse for touch 0, so taking these as well would count each touch twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            Vec2 p = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            in.mousePosition = p;
            // While the left button is held the mouse is also touch 0, so a drag reaches code that
            // reads only touches.
            if (in.getMouseButton(0)) in.touchMove(0, p);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = buttonOf(e.button.button);
            if (b < 0) break;
            Vec2 p = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            in.mousePosition = p;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                in.mouseButtonDown(b);
                if (b == 0) in.touchDown(0, p);
            } else {
                in.mouseButtonUp(b);
                if (b == 0) in.touchUp(0, p);
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            int dw = 0, dh = 0;
            SDL_GL_GetDrawableSize(window, &dw, &dh);
            // Finger positions are fractions of the window with y down. On a 1600x1200 drawable,
            // (0.25, 0.25) becomes (400, 900).
            Vec2 p{e.tfinger.x * static_cast<float>(dw), (1.0f - e.tfinger.y) * static_cast<float>(dh)};
            int id = fingerIndex(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN) in.touchDown(id, p);
            else if (e.type == SDL_FINGERMOTION) in.touchMove(id, p);
            else in.touchUp(id, p);
            if (id == 0) { // the first finger is the mouse too, as on a phone
                in.mousePosition = p;
                if (e.type == SDL_FINGERDOWN) in.mouseButtonDown(0);
                if (e.type == SDL_FINGERUP) in.mouseButtonUp(0);
            }
            // Erased only after touchUp has used the number, which is then free for the next
            // finger.
            if (e.type == SDL_FINGERUP) fingers.erase(e.tfinger.fingerId);
            break;
        }
        default: break;
        }
    }

    // True when the event lifts a mouse button or finger whose press is in `pressed`. Buttons are
    // matched by button and fingers by id, so lifting one finger is not held back because another
    // just went down.
    bool releasesPressOfThisPoll(const SDL_Event& e, const std::vector<SDL_Event>& pressed) const {
        for (const SDL_Event& p : pressed) {
            if (e.type == SDL_MOUSEBUTTONUP && p.type == SDL_MOUSEBUTTONDOWN && p.button.button == e.button.button)
                return true;
            if (e.type == SDL_FINGERUP && p.type == SDL_FINGERDOWN && p.tfinger.fingerId == e.tfinger.fingerId)
                return true;
        }
        return false;
    }
};

SdlBackend::SdlBackend() : m(std::make_unique<Impl>()) {}

SdlBackend::~SdlBackend() { close(); }

bool SdlBackend::displayAvailable() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
#if defined(__linux__) && !defined(__ANDROID__)
    // Without a display server named in the environment there is nothing to probe (and the probe
    // would only print the drivers' complaints).
    if (!SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER")) return false;
#endif
    // SDL counts these calls per subsystem: the one kept for a real display is separate from the
    // one open() makes and close() gives back.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    bool real = onRealDisplay();
    // A real display stays connected: the window that usually follows the question opens on it
    // without connecting (and loading the video drivers) a second time.
    if (!real) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return real;
}

bool SdlBackend::isOpen() const { return m->window != nullptr; }

Result<> SdlBackend::open(Scene& scene, const WindowConfig& config) {
    // Releases whatever open() has made so far. The message is built before close() runs, so SDL's
    // error text is read before further SDL calls can replace it.
    auto fail = [&](const std::string& why) -> Result<> {
        close();
        return Error{why};
    };
    if (m->window) return fail("the window is already open");
    m->scene = &scene;
    m->config = config;
    // handle() turns the mouse into touch 0 itself, so SDL must not do it too. The second hint
    // makes Android's back button arrive as a key, which keyOf() maps to Escape; the third keeps a
    // fullscreen window from being minimised when it loses focus.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("cannot start the video system: ") + SDL_GetError());
    // Set before the next check, so that its failure gives the video system back through close().
    m->videoUp = true;
    if (!onRealDisplay()) return fail("no display to open a window on (is DISPLAY set?)");
    // The video system may have stayed up from the display probe or an earlier window: whatever
    // is queued (an earlier window's close or focus loss) is not this window's.
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    SettingsStore& store = SettingsStore::of(scene);
    int w = config.width, h = config.height;
    // One missing dimension is enough to take both from the store: a config of 800x0 opens at the
    // stored size, not 800 wide.
    if (w <= 0 || h <= 0) {
        w = store.getInt(kKeyWidth, 1280);
        h = store.getInt(kKeyHeight, 720);
        if (w < 320 || h < 240 || w > 16384 || h > 16384) { // a damaged value: back to the default
            w = 1280;
            h = 720;
        }
    }
    // A choice in the config, even false, wins over the stored one.
    bool full = config.fullscreen ? *config.fullscreen : store.getInt(kKeyFullscreen, 0) != 0;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   (full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);

    struct Try {
        int profile, major, minor;
    };
    // Desktop GL 3.3 core is tried first, then GLES 3.0. SDL reads the attributes when it creates
    // the window, so each try resets them and makes a new window; one whose context fails is
    // destroyed before the next try.
    for (Try t : {Try{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3}, Try{SDL_GL_CONTEXT_PROFILE_ES, 3, 0}}) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, t.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, t.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, t.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        // Depth and stencil as the renderer's own buffers have them, so its still layer can be
        // copied straight into the window.
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        m->window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
        if (!m->window) continue;
        m->gl = SDL_GL_CreateContext(m->window);
        if (m->gl) break;
        SDL_DestroyWindow(m->window);
        m->window = nullptr;
    }
    if (!m->window) return fail(std::string("cannot open an OpenGL 3.3 or GLES 3 window: ") + SDL_GetError());
    SDL_GL_MakeCurrent(m->window, m->gl);
    SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
    m->renderer = std::make_unique<GlRenderer>();
    if (auto r = m->renderer->init(config.msaaSamples); !r) return fail(r.error().message);
    // On a software GL every shaded pixel costs: keep the back buffer and show only what changed,
    // unless frames are to wait for the display's refresh.
    m->copyPresent = !config.vsync && m->renderer->isSoftware() && SubBufferPresent::available(m->window);
    // Copying needs the last picture to stay in the back buffer, so the renderer and present()
    // must agree on the mode.
    m->renderer->keepBackBuffer(m->copyPresent);

    m->isFullscreen = full;
    m->quit = false;
    m->paused = false;
    m->updateSize();
    m->sizeChangedAt = 0; // the opening size is not a change to remember
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(m->window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0)
        scene.screen().dpi = ddpi;

    gui::attach(scene);
    scene.service<ui::EventSystem>();
    text::attachTextMeshes(scene);
    Application& app = Application::of(scene);
    app.urlOpener = [](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; };
    // The interfaces are listed at most once every two seconds, with the answer kept in between,
    // so a scene may ask each frame. The raw Impl pointer holds because close(), which the
    // destructor also calls, removes the hook.
    app.reachabilityProbe = [impl = m.get()] {
        uint64_t now = SDL_GetTicks64();
        if (impl->netCheckedAt == 0 || now - impl->netCheckedAt > 2000) {
            impl->net = probeNetwork();
            impl->netCheckedAt = now;
        }
        return impl->net;
    };
    // Starts both clocks now, so the time spent opening does not count in the first step.
    m->lastFrame = m->lastReturn = SDL_GetPerformanceCounter();
    return {};
}

void SdlBackend::close() {
    // Stores a resize that has not rested its half second yet. This comes first because it needs
    // both the window and the scene.
    if (m->window && m->scene && m->sizeChangedAt) m->rememberSize();
    if (m->scene) {
        if (auto* app = m->scene->findService<Application>()) {
            app->urlOpener = nullptr;
            app->reachabilityProbe = nullptr;
        }
    }
    if (m->gl) {
        // The renderer's GL objects belong to this context, so it must be current while they are
        // deleted, and the context must outlive them.
        SDL_GL_MakeCurrent(m->window, m->gl);
        m->renderer.reset();
        SDL_GL_DeleteContext(m->gl);
        m->gl = nullptr;
    }
    if (m->window) {
        SDL_DestroyWindow(m->window);
        m->window = nullptr;
    }
    m->drawnW = m->drawnH = m->presentedW = m->presentedH = m->sameSizeFrames = 0;
    m->copyPresent = false;
    // Gives back only what open() took; after displayAvailable() found a real display, its own
    // count keeps the video system up.
    if (m->videoUp) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        m->videoUp = false;
    }
    m->deferred.clear();
    m->fingers.clear();
    m->drewFrame = false;
    m->scene = nullptr;
}

bool SdlBackend::pollEvents() {
    if (!m->window) return false;
    // Held events go ahead of the new ones to keep their order. If down, up and motion come in one
    // poll, down is handled now and the other two next time, so the scene steps once with the
    // button held and a quick tap is not lost.
    std::vector<SDL_Event> events = std::move(m->deferred);
    m->deferred.clear();
    SDL_Event e;
    while (SDL_PollEvent(&e)) events.push_back(e);

    std::vector<SDL_Event> pressed;
    bool deferring = false;
    for (const SDL_Event& ev : events) {
        if (isPointerEvent(ev)) {
            // A release of a press made in this same poll waits for the next frame, and every
            // pointer event after it keeps its place behind it.
            if (deferring || m->releasesPressOfThisPoll(ev, pressed)) {
                deferring = true;
                m->deferred.push_back(ev);
                continue;
            }
            if (ev.type == SDL_MOUSEBUTTONDOWN || ev.type == SDL_FINGERDOWN) pressed.push_back(ev);
        }
        m->handle(ev);
    }
    if (m->sizeChangedAt && SDL_GetTicks64() - m->sizeChangedAt > 500) m->rememberSize();
    int sleep = m->scene->screen().sleepTimeout;
    // SDL is called only when the scene's wish changes, not every frame.
    if (sleep != m->sleepApplied) {
        if (sleep == SleepTimeout::NeverSleep) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
        m->sleepApplied = sleep;
    }
    return !m->quit && !m->scene->quitRequested();
}

void SdlBackend::render() {
    if (!m->window) return;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(m->window, &dw, &dh);
    Screen& s = m->scene->screen();
    // Picks up a new drawable size before its event arrives, so the picture is not drawn at the
    // old one.
    if (dw > 0 && dh > 0 && (s.width != dw || s.height != dh)) {
        s.width = dw;
        s.height = dh;
    }
    // render() stands on the left so that it runs even when a swap is already due, and a picture
    // not yet presented stays due if this frame is skipped as unchanged.
    m->swapDue = m->renderer->render(*m->scene, s.width, s.height) || m->swapDue;
    m->drawnW = s.width;
    m->drawnH = s.height;
    m->drewFrame = true;
}

// Makes a swap due without setting drewFrame, so readPixels() still wants a frame from render().
void SdlBackend::renderBaseline() {
    if (!m->window) return;
    m->swapDue = true;
    m->drawnW = m->scene->screen().width;
    m->drawnH = m->scene->screen().height;
    m->renderer->renderBaseline(m->drawnW, m->drawnH);
}

bool SdlBackend::present() {
    if (!m->window) return false;
    // A frame the renderer skipped (the same picture) leaves the window showing the last one.
    bool swapped = m->swapDue;
    if (swapped) {
        // The driver fits the back buffer to the window's size only at a swap, and the X server
        // may take a frame or two to apply a new size: at a new size frames are swapped out whole
        // until it has held for a few, and the one after each swap is painted whole.
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(m->window, &dw, &dh);
        // The drawable, the picture and the last shown picture must agree in size. After a change
        // the count goes 0, 1, 2 over three swapped frames, and the fourth, at 3, is the first to
        // be copied. Skipped frames do not count.
        bool same = dw == m->drawnW && dh == m->drawnH && m->drawnW == m->presentedW && m->drawnH == m->presentedH;
        m->sameSizeFrames = same ? m->sameSizeFrames + 1 : 0;
        if (m->copyPresent && m->sameSizeFrames >= kSettledSizeFrames) {
            SubBufferPresent::copy(m->renderer->damage());
        } else {
            SDL_GL_SwapWindow(m->window);
            if (m->copyPresent) m->renderer->invalidate();
        }
        m->presentedW = m->drawnW;
        m->presentedH = m->drawnH;
    }
    m->swapDue = false;
    // Runs for skipped frames too; otherwise a press would look new again in the next step.
    Input::of(*m->scene).beginFrame();
    return swapped;
}

void SdlBackend::setFrameRateCap(std::optional<int> fps) { m->frameRateCap = fps; }

// Waits until the next frame is due and returns the seconds since its last return, sleep included.
// The result is held to 0.25, so after a three-second stall the scene moves on by a quarter
// second, not three.
float SdlBackend::pace() {
    double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    int fps = m->frameRateCap ? *m->frameRateCap : m->scene ? m->scene->time().targetFrameRate : 0;
    uint64_t now = SDL_GetPerformanceCounter();
    if (fps > 0) {
        auto period = static_cast<uint64_t>(freq / fps);
        uint64_t due = m->lastFrame + period;
        if (now < due) {
            // Rounded down to whole milliseconds: at 60 frames per second, 10 ms after the last
            // beat, 6.67 ms remain and it sleeps 6. The beat moves on to `due` rather than to now,
            // so the lost fraction does not add up.
            auto ms = static_cast<Uint32>(static_cast<double>(due - now) * 1000.0 / freq);
            if (ms > 0) SDL_Delay(ms);
            now = SDL_GetPerformanceCounter();
        }
        // Keep the beat when on time; after a frame a whole period late, start again from now.
        m->lastFrame = now > due + period ? now : due;
    } else {
        m->lastFrame = now;
    }
    double dt = static_cast<double>(now - m->lastReturn) / freq;
    m->lastReturn = now;
    return static_cast<float>(std::clamp(dt, 0.0, 0.25));
}

bool SdlBackend::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    // Without a frame from render() there is no picture to read; width and height are then left
    // untouched.
    if (!m->window || !m->drewFrame) return false;
    width = m->scene->screen().width;
    height = m->scene->screen().height;
    auto shot = m->renderer->capture(*m->scene, width, height, 4);
    if (!shot) return false;
    rgba = std::move(*shot);
    return true;
}

Result<> SdlBackend::saveScreenshot(const std::string& pngPath) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!readPixels(px, w, h)) return Error{"no frame has been drawn yet"};
    std::vector<uint8_t> top(px.size());
    size_t row = static_cast<size_t>(w) * 4;
    // The captured rows start at the bottom and PNG starts at the top, so they are turned over:
    // with h = 3, output row 0 takes row 2.
    for (int y = 0; y < h; ++y)
        std::copy_n(px.data() + static_cast<size_t>(h - 1 - y) * row, row, top.data() + static_cast<size_t>(y) * row);
    if (!stbi_write_png(pngPath.c_str(), w, h, 4, top.data(), static_cast<int>(row)))
        return Error{"cannot write \"" + pngPath + "\""};
    return {};
}

void SdlBackend::setFullscreen(bool on) { m->setFullscreen(on); }

void SdlBackend::resize(int width, int height) {
    // Ignored in fullscreen, where the desktop sets the size. The size is in window units, and
    // updateSize() reads back the pixels that result.
    if (!m->window || m->isFullscreen || width < 1 || height < 1) return;
    SDL_SetWindowSize(m->window, width, height);
    m->updateSize();
}
bool SdlBackend::fullscreen() const { return m->isFullscreen; }
bool SdlBackend::paused() const { return m->paused; }
// Null while no window is open; close() destroys the renderer, so the pointer must not be kept
// past it.
GlRenderer* SdlBackend::renderer() { return m->window ? m->renderer.get() : nullptr; }

const RenderStats& SdlBackend::stats() const {
    // Gives callers a valid reference before open() and after close(), when there is no renderer
    // to ask.
    static const RenderStats none;
    return m->renderer ? m->renderer->stats() : none;
}

bool SdlBackend::showsByCopying() const { return m->copyPresent; }
std::string SdlBackend::driverDescription() const {
    return m->renderer ? m->renderer->driverDescription() : std::string();
}

} // namespace ct
