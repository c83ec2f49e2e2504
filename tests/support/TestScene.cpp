#include "tests/support/TestScene.h"

#include "platform/gui/Gui.h"
#include "scenes/GameScenes.h"

namespace ct::test {

TestScene::TestScene(bool withGameScenes, uint64_t seed)
    : m_scene(std::make_unique<Scene>()), m_driver(*m_scene) {
    resetGameStatics();
    m_scene->random().seed(seed);
    m_scene->setClock(&m_clock);
    gui::attach(*m_scene);
    if (withGameScenes) registerGameScenes(*m_scene);
}

TestScene::~TestScene() {
    m_scene.reset();
    resetGameStatics();
}

void TestScene::load(std::string_view name) {
    if (!m_scene->scenes().load(name)) return;
    for (int i = 0; i < 10 && m_scene->scenes().loadPending(); ++i) step();
}

void TestScene::tapKey(Key k) {
    m_driver.keyDown(k);
    step();
    m_driver.keyUp(k);
    step();
}

} // namespace ct::test
