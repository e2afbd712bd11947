#pragma once
// The peer of a tabbed notebook: a Qt tab widget whose tab row wraps around
// at either end under the arrow keys, leaves the mouse wheel alone and shares
// its width evenly among TabsPerRow tabs; when first shown it puts the
// controls of the pages after the tab row in the focus chain.
//
// Lifetime: the tab widget goes with the peer; the pages' own widgets, which
// the tab widget holds once they have a tab, go before it with their pages.

#include "platform/vcl/components/NotebookPeer.h"
#include "platform/vcl/qt/WidgetPeer.h"

namespace vcl {

class NotebookWidget;
class TTabbedNotebook;

class QtNotebookPeer : public WidgetPeer, public NotebookPeer {
public:
    explicit QtNotebookPeer(TTabbedNotebook& notebook);

    void AddTab(TTabPage& page) override;
    void ShowPage(int index) override;
    int ShownPage() const override;
    void TabCaptionChanged(TTabPage& page) override;
    void TabsChanged() override;

private:
    void OrderFocusChain();

    TTabbedNotebook& notebook_;
    NotebookWidget* tabWidget_;
};

} // namespace vcl
