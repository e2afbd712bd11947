#include "clock/ClockText.h"

#include "clock/TimeSettings.h"
#include "clock/TimeTextForms.h"

namespace clk {

namespace {

// The program's time settings, its forms and each form's texts to measure.
// Filled once at start-up; a change of the regional settings while the
// program runs is seen only after a restart.
struct ProgramTime {
    explicit ProgramTime(TimeSettings own) : settings(std::move(own)) {
        forms = TimeTextForms(settings);
        for (const TimeSettings& form : forms) {
            samples.push_back(TimeTextSamples(form));
        }
    }
    TimeSettings settings;
    std::vector<TimeSettings> forms;
    std::vector<std::vector<std::string>> samples;
};

ProgramTime& Program() {
    static ProgramTime program{TimeSettings{}};
    return program;
}

} // namespace

void LoadProgramTimeSettings() {
    Program() = ProgramTime(LoadTimeSettings());
}

std::string CurrentTimeText() {
    return CurrentTimeText(Program().settings);
}

std::string CurrentTimeText(const ShowsWhole& display) {
    const ProgramTime& program = Program();
    for (std::size_t i = 0; i + 1 < program.forms.size(); ++i) {
        if (display(program.samples[i])) {
            return CurrentTimeText(program.forms[i]);
        }
    }
    return CurrentTimeText(program.forms.back());
}

} // namespace clk
