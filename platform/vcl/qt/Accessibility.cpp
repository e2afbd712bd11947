#include "platform/vcl/qt/Accessibility.h"

#include "platform/vcl/components/Dispatch.h"
#include "platform/vcl/components/TForm.h"
#include "platform/vcl/components/TGauge.h"
#include "platform/vcl/components/TImage.h"
#include "platform/vcl/components/TLabel.h"
#include "platform/vcl/components/TMediaPlayer.h"
#include "platform/vcl/components/TPanel.h"
#include "platform/vcl/components/TPopupMenu.h"
#include "platform/vcl/components/TRadioButton.h"
#include "platform/vcl/components/TRadioGroup.h"
#include "platform/vcl/components/TSpeedButton.h"
#include "platform/vcl/components/TTabbedNotebook.h"
#include "platform/vcl/qt/FormWindow.h"
#include "platform/vcl/qt/OpenDialogWidget.h"
#include "platform/vcl/qt/QtGlue.h"
#include "platform/vcl/qt/QtPopupMenuPeer.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QMenu>
#include <QPointer>
#include <QTabBar>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>

namespace vcl {

namespace {

constexpr const char* kControlProperty = "vclControl";

TControl* ControlOf(const QObject* o) {
    const QVariant v = o ? o->property(kControlProperty) : QVariant();
    return v.isValid() ? static_cast<TControl*>(v.value<void*>()) : nullptr;
}

// A control the library paints itself: its role, and its name from its
// caption unless the widget was given one.
class ControlAccessible : public QAccessibleWidget {
public:
    ControlAccessible(QWidget* w, QAccessible::Role role, std::function<QString()> name = {})
        : QAccessibleWidget(w, role), name_(std::move(name)) {}

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        // A box that hands its focus on (the text box to its editor) has
        // it only through that widget, which reports it.
        if (widget()->focusProxy())
            s.focused = false;
        return s;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString given = widget()->accessibleName();
            if (!given.isEmpty() || !name_)
                return given;
            return name_();
        }
        return QAccessibleWidget::text(t);
    }

protected:
    TControl* Control() const { return ControlOf(widget()); }

private:
    std::function<QString()> name_;
};

// What each picture of the artwork shows, as a screen reader reads it.
QString PictureName(const std::string& picture) {
    static const std::map<std::string, QString> kNames = {
        {"banner", "Dalvo Clock"},
        {"carousel", "A carousel lit up at night"},
        {"lanterns", "Paper lanterns"},
        {"icon", "Dalvo Clock icon"},
    };
    const auto it = kNames.find(picture);
    return it != kNames.end() ? it->second : QString::fromStdString(picture);
}

// The caption as read aloud, or nothing once the control is gone.
std::function<QString()> CaptionOf(QWidget* w) {
    return [w] {
        const TControl* c = ControlOf(w);
        return c ? PlainCaption(c->Caption()) : QString();
    };
}

// The open button: a push button that a screen reader can press.
class SpeedButtonAccessible : public ControlAccessible {
public:
    explicit SpeedButtonAccessible(QWidget* w)
        : ControlAccessible(w, QAccessible::Button, [w] {
              const auto* b = dynamic_cast<TSpeedButton*>(ControlOf(w));
              if (!b)
                  return QString();
              // The symbol font's "1" is the open-folder glyph drawn there.
              if (b->ShowsFolder())
                  return QString("Open File");
              return PlainCaption(b->Caption());
          }) {}

    QStringList actionNames() const override {
        return QStringList{pressAction()} + ControlAccessible::actionNames();
    }
    void doAction(const QString& action) override {
        auto* b = dynamic_cast<TSpeedButton*>(Control());
        if (action == pressAction() && b && widget()->isEnabled())
            b->Press();
        else
            ControlAccessible::doAction(action);
    }
};

// The group frame a radio button is drawn in: a radio group among the
// button's sibling widgets whose rectangle holds the button's. The frames
// hold no buttons of their own, but a screen reader reads the buttons as
// the frame's.
QWidget* GroupOf(const QWidget* radio) {
    const QWidget* parent = radio->parentWidget();
    if (!parent || !dynamic_cast<TRadioButton*>(ControlOf(radio)))
        return nullptr;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && w != radio && dynamic_cast<TRadioGroup*>(ControlOf(w)) &&
            w->geometry().contains(radio->geometry()))
            return w;
    }
    return nullptr;
}

// The radio buttons drawn in a group frame, in the order of their widgets.
QList<QWidget*> RadiosIn(const QWidget* group) {
    QList<QWidget*> radios;
    if (const QWidget* parent = group->parentWidget())
        for (QObject* o : parent->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && GroupOf(w) == group)
                radios.append(w);
    return radios;
}

// A radio button: Qt's own interface calls a button that is not exclusive
// by Qt's rule a check box.
class RadioAccessible : public ControlAccessible {
public:
    explicit RadioAccessible(QWidget* w)
        : ControlAccessible(w, QAccessible::RadioButton, CaptionOf(w)) {}

    QAccessibleInterface* parent() const override {
        if (QWidget* group = GroupOf(widget()))
            return QAccessible::queryAccessibleInterface(group);
        return ControlAccessible::parent();
    }

    QAccessible::State state() const override {
        QAccessible::State s = ControlAccessible::state();
        s.checkable = true;
        if (const auto* rb = dynamic_cast<TRadioButton*>(Control()))
            s.checked = rb->Checked();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + ControlAccessible::actionNames();
    }
    void doAction(const QString& action) override {
        // As a click does: the button's own rule checks it.
        if (action == pressAction() && widget()->isEnabled())
            static_cast<QAbstractButton*>(widget())->click();
        else
            ControlAccessible::doAction(action);
    }
};

// A group frame: its children are the radio buttons drawn in it.
class GroupAccessible : public ControlAccessible {
public:
    explicit GroupAccessible(QWidget* w)
        : ControlAccessible(w, QAccessible::Grouping, CaptionOf(w)) {}

    int childCount() const override { return int(RadiosIn(widget()).size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QWidget*> radios = RadiosIn(widget());
        return index >= 0 && index < radios.size()
                   ? QAccessible::queryAccessibleInterface(radios[index])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child ? int(RadiosIn(widget()).indexOf(qobject_cast<QWidget*>(child->object())))
                     : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (QWidget* radio : RadiosIn(widget()))
            if (QAccessibleInterface* c = QAccessible::queryAccessibleInterface(radio);
                c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }
};

// The gauge: a progress bar whose value is the percentage it shows, named
// after its window's player. Setting the value seeks to that percentage, as
// a click on the gauge does, when the gauge seeks at all.
class GaugeAccessible : public ControlAccessible, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(QWidget* w)
        : ControlAccessible(w, QAccessible::ProgressBar,
                            [] { return QString("Player progress"); }) {}

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return ControlAccessible::interface_cast(t);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Description)
            if (const auto* g = Gauge())
                return Q(g->Hint());
        if (t == QAccessible::Value)
            if (const auto* g = Gauge())
                return QString::number(g->PercentDone()) + '%';
        return ControlAccessible::text(t);
    }
    QVariant currentValue() const override {
        const auto* g = Gauge();
        return g ? QVariant(qlonglong(g->PercentDone())) : QVariant();
    }
    void setCurrentValue(const QVariant& value) override {
        TGauge* g = Gauge();
        if (!g || !g->OnSeek || !widget()->isEnabled())
            return;
        const qint64 percent = std::clamp<qint64>(value.toLongLong(), 0, 100);
        const int v = int(g->MinValue() + (qint64(g->MaxValue()) - g->MinValue()) * percent / 100);
        Dispatch(g, EventSource::User, [g, v] { g->OnSeek(g, v); });
    }
    QVariant maximumValue() const override { return Gauge() ? QVariant(100) : QVariant(); }
    QVariant minimumValue() const override { return Gauge() ? QVariant(0) : QVariant(); }
    QVariant minimumStepSize() const override { return Gauge() ? QVariant(1) : QVariant(); }

private:
    TGauge* Gauge() const { return dynamic_cast<TGauge*>(Control()); }
};

// A part that a widget paints as one of its own children (a media button, a
// tab): an interface with no object and no children of its own, read in the
// widget's window as the widget's child, pressed through its one action.
// Each kind says when it is valid; none is once its widget is gone.
class PaintedPartAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit PaintedPartAccessible(QWidget* owner) : owner_(owner) {}

    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return owner_ ? owner_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return owner_ ? QAccessible::queryAccessibleInterface(owner_) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

protected:
    // The widget that paints the part; nullptr once it is gone.
    QWidget* Owner() const { return owner_; }

private:
    QPointer<QWidget> owner_;
};

QString MediaButtonName(TMPBtnType b) {
    static const char* const names[kMediaButtonCount] = {
        "Play", "Pause", "Stop", "Next", "Previous", "Step", "Back", "Record", "Eject"};
    return names[int(b)];
}

// One button of the media strip, which paints them all: a push button named
// after its action, enabled as the strip draws it.
class MediaButtonAccessible : public PaintedPartAccessible {
public:
    MediaButtonAccessible(QWidget* strip, TMPBtnType button)
        : PaintedPartAccessible(strip), button_(button) {}

    bool isValid() const override { return Player(); }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? MediaButtonName(button_) : QString();
    }
    QRect rect() const override {
        const TMediaPlayer* p = Player();
        if (!p || p->ButtonLeft(button_) < 0)
            return QRect();
        return QRect(Owner()->mapToGlobal(QPoint(p->ButtonLeft(button_), 0)),
                     QSize(p->ButtonWidth(button_), Owner()->height()));
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        const TMediaPlayer* p = Player();
        if (!p) {
            s.invalid = true;
            return s;
        }
        s.disabled = !p->ButtonEnabled(button_) || !Owner()->isEnabled();
        s.invisible = !Owner()->isVisible();
        s.focusable = true;
        s.focused = Owner()->hasFocus() && p->FocusedButton() == int(button_);
        return s;
    }
    void doAction(const QString& action) override {
        TMediaPlayer* p = Player();
        if (action != pressAction() || !p || !p->ButtonEnabled(button_) || !Owner()->isEnabled())
            return;
        p->PressButton(button_);
    }

private:
    // The strip's player; nullptr once the strip or its widget is gone.
    TMediaPlayer* Player() const { return dynamic_cast<TMediaPlayer*>(ControlOf(Owner())); }
    TMPBtnType button_;
};

// The media strip: a tool bar whose children are its visible buttons.
class MediaStripAccessible : public ControlAccessible {
public:
    explicit MediaStripAccessible(QWidget* w)
        : ControlAccessible(w, QAccessible::ToolBar, [] { return QString("Player"); }) {}
    ~MediaStripAccessible() override {
        for (const auto& [button, id] : ids_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(Buttons().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<TMPBtnType> buttons = Buttons();
        if (index < 0 || index >= int(buttons.size()))
            return nullptr;
        return ButtonInterface(buttons[size_t(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<TMPBtnType> buttons = Buttons();
        for (size_t i = 0; i < buttons.size(); ++i)
            if (ButtonInterface(buttons[i]) == child)
                return int(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const auto* p = dynamic_cast<TMediaPlayer*>(Control());
        if (!p || !widget()->hasFocus() || p->FocusedButton() < 0)
            return nullptr;
        return ButtonInterface(static_cast<TMPBtnType>(p->FocusedButton()));
    }

private:
    std::vector<TMPBtnType> Buttons() const {
        std::vector<TMPBtnType> out;
        if (const auto* p = dynamic_cast<TMediaPlayer*>(Control()))
            for (int i = 0; i < kMediaButtonCount; ++i)
                if (p->VisibleButtons().Has(static_cast<TMPBtnType>(i)))
                    out.push_back(static_cast<TMPBtnType>(i));
        return out;
    }
    QAccessibleInterface* ButtonInterface(TMPBtnType b) const {
        auto it = ids_.find(b);
        if (it == ids_.end()) {
            // The cache owns the interface; it goes with the strip's.
            auto* iface = new MediaButtonAccessible(widget(), b);
            it = ids_.emplace(b, QAccessible::registerAccessibleInterface(iface)).first;
        }
        return QAccessible::accessibleInterface(it->second);
    }
    mutable std::map<TMPBtnType, QAccessible::Id> ids_;
};

// One tab of a notebook's tab row: a page tab named by its text, selected
// while its page is shown, focused only while the row has the focus.
class TabAccessible : public PaintedPartAccessible {
public:
    TabAccessible(QTabBar* bar, int index) : PaintedPartAccessible(bar), index_(index) {}

    bool isValid() const override { return Bar() && index_ < Bar()->count(); }
    QString text(QAccessible::Text t) const override {
        if (t != QAccessible::Name || !isValid())
            return QString();
        return PlainCaption(Bar()->tabText(index_).toStdString());
    }
    QRect rect() const override {
        if (!isValid())
            return QRect();
        const QRect r = Bar()->tabRect(index_);
        return QRect(Bar()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.selectable = true;
        s.selected = Bar()->currentIndex() == index_;
        s.focusable = true;
        s.focused = s.selected && Bar()->hasFocus();
        s.disabled = !Bar()->isTabEnabled(index_) || !Bar()->isEnabled();
        s.invisible = !Bar()->isVisible();
        return s;
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && isValid() && Bar()->isEnabled())
            Bar()->setCurrentIndex(index_);
    }

private:
    QTabBar* Bar() const { return static_cast<QTabBar*>(Owner()); }
    int index_;
};

// A notebook's tab row: a page tab list named "Pages" (Qt's own would take
// the name of the tab shown, and call that tab focused while the row is
// not), whose children are its tabs.
class TabListAccessible : public QAccessibleWidget {
public:
    explicit TabListAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}
    ~TabListAccessible() override {
        for (QAccessible::Id id : ids_)
            QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QString("Pages") : QAccessibleWidget::text(t);
    }
    int childCount() const override { return Bar()->count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= Bar()->count())
            return nullptr;
        while (ids_.size() <= index)
            ids_.append(QAccessible::registerAccessibleInterface(
                new TabAccessible(Bar(), int(ids_.size()))));
        return QAccessible::accessibleInterface(ids_[index]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child)
                return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        return Bar()->hasFocus() ? child(Bar()->currentIndex()) : nullptr;
    }

private:
    QTabBar* Bar() const { return static_cast<QTabBar*>(widget()); }
    // The cache owns the tabs' interfaces; they go with the row's.
    mutable QList<QAccessible::Id> ids_;
};

// The open dialog, which is kept between its showings: closed, it has no
// children to read, so a screen reader walking the program's windows does
// not walk its file lists (whose interfaces, out of step with a folder the
// dialog no longer shows, complain on standard error).
class ClosedDialogAccessible : public QAccessibleWidget {
public:
    explicit ClosedDialogAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Dialog) {}
    int childCount() const override {
        return widget()->isVisible() ? QAccessibleWidget::childCount() : 0;
    }
    QAccessibleInterface* child(int index) const override {
        return widget()->isVisible() ? QAccessibleWidget::child(index) : nullptr;
    }
};

// A window: a frame, or a dialog while it is a box.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(FormWindow* w) : QAccessibleWidget(w, QAccessible::Window) {}
    QAccessible::Role role() const override {
        const TForm* f = static_cast<FormWindow*>(widget())->Form();
        if (f && (f->Modal() || f->BorderStyle() == TBorderStyle::bsDialog))
            return QAccessible::Dialog;
        return QAccessible::Window;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const TForm* f = static_cast<FormWindow*>(widget())->Form();
        s.modal = f && f->Modal();
        return s;
    }
    // Its children but the radio buttons, which are their group frame's,
    // and its pop-up menu while it is open.
    int childCount() const override { return int(Children().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAccessibleInterface*> children = Children();
        return index >= 0 && index < children.size() ? children[index] : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return int(Children().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

private:
    QList<QAccessibleInterface*> Children() const {
        QList<QAccessibleInterface*> children;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* c = QAccessibleWidget::child(i);
            const auto* w = c ? qobject_cast<QWidget*>(c->object()) : nullptr;
            if (c && !(w && GroupOf(w)))
                children.append(c);
        }
        // Qt's tree leaves pop-ups out, so a screen reader walking the
        // windows would not find the open menu; its submenus are the
        // children of their items.
        const TForm* f = static_cast<FormWindow*>(widget())->Form();
        if (const TPopupMenu* popup = f ? f->PopupMenu() : nullptr; popup && popup->IsOpen())
            if (QAccessibleInterface* menu =
                    QAccessible::queryAccessibleInterface(MenuOfPopup(*popup)))
                children.append(menu);
        return children;
    }
};

QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (auto* window = dynamic_cast<FormWindow*>(w))
        return new FormAccessible(window);
    if (dynamic_cast<OpenDialogWidget*>(w))
        return new ClosedDialogAccessible(w);
    if (auto* bar = qobject_cast<QTabBar*>(w);
        bar && dynamic_cast<TTabbedNotebook*>(ControlOf(bar->parentWidget())))
        return new TabListAccessible(bar);
    TControl* c = ControlOf(w);
    if (!c)
        return nullptr;
    if (dynamic_cast<TLabel*>(c))
        return new ControlAccessible(w, QAccessible::StaticText, CaptionOf(w));
    if (dynamic_cast<TPanel*>(c))
        return new ControlAccessible(
            w, c->Controls().empty() ? QAccessible::StaticText : QAccessible::Pane, CaptionOf(w));
    if (dynamic_cast<TRadioGroup*>(c))
        return new GroupAccessible(w);
    if (dynamic_cast<TImage*>(c))
        return new ControlAccessible(w, QAccessible::Graphic, [w] {
            const auto* image = dynamic_cast<TImage*>(ControlOf(w));
            return image ? PictureName(image->Picture()) : QString();
        });
    if (dynamic_cast<TSpeedButton*>(c))
        return new SpeedButtonAccessible(w);
    if (dynamic_cast<TGauge*>(c))
        return new GaugeAccessible(w);
    if (dynamic_cast<TMediaPlayer*>(c))
        return new MediaStripAccessible(w);
    if (dynamic_cast<TRadioButton*>(c))
        return new RadioAccessible(w);
    // A box that hands its focus on to a widget of Qt's (the text box's
    // editor, the notebook's tab row) is a plain client area.
    if (w->focusProxy())
        return new ControlAccessible(w, QAccessible::Client);
    // Qt's own interfaces serve the widgets it draws: the push buttons, the
    // text box's editor, the notebook's tab row.
    return nullptr;
}

} // namespace

void InstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

void AttachAccessible(QWidget* widget, TControl* control) {
    widget->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(control)));
}

void AccessibleNameChanged(QWidget* widget) {
    // Qt tells of a new window title or button text itself.
    if (!widget || !QAccessible::isActive() || widget->isWindow() ||
        qobject_cast<QAbstractButton*>(widget))
        return;
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void AccessibleValueChanged(QWidget* widget, int value) {
    if (!widget || !QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent event(widget, value);
    QAccessible::updateAccessibility(&event);
}

void AccessibleChildrenEnabledChanged(QWidget* widget) {
    if (!widget || !QAccessible::isActive())
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface)
        return;
    QAccessible::State changed;
    changed.disabled = true;
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i)) {
            QAccessibleStateChangeEvent event(child, changed);
            QAccessible::updateAccessibility(&event);
        }
}

} // namespace vcl
