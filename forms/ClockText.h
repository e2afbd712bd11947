#pragma once
// The time text of the clock windows: the current local time in the regional
// format read once at start-up.

#include <string>

// Reads the regional time settings; run once at start-up, before the first
// window is created.
void LoadProgramTimeSettings();
// The current local time as the clock windows show it.
std::string CurrentTimeText();
