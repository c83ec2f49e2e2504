/*
 * Runs the SDL backend against a hand-built scene in a real window and checks both directions:
 * what the scene draws, read back as a PNG or as raw pixels, and what pushed SDL events do to
 * input, widgets, window state and pausing. The fixture builds the scene, opens the window on it
 * and runs a few frames; a test then pushes events, which wait in SDL's queue until the next poll,
 * and runs frames to let them act. Sample points are screen points with the origin at the lower
 * left, converted where SDL or the PNG counts from the top. A last test checks link opening and
 * other application settings without a window.
 */
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/app/App.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Render.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Ui.h"
#include "tests/platform/sdl/Xvfb.h"

#include <SDL2/SDL.h>
#include <stb_image.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>

namespace ct {
namespace {

// Shared by buildScene and the pixel checks, so changing a colour here moves both together.
constexpr Color kSky = Color::rgb(0x8ecae6);
constexpr Color kRed = Color::rgb(0xe63946);
constexpr Color kBar = Color::rgb(0x264653);
constexpr Color kButton = Color::rgb(0xf4a259);

// Keeps the pause calls in order, so a test can see a repeated call as well as a missing one.
struct PauseProbe final : Component {
    std::vector<bool> calls;
    void onApplicationPause(bool paused) override { calls.push_back(paused); }
};

class SdlBackendTest : public test::WindowTest {
protected:
    void SetUp() override {
        if (!displayUp()) GTEST_SKIP() << whyNoDisplay();
        // The scene must exist before the window opens on it. The size is asserted afterwards
        // because many sample points are fixed for 1280 x 720.
        buildScene();
        WindowConfig cfg;
        cfg.width = 1280;
        cfg.height = 720;
        cfg.fullscreen = false;
        auto opened = backend.open(scene, cfg);
        ASSERT_TRUE(opened) << opened.error().message;
        ASSERT_EQ(scene.screen().width, 1280);
        ASSERT_EQ(scene.screen().height, 720);
        // The X server's own first events (the pointer entering the window) come now, not in
        // the middle of a test's pushed events.
        for (int i = 0; i < 3; ++i) frame();
    }

    void buildScene() {
        SceneObject& camObj = scene.createObject("Main Camera");
        camObj.setTag("MainCamera");
        camObj.transform().localPosition = {0, 1.5f, -7};
        camObj.transform().setLocalEulerAngles({10, 0, 0});
        camera = &camObj.addComponent<Camera>();
        camera->backgroundColor = kSky;
        scene.createObject("Sun").addComponent<Light>().transform().setLocalEulerAngles({50, -30, 0});

        auto mat = [](Color c) {
            Material m;
            m.color = c;
            return m;
        };
        // The scene owns the new object; the reference returned is for callers that keep a pointer
        // to it, as the red box and the sign do.
        auto box = [&](std::string name, Vec3 pos, Vec3 scale, Material material,
                       MeshKind kind = MeshKind::Box) -> SceneObject& {
            SceneObject& o = scene.createObject(std::move(name));
            o.transform().localPosition = pos;
            o.transform().localScale = scale;
            o.addComponent<MeshRenderer>(kind, std::move(material));
            return o;
        };
        Material counter = mat(Color::rgb(0xe9c46a));
        box("Counter", {0, -0.6f, 0.2f}, {8, 0.4f, 2}, counter);
        Material red = mat(kRed);
        // Unlit, so that the light cannot shift the colour and the pixel can be compared with kRed
        // itself.
        red.unlit = true;
        redBox = &box("Red", {-2, 0.1f, 0}, {1, 1, 1}, red);
        box("Blue", {2, 0.2f, 0}, {1.2f, 1.2f, 1.2f}, mat(Color::rgb(0x457b9d)));
        box("Ball", {0, 0.1f, 0}, {1, 1, 1}, mat(Color::rgb(0x2a9d8f)), MeshKind::Sphere);
        Material glass = mat(Color::rgb(0xffffff, 0.4f));
        box("Glass", {0.9f, 0.0f, -0.4f}, {0.5f, 0.4f, 0.5f}, glass, MeshKind::Cylinder);
        // A sign with a two-texel texture, red | green, sharp and wrapping.
        auto tex = std::make_shared<Texture>(2, 1, std::vector<uint8_t>{230, 57, 70, 255, 42, 157, 143, 255});
        tex->smooth = false;
        Material signMat = mat(Color::white());
        signMat.mainTexture = tex;
        signMat.unlit = true;
        sign = &box("Sign", {-3.6f, 1.6f, 0}, {1.2f, 0.6f, 1}, signMat, MeshKind::Quad);
        SceneObject& title = scene.createObject("Title");
        title.transform().localPosition = {0, 2.4f, 0};
        auto& tm = title.addComponent<TextMesh>();
        tm.text = "Countertop";
        tm.color = Color::rgb(0xffffff);
        tm.outline = Color::rgb(0x1d3557);

        SceneObject& canvas = ui::makeCanvas(scene, "Canvas");
        ui::Image& bar = ui::makeImage(canvas, "TopBar", {0.5f, 1}, {0, 0}, {0, 80}, kBar);
        // Stretched first, then reshaped into a band: anchor and pivot move to the top edge and
        // the height becomes 80. The fields set below must follow this call to have the last word.
        bar.object().getComponent<ui::Element>()->stretch(0, 0, 0, 0);
        auto* be = bar.object().getComponent<ui::Element>();
        be->anchorMin = {0, 1};
        be->pivot = {0.5f, 1};
        be->sizeDelta.y = 80;
        ui::Text& money =
            ui::makeText(bar.object(), "Money", {0, 0.5f}, {30, 0}, {400, 60}, "$ 1250", 40, Color::white());
        money.bold = true;
        money.alignment = TextAnchor::MiddleLeft;
        button = &ui::makeButton(canvas, "PlayButton", {0.5f, 0}, {0, 60}, {260, 90}, "Play", kButton);
        // Counts instead of setting a flag, so that a click delivered twice shows up.
        button->onClick.add([this] { ++clicks; });
        slider = &ui::makeSlider(canvas, "MusicSlider", {1, 0}, {-60, 80}, {340, 44}, 0.3f);
        // With the pivot in the lower right corner, the offset of -60, 80 is measured from that
        // corner of the slider, which keeps its whole width inside the window.
        slider->object().getComponent<ui::Element>()->pivot = {1, 0};
        probe = &scene.createObject("Probe").addComponent<PauseProbe>();
    }

    ui::Canvas* canvas() { return scene.find("Canvas")->getComponent<ui::Canvas>(); }

    // One frame of the window loop.
    void frame() {
        // Polling comes first so that the step sees this frame's input. Two tests run these calls
        // by hand, without the render, to look at Input between the poll and the step.
        backend.pollEvents();
        scene.step(0.02f);
        backend.render();
        backend.present();
    }

    // SDL window coordinates of a screen point (origin lower left).
    static int wx(Vec2 p) { return static_cast<int>(p.x); }
    // Turns the upward y into SDL's downward one with the current height, so it still holds after
    // a resize: at height 720, y 105 becomes 615.
    int wy(Vec2 p) { return scene.screen().height - static_cast<int>(p.y); }

    // The default for which is an ordinary mouse; SDL_TOUCH_MOUSEID marks a mouse event made from
    // a touch. SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
    // negative number on error, so 1 is the one good answer.
    void pushButton(Vec2 p, bool down, uint32_t which = 0) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.which = which;
        e.button.x = wx(p);
        e.button.y = wy(p);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // SDL gives finger positions as fractions of the window with y downward: in 1280 x 720, the
    // point 640,180 becomes 0.5, 0.75. Down and up of one tap must carry the same finger id.
    void pushFinger(Vec2 p, uint32_t type, SDL_FingerID finger) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = p.x / static_cast<float>(scene.screen().width);
        e.tfinger.y = 1.0f - p.y / static_cast<float>(scene.screen().height);
        e.tfinger.pressure = 1;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // A drag: the left button is marked as held, and the position is absolute, with the relative
    // movement left at zero.
    void pushMotion(Vec2 p) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = wx(p);
        e.motion.y = wy(p);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // Sets the event code alone; the window id and the data fields stay zero.
    void pushWindowEvent(uint8_t what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // The scancode is the one key identity filled in. The key symbol stays zero, so these keys
    // must be recognised by scancode.
    void pushKey(SDL_Scancode sc, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    // Declared ahead of the backend, so the backend is destroyed first, while its scene still
    // exists.
    Scene scene;
    SdlBackend backend;
    // The pointers below are borrowed from the scene and set in buildScene; they are null until
    // then.
    Camera* camera = nullptr;
    SceneObject* redBox = nullptr;
    SceneObject* sign = nullptr;
    ui::Button* button = nullptr;
    ui::Slider* slider = nullptr;
    PauseProbe* probe = nullptr;
    int clicks = 0;
};

struct Png {
    int w = 0, h = 0;
    std::vector<uint8_t> px;      // top row first, as the file stores it
    Color at(Vec2 screen) const { // screen point, origin lower left
        // Flips the row, as the file starts at the top: in a picture 720 high, screen y 700 is row
        // 19 and y 0 is row 719. The point must lie inside the picture.
        int x = static_cast<int>(screen.x), y = h - 1 - static_cast<int>(screen.y);
        const uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
};

Png loadPng(const std::string& path) {
    Png png;
    int n = 0;
    // The 4 asks for RGBA whatever the file holds; n receives the file's own channel count. On
    // failure the result is null and px stays empty, so callers check the size before sampling.
    unsigned char* data = stbi_load(path.c_str(), &png.w, &png.h, &n, 4);
    if (data) {
        png.px.assign(data, data + static_cast<size_t>(png.w) * static_cast<size_t>(png.h) * 4);
        stbi_image_free(data);
    }
    return png;
}

// The default tolerance allows two steps of an 8-bit channel for rounding. Alpha is not compared.
void expectColor(Color got, Color want, const char* what, float tol = 2.5f / 255) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
}

TEST_F(SdlBackendTest, ScreenshotShowsTheSceneTheUiAndTheText) {
    frame();
    frame();
    // The process id in the name keeps test runs side by side from overwriting each other's file.
    std::string path =
        (std::filesystem::temp_directory_path() / ("ct-shot-" + std::to_string(::getpid()) + ".png")).string();
    auto shot = backend.saveScreenshot(path);
    ASSERT_TRUE(shot) << shot.error().message;
    Png png = loadPng(path);
    // Copied before the file is removed below. This form of copy_file throws on failure, so a bad
    // target path fails the test.
    if (const char* keep = std::getenv("COUNTERTOP_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(path, keep, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::remove(path);
    ASSERT_EQ(png.w, 1280);
    ASSERT_EQ(png.h, 720);

    Vec3 red = camera->worldToScreenPoint(redBox->transform().position());
    expectColor(png.at({red.x, red.y}), kRed, "the unlit red box");
    expectColor(png.at({150, 560}), kSky, "the camera's clear colour");
    expectColor(png.at({640, 700}), kBar, "the top bar");
    expectColor(png.at({640 - 110, 60 + 15}), kButton, "the play button, beside its label");

    // The middle of the box's near face: it is 1.2 deep around z 0, and the camera looks from z
    // -7. The box is lit, so the checks compare channels instead of asking for an exact colour.
    Vec3 blue = camera->worldToScreenPoint({2, 0.2f, -0.6f});
    Color b = png.at({blue.x, blue.y});
    EXPECT_GT(b.b, b.r + 0.15f) << "the lit blue box stays blue";
    EXPECT_GT(b.b, 0.3f);

    // Texts: white glyph pixels inside the money label and the 3D title.
    auto whiteIn = [&](Rect r) {
        int n = 0;
        for (float y = r.y; y < r.y + r.height; y += 1)
            for (float x = r.x; x < r.x + r.width; x += 1) {
                Color c = png.at({x, y});
                // The bool adds 0 or 1. Half-covered glyph edges mostly fall below 0.9, so the
                // count stands for the solid strokes.
                n += c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;
            }
        return n;
    };
    EXPECT_GT(whiteIn({30, 650, 200, 60}), 150) << "the money text";
    Vec3 title = camera->worldToScreenPoint({0, 2.4f, 0});
    EXPECT_GT(whiteIn({title.x - 120, title.y - 25, 240, 50}), 150) << "the 3D title";
    // The slider's fill reaches 30 % of its track: green left of the handle, grey right of it.
    Rect s = slider->object().getComponent<ui::Element>()->screenRect();
    // The track is inset by half the height at both ends. At 340 x 44 it runs from 22 to 318, 296
    // long, so the value 0.3 ends about 89 along it; the samples at 10 % and 80 % lie about 30 and
    // 237 along, well to either side.
    float left = s.x + s.height / 2, right = s.x + s.width - s.height / 2;
    Color fill = png.at({left + (right - left) * 0.1f, s.y + s.height / 2});
    Color track = png.at({left + (right - left) * 0.8f, s.y + s.height / 2});
    expectColor(fill, slider->fillColor, "slider fill");
    expectColor(track, slider->trackColor, "slider track");

    // The sign's texture: red on the left, green on the right; offset by half, it wraps round.
    Vec3 signLeft = camera->worldToScreenPoint({-3.6f - 0.3f, 1.6f, 0});
    // The sign is 1.2 wide with two texels of 0.6, so 0.3 to either side of its centre hits the
    // middle of a texel.
    Vec3 signRight = camera->worldToScreenPoint({-3.6f + 0.3f, 1.6f, 0});
    expectColor(png.at({signLeft.x, signLeft.y}), kRed, "sign, left texel");
    expectColor(png.at({signRight.x, signRight.y}), Color::rgb(0x2a9d8f), "sign, right texel");
    // Half the texture's width is one texel. The left sample moves from u 0.25 to 0.75, and the
    // right from 0.75 to 1.25, which wraps to 0.25, so the colours change places.
    sign->getComponent<MeshRenderer>()->material.mainTextureOffset = {0.5f, 0};
    frame();
    std::string path2 = path + ".2.png";
    shot = backend.saveScreenshot(path2);
    ASSERT_TRUE(shot) << shot.error().message;
    Png shifted = loadPng(path2);
    std::filesystem::remove(path2);
    expectColor(shifted.at({signLeft.x, signLeft.y}), Color::rgb(0x2a9d8f), "offset sign, left texel");
    expectColor(shifted.at({signRight.x, signRight.y}), kRed, "offset sign, right texel");

    // A renderer switched off, or its object hidden, is not drawn.
    redBox->getComponent<MeshRenderer>()->setEnabled(false);
    frame();
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    ASSERT_TRUE(backend.readPixels(px, w, h));
    // Unlike the PNG, readPixels starts with the bottom row, so the screen y is used as it is.
    size_t i = (static_cast<size_t>(red.y) * static_cast<size_t>(w) + static_cast<size_t>(red.x)) * 4;
    // Red alone tells the two apart: the sky has 142 of 255 and the box 230, far more than the
    // tolerance of 3.
    EXPECT_NEAR(px[i] / 255.0f, kSky.r, 3.0f / 255);
}

TEST_F(SdlBackendTest, EditedRegionsOfACoverageTextureReachTheScreen) {
    // 8 x 4 coverage texels drawn 10 px each in red: covered texels show red, the rest the sky.
    auto tex = std::make_shared<Texture>(8, 4, std::vector<uint8_t>{}, "coverage", PixelFormat::Coverage8);
    // Without smoothing a texel stays one flat 10-pixel square, so its middle shows no trace of
    // its neighbours.
    tex->smooth = false;
    ui::Image& img = ui::makeImage(*scene.find("Canvas"), "Coverage", {0.85f, 0.6f}, {0, 0}, {80, 40}, kRed);
    img.sprite = tex;
    frame();
    const Vec2 centre = *ui::screenCenterOf(img.object());
    // The middle of a texel on screen: columns 0 to 7 lie -35 to +35 pixels from the centre, and
    // rows 0 to 3 lie -15 to +15, row 0 being the lowest.
    auto texel = [&](int x, int y) { return Vec2{centre.x + (x - 3.5f) * 10, centre.y + (y - 1.5f) * 10}; };
    auto shown = [&](int x, int y) {
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(backend.readPixels(px, w, h));
        const Vec2 p = texel(x, y);
        return pixelAt(px, p.x, p.y);
    };
    // Kept as the reference for the texels that must stay untouched.
    const Color sky = shown(0, 0);
    expectColor(sky, kSky, "nothing covered yet");
    auto cover = [&](PixelRect r) {
        // editRegion hands back the bytes of the whole texture, not of the region, so the index
        // uses the full width: texel 7,3 is byte 3 * 8 + 7 = 31. Writes must stay inside the
        // region that was named.
        std::vector<uint8_t>& px = tex->editRegion(r);
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) px[static_cast<size_t>(y * tex->width() + x)] = 255;
    };
    // Two edits between frames, then one more: each lands where it was made, and a later
    // upload of a region keeps what earlier ones brought.
    cover({1, 1, 2, 2});
    cover({6, 0, 1, 1});
    frame();
    cover({7, 3, 1, 1});
    frame();
    struct Case {
        int x, y;
        bool covered;
    };
    // Three of the uncovered texels touch an edited one: 3,1 beside the 2 x 2 block, 6,3 beside
    // 7,3, and 7,0 beside 6,0. An upload that is too wide or misplaced shows there.
    for (const Case& c : {Case{1, 1, true}, Case{2, 2, true}, Case{6, 0, true}, Case{7, 3, true}, Case{0, 0, false},
                          Case{3, 1, false}, Case{6, 3, false}, Case{7, 0, false}}) {
        SCOPED_TRACE(testing::Message() << "texel " << c.x << "," << c.y);
        expectColor(shown(c.x, c.y), c.covered ? kRed : sky, c.covered ? "covered" : "left as it was");
    }
}

// Covers three ways a click can arrive: press and release in separate frames, both in one poll,
// and a finger together with its mouse echo. The count runs on through all three.
TEST_F(SdlBackendTest, ClickAsSdlEventsReachesTheButtonOnce) {
    Vec2 centre = *ui::screenCenterOf(button->object());
    pushButton(centre, true);
    frame();
    EXPECT_TRUE(Input::of(scene).getMouseButton(0));
    pushButton(centre, false);
    frame();
    EXPECT_EQ(clicks, 1);

    // Down and up in one poll: spread over two frames, still one click.
    pushButton(centre, true);
    pushButton(centre, false);
    frame();
    // The first frame delivers the press and holds the release back, so the button is still down
    // and the count unchanged; the next frame completes the click.
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Input::of(scene).getMouseButton(0));
    frame();
    EXPECT_EQ(clicks, 2);

    // A finger is touch 0 and the mouse at once; SDL's mouse events made from it are dropped,
    // so one tap is one click.
    pushFinger(centre, SDL_FINGERDOWN, 7);
    pushButton(centre, true, SDL_TOUCH_MOUSEID);
    // Polled by hand because the touch's first phase and the mouse-down edge belong to this frame
    // and have to be read before it ends.
    backend.pollEvents();
    ASSERT_EQ(Input::of(scene).touchCount(), 1);
    EXPECT_EQ(Input::of(scene).getTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::of(scene).getMouseButtonDown(0));
    scene.step(0.02f);
    backend.present();
    pushFinger(centre, SDL_FINGERUP, 7);
    pushButton(centre, false, SDL_TOUCH_MOUSEID);
    frame();
    EXPECT_EQ(clicks, 3);
    // One more frame lets the ended touch leave the list, and would reveal a late second click.
    frame();
    EXPECT_EQ(Input::of(scene).touchCount(), 0);
    EXPECT_EQ(clicks, 3);
}

TEST_F(SdlBackendTest, SliderDragThroughSdlEventsChangesItsValue) {
    Rect s = slider->object().getComponent<ui::Element>()->screenRect();
    float left = s.x + s.height / 2, right = s.x + s.width - s.height / 2, y = s.y + s.height / 2;
    // A value the slider cannot take, so a callback that never came is noticed.
    float seen = -1;
    slider->onValueChanged.add([&](float v) { seen = v; });
    // Starts on the handle, which stands at 0.3; five moves of a tenth of the track then end at
    // 0.8. The track ends are worked out as in the screenshot test.
    Vec2 from{left + (right - left) * 0.3f, y};
    pushButton(from, true);
    frame();
    for (int i = 1; i <= 5; ++i) {
        // Three pixels off the line, as a hand would drift; the height must not affect the value.
        pushMotion({from.x + (right - left) * 0.1f * static_cast<float>(i), y + 3});
        frame();
    }
    pushButton({left + (right - left) * 0.8f, y}, false);
    frame();
    EXPECT_NEAR(slider->value(), 0.8f, 0.01f);
    EXPECT_NEAR(seen, 0.8f, 0.01f);
}

TEST_F(SdlBackendTest, WindowStateIsRememberedAndFocusPausesTheApp) {
    EXPECT_FALSE(SettingsStore::of(scene).hasKey("window.width")) << "the opening size is not a change";
    backend.resize(1024, 600);
    // The X server answers in its own time: wait for the new size by the clock, not a frame count.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (scene.screen().width != 1024 && std::chrono::steady_clock::now() < deadline) {
        frame();
        SDL_Delay(2);
    }
    EXPECT_EQ(scene.screen().width, 1024);
    EXPECT_EQ(scene.screen().height, 600);
    // The height alone would give 600 / 720 = 0.83, so 0.8 shows that the tighter side decides.
    EXPECT_FLOAT_EQ(canvas()->scaleFactor(), 0.8f) << "fits the width: 1024 / 1280";
    // The stored size is read after closing, and the window is then opened with a default config
    // to show that the stored size wins over it.
    backend.close();
    EXPECT_EQ(SettingsStore::of(scene).getInt("window.width"), 1024);
    EXPECT_EQ(SettingsStore::of(scene).getInt("window.height"), 600);
    auto opened = backend.open(scene, WindowConfig{});
    ASSERT_TRUE(opened) << opened.error().message;
    EXPECT_EQ(scene.screen().width, 1024) << "the remembered size";
    frame();

    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    frame();
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); // said twice, paused once
    frame();
    EXPECT_TRUE(backend.paused());
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    frame();
    // Three focus events, two calls: the repeated loss adds none.
    EXPECT_EQ(probe->calls, (std::vector<bool>{true, false}));

    // Escape is the back key; F11 switches fullscreen and remembers it.
    pushKey(SDL_SCANCODE_ESCAPE, true);
    backend.pollEvents();
    EXPECT_TRUE(Input::of(scene).getKeyDown(Key::Escape));
    scene.step(0.02f);
    backend.present();
    pushKey(SDL_SCANCODE_ESCAPE, false);
    pushKey(SDL_SCANCODE_F11, true);
    frame();
    EXPECT_TRUE(backend.fullscreen());
    EXPECT_EQ(SettingsStore::of(scene).getInt("window.fullscreen"), 1);
    // The release goes between the two presses, so the second one is a fresh press that switches
    // fullscreen back off.
    pushKey(SDL_SCANCODE_F11, false);
    pushKey(SDL_SCANCODE_F11, true);
    frame();
    EXPECT_FALSE(backend.fullscreen());
    EXPECT_EQ(SettingsStore::of(scene).getInt("window.fullscreen"), 0);

    // A quit request ends the loop.
    Application::of(scene).quit();
    // The return value of pollEvents is what tells a window loop to go on; after quit it is false.
    EXPECT_FALSE(backend.pollEvents());
}

// Needs no display, hence a plain test without the fixture.
TEST(ApplicationTest, OpensOnlyWebAndStoreLinksAndLogsThem) {
    Scene scene;
    Application& app = Application::of(scene);
    std::vector<std::string> handed;
    // Stands in for the system's opener, so nothing is launched and the links that get through can
    // be counted.
    app.urlOpener = [&](const std::string& u) {
        handed.push_back(u);
        return true;
    };
    struct Case {
        const char* url;
        bool opens;
    };
    // The scheme is matched whatever its case. Other schemes, a link with a space in it, text
    // without a scheme and an empty link are refused.
    const Case cases[] = {
        {"https://example.org/privacy", true},
        {"market://details?id=org.countertop.game", true},
        {"HTTP://example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.org/a b", false},
        {"--help", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(app.openURL(c.url), c.opens) << c.url;
    // Three of the eight cases open, so the refused ones did not reach the opener either.
    EXPECT_EQ(handed.size(), 3u);
    EXPECT_TRUE(scene.log().contains("Opening link: https://example.org/privacy"));
    EXPECT_TRUE(scene.log().contains("Refused to open link: file:///etc/passwd"));
    EXPECT_EQ(app.identifier(), "org.countertop.game");
    EXPECT_FALSE(app.platformName().empty());
    app.setSleepTimeout(SleepTimeout::NeverSleep);
    EXPECT_EQ(scene.screen().sleepTimeout, -2);
    app.assumedReachability = NetworkReachability::NotReachable;
    EXPECT_EQ(app.internetReachability(), NetworkReachability::NotReachable);
}

} // namespace
} // namespace ct
