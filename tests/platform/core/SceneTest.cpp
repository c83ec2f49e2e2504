/*
 * Steps a scene frame by frame and checks what its objects and components do: hook order,
 * activation, deferred destruction, lookups, templates, scene loads and transform maths.
 * Components append short strings to a Journal owned by the test, which compares the whole list
 * with the expected one, so a missing, extra or misplaced call fails alike. Most tests clear the
 * journal between stages so that each comparison covers one stage only. Hooks that run inside a
 * call are checked before the next step, and deferred work after it.
 */
#include "platform/core/Scene.h"
#include "platform/core/Singleton.h"
#include "platform/scene/SceneList.h"
#include "tests/support/Probe.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

namespace ct {
namespace {

using test::Probe;
using test::TestScene;
using Journal = std::vector<std::string>;

// Records the phase of each call so the frame order can be read back.
class PhaseRecorder final : public Component {
public:
    explicit PhaseRecorder(Journal* j) : m_journal(j) {}

protected:
    void onStarted() override {
        m_journal->push_back("start");
        startRoutine(loop());
        // A delay of zero still does not run in the frame that asked for it: "delayed" first shows
        // up in the second frame, between "routine" and "late".
        invoke([this] { m_journal->push_back("delayed"); }, 0.0);
    }
    void onUpdate() override { m_journal->push_back("update"); }
    void onLateUpdate() override { m_journal->push_back("late"); }
    void onGUI() override { m_journal->push_back("gui"); }
    void onDestroyed() override { m_journal->push_back("destroyed"); }

private:
    Routine loop() {
        for (;;) {
            // The wait comes before the write, so starting the routine leaves nothing in the
            // journal and the first "routine" entry belongs to the following frame.
            co_await nextFrame();
            m_journal->push_back("routine");
        }
    }
    Journal* m_journal;
};

TEST(SceneTest, OneFrameRunsThePhasesInOrder) {
    TestScene t;
    Journal j;
    SceneObject& o = t.scene().createObject("A");
    o.addComponent<PhaseRecorder>(&j);
    t.step();
    EXPECT_EQ(j, (Journal{"start", "update", "late", "gui"}));
    j.clear();
    // A has had one frame, so its routine and its delayed call are both pending here. Neither may
    // write once the object is marked.
    t.scene().destroy(o);
    t.step();
    // Marked objects get no more hooks: the frame's own phases skip it, then the flush.
    EXPECT_EQ(j, (Journal{"destroyed"}));
    j.clear();
    SceneObject& b = t.scene().createObject("B");
    b.addComponent<PhaseRecorder>(&j);
    t.step(2);
    // The first four entries are frame one. The other five are frame two, where the routine
    // resumes after update, the delayed call follows it, and both come before late.
    EXPECT_EQ(j, (Journal{"start", "update", "late", "gui", "update", "routine", "delayed", "late", "gui"}));
}

TEST(SceneTest, LifecycleHooksAndDeactivation) {
    TestScene t;
    Journal j;
    SceneObject& parent = t.scene().createObject("P");
    SceneObject& child = t.scene().createObject("C", &parent);
    parent.addComponent<Probe>(&j);
    child.addComponent<Probe>(&j);
    // No frame has run yet, so created and enabled come from inside addComponent, while started
    // waits for the first step.
    EXPECT_EQ(j, (Journal{"P.created", "P.enabled", "C.created", "C.enabled"}));
    j.clear();
    t.step();
    EXPECT_EQ(j, (Journal{"P.started", "C.started", "P.update", "C.update", "P.late", "C.late", "P.gui", "C.gui"}));
    j.clear();
    parent.setActive(false);
    // Only the parent was switched off. The call reaches down to the child and runs both hooks
    // before it returns, parent first.
    EXPECT_EQ(j, (Journal{"P.disabled", "C.disabled"}));
    EXPECT_EQ(t.scene().find("C"), nullptr) << "an inactive parent hides its children from lookups";
    t.step();
    EXPECT_EQ(j.size(), 2u) << "no steps while inactive";
    j.clear();
    parent.setActive(true);
    t.step();
    EXPECT_EQ(j, (Journal{"P.enabled", "C.enabled", "P.update", "C.update", "P.late", "C.late", "P.gui", "C.gui"}))
        << "started only once";
}

TEST(SceneTest, ObjectsBuiltInactiveAreCreatedOnFirstActivation) {
    TestScene t;
    Journal j;
    t.scene().beginBatch();
    SceneObject& half = t.scene().createObject("KitchenHalf");
    // The object is switched off before the Probe is added, so neither endBatch nor a whole frame
    // runs its created hook. Both hooks wait for setActive(true) and run inside that call.
    half.setActive(false);
    half.addComponent<Probe>(&j);
    t.scene().endBatch();
    t.step();
    EXPECT_TRUE(j.empty());
    half.setActive(true);
    EXPECT_EQ(j, (Journal{"KitchenHalf.created", "KitchenHalf.enabled"}));
}

TEST(SceneTest, DestroyIsDeferredAndChildrenGoFirst) {
    TestScene t;
    Journal j;
    SceneObject& parent = t.scene().createObject("P");
    SceneObject& child = t.scene().createObject("C", &parent);
    parent.addComponent<Probe>(&j);
    child.addComponent<Probe>(&j);
    // The weak reference does not keep the child alive, so it can tell a marked object, still
    // readable, from a freed one, which reads as null.
    Weak<SceneObject> weakChild(&child);
    t.step();
    j.clear();
    t.scene().destroy(parent);
    EXPECT_TRUE(j.empty()) << "destroy only marks";
    EXPECT_EQ(t.scene().find("P"), nullptr) << "lookups skip marked objects";
    EXPECT_NE(weakChild.get(), nullptr) << "the object lives until the end of the frame";
    t.step();
    // Destroying the parent takes the child along although it was never named. Each object
    // finishes both of its hooks before the next begins, and the child goes before the parent it
    // hangs from.
    EXPECT_EQ(j, (Journal{"C.disabled", "C.destroyed", "P.disabled", "P.destroyed"}));
    EXPECT_EQ(weakChild.get(), nullptr);
}

TEST(SceneTest, DestroyAtOnceRunsHooksInsideTheCall) {
    TestScene t;
    Journal j;
    SceneObject& o = t.scene().createObject("Dup");
    o.addComponent<Probe>(&j);
    Weak<SceneObject> weak(&o);
    j.clear();
    // Unlike destroy, both hooks have run and the name is gone from lookups when this returns. The
    // step below must not run them again, hence the final count of 2.
    t.scene().destroyAtOnce(o);
    EXPECT_EQ(j, (Journal{"Dup.disabled", "Dup.destroyed"}));
    EXPECT_EQ(t.scene().find("Dup"), nullptr);
    t.step();
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(j.size(), 2u);
}

// Adds components to its own object from its hooks, which moves the object's component list.
class Grower final : public Component {
protected:
    void onDisabled() override { grow(); }
    void onDestroyed() override { grow(); }

private:
    void grow() {
        // One hook adds sixteen components, so the list grows while the scene is still going
        // through it to call the hooks of the others.
        for (int i = 0; i < 16; ++i) object().addComponent<Component>();
    }
};

TEST(SceneTest, HooksMayAddComponentsWhileTheirObjectGoesAway) {
    TestScene t;
    Journal j;
    SceneObject& a = t.scene().createObject("A");
    a.addComponent<Grower>();
    // The Probe stands behind the Grower on purpose: its hooks are reached only if the walk
    // survives the list changing under it. The Grower adds components when switched off, again
    // when disabled by the destroy, and once more when destroyed.
    a.addComponent<Probe>(&j);
    a.setActive(false);
    a.setActive(true);
    t.scene().destroy(a);
    t.step();
    EXPECT_EQ(j.back(), "A.destroyed");
    EXPECT_EQ(t.scene().find("A"), nullptr);
}

TEST(SceneTest, LookupsFollowCreationOrder) {
    TestScene t;
    Scene& s = t.scene();
    SceneObject& a = s.createObject("Seat");
    SceneObject& b = s.createObject("Seat");
    SceneObject& c = s.createObject("Seat");
    c.setTag("seat");
    a.setTag("seat");
    b.setTag("seat"); // tags set out of order still list in creation order
    EXPECT_EQ(s.findAllWithTag("seat"), (std::vector<SceneObject*>{&a, &b, &c}));
    EXPECT_EQ(s.find("Seat"), &a);
    // An inactive object keeps its tag and its place in the order but is passed over, so the next
    // oldest, b, answers both lookups.
    a.setActive(false);
    EXPECT_EQ(s.findWithTag("seat"), &b);
    EXPECT_EQ(s.find("Seat"), &b);
    // The walk without a list meets what the list holds, and stops when told to.
    std::vector<SceneObject*> walked;
    s.forEachWithTag("seat", [&](SceneObject& o) { walked.push_back(&o); });
    EXPECT_EQ(walked, (std::vector<SceneObject*>{&b, &c}));
    walked.clear();
    // A callback that returns nothing, as above, sees every match. One that returns false ends the
    // walk, here after b, so c is never visited.
    s.forEachWithTag("seat", [&](SceneObject& o) {
        walked.push_back(&o);
        return false;
    });
    EXPECT_EQ(walked, (std::vector<SceneObject*>{&b}));
    // No frame runs after this, so b is only marked. With a inactive as well, c is the one seat
    // left to find.
    s.destroy(b);
    EXPECT_EQ(s.findAllWithTag("seat"), (std::vector<SceneObject*>{&c}));
    EXPECT_EQ(s.findPrefix("Se"), &c);
    Journal j;
    c.addComponent<Probe>(&j, "first");
    SceneObject& d = s.createObject("Other");
    d.addComponent<Probe>(&j, "second");
    auto probes = s.findObjectsOfType<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0]->label(), "first");
    EXPECT_EQ(s.findObjectOfType<Probe>()->label(), "first");
}

// A lookup by a base type gathers every type derived from it, in creation order, including
// types first seen after the first lookup, and never finds an object once it is freed.
class Link : public Component {};
class LinkA final : public Link {};
class LinkB final : public Link {};

TEST(SceneTest, LookupsByABaseTypeFindEveryDerivedTypeInCreationOrder) {
    TestScene t;
    Scene& s = t.scene();
    EXPECT_EQ(s.findObjectOfType<Link>(), nullptr);
    SceneObject& first = s.createObject("First");
    SceneObject& second = s.createObject("Second");
    auto& b = second.addComponent<LinkB>();
    EXPECT_EQ(s.findObjectOfType<Link>(), &b);
    auto& a = first.addComponent<LinkA>(); // added later to an older object: it still comes first
    auto& a2 = second.addComponent<LinkA>();
    // Order goes by the object's creation first and by the order of adding within an object
    // second: a on First, then b and a2 on Second, although b was added before a.
    EXPECT_EQ(s.findObjectsOfType<Link>(), (std::vector<Link*>{&a, &b, &a2}));
    EXPECT_EQ(s.findObjectOfType<Link>(), &a);
    EXPECT_EQ(s.findObjectsOfType<LinkA>(), (std::vector<LinkA*>{&a, &a2}));
    first.setActive(false);
    EXPECT_EQ(s.findObjectOfType<Link>(), &b);
    s.destroy(second);
    // First is inactive and Second is marked, so no Link qualifies even though all three
    // components still exist.
    EXPECT_EQ(s.findObjectOfType<Link>(), nullptr);
    // This frame frees Second together with b and a2. Those references must not be used from here
    // on, and the checks below name only a and b2.
    t.step();
    first.setActive(true);
    EXPECT_EQ(s.findObjectsOfType<Link>(), (std::vector<Link*>{&a}));
    SceneObject& third = s.createObject("Third");
    auto& b2 = third.addComponent<LinkB>();
    EXPECT_EQ(s.findObjectsOfType<Link>(), (std::vector<Link*>{&a, &b2}));
}

// An object's own lookups answer by exact type for a final class and by descent for a base, and
// a tag longer than a short string is found like any other.
TEST(SceneTest, ObjectLookupsTellFinalTypesFromTheirBase) {
    TestScene t;
    Scene& s = t.scene();
    SceneObject& o = s.createObject("Mixed");
    o.setTag("aTagLongerThanTheShortStringBuffer");
    auto& b = o.addComponent<LinkB>();
    auto& a = o.addComponent<LinkA>();
    EXPECT_EQ(o.getComponent<LinkA>(), &a);
    EXPECT_EQ(o.getComponent<LinkB>(), &b);
    // A base type matches both components, and the one added first wins, which is b here.
    EXPECT_EQ(o.getComponent<Link>(), &b);
    EXPECT_EQ(o.getComponents<Link>(), (std::vector<Link*>{&b, &a}));
    EXPECT_EQ(o.getComponents<LinkA>(), (std::vector<LinkA*>{&a}));
    SceneObject& only = s.createObject("OnlyA");
    only.addComponent<LinkA>();
    // A LinkA is no answer to a request for LinkB, although both derive from Link.
    EXPECT_EQ(only.getComponent<LinkB>(), nullptr);
    EXPECT_EQ(s.findWithTag("aTagLongerThanTheShortStringBuffer"), &o);
    EXPECT_EQ(s.findAllWithTag("aTagLongerThanTheShortStringBuffer"), (std::vector<SceneObject*>{&o}));
}

TEST(SceneTest, TemplatesBuildNamedTreesAndCreateAfterTheBuild) {
    TestScene t;
    Scene& s = t.scene();
    Journal j;
    s.addTemplate("Customer", [&j](SceneObject& root) {
        root.addComponent<Probe>(&j, "body");
        SceneObject& bubble = root.scene().createObject("Bubble", &root);
        bubble.addComponent<Probe>(&j, "bubble");
        // Written last in the builder, so a hook that ran during the build would land ahead of
        // "built" and fail the comparison below.
        j.push_back("built");
    });
    SceneObject* c = s.spawn("Customer", Vec3{-5, 0, 0}, Quat{});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->name(), "Customer");
    EXPECT_EQ(c->transform().position(), (Vec3{-5, 0, 0}));
    // The builder gave Bubble no position of its own, so its world position is that of the root,
    // wherever spawn puts it.
    EXPECT_EQ(c->transform().find("Bubble")->position(), (Vec3{-5, 0, 0}));
    // Hooks held back during the build run before spawn returns, root first and then its child.
    EXPECT_EQ(j, (Journal{"built", "body.created", "body.enabled", "bubble.created", "bubble.enabled"}));
    EXPECT_EQ(s.spawn("Nope"), nullptr);
    EXPECT_TRUE(s.log().contains("Object template \"Nope\" does not exist"));
}

// Claims one shared slot when created and journals whether it got it: "live" for the holder,
// "removed" for a later copy. "started" is written only by a component that lives to see its first
// frame.
class Single final : public Component {
public:
    // Static, so it outlasts the scene of any one test. The test that uses it empties it at the
    // end.
    static inline Weak<Single> instance;
    explicit Single(Journal* j) : m_journal(j) {}

protected:
    void onCreated() override { m_journal->push_back(claimSingleton(*this, instance) ? "live" : "removed"); }
    void onStarted() override { m_journal->push_back("started"); }
    void onDestroyed() override { releaseSingleton(*this, instance); }

private:
    Journal* m_journal;
};

TEST(SceneTest, ScenesLoadWithKeptObjectsAndTheSingletonPattern) {
    TestScene t;
    Scene& s = t.scene();
    Journal j;
    SceneList::of(s).add("First", [&j](Scene& sc) {
        sc.createObject("Manager").addComponent<Single>(&j);
        sc.createObject("Floor");
    });
    SceneList::of(s).add("Second", [](Scene& sc) { sc.createObject("Menu"); });
    // loadNow builds the scene inside the call, so the next step is already the first frame of
    // Manager. A plain load waits for the end of a frame.
    SceneList::of(s).loadNow("First");
    t.step();
    EXPECT_EQ(j, (Journal{"live", "started"}));
    ASSERT_TRUE(SceneList::of(s).load("Second"));
    EXPECT_NE(s.find("Floor"), nullptr) << "loads take effect at the end of the frame";
    t.step();
    EXPECT_EQ(SceneList::of(s).activeName(), "Second");
    EXPECT_EQ(SceneList::of(s).activeIndex(), 1);
    EXPECT_EQ(s.find("Floor"), nullptr);
    EXPECT_NE(s.find("Menu"), nullptr);
    EXPECT_NE(s.find("Manager"), nullptr) << "the singleton is kept across loads";

    j.clear();
    // Indexes follow the order of adding, so 0 is "First". Its builder runs again and makes a
    // second Manager beside the one that was kept.
    ASSERT_TRUE(SceneList::of(s).load(0));
    // The load happens as the first of these frames ends. The second is the one in which a
    // surviving copy would have written "started".
    t.step(2);
    EXPECT_EQ(j, (Journal{"removed"})) << "the copy in the reloaded scene removes itself before its first frame";
    int managers = 0;
    // Adds 1 for each match. A lookup by name returns one object and could not tell one Manager
    // from two.
    for (auto* o : s.allObjects()) managers += o->name() == "Manager";
    EXPECT_EQ(managers, 1);

    auto op = SceneList::of(s).loadInBackground("Second");
    EXPECT_FALSE(op->isDone());
    t.step();
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(SceneList::of(s).load("Missing"));
    EXPECT_TRUE(s.log().contains("Scene \"Missing\" is not in the build list"));
    // Empties the static slot so that a later test does not begin with it claimed.
    Single::instance.reset();
}

TEST(SceneTest, TransformsComposeWithParents) {
    TestScene t;
    SceneObject& p = t.scene().createObject("P");
    SceneObject& c = t.scene().createObject("C", &p);
    p.transform().localPosition = {1, 2, 3};
    p.transform().localScale = {2, 2, 2};
    p.transform().localRotation = Quat::euler(0, 90, 0);
    c.transform().localPosition = {1, 0, 0};
    // Scale, then rotation, then translation: the child's (1, 0, 0) doubles to (2, 0, 0), turns to
    // (0, 0, -2), and adding (1, 2, 3) gives (1, 2, 1).
    Vec3 w = c.transform().position();
    EXPECT_NEAR(w.x, 1, 1e-5);
    EXPECT_NEAR(w.y, 2, 1e-5);
    EXPECT_NEAR(w.z, 1, 1e-5) << "+90 about y turns +x into -z";
    // Sets a world position, so the local one has to be worked back through the parent's
    // translation, rotation and scale. Reading it again checks the two directions against each
    // other.
    c.transform().setPosition({5, 5, 5});
    EXPECT_NEAR(c.transform().position().x, 5, 1e-4);
    EXPECT_NEAR(c.transform().position().z, 5, 1e-4);
    c.transform().setParent(nullptr);
    EXPECT_NEAR(c.transform().localPosition.y, 5, 1e-4) << "reparenting keeps the world pose";
    // With no parent left, local scale is world scale: the parent's 2 times the child's own 1.
    EXPECT_NEAR(c.transform().localScale.x, 2, 1e-4);
    // All three angles stay inside plus or minus 90, where the triple is unique. Larger angles
    // could come back as a different triple for the same rotation.
    Vec3 e = Quat::euler(30, 45, 10).eulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 45, 1e-3);
    EXPECT_NEAR(e.z, 10, 1e-3);
}

} // namespace
} // namespace ct
