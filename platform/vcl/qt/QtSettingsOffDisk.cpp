#include "platform/vcl/qt/QtSettingsOffDisk.h"

#include <QSettings>

namespace vcl {

QtSettingsOffDisk::QtSettingsOffDisk() {
    // Below /dev/null no folder can be made, whoever runs the program: Qt
    // finds nothing to read there, and its writes fail without a trace. The
    // dialog's memory of the run, the last file and its folder, is
    // TOpenDialog's FileName.
    static const bool once = [] {
        for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat})
            for (const auto scope : {QSettings::UserScope, QSettings::SystemScope})
                QSettings::setPath(format, scope, "/dev/null/dalvo-clock");
        return true;
    }();
    (void)once;
}

} // namespace vcl
