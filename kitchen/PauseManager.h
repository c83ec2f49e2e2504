#pragma once
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace ct {

// The kitchen's pause menu and end-panel buttons. A release of the primary button picks the
// object under the pointer and acts on its name ("PauseBtn", "Btn-Resume", "Btn-Restart",
// "Btn-Menu", "End-Next", "End-Menu", "End-Restart"); P or a released back key toggles the pause
// while the level runs (not once it has finished),
// R restarts. Pausing freezes the time scale and mutes all sound; both are app-wide and outlive
// the scene, so every way out of a paused kitchen restores them first. Going to the background
// pauses a level that is still running; coming back leaves it paused until the player resumes.
class PauseManager final : public Component {
public:
    enum class Page { PLAY = 0, PAUSE = 1 };

    float savedTimeScale = 0;
    Weak<SceneObject> pausePlane; // optional
    Page currentPage = Page::PLAY;

    void touchManager();
    void PauseGame();
    void UnPauseGame();
    void onApplicationPause(bool paused) override;

protected:
    void onCreated() override;
    void onUpdate() override;

private:
    void toggle();
    void restoreBeforeLeaving();
};

} // namespace ct
