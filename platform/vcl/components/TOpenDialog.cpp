/*
 * Reads the dialog's settings from a layout into plain fields and leaves the showing to the peer,
 * made along with the component. Execute returns the peer's answer, whether a hook or the live
 * dialog supplied it.
 */
#include "platform/vcl/components/TOpenDialog.h"

namespace vcl {

std::function<bool(TOpenDialog&)> TOpenDialog::ExecuteHook;

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner), peer_(MakeOpenDialogPeer(*this)) {
    RegisterString("Title", [this](const std::string& v) { Title = v; });
    RegisterString("Filter", [this](const std::string& v) { Filter = v; });
    RegisterString("DefaultExt", [this](const std::string& v) { DefaultExt = v; });
    RegisterString("InitialDir", [this](const std::string& v) { InitialDir = v; });
    RegisterString("FileName", [this](const std::string& v) { FileName = v; });
    RegisterInt("FilterIndex", [this](int v) { FilterIndex = v; });
    RegisterProperty("Options", [this](const LayoutValue& v, const LoadContext&) {
        // The set replaces the earlier value: an empty one leaves 0, and both names give 1 | 2 =
        // 3.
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
    // The hook is run by the peer, not called here, so it gets the peer's handling around it.
    if (ExecuteHook)
        return peer_->Execute([this] { return ExecuteHook(*this); });
    return peer_->Execute(nullptr);
}

} // namespace vcl
