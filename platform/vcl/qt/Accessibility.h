#pragma once
// What assistive technology (a screen reader, through Qt's accessibility
// bridge) learns of the component library's controls, for the component
// implementations only.
//
// The controls the library paints itself would otherwise be unnamed fillers:
// each gets its role, name, state and, where it has one, its value. A label
// or a panel is static text named by its caption (the time display is one,
// and tells of each new text); the media-button strip is a tool bar whose
// buttons are push buttons named after their action; the open button is a
// push button; the gauge is a progress bar with its value; a radio button is
// a radio button (Qt's own would say check box, as the library keeps the
// buttons' exclusion itself); the group frame is a grouping; a window is a
// frame, a box (a dialog border, or a window shown modally) a dialog.
//
// The interfaces are made on demand by a factory Qt asks for every widget;
// a widget says which control it stands for when the control attaches it.

class QWidget;

namespace vcl {

class TControl;

// Installs the factory; once, before the first window is made.
void InstallAccessibility();
// Marks `widget` as the one `control` paints or configures.
void AttachAccessible(QWidget* widget, TControl* control);
// Tells assistive technology that the name of the widget's control changed
// (a new caption); costs nothing while none is listening.
void AccessibleNameChanged(QWidget* widget);
// The same for a control's value (the gauge's percentage).
void AccessibleValueChanged(QWidget* widget, int value);
// The same for the enabled state of the parts a control paints as its own
// children (the media strip's buttons).
void AccessibleChildrenEnabledChanged(QWidget* widget);

} // namespace vcl
