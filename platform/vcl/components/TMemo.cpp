#include "platform/vcl/components/TMemo.h"

#include "platform/vcl/components/MemoFile.h"
#include "platform/vcl/components/TTabbedNotebook.h"
#include "platform/vcl/layout/Exceptions.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vcl {

namespace {

// CR LF, a lone CR and a lone LF each end a line of the stored text; the
// editor takes '\n' between lines.
QString ToDisplay(const std::string& text) {
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            lines += text[i];
        }
    }
    return QString::fromStdString(lines);
}

std::string ToStored(const QString& shown) {
    std::string text;
    for (const char c : shown.toStdString()) {
        if (c == '\n')
            text += "\r\n";
        else
            text += c;
    }
    return text;
}

} // namespace

// The editor behind the box. It keeps Enter to itself and has no menu of its
// own, as the original text box had none.
class MemoEdit : public QPlainTextEdit {
public:
    explicit MemoEdit(TMemo* memo) : memo_(memo) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        // An ignored key travels up to the window, whose Enter handling would
        // press the default button; Enter belongs to the text box, so a
        // read-only box swallows it here.
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && memo_->ReadOnly()) {
            e->accept();
            return;
        }
        QPlainTextEdit::keyPressEvent(e);
    }
    void contextMenuEvent(QContextMenuEvent* e) override { e->ignore(); }

private:
    TMemo* memo_;
};

TMemo::TMemo(TComponent* owner) : TControl(owner) {
    // The editor itself is made when the box is first shown (Editor()): a
    // Qt text editor measures its font as it is made, and the read-me
    // window's three boxes would otherwise load fonts at every start-up.
    box_ = new QWidget;
    auto* layout = new QVBoxLayout(box_);
    layout->setContentsMargins(0, 0, 0, 0);
    AttachWidget(box_);
    SetBounds(0, 0, 185, 89);
    // The platform's defaults: white background, word wrap on, no scroll bars.
    SetColor(clWindow);
    colorSet_ = false;
    SetWordWrap(true);
    SetReadOnly(false);
    ApplyScrollBars();

    RegisterBool("ReadOnly", [this](bool v) { SetReadOnly(v); });
    RegisterBool("WordWrap", [this](bool v) { SetWordWrap(v); });
    RegisterProperty("ScrollBars", [this](const LayoutValue& v, const LoadContext&) {
        SetScrollBars(LookupIdent<TScrollStyle>({{"ssNone", TScrollStyle::ssNone},
                                                 {"ssHorizontal", TScrollStyle::ssHorizontal},
                                                 {"ssVertical", TScrollStyle::ssVertical},
                                                 {"ssBoth", TScrollStyle::ssBoth}},
                                                v));
    });
    RegisterString("Lines.Text", [this](const std::string& v) { SetText(v); });
}

void TMemo::SetText(const std::string& text) {
    if (text == text_)
        return;
    text_ = text;
    if (shown_)
        ShowText();
}

MemoEdit* TMemo::Editor() {
    if (edit_)
        return edit_;
    edit_ = new MemoEdit(this);
    edit_->setFocusPolicy(Qt::StrongFocus);
    edit_->setTabChangesFocus(true);
    box_->layout()->addWidget(edit_);
    box_->setFocusProxy(edit_);
    // On a page of a notebook the text box is read out by the page's name.
    if (const auto* page = dynamic_cast<const TTabPage*>(Parent()))
        edit_->setAccessibleName(PlainCaption(page->Caption()));
    ApplyReadOnly();
    ApplyScrollBars();
    ApplyWordWrap();
    SetTabStops();
    QObject::connect(edit_, &QPlainTextEdit::textChanged, [this] { EditedByUser(); });
    return edit_;
}

void TMemo::ShowText() {
    settingText_ = true;
    Editor()->setPlainText(ToDisplay(text_));
    settingText_ = false;
}

void TMemo::BeforeFirstShow() {
    shown_ = true;
    SetTabStops();
    ShowText();
}

void TMemo::EditedByUser() {
    if (!settingText_)
        text_ = ToStored(edit_->toPlainText());
}

void TMemo::LoadFromFile(const std::string& name) {
    const MemoFileResult file = LoadMemoFile(name);
    switch (file.status) {
    case MemoFileResult::CannotOpen:
        throw EFOpenError("Cannot open file " + name);
    case MemoFileResult::TooLarge:
        // The file opened but its text does not fit the box: a read error.
        throw EReadError("Text greater than 32K");
    case MemoFileResult::Loaded:
        break;
    }
    SetText(file.text);
}

void TMemo::SetReadOnly(bool v) {
    readOnly_ = v;
    ApplyReadOnly();
}

void TMemo::ApplyReadOnly() {
    if (!edit_)
        return;
    edit_->setReadOnly(readOnly_);
    // Read-only still has a caret that the keyboard moves and selects with.
    if (readOnly_)
        edit_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void TMemo::SetScrollBars(TScrollStyle s) {
    scrollBars_ = s;
    ApplyScrollBars();
}

void TMemo::ApplyScrollBars() {
    if (!edit_)
        return;
    const bool vertical =
        scrollBars_ == TScrollStyle::ssVertical || scrollBars_ == TScrollStyle::ssBoth;
    const bool horizontal =
        scrollBars_ == TScrollStyle::ssHorizontal || scrollBars_ == TScrollStyle::ssBoth;
    // A bar that is asked for is always there, as on the original platform,
    // even while there is nothing to scroll.
    edit_->setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    edit_->setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn
                                                   : Qt::ScrollBarAlwaysOff);
}

void TMemo::SetWordWrap(bool v) {
    wordWrap_ = v;
    ApplyWordWrap();
}

void TMemo::ApplyWordWrap() {
    if (!edit_)
        return;
    edit_->setLineWrapMode(wordWrap_ ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // A word longer than the line is broken rather than left sticking out,
    // since there may be no horizontal scrolling.
    edit_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void TMemo::ColorChanged() {
    // The editor takes the box's palette when it is made.
    QPalette pal = box_->palette();
    pal.setColor(QPalette::Base, ToQColor(Color()));
    box_->setPalette(pal);
}

void TMemo::FontChanged() {
    TControl::FontChanged();
    if (shown_)
        SetTabStops();
}

void TMemo::SetTabStops() {
    if (!edit_)
        return;
    // The standard tab stops: every 8 average character widths of the font.
    edit_->setTabStopDistance(8 * QFontMetricsF(edit_->font()).averageCharWidth());
}

} // namespace vcl
