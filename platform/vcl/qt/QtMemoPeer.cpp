#include "platform/vcl/qt/QtMemoPeer.h"

#include "platform/vcl/components/TMemo.h"
#include "platform/vcl/components/TTabbedNotebook.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vcl {

namespace {

// The editor behind the box. It keeps Enter to itself and has no menu of its
// own, as the original text box had none.
class MemoEdit : public QPlainTextEdit {
public:
    explicit MemoEdit(const TMemo& memo) : memo_(memo) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // An ignored key travels up to the window, whose Enter handling would
        // press the default button; Enter belongs to the text box, so a
        // read-only box swallows it here.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && memo_.ReadOnly()) {
            e->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override { e->ignore(); }

private:
    const TMemo& memo_;
};

QWidget* MakeBox() {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    return box;
}

} // namespace

QtMemoPeer::QtMemoPeer(TMemo& memo) : WidgetPeer(memo, MakeBox()), memo_(memo) {}

QPlainTextEdit* QtMemoPeer::Editor() {
    if (edit_)
        return edit_;
    QWidget* box = Widget();
    edit_ = new MemoEdit(memo_);
    edit_->setFocusPolicy(Qt::StrongFocus);
    edit_->setTabChangesFocus(true);
    box->layout()->addWidget(edit_);
    box->setFocusProxy(edit_);
    // On a page of a notebook the text box is read out by the page's name.
    if (const auto* page = dynamic_cast<const TTabPage*>(memo_.Parent()))
        edit_->setAccessibleName(PlainCaption(page->Caption()));
    OptionsChanged();
    SetTabStops();
    QObject::connect(edit_, &QPlainTextEdit::textChanged, [this] {
        if (!settingText_)
            memo_.TextEdited(edit_->toPlainText().toStdString());
    });
    return edit_;
}

void QtMemoPeer::ShowText(const std::string& lines) {
    QPlainTextEdit* edit = Editor();
    settingText_ = true;
    edit->setPlainText(QString::fromStdString(lines));
    settingText_ = false;
}

void QtMemoPeer::OptionsChanged() {
    if (!edit_)
        return;
    edit_->setReadOnly(memo_.ReadOnly());
    // Read-only still has a caret that the keyboard moves and selects with.
    if (memo_.ReadOnly())
        edit_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    const TScrollStyle bars = memo_.ScrollBars();
    const bool vertical = bars == TScrollStyle::ssVertical || bars == TScrollStyle::ssBoth;
    const bool horizontal = bars == TScrollStyle::ssHorizontal || bars == TScrollStyle::ssBoth;
    // A bar that is asked for is always there, as on the original platform,
    // even while there is nothing to scroll.
    edit_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
    edit_->setLineWrapMode(memo_.WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // A word longer than the line is broken rather than left sticking out,
    // since there may be no horizontal scrolling.
    edit_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void QtMemoPeer::SetColor(TColor color) {
    // The editor takes the box's palette when it is made.
    QPalette pal = Widget()->palette();
    pal.setColor(QPalette::Base, ToQColor(color));
    Widget()->setPalette(pal);
}

void QtMemoPeer::SetFont(const TFont& font) {
    WidgetPeer::SetFont(font);
    SetTabStops();
}

void QtMemoPeer::SetTabStops() {
    if (!edit_)
        return;
    // The standard tab stops: every 8 average character widths of the font.
    edit_->setTabStopDistance(8 * QFontMetricsF(edit_->font()).averageCharWidth());
}

std::unique_ptr<MemoPeer> MakeMemoPeer(TMemo& memo) {
    return std::make_unique<QtMemoPeer>(memo);
}

} // namespace vcl
