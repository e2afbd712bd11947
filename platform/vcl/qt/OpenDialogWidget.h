#pragma once
// The live dialog behind TOpenDialog: Qt's own widget-based file dialog
// (the same on every desktop, and drivable by tests), taught the original's
// default extension and placement.

#include "platform/vcl/qt/QtSettingsOffDisk.h"

#include <QFileDialog>

class QFileSystemModel;

namespace vcl {

class TOpenDialog;

// One TOpenDialog keeps one of these for all its showings: a dialog made anew
// each time would leave behind, in Qt's caches, the pictures of its own icons
// and buttons, some kilobytes a showing. Hidden, it watches no folder; each
// showing lists its folder as it is then.
// Its first base, QtSettingsOffDisk, is made before Qt's dialog reads any
// settings.
class OpenDialogWidget : private QtSettingsOffDisk, public QFileDialog {
public:
    OpenDialogWidget();

    // Sets the dialog up for a showing: its title, entries and options, the
    // entry of FilterIndex selected, and the last confirmed file in its
    // folder (the first time the start folder and an empty name).
    void Prepare(const TOpenDialog& settings);

    // The path the dialog makes of a typed name: the name itself when it has
    // an extension, else the file with the default extension in any letter
    // case, else the existing file of that very name, else the name with the
    // default extension added.
    static QString WithDefaultExt(const QString& path, const QString& ext);
    // The path a name typed into the name box stands for: the name itself
    // when it is a full path, else the name in `folder`; "~" is the home
    // folder.
    static QString TypedPath(const QString& typed, const QString& folder);
    // The filter entries as the dialog lists them: "MIDI Files (*.mid)".
    static QStringList NameFilters(const std::string& filter);
    // The entry the dialog adds after those of its filter: every extension
    // the multimedia layer plays, in the order of its device table.
    static QString SoundFilesEntry();

protected:
    void accept() override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    QFileSystemModel* Files() const;
    void StopWatching();
    // Shows the folder as it is now, watched while the dialog is shown.
    void ShowFolder(const QString& folder);

    QString defaultExt_;
    bool pathMustExist_ = false;
};

} // namespace vcl
