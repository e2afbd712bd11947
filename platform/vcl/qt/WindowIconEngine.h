#pragma once
// The window icon, drawn from its picture files when a window is made. Qt
// hands a window manager each size of a window's icon as the window is
// made (twice over, as Qt Widgets makes a window) and keeps nothing of it
// in the window; an icon holding its pixmaps would keep every size decoded
// for the whole run (the largest, 256 by 256, a quarter of a megabyte). So
// the engine keeps the files' names and sizes, and a size drawn is kept
// only until the event loop runs again: the first window's from the images
// read ahead at start-up, a later window's decoded from the files again.

#include <QIconEngine>
#include <QImage>
#include <QPixmap>
#include <QString>

#include <memory>
#include <vector>

namespace vcl {

class WindowIconEngine : public QIconEngine {
public:
    struct Picture {
        QString file;
        QSize size;
        // Read ahead at start-up, and given to the first window that asks
        // for this size; null once taken.
        QImage readAhead;
    };
    // A picture whose size is empty or that repeats a size is left out.
    explicit WindowIconEngine(std::vector<Picture> pictures);
    WindowIconEngine(const WindowIconEngine& other);

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QString key() const override;
    QIconEngine* clone() const override;

private:
    // The picture of exactly `size`, else the smallest larger one, else the
    // largest.
    // The index of that picture; -1 when there are none.
    int Nearest(const QSize& size) const;
    // Lets the drawn pixmaps go once the event loop runs again.
    void LetGoLater();

    std::vector<Picture> pictures_;
    // Each picture drawn for the window being made, null when let go.
    std::vector<QPixmap> drawn_;
    bool letGoPending_ = false;
    // Held while the engine lives, so that a letting go posted for it does
    // nothing after it is gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

} // namespace vcl
