#include "platform/vcl/qt/QtNotebookPeer.h"

#include "platform/vcl/components/TTabbedNotebook.h"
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

QtNotebookPeer::QtNotebookPeer(TTabbedNotebook& notebook)
    : WidgetPeer(notebook, new NotebookWidget), notebook_(notebook),
      tabWidget_(static_cast<NotebookWidget*>(Widget())) {
    tabWidget_->firstShown = [this] { OrderFocusChain(); };
}

void QtNotebookPeer::OrderFocusChain() {
    // Tab goes from the tab row to the controls of the pages, page after page;
    // Qt skips those of the pages not shown. The window orders its controls
    // when its layout has been read, but Qt reorders a widget whose focus goes
    // to a child (the tab widget hands it to its tab row) by that child's last
    // neighbour, which here lies inside the pages; so the notebook sets the
    // order of its own controls once more, after the window is done.
    QWidget* previous = tabWidget_->Tabs();
    for (TControl* c : notebook_.FocusOrder()) {
        QWidget* next = WidgetOfPeer(c->Peer());
        QWidget::setTabOrder(previous, next);
        previous = next;
    }
}

void QtNotebookPeer::AddTab(TTabPage& page) {
    // The tab widget takes the page into its stack; a page destroyed later
    // leaves the stack, and its tab goes with it.
    tabWidget_->addTab(WidgetOfPeer(page.Peer()), Q(page.Caption()));
}

void QtNotebookPeer::ShowPage(int index) {
    tabWidget_->setCurrentIndex(index);
}

int QtNotebookPeer::ShownPage() const {
    return tabWidget_->currentIndex();
}

void QtNotebookPeer::TabCaptionChanged(TTabPage& page) {
    const int index = tabWidget_->indexOf(WidgetOfPeer(page.Peer()));
    if (index >= 0)
        tabWidget_->setTabText(index, Q(page.Caption()));
}

void QtNotebookPeer::TabsChanged() {
    NotebookTabBar* tabs = tabWidget_->Tabs();
    tabs->tabsPerRow = notebook_.TabsPerRow();
    const TFont& font = notebook_.TabFont();
    tabs->setFont(ToQFont(font));
    QPalette pal = tabs->palette();
    pal.setColor(QPalette::WindowText, ToQColor(font.Color));
    pal.setColor(QPalette::ButtonText, ToQColor(font.Color));
    tabs->setPalette(pal);
}

std::unique_ptr<NotebookPeer> MakeNotebookPeer(TTabbedNotebook& notebook) {
    return std::make_unique<QtNotebookPeer>(notebook);
}

} // namespace vcl
