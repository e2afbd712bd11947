/*
 * Tells the notebook holding a page when the page's caption changes.
 */
#include "platform/vcl/components/TTabPage.h"

#include "platform/vcl/components/TTabbedNotebook.h"

namespace vcl {

TTabPage::TTabPage(TComponent* owner) : TControl(owner) {
    AttachPeer(MakeTabPagePeer(*this));
}

TTabbedNotebook* TTabPage::Notebook() const {
    return dynamic_cast<TTabbedNotebook*>(Parent());
}

void TTabPage::CaptionChanged() {
    // Without a notebook as parent there is no tab to update.
    if (TTabbedNotebook* notebook = Notebook())
        notebook->PageCaptionChanged(this);
}

} // namespace vcl
