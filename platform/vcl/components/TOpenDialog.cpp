#include "platform/vcl/components/TOpenDialog.h"

#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TForm.h"
#include "platform/vcl/qt/ModalWindows.h"
#include "platform/vcl/qt/OpenDialogWidget.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QDir>

namespace vcl {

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

TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute() {
    // A dialog of the window that was active, which it disables with the
    // program's other windows while it is open.
    ModalBox modal;
    if (ExecuteHook)
        return ExecuteHook(*this);
    if (!widget_)
        widget_ = std::make_unique<OpenDialogWidget>();
    OpenDialogWidget& dialog = *widget_;
    dialog.Prepare(*this);
    if (modal.Run(dialog) != QDialog::Accepted)
        return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return false;
    FileName = QDir::toNativeSeparators(files.first()).toStdString();
    return true;
}

} // namespace vcl
