#include "platform/vcl/qt/QtOpenDialogPeer.h"

#include "platform/vcl/components/TOpenDialog.h"
#include "platform/vcl/qt/ModalWindows.h"
#include "platform/vcl/qt/OpenDialogWidget.h"

#include <QDir>

namespace vcl {

QtOpenDialogPeer::QtOpenDialogPeer(TOpenDialog& dialog) : dialog_(dialog) {}

QtOpenDialogPeer::~QtOpenDialogPeer() = default;

bool QtOpenDialogPeer::Execute(const std::function<bool()>& instead) {
    // A dialog of the window that was active, which it disables with the
    // program's other windows while it is open.
    ModalBox modal;
    if (instead)
        return instead();
    if (!widget_)
        widget_ = std::make_unique<OpenDialogWidget>();
    OpenDialogWidget& live = *widget_;
    live.Prepare(dialog_);
    if (modal.Run(live) != QDialog::Accepted)
        return false;
    const QStringList files = live.selectedFiles();
    if (files.isEmpty())
        return false;
    dialog_.FileName = QDir::toNativeSeparators(files.first()).toStdString();
    return true;
}

std::unique_ptr<OpenDialogPeer> MakeOpenDialogPeer(TOpenDialog& dialog) {
    return std::make_unique<QtOpenDialogPeer>(dialog);
}

} // namespace vcl
