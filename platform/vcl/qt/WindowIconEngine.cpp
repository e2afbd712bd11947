#include "platform/vcl/qt/WindowIconEngine.h"

#include "platform/vcl/qt/ArtworkPreloader.h"

#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <utility>

namespace vcl {

WindowIconEngine::WindowIconEngine(std::vector<Picture> pictures) {
    for (Picture& picture : pictures) {
        const bool repeated =
            std::any_of(pictures_.begin(), pictures_.end(),
                        [&](const Picture& kept) { return kept.size == picture.size; });
        if (!picture.size.isEmpty() && !repeated)
            pictures_.push_back(std::move(picture));
    }
    std::sort(pictures_.begin(), pictures_.end(), [](const Picture& a, const Picture& b) {
        return a.size.width() * a.size.height() < b.size.width() * b.size.height();
    });
}

WindowIconEngine::Picture* WindowIconEngine::Nearest(const QSize& size) {
    if (pictures_.empty())
        return nullptr;
    for (Picture& picture : pictures_)
        if (picture.size.width() >= size.width() && picture.size.height() >= size.height())
            return &picture;
    return &pictures_.back();
}

QPixmap WindowIconEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State) {
    Picture* picture = Nearest(size);
    if (!picture)
        return QPixmap();
    QImage image = std::exchange(picture->readAhead, QImage());
    if (image.isNull())
        image = ArtworkPreloader::Read(picture->file);
    if (image.isNull())
        return QPixmap();
    if (image.width() > size.width() || image.height() > size.height())
        image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QPixmap::fromImage(std::move(image));
}

QSize WindowIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    const Picture* picture = Nearest(size);
    if (!picture)
        return QSize();
    if (picture->size.width() <= size.width() && picture->size.height() <= size.height())
        return picture->size;
    return picture->size.scaled(size, Qt::KeepAspectRatio);
}

QList<QSize> WindowIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) {
    QList<QSize> sizes;
    if (mode == QIcon::Normal && state == QIcon::Off)
        for (const Picture& picture : pictures_)
            sizes.append(picture.size);
    return sizes;
}

void WindowIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                             QIcon::State state) {
    const QPixmap drawn = pixmap(rect.size(), mode, state);
    if (drawn.isNull())
        return;
    QRect place(QPoint(), drawn.size());
    place.moveCenter(rect.center());
    painter->drawPixmap(place, drawn);
}

bool WindowIconEngine::isNull() {
    return pictures_.empty();
}

QString WindowIconEngine::key() const {
    return QStringLiteral("WindowIconEngine");
}

QIconEngine* WindowIconEngine::clone() const {
    return new WindowIconEngine(*this);
}

} // namespace vcl
