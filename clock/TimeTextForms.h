#pragma once
// The forms a clock's display may show the time in when the settings' own
// form is not shown whole there (too wide for the display, or a character
// no installed font has), nearest first, and the texts that stand for all
// a form writes, for the display to measure.

#include "clock/TimeSettings.h"

#include <string>
#include <vector>

namespace clk {

// The settings' own form first; then the same in 24 hours, without a
// marker; then both of these with the digits 0 to 9; last 24 hours with
// 0 to 9 and ":" between the numbers, a form every display can draw. A
// form that writes the same texts as one before it is left out.
std::vector<TimeSettings> TimeTextForms(const TimeSettings& own);

// The time text of every hour of the day, each with minutes and seconds
// that write each digit in each place of theirs (00, 11, ... 55, 56, ...
// 59): together they hold every character and every marker the form
// writes, and the widest text of a display whose digits are each as wide
// as in any of them.
std::vector<std::string> TimeTextSamples(const TimeSettings& form);

} // namespace clk
