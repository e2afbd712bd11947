#pragma once
// One page of a TTabbedNotebook: a nested TTabPage of the layout, whose
// Caption is its tab's text and which holds the controls placed on it. The
// notebook sizes and places it; a page's own Left and Top are recorded but
// never applied.

#include "platform/vcl/components/TControl.h"

#include <memory>

namespace vcl {

class TTabbedNotebook;
class TTabPage;
// Made by the back end (qt/TabPagePeer.cpp).
std::unique_ptr<ControlPeer> MakeTabPagePeer(TTabPage& page);

class TTabPage : public TControl {
public:
    explicit TTabPage(TComponent* owner);
    // The notebook the page is in, or nullptr before it is placed in one.
    TTabbedNotebook* Notebook() const;

protected:
    // A new caption is a new text on the page's tab.
    void CaptionChanged() override;
    void ApplyBounds() override {}
};

} // namespace vcl
