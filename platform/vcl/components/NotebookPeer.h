#pragma once
// What a tabbed notebook asks of the widget set beyond what every control
// asks (ControlPeer.h): a tab for each page, the page shown, a tab's text
// and the look of the tab row. The notebook keeps its pages, the page it
// opens at and the tab row's font and width; its peer, made by the back end
// the program is linked with, shows them, turns the pages as the user
// clicks a tab or presses an arrow key on the tab row, and orders the focus
// chain through the pages (TTabbedNotebook::FocusOrder) when first shown.
// ControlPeer is a virtual base, so that the back end's peer of a notebook
// can build on its peer of any control.

#include "platform/vcl/components/ControlPeer.h"

namespace vcl {

class TTabPage;

class NotebookPeer : public virtual ControlPeer {
public:
    // Adds a tab for `page` after the last, with the page's caption.
    virtual void AddTab(TTabPage& page) = 0;
    // Shows the page of the tab at `index`, an index of a tab added.
    virtual void ShowPage(int index) = 0;
    // The index of the tab whose page is shown; -1 while there is none.
    virtual int ShownPage() const = 0;
    // The caption of `page`, which has a tab, has changed.
    virtual void TabCaptionChanged(TTabPage& page) = 0;
    // The notebook's TabFont or TabsPerRow has changed; the peer reads them.
    virtual void TabsChanged() = 0;
};

} // namespace vcl
