/*
 * Derives simpler variants of the user's time settings and drops those that would look no
 * different. Two forms are compared by formatting the same set of sample times with both, so
 * FormatTimeText decides what counts as equal.
 */
#include "clock/TimeTextForms.h"

#include <algorithm>

namespace clk {
namespace {

TimeSettings TwentyFourHours(TimeSettings form) {
    // Without a marker find returns npos, and substr then keeps the whole pattern.
    form.Pattern = form.Pattern.substr(0, form.Pattern.find(" AMPM"));
    return form;
}

TimeSettings PlainDigits(TimeSettings form) {
    form.Digits.clear();
    return form;
}

// Compares the texts, not the fields: two forms may differ in a marker that neither pattern
// writes.
bool WritesTheSame(const TimeSettings& a, const TimeSettings& b) {
    return TimeTextSamples(a) == TimeTextSamples(b);
}

} // namespace

std::vector<TimeSettings> TimeTextForms(const TimeSettings& own) {
    TimeSettings plainest = PlainDigits(TwentyFourHours(own));
    plainest.Separator = std::string(1, ':');
    // The order is the order of preference, since a later duplicate is the one dropped. Settings
    // already in 24 hours with plain digits and ":" leave a single form.
    const TimeSettings candidates[] = {own, TwentyFourHours(own), PlainDigits(own),
                                       PlainDigits(TwentyFourHours(own)), plainest};
    std::vector<TimeSettings> forms;
    for (const TimeSettings& candidate : candidates) {
        const bool known = std::any_of(forms.begin(), forms.end(), [&](const TimeSettings& form) {
            return WritesTheSame(form, candidate);
        });
        if (!known) {
            forms.push_back(candidate);
        }
    }
    return forms;
}

std::vector<std::string> TimeTextSamples(const TimeSettings& form) {
    static constexpr int kMinutes[] = {0, 11, 22, 33, 44, 55, 56, 57, 58, 59};
    std::vector<std::string> samples;
    samples.reserve(24 * std::size(kMinutes));
    for (int hour = 0; hour < 24; ++hour) {
        for (const int minute : kMinutes) {
            // The minute value serves as the second too, giving 24 * 10 = 240 texts.
            samples.push_back(FormatTimeText(hour, minute, minute, form));
        }
    }
    return samples;
}

} // namespace clk
