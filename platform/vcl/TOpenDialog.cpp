#include "platform/vcl/TOpenDialog.h"

namespace vcl {

TOpenDialog::TOpenDialog(TComponent* owner) : TComponent(owner) {
    RegisterString("Title", [this](const std::string& v) { Title = v; });
    RegisterString("Filter", [this](const std::string& v) { Filter = v; });
    RegisterString("DefaultExt", [this](const std::string& v) { DefaultExt = v; });
    RegisterString("InitialDir", [this](const std::string& v) { InitialDir = v; });
    RegisterInt("FilterIndex", [this](int v) { FilterIndex = v; });
    RegisterProperty("Options", [this](const LayoutValue& v, const LoadContext&) {
        Options = 0;
        for (const std::string& s : v.AsSet()) {
            if (s == "ofPathMustExist")
                Options |= 1;
            else if (s == "ofFileMustExist")
                Options |= 2;
            else
                throw_unknown_value(s);
        }
    });
}

bool TOpenDialog::Execute() { return false; }

} // namespace vcl
