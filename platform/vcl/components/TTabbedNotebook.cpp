#include "platform/vcl/components/TTabbedNotebook.h"

#include "platform/vcl/layout/Exceptions.h"
#include "platform/vcl/qt/PaintedWidget.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QKeyEvent>
#include <QResizeEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

namespace vcl {

namespace {

// The tab row. Qt's own tab bar stops at the first and the last tab and turns
// pages with the mouse wheel; this one wraps around and leaves the wheel
// alone, and it shares the row's width evenly among `tabsPerRow` tabs.
class NotebookTabBar : public QTabBar {
public:
    int tabsPerRow = 3;

    void SetRowWidth(int width) {
        if (width == rowWidth_)
            return;
        rowWidth_ = width;
        // Setting the icon size is Qt's public way of laying the tabs out anew.
        setIconSize(iconSize());
    }

protected:
    QSize tabSizeHint(int index) const override {
        QSize hint = QTabBar::tabSizeHint(index);
        if (tabsPerRow > 0 && rowWidth_ > 0)
            hint.setWidth(std::max(hint.width(), rowWidth_ / tabsPerRow));
        return hint;
    }
    void keyPressEvent(QKeyEvent* e) override {
        const int n = count();
        const int key = e->key();
        if (n == 0 || (key != Qt::Key_Left && key != Qt::Key_Up && key != Qt::Key_Right &&
                       key != Qt::Key_Down)) {
            QTabBar::keyPressEvent(e);
            return;
        }
        const int step = (key == Qt::Key_Left || key == Qt::Key_Up) ? -1 : 1;
        setCurrentIndex((currentIndex() + step + n) % n);
        e->accept();
    }
    void wheelEvent(QWheelEvent* e) override { e->ignore(); }

private:
    int rowWidth_ = 0;
};

} // namespace

class NotebookWidget : public QTabWidget {
public:
    NotebookWidget() : tabs_(new NotebookTabBar) {
        setTabBar(tabs_);
        // A click on a tab gives the row the focus, so the arrow keys work
        // right after it.
        tabs_->setFocusPolicy(Qt::StrongFocus);
        tabs_->setDrawBase(true);
    }
    NotebookTabBar* Tabs() const { return tabs_; }
    // Runs when the notebook is shown for the first time, once the window
    // around it has been read and its focus chain set.
    std::function<void()> firstShown;

protected:
    void showEvent(QShowEvent* e) override {
        if (firstShown) {
            auto run = std::move(firstShown);
            firstShown = nullptr;
            run();
        }
        QTabWidget::showEvent(e);
    }
    void resizeEvent(QResizeEvent* e) override {
        // The tabs take their width from the row before Qt places the row.
        tabs_->SetRowWidth(e->size().width());
        QTabWidget::resizeEvent(e);
    }

private:
    NotebookTabBar* tabs_;
};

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

TTabPage::TTabPage(TComponent* owner) : TControl(owner) {
    AttachWidget(new PaintedWidget);
}

TTabbedNotebook* TTabPage::Notebook() const {
    return dynamic_cast<TTabbedNotebook*>(Parent());
}

void TTabPage::CaptionChanged() {
    if (TTabbedNotebook* notebook = Notebook())
        notebook->PageCaptionChanged(this);
}

TTabbedNotebook::TTabbedNotebook(TComponent* owner) : TControl(owner) {
    notebook_ = new NotebookWidget;
    AttachWidget(notebook_);
    SetBounds(0, 0, 300, 250);
    SetTabFont(tabFont_);
    RegisterFont(
        "TabFont", [this] { return tabFont_; }, [this](const TFont& f) { SetTabFont(f); });
    RegisterInt("TabsPerRow", [this](int v) {
        if (v < 1)
            throw EReadError("TabsPerRow must be at least 1");
        tabsPerRow_ = v;
        notebook_->Tabs()->tabsPerRow = v;
    });
    RegisterInt("PageIndex", [this](int v) { pageIndexAtLoad_ = v; });
    notebook_->firstShown = [this] { OrderFocusChain(); };
}

void TTabbedNotebook::OrderFocusChain() {
    // Tab goes from the tab row to the controls of the pages, page after page;
    // Qt skips those of the pages not shown. The window orders its controls
    // when its layout has been read, but Qt reorders a widget whose focus goes
    // to a child (the tab widget hands it to its tab row) by that child's last
    // neighbour, which here lies inside the pages; so the notebook sets the
    // order of its own controls once more, after the window is done.
    QWidget* previous = notebook_->Tabs();
    std::vector<TControl*> focusable;
    for (int i = 0; i < PageCount(); ++i)
        CollectFocusable(Page(i), focusable);
    for (TControl* c : focusable) {
        QWidget::setTabOrder(previous, c->Widget());
        previous = c->Widget();
    }
}

std::vector<TTabPage*> TTabbedNotebook::Pages() const {
    std::vector<TTabPage*> pages;
    for (TControl* c : Controls())
        if (auto* page = dynamic_cast<TTabPage*>(c))
            pages.push_back(page);
    return pages;
}

int TTabbedNotebook::PageIndex() const {
    return tabsBuilt_ ? notebook_->currentIndex() : pageIndex_;
}

void TTabbedNotebook::SetPageIndex(int index) {
    if (index < 0 || index >= PageCount())
        return;
    pageIndex_ = index;
    if (tabsBuilt_)
        notebook_->setCurrentIndex(index);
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
        notebook_->addTab(page->Widget(), Q(page->Caption()));
    notebook_->setCurrentIndex(pageIndex_);
}

void TTabbedNotebook::SetTabFont(const TFont& f) {
    tabFont_ = f;
    QTabBar* tabs = notebook_->Tabs();
    tabs->setFont(ToQFont(tabFont_));
    QPalette pal = tabs->palette();
    pal.setColor(QPalette::WindowText, ToQColor(tabFont_.Color));
    pal.setColor(QPalette::ButtonText, ToQColor(tabFont_.Color));
    tabs->setPalette(pal);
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
    // Once the tab row exists, the tab widget takes the page into its stack;
    // a page destroyed later leaves the stack, and its tab goes with it.
    if (tabsBuilt_)
        notebook_->addTab(page->Widget(), Q(page->Caption()));
}

void TTabbedNotebook::Loaded() {
    TControl::Loaded();
    SetPageIndex(pageIndexAtLoad_);
}

void TTabbedNotebook::PageCaptionChanged(TTabPage* page) {
    if (!tabsBuilt_)
        return;
    const int index = notebook_->indexOf(page->Widget());
    if (index >= 0)
        notebook_->setTabText(index, Q(page->Caption()));
}

} // namespace vcl
