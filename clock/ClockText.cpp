#include "clock/ClockText.h"

#include "clock/TimeSettings.h"

namespace clk {

namespace {
// Filled once at start-up; a change of the regional settings while the
// program runs is seen only after a restart.
clk::TimeSettings g_settings;
} // namespace

void LoadProgramTimeSettings() {
    g_settings = LoadTimeSettings();
}

std::string CurrentTimeText() {
    return CurrentTimeText(g_settings);
}

} // namespace clk
