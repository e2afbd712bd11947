#include "platform/vcl/qt/FileDrop.h"

#include "platform/vcl/components/Dispatch.h"
#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TForm.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace vcl::FileDrop {

namespace {

bool Takes(const TForm& form, const QWidget* window) {
    return form.OnDropFile && form.Enabled() && window->isEnabled();
}

// The copy a file manager offers first; a source that offers no copy gets
// what it proposed.
void Accept(QDropEvent* e) {
    if (e->possibleActions() & Qt::CopyAction)
        e->setDropAction(Qt::CopyAction);
    else
        e->setDropAction(e->proposedAction());
    e->accept();
}

// The window's note of the file its drag's last hover was accepted for.
constexpr const char* kHoveredFile = "dalvoclock.hoveredFile";

// The absolute path of the one local file a drag names, whatever it is now.
std::optional<std::string> OneLocalPath(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return std::nullopt;
    return QDir::toNativeSeparators(QFileInfo(urls.first().toLocalFile()).absoluteFilePath())
        .toStdString();
}

} // namespace

std::optional<std::string> DroppableFile(const QMimeData* data) {
    std::optional<std::string> path = OneLocalPath(data);
    if (!path || !QFileInfo(QString::fromStdString(*path)).isFile())
        return std::nullopt;
    return path;
}

void Hover(TForm& form, QWidget* window, QDropEvent* e) {
    const std::optional<std::string> file =
        Takes(form, window) ? DroppableFile(e->mimeData()) : std::nullopt;
    window->setProperty(kHoveredFile, file ? QString::fromStdString(*file) : QString());
    if (file)
        Accept(e);
    else
        e->ignore();
}

void Leave(QWidget* window) {
    window->setProperty(kHoveredFile, QString());
}

void Drop(TForm& form, QWidget* window, QDropEvent* e) {
    std::optional<std::string> file =
        Takes(form, window) ? DroppableFile(e->mimeData()) : std::nullopt;
    // A file that was one when the drag was taken may be gone by the drop
    // (removed, or replaced by a folder or a FIFO): the drop was promised,
    // so it is taken, and the open says what became of the file, in the
    // same box as for any file that cannot be played.
    const QString hovered = window->property(kHoveredFile).toString();
    Leave(window);
    if (!file && Takes(form, window) && !hovered.isEmpty()) {
        const std::optional<std::string> path = OneLocalPath(e->mimeData());
        if (path && QString::fromStdString(*path) == hovered)
            file = path;
    }
    if (!file) {
        e->ignore();
        return;
    }
    Accept(e);
    QTimer::singleShot(0, window, [&form, path = *file] {
        // The window may have been disabled in between (a box opened first);
        // the dispatch point then refuses the drop.
        if (form.OnDropFile)
            Dispatch(&form, EventSource::User, [&form, &path] { form.OnDropFile(&form, path); });
    });
}

} // namespace vcl::FileDrop
