/*
 * Keeps the keyboard, mouse and touch state of one frame. beginFrame must run before a frame's
 * events are fed in: it clears the one-frame edges while held state carries over, and the press
 * and release calls then set an edge only when the held state really changes.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <string>

namespace ct {

std::optional<Key> keyFromName(std::string_view name) {
    static constexpr std::pair<std::string_view, Key> kNames[] = {
        {"escape", Key::Escape}, {"p", Key::P},       {"r", Key::R},         {"w", Key::W},
        {"a", Key::A},           {"s", Key::S},       {"d", Key::D},         {"up", Key::Up},
        {"down", Key::Down},     {"left", Key::Left}, {"right", Key::Right}, {"space", Key::Space},
        {"return", Key::Return}, {"f11", Key::F11}};
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (auto [n, k] : kNames)
        if (n == lower) return k;
    return std::nullopt;
}

// Opposite keys cancel, and the sum with virtualAxes is clamped: a stick at 0.5 with Right held
// makes 1.5, returned as 1.
Vec2 Input::axes() const {
    Vec2 a = virtualAxes;
    if (getKey(Key::Left) || getKey(Key::A)) a.x -= 1;
    if (getKey(Key::Right) || getKey(Key::D)) a.x += 1;
    if (getKey(Key::Down) || getKey(Key::S)) a.y -= 1;
    if (getKey(Key::Up) || getKey(Key::W)) a.y += 1;
    a.x = std::clamp(a.x, -1.0f, 1.0f);
    a.y = std::clamp(a.y, -1.0f, 1.0f);
    return a;
}

void Input::beginFrame() {
    mouseDown.fill(false);
    mouseUp.fill(false);
    keysDown.fill(false);
    keysUp.fill(false);
    // Ended touches must go before the loop below, which would otherwise turn them into Stationary
    // ones that no finger lifts again.
    std::erase_if(touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& t : touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

void Input::pressKey(Key k) {
    auto i = static_cast<size_t>(k);
    // A repeated press of a held key raises no second down edge.
    if (!keysHeld[i]) keysDown[i] = true;
    keysHeld[i] = true;
}

void Input::releaseKey(Key k) {
    auto i = static_cast<size_t>(k);
    if (keysHeld[i]) keysUp[i] = true;
    keysHeld[i] = false;
}

void Input::mouseButtonDown(int b) {
    if (b < 0 || b > 2) return;
    auto i = static_cast<size_t>(b);
    if (!mouseHeld[i]) mouseDown[i] = true;
    mouseHeld[i] = true;
}

void Input::mouseButtonUp(int b) {
    if (b < 0 || b > 2) return;
    auto i = static_cast<size_t>(b);
    if (mouseHeld[i]) mouseUp[i] = true;
    mouseHeld[i] = false;
}

void Input::touchDown(int fingerId, Vec2 pos) {
    for (auto& t : touches)
        if (t.fingerId == fingerId) {
            // A finger already tracked is moved rather than added, so its id appears once in the
            // list.
            t.phase = TouchPhase::Moved;
            t.deltaPosition = pos - t.position;
            t.position = pos;
            return;
        }
    touches.push_back({fingerId, TouchPhase::Began, pos, {}});
}

void Input::touchMove(int fingerId, Vec2 pos) {
    for (auto& t : touches)
        if (t.fingerId == fingerId) {
            // A touch that began this frame stays Began when it also moves, so readers do not miss
            // its start.
            if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
            // Adds up over the frame: moves of 3 and 4 pixels give 7.
            t.deltaPosition += pos - t.position;
            t.position = pos;
        }
}

void Input::touchUp(int fingerId, Vec2 pos) {
    for (auto& t : touches)
        if (t.fingerId == fingerId) {
            t.deltaPosition += pos - t.position;
            t.position = pos;
            t.phase = TouchPhase::Ended;
        }
}

} // namespace ct
