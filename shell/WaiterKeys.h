#pragma once
// The waiter screens' reads of the settings store, checked. A value of the wrong type, or out of
// its range, is logged naming the key and what it holds, and read as the store's default, so the
// screens keep working on a store edited by hand or written by an older build.
#include <string>
#include <string_view>

namespace ct {

class Scene;

constexpr int kWaiterLevels = 15;

// "level" + N (N from 1; "level" + 16 exists after level 15 is completed).
std::string levelKey(int level);
// "selected": the level being played, 1 to 15; anything else reads as 0 (absent: no log line).
int storedSelected(Scene& scene);
// "level" + N: 1 locked, 0 open; absent reads 0. Any other value reads 0 and, when `report`, is
// logged (the selection screen reads every frame and reports once per visit).
int storedLevelLock(Scene& scene, int level, bool report = true);
// "musicvolume" / "soundvolume" as the sliders show them: the managers' reading (clamped to
// 0..1, absent or not a number: 1.0); a stored value that had to be changed is logged.
float storedSliderVolume(Scene& scene, std::string_view key);

} // namespace ct
