#pragma once
// Input state of the current frame, written by the backend (window events or a play script) before
// the frame runs. Screen positions are pixels with the origin at the lower-left corner.
#include "platform/core/Math.h"
#include "platform/core/Scene.h"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace ct {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    Vec2 deltaPosition;
};

enum class Key { Escape, P, R, W, A, S, D, Up, Down, Left, Right, Space, Return, F11, Count };
std::optional<Key> keyFromName(std::string_view name);

// The scene's input service: Input::of(scene).
class Input final : public Service {
public:
    Input() = default;
    explicit Input(Scene&) {}
    static Input& of(Scene& scene) { return scene.service<Input>(); }

    int touchCount() const { return static_cast<int>(touches.size()); }
    const Touch& getTouch(int i) const { return touches.at(static_cast<size_t>(i)); }
    bool getMouseButtonDown(int b) const { return b >= 0 && b < 3 && mouseDown[static_cast<size_t>(b)]; }
    bool getMouseButton(int b) const { return b >= 0 && b < 3 && mouseHeld[static_cast<size_t>(b)]; }
    bool getMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouseUp[static_cast<size_t>(b)]; }
    bool getKeyDown(Key k) const { return keysDown[static_cast<size_t>(k)]; }
    bool getKey(Key k) const { return keysHeld[static_cast<size_t>(k)]; }
    bool getKeyUp(Key k) const { return keysUp[static_cast<size_t>(k)]; }
    // Movement axes from the arrow/WASD keys plus whatever a controller writes (-1..1).
    Vec2 axes() const;

    // --- written by backends ---
    // Clears the one-frame edges (down/up) and moves touches along: Began -> Stationary,
    // Ended touches are dropped. Call once before feeding a new frame's events.
    void beginFrame();
    void pressKey(Key k);
    void releaseKey(Key k);
    void mouseButtonDown(int b);
    void mouseButtonUp(int b);
    // Touch 0 driven by the pointer, as on a phone: down, moved, up.
    void touchDown(int fingerId, Vec2 pos);
    void touchMove(int fingerId, Vec2 pos);
    void touchUp(int fingerId, Vec2 pos);

    std::vector<Touch> touches;
    Vec2 mousePosition;
    std::array<bool, 3> mouseDown{}, mouseHeld{}, mouseUp{};
    std::array<bool, static_cast<size_t>(Key::Count)> keysDown{}, keysHeld{}, keysUp{};
    Vec2 virtualAxes; // an on-screen stick or the autoplay walker
};

} // namespace ct
