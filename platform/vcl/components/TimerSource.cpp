/*
 * Picks the timer source anew on each call: the installed override, else the desktop's.
 */
#include "platform/vcl/components/TimerSource.h"

namespace vcl {
namespace {

TimerSource* g_override = nullptr;

} // namespace

TimerSource& CurrentTimerSource() {
    return g_override ? *g_override : DesktopTimerSource();
}

void SetTimerSource(TimerSource* source) {
    g_override = source;
}

} // namespace vcl
