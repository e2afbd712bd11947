#pragma once
// The peer of the file-open dialog: a modal box over the program's windows
// and the live Qt file dialog (OpenDialogWidget) shown in it.
//
// Lifetime: the live dialog is made at the first showing and goes with the
// peer.

#include "platform/vcl/components/OpenDialogPeer.h"

#include <memory>

namespace vcl {

class OpenDialogWidget;
class TOpenDialog;

class QtOpenDialogPeer : public OpenDialogPeer {
public:
    explicit QtOpenDialogPeer(TOpenDialog& dialog);
    ~QtOpenDialogPeer() override;
    QtOpenDialogPeer(const QtOpenDialogPeer&) = delete;
    QtOpenDialogPeer& operator=(const QtOpenDialogPeer&) = delete;

    bool Execute(const std::function<bool()>& instead) override;

private:
    TOpenDialog& dialog_;
    // Made at the first showing and shown again at each later one; it keeps,
    // for the run, the view, the sort order and the folders visited that the
    // user left it with.
    std::unique_ptr<OpenDialogWidget> widget_;
};

} // namespace vcl
