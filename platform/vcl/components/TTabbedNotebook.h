#pragma once
// A notebook of pages with a row of tabs along the top.
//
// Each nested TTabPage of a layout becomes one page, in layout order, with its
// Caption as the tab's text; the page holds the controls placed on it and is
// sized by the notebook to its page area. Clicking a tab shows its page; while
// the tab row has the keyboard focus, Left and Up select the previous page and
// Right and Down the next, wrapping around at either end. A page that is not
// shown keeps its controls as they were (text, scroll position, selection).
// Tab goes from the tab row to the controls of the page shown.
// The tabs share the row's width evenly, each as wide as a TabsPerRow-th of
// it (or wider, to fit its text). There is one row only: tabs that do not fit
// in it are reached through the row's scroll buttons.

#include "platform/vcl/components/NotebookPeer.h"
#include "platform/vcl/components/TControl.h"
#include "platform/vcl/components/TTabPage.h"

#include <memory>

namespace vcl {

class TTabbedNotebook;
// Made by the back end (qt/QtNotebookPeer.cpp).
std::unique_ptr<NotebookPeer> MakeNotebookPeer(TTabbedNotebook& notebook);

class TTabbedNotebook : public TControl {
public:
    explicit TTabbedNotebook(TComponent* owner);

    // The index of the page shown, 0 for the first (-1 while there is no
    // page). Setting an index that is not a page's changes nothing.
    int PageIndex() const;
    void SetPageIndex(int index);
    int PageCount() const;
    // The pages in tab order; nullptr for an index that is not a page's.
    TTabPage* Page(int index) const;

    const TFont& TabFont() const { return tabFont_; }
    void SetTabFont(const TFont& f);
    int TabsPerRow() const { return tabsPerRow_; }

    void InsertChild(TComponent* child) override;
    void Loaded() override;
    void BeforeFirstShow() override;
    bool CanFocus() const override { return Visible() && Enabled(); }
    // The controls of the pages that take the focus, page after page, each
    // page's in tab order: the order Tab goes in after the tab row.
    std::vector<TControl*> FocusOrder() const;

protected:
    void FontChanged() override;

private:
    friend class TTabPage;
    void PageCaptionChanged(TTabPage* page);
    std::vector<TTabPage*> Pages() const;

    NotebookPeer* peer_;
    TFont tabFont_;
    int tabsPerRow_ = 3;
    int pageIndexAtLoad_ = 0;
    int pageIndex_ = 0;
    bool tabsBuilt_ = false;
};

} // namespace vcl
