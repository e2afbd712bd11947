#pragma once
// The window icon, drawn from its picture files when a window is made. Qt
// hands a window manager each size of a window's icon once, as the window
// is made, and keeps nothing of it in the window; an icon holding its
// pixmaps would keep every size decoded for the whole run (the largest,
// 256 by 256, a quarter of a megabyte). So the engine keeps the files'
// names and sizes: an image read ahead at start-up is drawn once, for the
// first window, and let go; any later window has its sizes decoded from
// the files again.

#include <QIconEngine>
#include <QImage>
#include <QString>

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

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    bool isNull() override;
    QString key() const override;
    QIconEngine* clone() const override;

private:
    // The picture of exactly `size`, else the smallest larger one, else the
    // largest; null when there are none.
    Picture* Nearest(const QSize& size);

    std::vector<Picture> pictures_;
};

} // namespace vcl
