#pragma once
#include "platform/core/ClassStatics.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace ct {

// Writes the first-run defaults once per launch: the waiter level locks and time limits, the
// kitchen tutorial step and both volumes. Lives in the first scene; app-wide singleton.
class UserDataManager final : public Component {
public:
    static inline Weak<UserDataManager> instance;
    static void resetStatics() { instance.reset(); }

    static constexpr int kLevelCount = 15;
    static constexpr float kLevelTimes[kLevelCount] = {280, 300, 300, 300, 300, 380, 380, 380,
                                                       350, 350, 340, 340, 340, 320, 300};

protected:
    void onCreated() override;
    void onStarted() override;
    void onDestroyed() override;

private:
    bool m_live = false;
    static inline ClassStatics s_statics{&resetStatics};
};

} // namespace ct
