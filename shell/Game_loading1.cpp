/*
 * Holds the splash for a fixed time, then fades to the menu.
 */
#include "shell/Game_loading1.h"

#include "shell/Initiate.h"

namespace ct {

void Game_loading1::onStarted() { invoke(&Game_loading1::loading_waiting, kSplashSeconds); }

void Game_loading1::loading_waiting() { Initiate::Fade(scene(), "Game_menu"); }

} // namespace ct
