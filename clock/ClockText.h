#pragma once
// The time text of the clock windows: the current local time in the program's
// regional format, which is read once at start-up and kept here for the run.

#include <string>

namespace clk {

// Reads the regional time settings; run once at start-up, before the first
// window is created.
void LoadProgramTimeSettings();
// The current local time as the clock windows show it.
std::string CurrentTimeText();

} // namespace clk
