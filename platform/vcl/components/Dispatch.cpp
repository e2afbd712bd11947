#include "platform/vcl/components/Dispatch.h"

#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TForm.h"

namespace vcl {

namespace {

// The window `target` belongs to: itself, or the first window among its owners.
const TForm* WindowOf(const TComponent* target) {
    for (const TComponent* c = target; c; c = c->Owner())
        if (const auto* form = dynamic_cast<const TForm*>(c))
            return form;
    return nullptr;
}

} // namespace

bool Dispatch(const TComponent* target, EventSource source,
              const std::function<void()>& handler) noexcept {
    if (!Application)
        return false;
    if (source == EventSource::User) {
        const TForm* window = WindowOf(target);
        if (window && !window->Enabled())
            return false;
    }
    Application->Guard(handler);
    return true;
}

} // namespace vcl
