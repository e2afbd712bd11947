#pragma once
// Qt's file dialog reads its history, last folder, side bar and view from
// the user's configuration ($XDG_CONFIG_HOME/QtProject.conf) when it is made
// and writes them back when it goes. The program writes nothing behind the
// user's back, so before the first dialog is made Qt's own settings are sent
// where no file can be. The open dialog's widget has this as its first base,
// so that it is made before the dialog.

namespace vcl {

struct QtSettingsOffDisk {
    QtSettingsOffDisk();
};

} // namespace vcl
