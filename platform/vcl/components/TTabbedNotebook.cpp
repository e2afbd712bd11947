#include "platform/vcl/components/TTabbedNotebook.h"

#include "platform/vcl/layout/Exceptions.h"

#include <algorithm>

namespace vcl {

namespace {
// The controls on `parent` and on the controls it holds that take the focus,
// in tab order.
void CollectFocusable(const TControl* parent, std::vector<TControl*>& out) {
    std::vector<TControl*> controls = parent->Controls();
    std::stable_sort(controls.begin(), controls.end(),
                     [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
    for (TControl* c : controls) {
        if (c->CanFocus())
            out.push_back(c);
        CollectFocusable(c, out);
    }
}
} // namespace

TTabbedNotebook::TTabbedNotebook(TComponent* owner) : TControl(owner) {
    std::unique_ptr<NotebookPeer> peer = MakeNotebookPeer(*this);
    peer_ = peer.get();
    AttachPeer(std::move(peer));
    SetBounds(0, 0, 300, 250);
    SetTabFont(tabFont_);
    RegisterFont(
        "TabFont", [this] { return tabFont_; }, [this](const TFont& f) { SetTabFont(f); });
    RegisterInt("TabsPerRow", [this](int v) {
        if (v < 1)
            throw EReadError("TabsPerRow must be at least 1");
        tabsPerRow_ = v;
        peer_->TabsChanged();
    });
    RegisterInt("PageIndex", [this](int v) { pageIndexAtLoad_ = v; });
}

std::vector<TControl*> TTabbedNotebook::FocusOrder() const {
    std::vector<TControl*> focusable;
    for (int i = 0; i < PageCount(); ++i)
        CollectFocusable(Page(i), focusable);
    return focusable;
}

std::vector<TTabPage*> TTabbedNotebook::Pages() const {
    std::vector<TTabPage*> pages;
    for (TControl* c : Controls())
        if (auto* page = dynamic_cast<TTabPage*>(c))
            pages.push_back(page);
    return pages;
}

int TTabbedNotebook::PageIndex() const {
    return tabsBuilt_ ? peer_->ShownPage() : pageIndex_;
}

void TTabbedNotebook::SetPageIndex(int index) {
    if (index < 0 || index >= PageCount())
        return;
    pageIndex_ = index;
    if (tabsBuilt_)
        peer_->ShowPage(index);
}

int TTabbedNotebook::PageCount() const {
    return static_cast<int>(Pages().size());
}

TTabPage* TTabbedNotebook::Page(int index) const {
    const auto pages = Pages();
    return index >= 0 && index < static_cast<int>(pages.size()) ? pages[index] : nullptr;
}

void TTabbedNotebook::BeforeFirstShow() {
    // The tab row measures its captions, which loads their font; it is built
    // when the notebook is first shown rather than at every start-up.
    if (tabsBuilt_)
        return;
    tabsBuilt_ = true;
    for (TTabPage* page : Pages())
        peer_->AddTab(*page);
    peer_->ShowPage(pageIndex_);
}

void TTabbedNotebook::SetTabFont(const TFont& f) {
    tabFont_ = f;
    peer_->TabsChanged();
}

void TTabbedNotebook::FontChanged() {
    TControl::FontChanged();
    // The notebook's own font reaches its pages; the tabs keep the tab font.
    SetTabFont(tabFont_);
}

void TTabbedNotebook::InsertChild(TComponent* child) {
    auto* page = dynamic_cast<TTabPage*>(child);
    if (!page)
        throw EReadError("a tabbed notebook holds only pages");
    TControl::InsertChild(page);
    // Once the tab row exists, the page is shown in it at once; a page
    // destroyed later takes its tab with it.
    if (tabsBuilt_)
        peer_->AddTab(*page);
}

void TTabbedNotebook::Loaded() {
    TControl::Loaded();
    SetPageIndex(pageIndexAtLoad_);
}

void TTabbedNotebook::PageCaptionChanged(TTabPage* page) {
    if (tabsBuilt_)
        peer_->TabCaptionChanged(*page);
}

} // namespace vcl
