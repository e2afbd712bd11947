/*
 * Serves a window icon from a set of picture files. Each request picks a picture through Nearest;
 * pixmap decodes it unless drawn_ still holds it, and posts one clearing of drawn_ to the event
 * loop, while actualSize answers from the recorded sizes without decoding. pictures_ and drawn_
 * share their indexes, so the order set in the constructor must not change afterwards.
 */
#include "platform/vcl/qt/WindowIconEngine.h"

#include "platform/vcl/qt/ArtworkPreloader.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace vcl {

WindowIconEngine::WindowIconEngine(std::vector<Picture> pictures) {
    for (Picture& picture : pictures) {
        // Of two pictures with the same size, the first one given is kept.
        const bool repeated =
            std::any_of(pictures_.begin(), pictures_.end(),
                        [&](const Picture& kept) { return kept.size == picture.size; });
        if (!picture.size.isEmpty() && !repeated)
            pictures_.push_back(std::move(picture));
    }
    std::sort(pictures_.begin(), pictures_.end(), [](const Picture& a, const Picture& b) {
        return a.size.width() * a.size.height() < b.size.width() * b.size.height();
    });
    drawn_.resize(pictures_.size());
}

// The copy starts with nothing drawn and, through the default initialisers, no clearing posted and
// an alive_ of its own; a shared alive_ would let a posted clearing run on an engine already gone.
WindowIconEngine::WindowIconEngine(const WindowIconEngine& other)
    : QIconEngine(other), pictures_(other.pictures_), drawn_(pictures_.size()) {}

void WindowIconEngine::LetGoLater() {
    if (letGoPending_)
        return;
    letGoPending_ = true;
    QTimer::singleShot(0, QCoreApplication::instance(),
                       [this, alive = std::weak_ptr<char>(alive_)] {
                           if (alive.expired())
                               return;
                           letGoPending_ = false;
                           for (QPixmap& drawn : drawn_)
                               drawn = QPixmap();
                       });
}

// Relies on the ascending order of area: with squares of 16, 32 and 48, a request for 20 gives 32,
// and one for 64 fits none and gives 48.
int WindowIconEngine::Nearest(const QSize& size) const {
    for (std::size_t i = 0; i < pictures_.size(); ++i)
        if (pictures_[i].size.width() >= size.width() &&
            pictures_[i].size.height() >= size.height())
            return int(i);
    return int(pictures_.size()) - 1;
}

QPixmap WindowIconEngine::pixmap(const QSize& size, QIcon::Mode, QIcon::State) {
    const int i = Nearest(size);
    if (i < 0)
        return QPixmap();
    QPixmap& drawn = drawn_[i];
    if (drawn.isNull()) {
        // Taking the image leaves a null one behind, so once the pixmap is cleared the next
        // request reads the file.
        QImage image = std::exchange(pictures_[i].readAhead, QImage());
        if (image.isNull())
            image = ArtworkPreloader::Read(pictures_[i].file);
        // A failed read leaves drawn null, so the next request tries the file again.
        if (image.isNull())
            return QPixmap();
        drawn = QPixmap::fromImage(std::move(image));
        LetGoLater();
    }
    // Pictures are scaled down but never up: a 256 by 256 one asked for at 20 by 20 comes back at
    // that size, and at 300 by 300 as it is.
    if (drawn.width() > size.width() || drawn.height() > size.height())
        return drawn.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return drawn;
}

QSize WindowIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    const int i = Nearest(size);
    if (i < 0)
        return QSize();
    const QSize own = pictures_[i].size;
    // Follows the same rule as pixmap, so that the size promised agrees with the size drawn.
    if (own.width() <= size.width() && own.height() <= size.height())
        return own;
    return own.scaled(size, Qt::KeepAspectRatio);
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
    // A picture smaller than the rectangle is centred in it, not stretched.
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
