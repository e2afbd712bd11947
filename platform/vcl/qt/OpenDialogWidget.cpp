#include "platform/vcl/qt/OpenDialogWidget.h"

#include "platform/mci/Mci.h"
#include "platform/vcl/components/TOpenDialog.h"
#include "platform/vcl/qt/FramePlacement.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>

namespace vcl {

namespace {

// "c:\" was the system drive's root where the layouts were made; here the
// dialog starts in the home folder instead, as it does for no folder at all.
QString StartFolder(const std::string& initialDir) {
    const QString dir = Q(initialDir);
    const bool driveRoot = dir.size() <= 3 && dir.size() >= 2 && dir[1] == ':';
    if (dir.isEmpty() || driveRoot || !QFileInfo(dir).isDir())
        return QDir::homePath();
    return dir;
}

// The dialog's file model as its views show it, less the picture Qt's file
// model gives the name column's header: a new one at every call, so every
// repaint of the header left one more in Qt's pixmap cache.
class NoHeaderPicture : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role == Qt::DecorationRole)
            return {};
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
};

} // namespace

OpenDialogWidget::OpenDialogWidget() {
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    setProxyModel(new NoHeaderPicture(this));
    // Enter in the name box confirms what the box holds, also while the name
    // completion shows its list, which then has the keyboard: an entry
    // picked there with the arrow keys is in the box already, and the
    // completion would otherwise take the Enter for itself.
    if (auto* edit = findChild<QLineEdit*>("fileNameEdit"))
        if (QCompleter* completer = edit->completer())
            completer->popup()->installEventFilter(this);
    // Qt lists the working folder as the dialog is made; until it is shown,
    // nothing is watched.
    StopWatching();
}

QFileSystemModel* OpenDialogWidget::Files() const {
    return proxyModel() ? qobject_cast<QFileSystemModel*>(proxyModel()->sourceModel()) : nullptr;
}

void OpenDialogWidget::StopWatching() {
    // Qt's file model watches every folder it has listed (the one shown,
    // those above it, the home folder) for as long as it lives, and lists a
    // folder again at each change there. Kept for its next showing, the
    // dialog would wake the program at every file made or removed in the
    // user's music or download folder. Without watching, the model closes its
    // watcher and holds no watch at all.
    if (QFileSystemModel* files = Files())
        files->setOption(QFileSystemModel::DontWatchForChanges, true);
}

void OpenDialogWidget::ShowFolder(const QString& folder) {
    QFileSystemModel* files = Files();
    if (!files) {
        setDirectory(folder);
        return;
    }
    files->setOption(QFileSystemModel::DontWatchForChanges, false);
    // The model keeps what it listed of a folder, and Qt has no call that
    // lists it again: what changed there while the dialog was hidden would
    // not show. A root the model leaves is marked to be listed (and watched)
    // again when it is entered next, so a folder listed before is made the
    // root, left for the computer's root and entered again. The detour is
    // hidden from the dialog, whose history and look-in box see only the
    // folder. A folder the model has not listed is listed as it is entered,
    // and takes no detour: the model's thread drops a request to list a
    // folder whose listing it has not begun yet, and with it the watch the
    // second entry would put on the folder, so on a busy machine the folder
    // shown was not watched.
    const QModelIndex at = files->index(folder);
    const bool listedBefore = at.isValid() && !files->canFetchMore(at);
    setDirectory(folder);
    if (!listedBefore)
        return;
    {
        const QSignalBlocker quiet(files);
        files->setRootPath(QString());
    }
    setDirectory(folder);
}

void OpenDialogWidget::Prepare(const TOpenDialog& settings) {
    setWindowTitle(settings.Title.empty() ? QString("Open") : Q(settings.Title));
    defaultExt_ = Q(settings.DefaultExt);
    pathMustExist_ = settings.Options & ofPathMustExist;
    setFileMode(settings.Options & ofFileMustExist ? QFileDialog::ExistingFile
                                                   : QFileDialog::AnyFile);
    QStringList filters = NameFilters(settings.Filter);
    if (!filters.isEmpty()) {
        // The filter's own entries keep their numbers, so FilterIndex picks
        // the same entry with or without the one added here.
        filters << SoundFilesEntry();
        setNameFilters(filters);
        const int index = settings.FilterIndex;
        selectNameFilter(filters.value(index >= 1 && index <= filters.size() ? index - 1 : 0));
    } else {
        setNameFilters({});
    }
    // Nothing of the last showing stays selected or typed.
    if (auto* list = findChild<QAbstractItemView*>("listView"))
        list->selectionModel()->clearSelection();
    auto* edit = findChild<QLineEdit*>("fileNameEdit");
    const QFileInfo last(Q(settings.FileName));
    if (!settings.FileName.empty() && last.absoluteDir().exists()) {
        ShowFolder(last.absolutePath());
        selectFile(last.fileName());
        // selectFile() leaves the box alone while it has the focus, which
        // it keeps from the last showing.
        if (edit)
            edit->setText(last.fileName());
    } else {
        ShowFolder(StartFolder(settings.InitialDir));
        if (edit)
            edit->clear();
    }
}

QStringList OpenDialogWidget::NameFilters(const std::string& filter) {
    const QStringList parts = Q(filter).split('|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = parts[i + 1].split(';', Qt::SkipEmptyParts).join(' ');
        out << parts[i] + " (" + patterns + ")";
    }
    return out;
}

QString OpenDialogWidget::SoundFilesEntry() {
    QStringList patterns;
    for (const std::string& ext : mci::supported_extensions())
        patterns << "*." + Q(ext);
    return "All Sound Files (" + patterns.join(' ') + ")";
}

QString OpenDialogWidget::WithDefaultExt(const QString& path, const QString& ext) {
    const QFileInfo info(path);
    if (ext.isEmpty() || !info.suffix().isEmpty() || info.fileName().isEmpty() || info.isDir())
        return path;
    const QString wanted = info.fileName() + '.' + ext;
    const QDir dir = info.absoluteDir();
    // The files are matched without regard to letter case, since the
    // extension in the layouts is upper case and files here seldom are. An
    // exact match wins over the others.
    if (QFileInfo(dir.filePath(wanted)).isFile())
        return dir.filePath(wanted);
    QStringList matches;
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            matches << entry;
    if (!matches.isEmpty()) {
        matches.sort();
        return dir.filePath(matches.first());
    }
    // A file that has no extension at all is taken as it is: it exists, and
    // the device that cannot play it says so in its own words.
    if (info.isFile())
        return path;
    return path + '.' + ext;
}

QString OpenDialogWidget::TypedPath(const QString& typed, const QString& folder) {
    QString path = typed;
    if (path == "~" || path.startsWith("~/"))
        path = QDir::homePath() + path.mid(1);
    return QDir(folder).absoluteFilePath(path);
}

void OpenDialogWidget::accept() {
    auto* edit = findChild<QLineEdit*>("fileNameEdit");
    const QString typed = edit ? edit->text() : QString();
    // A name in the box is the user's choice, whatever the list shows
    // selected. Qt goes by the list's selection first, and its completion
    // selects in the list what the box names while it is typed; without the
    // focus in the box the earlier selections stay, so a typed full path
    // leaves every folder along it selected ("/", "/home", ...), and Qt
    // would take the first of them and show that folder instead.
    const QStringList files = typed.isEmpty()
                                  ? selectedFiles()
                                  : QStringList{TypedPath(typed, directory().absolutePath())};
    if (files.size() == 1) {
        const QString path = WithDefaultExt(files.first(), defaultExt_);
        if (pathMustExist_ && !QFileInfo(path).absoluteDir().exists()) {
            QMessageBox::warning(this, windowTitle(),
                                 QDir::toNativeSeparators(QFileInfo(path).absolutePath()) +
                                     "\nThe folder does not exist.");
            return;
        }
        // Qt's own checks below then see this one path: the list's selection
        // goes, and the box holds the whole path. (Qt's selectFile() would
        // leave the box alone while it has the focus.)
        if (!typed.isEmpty() || path != files.first()) {
            if (auto* list = findChild<QAbstractItemView*>("listView"))
                list->selectionModel()->clearSelection();
            if (edit && edit->text() != path)
                edit->setText(path);
        }
    }
    QFileDialog::accept();
}

bool OpenDialogWidget::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        auto* edit = findChild<QLineEdit*>("fileNameEdit");
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && edit && edit->completer() &&
            watched == edit->completer()->popup()) {
            static_cast<QWidget*>(watched)->hide();
            accept();
            return true;
        }
    }
    return QFileDialog::eventFilter(watched, e);
}

void OpenDialogWidget::showEvent(QShowEvent* e) {
    QFileDialog::showEvent(e);
    // Centred across the screen, with its top at a third of the free height;
    // shown, not yet mapped, its frame is placed there each time alike.
    if (QScreen* s = screen()) {
        const QRect g = s->geometry();
        PlaceFrameBeforeMap(
            this, QPoint(g.x() + (g.width() - width()) / 2, g.y() + (g.height() - height()) / 3));
    }
}

void OpenDialogWidget::hideEvent(QHideEvent* e) {
    QFileDialog::hideEvent(e);
    StopWatching();
}

} // namespace vcl
