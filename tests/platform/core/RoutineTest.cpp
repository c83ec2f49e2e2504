/*
 * Checks in which scene frame coroutines and delayed calls on a component go on. A test adds a
 * component, passes one of its coroutines to startRoutine, steps the scene and compares what was
 * recorded. Calling the coroutine method only creates it; startRoutine runs it at once up to its
 * first wait, and later steps of the scene resume it. Deactivating or destroying the object ends
 * its routines for good, while disabling the component does not. One frame is 0.02 s at time scale
 * 1.
 */
#include "platform/core/Scene.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

namespace ct {
namespace {

using test::TestScene;
using Journal = std::vector<std::string>;

// Runs a routine chosen by the test and records when each step happens (frame numbers).
class Runner final : public Component {
public:
    // Shared, so a test can still read it after the component is freed.
    std::shared_ptr<std::vector<uint64_t>> record = std::make_shared<std::vector<uint64_t>>();
    // Must stay declared after record, because members are initialised in that order and this
    // binds to the vector record points to. It goes away with the component, so a test that
    // outlives the component copies record instead.
    std::vector<uint64_t>& steps = *record;
    bool flag = false;
    std::shared_ptr<AsyncOperation> op = std::make_shared<AsyncOperation>();

    Routine seconds(double s, bool real) {
        steps.push_back(scene().frame());
        if (real) co_await waitRealSeconds(s);
        else co_await waitSeconds(s);
        steps.push_back(scene().frame());
    }
    // Has no end of its own: it runs until the scene stops it, which makes it the probe for
    // deactivation and destruction.
    Routine everyFrame() {
        for (;;) {
            steps.push_back(scene().frame());
            co_await nextFrame();
        }
    }
    Routine untilFlag() {
        co_await waitUntil([this] { return flag; });
        steps.push_back(scene().frame());
    }
    Routine untilDone() {
        co_await waitFor(op);
        steps.push_back(scene().frame());
    }
    Routine child() {
        co_await waitSeconds(0.04);
        // The added 100 tells the child's entry from the parent's when both fall in the same
        // frame.
        steps.push_back(100 + scene().frame());
    }
    Routine parent() {
        co_await child();
        steps.push_back(scene().frame());
    }
};

struct WaitCase {
    const char* name;
    double seconds;
    bool real;
    float timeScale;
    std::vector<uint64_t> expected; // frame of the first step, frame of the resume
};

TEST(RoutineTest, WaitsResumeInTheFirstFrameThatReachesTheirTime) {
    // At 0.02 s per frame: 0.1 s is five frames after the start frame.
    const WaitCase cases[] = {
        {"scaled", 0.1, false, 1.0f, {0, 5}},
        {"zero seconds is the next frame", 0.0, false, 1.0f, {0, 1}},
        {"half speed doubles the wait", 0.1, false, 0.5f, {0, 10}},
        {"real time ignores the scale", 0.1, true, 0.0f, {0, 5}},
        {"time scale 0 freezes scaled waits", 0.1, false, 0.0f, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestScene t;
        t.scene().setTimeScale(c.timeScale);
        auto& r = t.scene().createObject("R").addComponent<Runner>();
        r.startRoutine(r.seconds(c.seconds, c.real));
        t.step(40);
        // Comparing the whole vector also catches a resume that should not happen: the frozen wait
        // must leave just {0} after 40 frames. At half speed a frame brings 0.01 s, so 0.1 s takes
        // ten.
        EXPECT_EQ(r.steps, c.expected);
    }
}

TEST(RoutineTest, FirstStepRunsAtOnceAndLaterStepsOncePerFrame) {
    TestScene t;
    auto& r = t.scene().createObject("R").addComponent<Runner>();
    t.step(2);
    r.startRoutine(r.everyFrame());
    // Recorded before any further step, so the first part ran inside startRoutine, in frame 2.
    EXPECT_EQ(r.steps, (std::vector<uint64_t>{2}));
    t.step(3);
    EXPECT_EQ(r.steps, (std::vector<uint64_t>{2, 3, 4, 5}));
}

TEST(RoutineTest, ConditionsAsyncOperationsAndNestedRoutines) {
    TestScene t;
    auto& r = t.scene().createObject("R").addComponent<Runner>();
    r.startRoutine(r.untilFlag());
    r.startRoutine(r.untilDone());
    r.startRoutine(r.parent());
    t.step(3);
    // The child's 0.04 s end in frame 2, giving 102 and then 2. The other two routines still wait,
    // so they have added nothing.
    EXPECT_EQ(r.steps, (std::vector<uint64_t>{102, 2})) << "the parent goes on in the frame its child ends";
    r.flag = true;
    t.step();
    r.op->markDone();
    t.step();
    // The flag was set after frame 3 and the operation marked done after frame 4, so each is
    // noticed in the next frame, 4 and 5.
    EXPECT_EQ(r.steps, (std::vector<uint64_t>{102, 2, 4, 5}));
    EXPECT_EQ(r.runningRoutines(), 0u);
}

TEST(RoutineTest, DeactivationAndDestructionStopRoutines) {
    TestScene t;
    auto& obj = t.scene().createObject("R");
    auto& r = obj.addComponent<Runner>();
    r.startRoutine(r.everyFrame());
    t.step(2);
    obj.setActive(false);
    t.step(2);
    obj.setActive(true);
    t.step(2);
    EXPECT_EQ(r.steps, (std::vector<uint64_t>{0, 1, 2})) << "a deactivated object's routines do not come back";
    EXPECT_EQ(r.runningRoutines(), 0u);

    r.startRoutine(r.everyFrame());
    // The component is freed after destroy, so from here on the steps are read through this shared
    // copy.
    auto record = r.record;
    // Taken after startRoutine, so it already counts the step that ran at once: 0, 1, 2 and the
    // new one make 4.
    size_t before = record->size();
    r.setEnabled(false);
    t.step();
    EXPECT_EQ(record->size(), before + 1) << "switching the component off does not stop its routines";
    t.scene().destroy(obj);
    t.step(2);
    EXPECT_EQ(record->size(), before + 1) << "a marked object's routines never resume";
}

TEST(RoutineTest, RoutinesOnInactiveObjectsDoNotStart) {
    TestScene t;
    auto& obj = t.scene().createObject("R");
    auto& r = obj.addComponent<Runner>();
    obj.setActive(false);
    r.startRoutine(r.everyFrame());
    t.step(2);
    // Not even the part before the first wait has run, though it normally runs at once.
    EXPECT_TRUE(r.steps.empty());
    EXPECT_TRUE(t.log().contains("Routine not started"));
}

// A routine that destroys and deactivates its own object mid-way must not crash or resume.
class SelfKiller final : public Component {
public:
    int after = 0;
    Routine run() {
        co_await nextFrame();
        object().setActive(false);
        ++after; // the frame is still alive until the end of the frame
        co_await nextFrame();
        ++after;
    }
};

TEST(RoutineTest, ARoutineMayDeactivateItsOwnObject) {
    TestScene t;
    auto& k = t.scene().createObject("K").addComponent<SelfKiller>();
    k.startRoutine(k.run());
    t.step(4);
    // 1 means the code after setActive ran on to the next wait and was not resumed from there. 0
    // would mean it was cut off at setActive, 2 that it came back.
    EXPECT_EQ(k.after, 1);
}

TEST(DelayedCallTest, FiresAfterScaledSecondsUnlessTheObjectIsGone) {
    TestScene t;
    auto& a = t.scene().createObject("A").addComponent<Runner>();
    auto& b = t.scene().createObject("B").addComponent<Runner>();
    int fired = 0;
    a.invoke([&] { ++fired; }, 0.1);
    // Adds 100 rather than 1, so a call that survives its object's destruction cannot be mistaken
    // for a's.
    b.invoke([&] { fired += 100; }, 0.1);
    EXPECT_TRUE(a.isInvoking());
    t.scene().destroy(b.object());
    // Four frames are 0.08 s, just short of the delay; the fifth reaches 0.1 s and fires.
    t.step(4);
    EXPECT_EQ(fired, 0);
    t.step();
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(a.isInvoking());
    a.invoke([&] { ++fired; }, 0.02);
    a.cancelInvokes();
    t.scene().setTimeScale(0);
    a.invoke([&] { ++fired; }, 0.02);
    t.step(10);
    EXPECT_EQ(fired, 1) << "cancelled, and frozen at time scale 0";
}

} // namespace
} // namespace ct
