#pragma once
#include "kitchen/WaiterLevelLink.h"
#include "platform/core/Handle.h"
#include "platform/ui/Ui.h"

#include <string>
#include <vector>

namespace ct {

class playerController;

// The controlling object of a waiter level, at the scene's root beside its two halves (so its
// routines live on while either half is hidden). It must be created before the dining room: its
// start step resets the route keys before playerController's start shows the first order point.
// Owns the countdown (scaled time; it stands still while the kitchen is shown), the message
// board, the start board and the pause panel, and the two switches between the halves.
class Game_MainManager final : public WaiterLevelLink {
public:
    Weak<SceneObject> touchpadimg; // carries a ui::Image
    Weak<ui::Text> timecontainer;
    std::vector<std::string> texts; // the five board messages
    Weak<ui::Text> boardtxt;
    Weak<SceneObject> arow;
    Weak<SceneObject> startboard;
    Weak<SceneObject> pasuepanel;
    Weak<SceneObject> scene1; // the dining room
    Weak<SceneObject> scene2; // the kitchen
    float timer = 0;
    bool checktimer = false;

    // The dining room's controller (SceneOne_T shows its pickup zone); set by the scene builder.
    Weak<playerController> dining;

    void SceneOne_T() override;
    void SceneTwo_T();
    void gametimeBar();
    void doneStartBoardBtn();
    void Btn_pause();
    void Btn_resume();
    void Btn_menu();
    void Btn_replay();

    // Shows board message i (ignored outside the list).
    void showBoard(int i);
    // Ends the level by loading build index 5 (complete) or 6 (failed), once.
    void endLevel(int buildIndex);
    // 0 while the level runs, else the build index it asked for.
    int endedWith() const { return m_endedWith; }
    // The countdown text of `seconds` left: whole seconds rounded up, "mm:ss".
    static std::string formatCountdown(float seconds);

protected:
    void onStarted() override;
    void onUpdate() override;

private:
    Routine WaitForScene();
    void clickSound();
    void fadeTo(const std::string& sceneName);
    int m_endedWith = 0;
};

} // namespace ct
