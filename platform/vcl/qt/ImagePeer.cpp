/*
 * Shows an image's picture from the program's resources: its size is read from the file alone, and
 * its pixels are decoded when first painted. The peer gives its widget two callbacks, one that
 * paints through PixmapFor and one that drops the pixels when the widget is hidden. PixmapFor
 * holds one decoded pixmap, keyed by picture name and pixel ratio. ReadPictureAhead can start the
 * decoding earlier, and PixmapFor then takes the result from the same preloader.
 */
#include "platform/vcl/qt/ImagePeer.h"

#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/components/TImage.h"
#include "platform/vcl/qt/ArtworkPreloader.h"
#include "platform/vcl/qt/PaintedWidget.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>

namespace vcl {

namespace {

QString PictureFile(const std::string& name) {
    return ":/art/" + Q(name) + ".png";
}

// Works on a copy, since QString's replace changes the string it is called on.
QString SharpFile(const QString& file) {
    return QString(file).replace(".png", "@2x.png");
}

// A ratio just above 1, such as 1.25, already asks for the 2x file; a picture that has none falls
// back to its 1x file.
bool WantsSharp(const QString& file, qreal ratio) {
    return ratio > 1.0 && QFileInfo::exists(SharpFile(file));
}

// The size a PNG file gives in its header; an invalid size when the file is
// not a PNG file.
QSize PngSize(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // These 24 bytes hold the signature (8), the first chunk's length (4), its type at 12, the
    // width at 16 and the height at 20.
    const QByteArray head = f.read(24);
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (head.size() < 24 || !head.startsWith(kSignature) || head.mid(12, 4) != "IHDR")
        return {};
    // PNG stores numbers highest byte first: the bytes 0, 0, 1, 64 give 1 * 256 + 64 = 320.
    auto number = [&head](int at) {
        quint32 n = 0;
        for (int i = 0; i < 4; ++i)
            n = (n << 8) | static_cast<unsigned char>(head[at + i]);
        return n;
    };
    const quint32 width = number(16), height = number(20);
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff)
        return {};
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

// The image's widget: a paint box that lets its picture go while it is
// hidden.
class ImageBox : public PaintedWidget {
public:
    std::function<void()> hidden;

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::Hide && hidden)
            hidden();
        return PaintedWidget::event(e);
    }
};

} // namespace

// Measures the 1x file whatever the screen's density, so the size is in layout pixels.
std::optional<PictureSize> ArtworkPictureSize(const std::string& name) {
    const QString file = PictureFile(name);
    // The header alone gives a PNG file's size; Qt's image reader would load
    // its format plug-ins first.
    QSize size = PngSize(file);
    if (size.isEmpty())
        size = QImageReader(file).size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    return PictureSize{size.width(), size.height()};
}

// Picks the file by the same rule as PixmapFor, which asks the preloader for it by name.
void ReadPictureAhead(const std::string& name) {
    const QString file = PictureFile(name);
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    ProgramArtwork().Start({WantsSharp(file, ratio) ? SharpFile(file) : file});
}

ImagePeer::ImagePeer(TImage& image) : WidgetPeer(image, new ImageBox), image_(image) {
    auto* box = static_cast<ImageBox*>(Widget());
    box->hidden = [this] {
        // decoded_ still names the picture, but a ratio of 0 matches no screen, so the next paint
        // decodes again.
        pixmap_ = QPixmap();
        pixmapRatio_ = 0;
    };
    box->paint = [this, box](QPainter& p) {
        if (image_.Picture().empty())
            return;
        QRect target(0, 0, image_.PictureWidth(), image_.PictureHeight());
        if (image_.Stretch())
            target = box->rect();
        else if (image_.Center())
            target.moveCenter(box->rect().center());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(target, PixmapFor(box->devicePixelRatioF()));
    };
}

const QPixmap& ImagePeer::PixmapFor(qreal ratio) {
    if (decoded_ != image_.Picture() || pixmapRatio_ != ratio) {
        const QString file = PictureFile(image_.Picture());
        const bool sharp = WantsSharp(file, ratio);
        const QString name = sharp ? SharpFile(file) : file;
        // Waits for the preloader if it is still reading this file.
        QImage picture = Application ? ProgramArtwork().Take(name) : QImage();
        if (picture.isNull())
            picture = ArtworkPreloader::Read(name);
        pixmap_ = QPixmap::fromImage(std::move(picture));
        pixmap_.setDevicePixelRatio(sharp ? 2.0 : 1.0);
        // Recorded even when nothing could be decoded, so a failed read is not repeated at each
        // paint.
        decoded_ = image_.Picture();
        pixmapRatio_ = ratio;
    }
    return pixmap_;
}

std::unique_ptr<ControlPeer> MakeImagePeer(TImage& image) {
    return std::make_unique<ImagePeer>(image);
}

} // namespace vcl
