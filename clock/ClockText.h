#pragma once
// The time text of the clock windows: the current local time in the program's
// regional format, which is read once at start-up and kept here for the run.

#include <functional>
#include <string>
#include <vector>

namespace clk {

// Whether a display shows each of the texts whole: on one line within its
// width (at its font's size or a smaller one it chooses), every character
// drawn by an installed font.
using ShowsWhole = std::function<bool(const std::vector<std::string>& texts)>;

// Reads the regional time settings; run once at start-up, before the first
// window is created.
void LoadProgramTimeSettings();
// The current local time in the program's own form.
std::string CurrentTimeText();
// The current local time in the nearest of the program's forms (see
// TimeTextForms) that the display shows whole, tried with the texts that
// stand for all the form writes, so a display keeps one form through the
// day; in the plainest form when it shows none whole.
std::string CurrentTimeText(const ShowsWhole& display);

} // namespace clk
