#pragma once
// The file-open dialog.
//
// Execute() shows the dialog and waits for it in a nested loop, so timer
// ticks and sound notifications go on meanwhile; the program's other windows
// are disabled while it is open, and the window that was active before is
// activated again afterwards. It returns true when the user confirmed a file,
// whose full path is then FileName; on cancel FileName keeps its value.
//
// What the dialog does with its settings:
//   Filter       "MIDI Files|*.mid|WAV Files|*.wav": pairs of a name and its
//                patterns (several patterns separated by ';'). After them the
//                dialog lists one entry more, "All Sound Files", with every
//                extension the multimedia layer plays
//   FilterIndex  the entry selected whenever the dialog opens, from 1; the
//                user's choice of entry is not kept
//   DefaultExt   given to a typed name without extension. A file that exists
//                with that extension in any letter case is taken as it is
//                ("song" finds song.mid or song.MID); otherwise the extension
//                is added as written here
//   InitialDir   where the dialog first opens; the original system root
//                "c:\" (and an empty one) means the user's home folder. Once
//                a file was chosen it opens at that file instead
//   Options      ofPathMustExist, ofFileMustExist: the dialog refuses, with a
//                warning of its own, a folder or a file that does not exist
// Paths of any length are taken.

#include "platform/vcl/components/OpenDialogPeer.h"
#include "platform/vcl/components/TComponent.h"

#include <functional>
#include <memory>
#include <string>

namespace vcl {

enum TOpenOption : unsigned { ofPathMustExist = 1, ofFileMustExist = 2 };

class TOpenDialog;
// Made by the back end (qt/QtOpenDialogPeer.cpp).
std::unique_ptr<OpenDialogPeer> MakeOpenDialogPeer(TOpenDialog& dialog);

class TOpenDialog : public TComponent {
public:
    explicit TOpenDialog(TComponent* owner);
    ~TOpenDialog() override;

    std::string Title, Filter, DefaultExt, InitialDir, FileName;
    int FilterIndex = 1;
    unsigned Options = 0; // TOpenOption bits

    bool Execute();

    // Tests stand in for the user: when set, this runs instead of the live
    // dialog (with the other windows disabled as for the live one) and its
    // result is Execute()'s; it sets FileName itself.
    static std::function<bool(TOpenDialog&)> ExecuteHook;

private:
    std::unique_ptr<OpenDialogPeer> peer_;
};

} // namespace vcl
