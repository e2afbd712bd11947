#include "platform/vcl/FileDrop.h"

#include "platform/vcl/Dispatch.h"
#include "platform/vcl/TApplication.h"
#include "platform/vcl/TForm.h"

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

} // namespace

std::optional<std::string> DroppableFile(const QMimeData* data) {
    if (!data || !data->hasUrls())
        return std::nullopt;
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return std::nullopt;
    const QFileInfo file(urls.first().toLocalFile());
    if (!file.isFile())
        return std::nullopt;
    return QDir::toNativeSeparators(file.absoluteFilePath()).toStdString();
}

void Hover(TForm& form, QWidget* window, QDropEvent* e) {
    if (Takes(form, window) && DroppableFile(e->mimeData()))
        Accept(e);
    else
        e->ignore();
}

void Drop(TForm& form, QWidget* window, QDropEvent* e) {
    const std::optional<std::string> file =
        Takes(form, window) ? DroppableFile(e->mimeData()) : std::nullopt;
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
