#pragma once
// The kitchen family's screens on the headless platform, with taps aimed at their 3D buttons.
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Render.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace ct::test {

struct FrontendFixture {
    TestScene t{true, 5};

    Vec2 screenOf(std::string_view name) {
        SceneObject* o = t.find(name);
        EXPECT_NE(o, nullptr) << name;
        if (!o) return {};
        Vec3 p = Camera::main(t.scene())->worldToScreenPoint(o->transform().position());
        return {p.x, p.y};
    }
    // Press, one frame, release, one frame: the screens act on the release, the back button on
    // the press.
    void tap(std::string_view name) { tapAt(screenOf(name)); }
    void tapAt(Vec2 p) {
        t.press(p);
        t.step();
        t.release();
        t.step();
    }
    std::string active() { return SceneList::of(t.scene()).activeName(); }
    template <class T>
    T& the() {
        T* c = t.scene().findObjectOfType<T>();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    std::string textOf(std::string_view name) {
        SceneObject* o = t.find(name);
        auto* m = o ? o->getComponent<TextMesh>() : nullptr;
        return m ? m->text : std::string("<none>");
    }
    // Runs frames until the named scene is active, at most `seconds` of game time.
    bool runUntilScene(std::string_view name, double seconds = 5) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02) && active() != name; ++i) t.step();
        return active() == name;
    }
};

} // namespace ct::test
