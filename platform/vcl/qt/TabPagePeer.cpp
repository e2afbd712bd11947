// The peer of a notebook's page: a plain painted widget, which the notebook's
// tab widget places in its page area once the tab row is built.

#include "platform/vcl/components/TTabPage.h"
#include "platform/vcl/qt/PaintedWidget.h"
#include "platform/vcl/qt/WidgetPeer.h"

namespace vcl {

std::unique_ptr<ControlPeer> MakeTabPagePeer(TTabPage& page) {
    return std::make_unique<WidgetPeer>(page, new PaintedWidget);
}

} // namespace vcl
