#pragma once
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "shell/ScreenCalls.h"

#include <set>
#include <vector>

namespace ct {

// The level selection: every frame each level's lock picture is shown exactly when its
// "level" + N key is 1, and its label when it is not. A locked level's button shows the
// locked-level notice and changes nothing; an open one stores "selected" (saved at once) and
// fades to the loading screen.
class Game_selection final : public Component {
public:
    std::vector<Weak<SceneObject>> lockimg; // element k belongs to level k + 1
    std::vector<Weak<SceneObject>> locktxt;
    ScreenAds ads;

    void Btn_selection(int a);
    void BtnBack();

protected:
    void onCreated() override { refreshLocks(); } // so a tap in the first frame sees the locks
    void onUpdate() override { refreshLocks(); }

private:
    void refreshLocks();
    std::set<int> m_reported; // levels whose bad lock value was logged on this visit
};

} // namespace ct
