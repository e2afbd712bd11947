/*
 * Describes to Qt's accessibility layer the widgets whose look comes from a VCL control.
 * AttachAccessible stores the control's address on its widget, and the factory that
 * InstallAccessibility registers reads it back to choose an interface by the control's type. The
 * interfaces look the control up again at each call instead of copying its state, and give empty
 * answers once the stored address is null. Presses and seeks travel the other way, as user events
 * or widget clicks. The last three functions tell Qt when a name, a value or the enabling of child
 * buttons has changed.
 */
#include "platform/vcl/Accessibility.h"

#include "platform/vcl/Dispatch.h"
#include "platform/vcl/FormWindow.h"
#include "platform/vcl/QtGlue.h"
#include "platform/vcl/TForm.h"
#include "platform/vcl/TGauge.h"
#include "platform/vcl/TImage.h"
#include "platform/vcl/TLabel.h"
#include "platform/vcl/TMediaPlayer.h"
#include "platform/vcl/TPanel.h"
#include "platform/vcl/TRadioButton.h"
#include "platform/vcl/TRadioGroup.h"
#include "platform/vcl/TSpeedButton.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <map>

namespace vcl {

namespace {

constexpr const char* kControlProperty = "vclControl";

// The property holds a void*, so it must have been stored from a TControl* exactly, as
// AttachAccessible does; the address of a derived class might differ. A missing property and a
// stored null both give nullptr.
TControl* ControlOf(const QObject* o) {
    const QVariant v = o ? o->property(kControlProperty) : QVariant();
    return v.isValid() ? static_cast<TControl*>(v.value<void*>()) : nullptr;
}

// A control the library paints itself: its role, and its name from its
// caption unless the widget was given one.
class ControlAccessible : public QAccessibleWidget {
public:
    // An empty name function means that the widget's own accessibleName is the sole source of the
    // name, as for images.
    ControlAccessible(QWidget* w, QAccessible::Role role, std::function<QString()> name = {})
        : QAccessibleWidget(w, role), name_(std::move(name)) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString given = widget()->accessibleName();
            if (!given.isEmpty() || !name_)
                return given;
            // Worked out at each request, so a changed caption is read without making the
            // interface anew.
            return name_();
        }
        return QAccessibleWidget::text(t);
    }

protected:
    TControl* Control() const { return ControlOf(widget()); }

private:
    std::function<QString()> name_;
};

// The caption as read aloud, or nothing once the control is gone.
std::function<QString()> CaptionOf(QWidget* w) {
    // The control is looked up inside the lambda rather than captured, so detaching it from the
    // widget is enough to silence the caption.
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
              // This runs later than the constructor and looks the control up through w, since the
              // object being built cannot be used for it yet.
              const auto* b = dynamic_cast<TSpeedButton*>(ControlOf(w));
              if (!b)
                  return QString();
              // The symbol font's "1" is the open-folder glyph drawn there.
              if (b->Font().Name == "Wingdings" && b->Caption() == "1")
                  return QString("Open File");
              return PlainCaption(b->Caption());
          }) {}

    // The press action comes first, followed by what the base class offers, such as taking the
    // focus.
    QStringList actionNames() const override {
        return QStringList{pressAction()} + ControlAccessible::actionNames();
    }
    void doAction(const QString& action) override {
        // A press on a disabled button, or after the control is gone, falls through to the base
        // class, which has no press action of its own.
        auto* b = dynamic_cast<TSpeedButton*>(Control());
        if (action == pressAction() && b && widget()->isEnabled())
            Dispatch(b, EventSource::User, [b] { b->Click(); });
        else
            ControlAccessible::doAction(action);
    }
};

// A radio button: Qt's own interface calls a button that is not exclusive
// by Qt's rule a check box.
class RadioAccessible : public ControlAccessible {
public:
    explicit RadioAccessible(QWidget* w)
        : ControlAccessible(w, QAccessible::RadioButton, CaptionOf(w)) {}

    QAccessible::State state() const override {
        QAccessible::State s = ControlAccessible::state();
        s.checkable = true;
        // The checked flag is taken from the control, not from the Qt button; if the control is
        // gone the flag keeps the base class's value.
        if (const auto* rb = dynamic_cast<TRadioButton*>(Control()))
            s.checked = rb->Checked();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{pressAction()} + ControlAccessible::actionNames();
    }
    // The cast is unchecked: Factory chose this class by the control's type, so the widget of a
    // TRadioButton must be a QAbstractButton.
    void doAction(const QString& action) override {
        // As a click does: the button's own rule checks it.
        if (action == pressAction() && widget()->isEnabled())
            static_cast<QAbstractButton*>(widget())->click();
        else
            ControlAccessible::doAction(action);
    }
};

// The gauge: a progress bar whose value is its progress. Setting the value
// seeks, as a click on the gauge does, when the gauge seeks at all.
class GaugeAccessible : public ControlAccessible, public QAccessibleValueInterface {
public:
    explicit GaugeAccessible(QWidget* w)
        : ControlAccessible(w, QAccessible::ProgressBar, [] { return QString("Progress"); }) {}

    // Qt reaches the value methods only through this call. The cast to the second base matters,
    // because that part of the object lies at another address than the first and a void* cannot be
    // adjusted afterwards.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return ControlAccessible::interface_cast(t);
    }
    // The value as text is a percentage, while currentValue gives the raw progress between
    // MinValue and MaxValue. When the gauge is gone, both special cases fall through to the base
    // class.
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
        return g ? QVariant(g->Progress()) : QVariant();
    }
    // Setting a value does not move the gauge here: it calls OnSeek and leaves the rest to the
    // handler. The number is passed on as it came, not held to the gauge's range, and a value that
    // does not convert to an integer arrives as 0.
    void setCurrentValue(const QVariant& value) override {
        TGauge* g = Gauge();
        if (!g || !g->OnSeek || !widget()->isEnabled())
            return;
        const int v = value.toInt();
        Dispatch(g, EventSource::User, [g, v] { g->OnSeek(g, v); });
    }
    QVariant maximumValue() const override {
        const auto* g = Gauge();
        return g ? QVariant(g->MaxValue()) : QVariant();
    }
    QVariant minimumValue() const override {
        const auto* g = Gauge();
        return g ? QVariant(g->MinValue()) : QVariant();
    }
    QVariant minimumStepSize() const override {
        const auto* g = Gauge();
        return g ? QVariant(g->LineSize) : QVariant();
    }

private:
    TGauge* Gauge() const { return dynamic_cast<TGauge*>(Control()); }
};

// The button's number is the index, so the names must stay in the order of TMPBtnType: 0 gives
// Play and 8 gives Eject.
QString MediaButtonName(TMPBtnType b) {
    static const char* const names[kMediaButtonCount] = {
        "Play", "Pause", "Stop", "Next", "Previous", "Step", "Back", "Record", "Eject"};
    return names[int(b)];
}

// One button of the media strip, which paints them all: a push button named
// after its action, enabled as the strip draws it.
class MediaButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    // strip_ is a QPointer and turns null if the widget goes first; the methods that use the strip
    // test it, or test Player(), which is null as well then.
    MediaButtonAccessible(QWidget* strip, TMPBtnType button) : strip_(strip), button_(button) {}

    bool isValid() const override { return strip_ && Player(); }
    // No QObject stands behind a single button, so Qt cannot find this interface by object; the
    // strip registers it and keeps its id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return strip_ ? strip_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return strip_ ? QAccessible::queryAccessibleInterface(strip_) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? MediaButtonName(button_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        const TMediaPlayer* p = Player();
        // A negative ButtonLeft means the button has no place in the strip, which gives an empty
        // rectangle. Otherwise the left edge is turned into screen coordinates and the height is
        // the whole strip's.
        if (!p || p->ButtonLeft(button_) < 0)
            return QRect();
        return QRect(strip_->mapToGlobal(QPoint(p->ButtonLeft(button_), 0)),
                     QSize(p->ButtonWidth(button_), strip_->height()));
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        const TMediaPlayer* p = Player();
        if (!p) {
            s.invalid = true;
            return s;
        }
        // Either the button or the whole strip can be disabled; doAction tests the same two
        // conditions, so what is reported as disabled cannot be pressed.
        s.disabled = !p->ButtonEnabled(button_) || !strip_->isEnabled();
        s.invisible = !strip_->isVisible();
        s.focusable = true;
        // The keyboard focus belongs to the strip's widget; the player's FocusedButton tells which
        // button has it within the strip.
        s.focused = strip_->hasFocus() && p->FocusedButton() == int(button_);
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        TMediaPlayer* p = Player();
        if (action != pressAction() || !p || !p->ButtonEnabled(button_) || !strip_->isEnabled())
            return;
        // The lambda takes the player and a copy of the button number instead of this, so the
        // click does not depend on the interface outliving it.
        const TMPBtnType b = button_;
        Dispatch(p, EventSource::User, [p, b] { p->ClickButton(b); });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    TMediaPlayer* Player() const { return dynamic_cast<TMediaPlayer*>(ControlOf(strip_)); }
    QPointer<QWidget> strip_;
    TMPBtnType button_;
};

// The media strip: a tool bar whose children are its visible buttons.
class MediaStripAccessible : public ControlAccessible {
public:
    explicit MediaStripAccessible(QWidget* w)
        : ControlAccessible(w, QAccessible::ToolBar, [] { return QString("Player"); }) {}
    // The button interfaces have no QObject whose end would remove them from Qt's cache, so the
    // strip has to delete them by id.
    ~MediaStripAccessible() override {
        for (const auto& [button, id] : ids_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(Buttons().size()); }
    // The index counts visible buttons only: with just Play and Stop showing, child 1 is Stop,
    // though its number in TMPBtnType is 2.
    QAccessibleInterface* child(int index) const override {
        const std::vector<TMPBtnType> buttons = Buttons();
        if (index < 0 || index >= int(buttons.size()))
            return nullptr;
        return ButtonInterface(buttons[size_t(index)]);
    }
    // Comparing pointers works because ButtonInterface returns the same object for the same button
    // each time.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<TMPBtnType> buttons = Buttons();
        for (size_t i = 0; i < buttons.size(); ++i)
            if (ButtonInterface(buttons[i]) == child)
                return int(i);
        return -1;
    }
    // x and y are screen coordinates, as are the rectangles of the buttons.
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface* c = child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const auto* p = dynamic_cast<TMediaPlayer*>(Control());
        // FocusedButton is tested for a negative value before the cast, since such a number names
        // no button.
        if (!p || !widget()->hasFocus() || p->FocusedButton() < 0)
            return nullptr;
        return ButtonInterface(static_cast<TMPBtnType>(p->FocusedButton()));
    }

private:
    // Built afresh at each call, in the order of the enumeration, so hiding a button shifts the
    // indexes of those after it. An interface already made for a hidden button stays in ids_ and
    // is used again when the button returns.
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
    // Mutable because child() and its fellows are const in Qt's interface, yet create the button
    // interfaces on first demand.
    mutable std::map<TMPBtnType, QAccessible::Id> ids_;
};

// A window: a frame, or a dialog while it is a box.
class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(FormWindow* w) : QAccessibleWidget(w, QAccessible::Window) {}
    // Decided at each request, as a form can be shown modally at one time and not at another. A
    // window without a form counts as a plain window.
    QAccessible::Role role() const override {
        const TForm* f = static_cast<FormWindow*>(widget())->Form();
        if (f && (f->Modal() || f->BorderStyle() == TBorderStyle::bsDialog))
            return QAccessible::Dialog;
        return QAccessible::Window;
    }
};

// Returning nullptr leaves the widget to Qt's own interfaces. The first matching type wins, so a
// control class derived from another one tested here must be tested ahead of it.
QAccessibleInterface* Factory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (auto* window = dynamic_cast<FormWindow*>(w))
        return new FormAccessible(window);
    TControl* c = ControlOf(w);
    if (!c)
        return nullptr;
    if (dynamic_cast<TLabel*>(c))
        return new ControlAccessible(w, QAccessible::StaticText, CaptionOf(w));
    // The role is settled when the interface is made: a panel that holds no controls at that
    // moment is treated as a piece of text, otherwise as a container.
    if (dynamic_cast<TPanel*>(c))
        return new ControlAccessible(
            w, c->Controls().empty() ? QAccessible::StaticText : QAccessible::Pane, CaptionOf(w));
    if (dynamic_cast<TRadioGroup*>(c))
        return new ControlAccessible(w, QAccessible::Grouping, CaptionOf(w));
    if (dynamic_cast<TImage*>(c))
        return new ControlAccessible(w, QAccessible::Graphic);
    if (dynamic_cast<TSpeedButton*>(c))
        return new SpeedButtonAccessible(w);
    if (dynamic_cast<TGauge*>(c))
        return new GaugeAccessible(w);
    if (dynamic_cast<TMediaPlayer*>(c))
        return new MediaStripAccessible(w);
    if (dynamic_cast<TRadioButton*>(c))
        return new RadioAccessible(w);
    // Qt's own interfaces serve the widgets it draws: the push buttons, the
    // text box, the notebook.
    return nullptr;
}

} // namespace

void InstallAccessibility() {
    // The static's initialiser runs once however often this is called, so the factory is not
    // installed twice.
    static const bool installed = [] {
        QAccessible::installFactory(Factory);
        return true;
    }();
    (void)installed;
}

// Call this before anything asks for the widget's interface: Qt keeps the one it first gets, and
// without the property Factory declines. The address is not tracked, so a widget that outlives its
// control must be given nullptr here.
void AttachAccessible(QWidget* widget, TControl* control) {
    widget->setProperty(kControlProperty, QVariant::fromValue(static_cast<void*>(control)));
}

void AccessibleNameChanged(QWidget* widget) {
    // Qt tells of a new window title or button text itself.
    if (!widget || !QAccessible::isActive() || widget->isWindow() ||
        qobject_cast<QAbstractButton*>(widget))
        return;
    // The event carries no text; a listener asks for the name again, so this must be called after
    // the name has changed.
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void AccessibleValueChanged(QWidget* widget, int value) {
    if (!widget || !QAccessible::isActive())
        return;
    // Unlike the name event, this one carries the new value itself.
    QAccessibleValueChangeEvent event(widget, value);
    QAccessible::updateAccessibility(&event);
}

// The media strip is one widget with many buttons, and Qt's own event for a widget does not speak
// of such children, so each child interface gets an event here.
void AccessibleChildrenEnabledChanged(QWidget* widget) {
    if (!widget || !QAccessible::isActive())
        return;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface)
        return;
    QAccessible::State changed;
    // The state in this event marks which flags changed, not what they are now, so disabled is set
    // even when the buttons have just been enabled; a listener reads the present state from the
    // child.
    changed.disabled = true;
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i)) {
            QAccessibleStateChangeEvent event(child, changed);
            QAccessible::updateAccessibility(&event);
        }
}

} // namespace vcl
