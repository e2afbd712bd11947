#include "forms/ClockText.h"

#include <ctime>

// Stand-in until the regional settings layer is in: the default pattern.
void LoadProgramTimeSettings() {}

std::string CurrentTimeText() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    int h = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d %s", h, tm.tm_min, tm.tm_sec,
                  tm.tm_hour < 12 ? "am" : "pm");
    return buf;
}
