/*
 * Holds the dialog's settings as public fields; Execute returns true when a file was chosen.
 */
#pragma once
// The file-open dialog.

#include "platform/vcl/TComponent.h"

namespace vcl {

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* owner);
    std::string Title, Filter, DefaultExt, InitialDir, FileName;
    int FilterIndex = 1;
    unsigned Options = 0;
    bool Execute();
};

} // namespace vcl
