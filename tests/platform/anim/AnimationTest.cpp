/*
 * Plays small keyframe clips on scene objects and checks the poses, colours, active flags and
 * events that come out after a known number of frames. A test builds its clips in code, hands them
 * to an Animation or Animator component, starts playback and then steps the scene. One step is
 * 0.02 s of scene time at time scale 1, so the expected values are key values interpolated at
 * frames * 0.02. The callbacks in the slide clips write to a journal kept by the test, which makes
 * firing order checkable.
 */
#include "platform/anim/Animation.h"
#include "platform/render/Render.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

namespace ct {
namespace {

using test::TestScene;

// Over one second the hand's child slides from x 0 to 2 and fades out; an event fires at 0.5 s.
AnimationClipPtr slideClip(const std::string& name, std::vector<std::string>* events, bool loop = false) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = 1;
    clip->loop = loop;
    clip->curves.push_back({"Finger", AnimProperty::LocalPositionX, {{0, 0}, {1, 2}}});
    clip->curves.push_back({"Finger", AnimProperty::ColorA, {{0, 1}, {1, 0}}});
    clip->curves.push_back({"", AnimProperty::LocalEulerY, {{0, 0}, {1, 90}}});
    // The callbacks outlive this call, so they copy the name and keep only a pointer to the
    // journal. This event is added before the one at 0 s, yet the tests expect "@start" first:
    // events fire by their time, not by insertion order.
    clip->events.push_back({0.5f, [events, name](SceneObject& o) { events->push_back(name + "@half " + o.name()); }});
    clip->events.push_back({0.0f, [events, name](SceneObject&) { events->push_back(name + "@start"); }});
    return clip;
}

// Both clips keep the address of events, so a Hand must not be copied or moved once it is built.
struct Hand {
    TestScene t;
    std::vector<std::string> events;
    SceneObject* hand;
    SceneObject* finger;
    Animation* anim;
    Hand() {
        Scene& s = t.scene();
        hand = &s.createObject("hand");
        // Name and parent both matter, since the curves find "Finger" below the object that holds
        // the Animation. alpha() reads the colour from its MeshRenderer, so that must exist too.
        finger = &s.createObject("Finger", hand);
        finger->addComponent<MeshRenderer>();
        anim = &hand->addComponent<Animation>();
        anim->addClip(slideClip("1", &events));
        anim->addClip(slideClip("2", &events));
    }
    float x() { return finger->transform().localPosition.x; }
    float alpha() { return finger->getComponent<MeshRenderer>()->material.color.a; }
};

TEST(AnimationTest, ClipPlayedByNameAnimatesTransformColourAndEvents) {
    Hand h;
    h.t.step();
    EXPECT_FALSE(h.anim->isPlaying());
    ASSERT_TRUE(h.anim->play("2"));
    EXPECT_TRUE(h.anim->isPlaying("2"));
    EXPECT_FALSE(h.anim->isPlaying("1"));
    EXPECT_FLOAT_EQ(h.x(), 0);
    h.t.step(10); // 0.2 s
    // Linear between the keys: x = 2 * 0.2 = 0.4 and alpha = 1 - 0.2 = 0.8.
    EXPECT_NEAR(h.x(), 0.4f, 1e-4f);
    EXPECT_NEAR(h.alpha(), 0.8f, 1e-4f);
    // 90 * 0.2 = 18 degrees, and it is the hand that turns, not the finger.
    EXPECT_NEAR(h.hand->transform().localEulerAngles().y, 18, 1e-2f);
    EXPECT_EQ(h.events, (std::vector<std::string>{"2@start"}));
    h.t.step(16); // 0.52 s
    EXPECT_EQ(h.events, (std::vector<std::string>{"2@start", "2@half hand"}));
    h.t.step(30); // past the end: holds the last pose and stops
    EXPECT_FLOAT_EQ(h.x(), 2);
    EXPECT_FLOAT_EQ(h.alpha(), 0);
    EXPECT_FALSE(h.anim->isPlaying());
    EXPECT_EQ(h.events.size(), 2u);
    EXPECT_EQ(h.anim->currentClip(), "2");

    // Paused time stands still.
    h.anim->play("1");
    h.t.scene().setTimeScale(0);
    h.t.step(20);
    // Clip 2 left the finger at x 2, so 0 shows that clip 1's start pose is applied even while no
    // time passes.
    EXPECT_FLOAT_EQ(h.x(), 0);
    h.t.scene().setTimeScale(1);
    h.t.step(5);
    EXPECT_NEAR(h.x(), 0.2f, 1e-4f);
}

TEST(AnimationTest, UnknownClipIsRefusedAndLogged) {
    Hand h;
    h.anim->play("1");
    h.t.step(5);
    EXPECT_FALSE(h.anim->play("6"));
    EXPECT_TRUE(h.t.log().contains("no clip named \"6\""));
    EXPECT_TRUE(h.anim->isPlaying("1")); // what played goes on
}

TEST(AnimationTest, LoopingClipWrapsAndFiresItsEventsEachPass) {
    Hand h;
    h.anim->addClip(slideClip("loop", &h.events, true));
    // Takes a clip name, not a flag, and is set before the first step because the component starts
    // there.
    h.anim->playAutomatically = "loop";
    h.t.step();    // start: plays automatically; this frame's step already advanced 0.02 s
    h.t.step(119); // 2.4 s in all
    // 2.4 s is 0.4 s into the third pass: x = 2 * 0.4 = 0.8.
    EXPECT_NEAR(h.x(), 0.8f, 1e-3f);
    EXPECT_TRUE(h.anim->isPlaying());
    EXPECT_EQ(h.events,
              (std::vector<std::string>{"loop@start", "loop@half hand", "loop@start", "loop@half hand", "loop@start"}));
}

TEST(AnimationTest, TextMeshColourAndActiveCurves) {
    TestScene t;
    SceneObject& o = t.scene().createObject("Label");
    auto& text = o.addComponent<TextMesh>();
    SceneObject& badge = t.scene().createObject("Badge", &o);
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "blink";
    clip->length = 0.5f;
    clip->curves.push_back({"", AnimProperty::ColorR, {{0, 1}, {0.5f, 0}}});
    clip->curves.push_back({"Badge", AnimProperty::Active, {{0, 1}, {0.25f, 1}, {0.26f, 0}}});
    // No object has this path; the curve must not keep the others from playing.
    clip->curves.push_back({"Missing/Path", AnimProperty::LocalScaleX, {{0, 3}}});
    auto& anim = o.addComponent<Animation>();
    anim.addClip(clip);
    anim.play("blink");
    t.step(5);
    // 0.1 s of 0.5 s: r = 1 - 0.1 / 0.5 = 0.8.
    EXPECT_NEAR(text.color.r, 0.8f, 1e-4f);
    EXPECT_TRUE(badge.activeSelf());
    t.step(25);
    EXPECT_FALSE(badge.activeSelf());
    EXPECT_FLOAT_EQ(text.color.r, 0);
}

// The waiter's state machine: "pickup" true carries the tray, false puts it back.
TEST(AnimatorTest, BoolParameterSwitchesStates) {
    TestScene t;
    SceneObject& waiter = t.scene().createObject("Waiter");
    auto& animator = waiter.addComponent<Animator>();
    auto pose = [](const char* name, float y) {
        auto c = std::make_shared<AnimationClip>();
        c->name = name;
        c->loop = true;
        c->curves.push_back({"", AnimProperty::LocalScaleY, {{0, y}}});
        return c;
    };
    animator.addState("idle", pose("idle", 1));
    animator.addState("carry", pose("carry", 2));
    animator.addTransition({"idle", "carry", "pickup", true});
    animator.addTransition({"", "idle", "pickup", false});
    t.step();
    EXPECT_EQ(animator.currentState(), "idle");
    EXPECT_FALSE(animator.getBool("pickup"));
    animator.setBool("pickup", true);
    // One step both takes the transition and applies the new state's pose, as the scale of 2
    // shows.
    t.step();
    EXPECT_EQ(animator.currentState(), "carry");
    EXPECT_FLOAT_EQ(waiter.transform().localScale.y, 2);
    t.step(5);
    EXPECT_EQ(animator.currentState(), "carry");
    animator.setBool("pickup", false);
    t.step();
    EXPECT_EQ(animator.currentState(), "idle");
    EXPECT_FLOAT_EQ(waiter.transform().localScale.y, 1);
}

} // namespace
} // namespace ct
