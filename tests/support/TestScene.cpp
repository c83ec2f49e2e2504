/*
 * Builds a seeded scene with a manual clock and drives it frame by frame. Game statics are reset
 * before and after, so tests in one process do not inherit each other's state.
 */
#include "tests/support/TestScene.h"

#include "platform/gui/Gui.h"
#include "scenes/GameScenes.h"

namespace ct::test {

TestScene::TestScene(bool withGameScenes, uint64_t seed) : m_scene(std::make_unique<Scene>()), m_driver(*m_scene) {
    resetGameStatics();
    m_scene->random().seed(seed);
    m_scene->setClock(&m_clock);
    SceneList::of(*m_scene); // end-of-frame order: a pending load is served before the commit
    SettingsStore::of(*m_scene);
    gui::attach(*m_scene);
    if (withGameScenes) registerGameScenes(*m_scene);
}

TestScene::~TestScene() {
    // The scene goes first, so whatever its teardown leaves in the statics is cleared by the
    // reset.
    m_scene.reset();
    resetGameStatics();
}

void TestScene::load(std::string_view name) {
    if (!SceneList::of(*m_scene).load(name)) return;
    // Stops after ten frames even if the load is still pending.
    for (int i = 0; i < 10 && SceneList::of(*m_scene).loadPending(); ++i) step();
}

void TestScene::drag(Vec2 from, Vec2 to, int settleFrames) {
    press(from);
    step();
    for (int i = 1; i <= 10; ++i) {
        // The last move uses the target itself, free of lerp rounding.
        move(i == 10 ? to : Vec2::lerp(from, to, static_cast<float>(i) / 10.0f));
        step();
    }
    release();
    step(settleFrames);
}

int TestScene::count(std::string_view name) const {
    int n = 0;
    for (SceneObject* o : m_scene->allObjects())
        if (o->name() == name) ++n;
    return n;
}

void TestScene::tapKey(Key k) {
    m_driver.keyDown(k);
    step();
    m_driver.keyUp(k);
    step();
}

} // namespace ct::test
