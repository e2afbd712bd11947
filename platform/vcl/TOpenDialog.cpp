/*
 * Asks the user for a file, using settings that the layout or the caller has put in the fields.
 * Execute holds the program's windows disabled while either the hook or a dialog widget built on
 * this object gives the answer.
 */
#include "platform/vcl/TOpenDialog.h"

#include "platform/vcl/OpenDialogWidget.h"
#include "platform/vcl/QtGlue.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TForm.h"

#include <QApplication>
#include <QDir>
#include <QPointer>

namespace vcl {

// When set, it stands in for the dialog and its result becomes that of Execute; it gets the object
// itself, so it can fill in FileName.
std::function<bool(TOpenDialog&)> TOpenDialog::ExecuteHook;

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {
    RegisterString("Title", [this](const std::string& v) { Title = v; });
    RegisterString("Filter", [this](const std::string& v) { Filter = v; });
    RegisterString("DefaultExt", [this](const std::string& v) { DefaultExt = v; });
    RegisterString("InitialDir", [this](const std::string& v) { InitialDir = v; });
    RegisterString("FileName", [this](const std::string& v) { FileName = v; });
    RegisterInt("FilterIndex", [this](int v) { FilterIndex = v; });
    RegisterProperty("Options", [this](const LayoutValue& v, const LoadContext&) {
        Options = 0;
        for (const std::string& s : v.AsSet()) {
            if (s == "ofPathMustExist")
                Options |= ofPathMustExist;
            else if (s == "ofFileMustExist")
                Options |= ofFileMustExist;
            else
                throw_unknown_value(s);
        }
    });
}

namespace {
// Disables the program's windows while the dialog is open and, however the
// dialog ends, enables them again before the previously active window is
// activated, since a disabled window cannot become active.
class WindowsDisabled {
public:
    // The active window is noted in the initialiser, before the body disables anything.
    WindowsDisabled() : active_(QApplication::activeWindow()) {
        if (Application)
            disabled_ = Application->DisableVisibleWindows(nullptr);
    }
    ~WindowsDisabled() {
        if (Application)
            Application->EnableWindows(disabled_);
        if (active_)
            active_->activateWindow();
    }
    WindowsDisabled(const WindowsDisabled&) = delete;
    WindowsDisabled& operator=(const WindowsDisabled&) = delete;

private:
    // Becomes null if that window is destroyed while the dialog is open, so the destructor then
    // skips it.
    QPointer<QWidget> active_;
    std::vector<TForm*> disabled_;
};
} // namespace

bool TOpenDialog::Execute() {
    // Declared ahead of the dialog so that it is destroyed after it, on each return path and on an
    // exception.
    WindowsDisabled disabled;
    if (ExecuteHook)
        return ExecuteHook(*this);
    OpenDialogWidget dialog(*this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return false;
    // Reached only on acceptance; a cancelled dialog skips this assignment.
    FileName = QDir::toNativeSeparators(files.first()).toStdString();
    return true;
}

} // namespace vcl
