#pragma once
// The one point through which every event the loop delivers reaches the
// program's code: a click, a menu item, a key, a close, a seek, a timer tick,
// a notification, and every OnCreate. The component library calls no handler
// any other way, so no control can forget what lives here:
//
// - input from the user reaches no handler while its window is disabled by a
//   modal wait or a box (Qt drops most of it already, but not a close box, an
//   application-wide event filter or a key the window handles itself);
// - the program's errors go to the standard error box, and no exception ever
//   unwinds into Qt.
//
// Events of the program's own (a timer tick, a notification, a window's
// creation) are delivered whatever the windows' state: the clock ticks on
// behind the About box.

#include <functional>

namespace vcl {

class TComponent;

enum class EventSource { User, Program };

// Runs `handler` for an event that `target` received. Returns false when the
// handler did not run: the event came from the user and `target`'s window is
// disabled, or there is no application object. Returns true when it ran,
// also when it failed and the error box was shown.
bool Dispatch(const TComponent* target, EventSource source,
              const std::function<void()>& handler) noexcept;

} // namespace vcl
