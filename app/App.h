#pragma once
#include "app/Options.h"

namespace ct {

// Runs the game as the command line asks; returns the process exit status.
int runApp(const Options& options);

} // namespace ct
