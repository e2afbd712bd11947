#include "platform/vcl/components/TImage.h"

#include "platform/vcl/components/TApplication.h"
#include "platform/vcl/layout/Exceptions.h"
#include "platform/vcl/qt/ArtworkPreloader.h"
#include "platform/vcl/qt/PaintedWidget.h"
#include "platform/vcl/qt/QtGlue.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

namespace vcl {

namespace {

// The size a PNG file gives in its header; an invalid size when the file is
// not a PNG file.
QSize PngSize(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = f.read(24);
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (head.size() < 24 || !head.startsWith(kSignature) || head.mid(12, 4) != "IHDR")
        return {};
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

QString SharpFile(const QString& file) {
    return QString(file).replace(".png", "@2x.png");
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

// The picture's size comes from its file's header when the layout names it;
// its pixels are decoded at the first paint, in the 1x or the 2x version the
// screen wants, so a window that is not shown decodes nothing. The pictures
// of the first window, which is shown as soon as the windows exist, are
// read ahead by the application's preloader while the other windows are
// created. A window hidden lets its pictures go (the chooser's, once a clock
// is shown) and decodes them again when it is next painted.
struct TImage::Art {
    QString file;
    QSize size;
    QPixmap pixmap;
    qreal pixmapRatio = 0;

    static bool WantsSharp(const QString& file, qreal ratio) {
        return ratio > 1.0 && QFileInfo::exists(SharpFile(file));
    }

    void ReadAhead() {
        const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
        ProgramArtwork().Start({WantsSharp(file, ratio) ? SharpFile(file) : file});
    }

    const QPixmap& For(qreal ratio) {
        if (pixmapRatio != ratio) {
            const bool sharp = WantsSharp(file, ratio);
            const QString name = sharp ? SharpFile(file) : file;
            // Waits for the preloader if it is still reading this file.
            QImage image = Application ? ProgramArtwork().Take(name) : QImage();
            if (image.isNull())
                image = ArtworkPreloader::Read(name);
            pixmap = QPixmap::fromImage(std::move(image));
            pixmap.setDevicePixelRatio(sharp ? 2.0 : 1.0);
            pixmapRatio = ratio;
        }
        return pixmap;
    }
};

TImage::TImage(TComponent* owner) : TControl(owner), art_(std::make_unique<Art>()) {
    parentColor_ = true;
    auto* box = new ImageBox;
    box->hidden = [this] {
        art_->pixmap = QPixmap();
        art_->pixmapRatio = 0;
    };
    box->paint = [this, box](QPainter& p) {
        if (art_->size.isEmpty())
            return;
        QRect target(QPoint(0, 0), art_->size);
        if (stretch_)
            target = box->rect();
        else if (center_)
            target.moveCenter(box->rect().center());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(target, art_->For(box->devicePixelRatioF()));
    };
    AttachWidget(box);
    SetBounds(0, 0, 105, 105);
    RegisterString("Picture", [this](const std::string& v) { SetPicture(v); });
    RegisterBool("Center", [this](bool v) { center_ = v; });
    RegisterBool("Stretch", [this](bool v) { stretch_ = v; });
    RegisterBool("AutoSize", [this](bool v) {
        autoSize_ = v;
        Fit();
    });
}

TImage::~TImage() = default;

void TImage::SetPicture(const std::string& name) {
    const QString file = ":/art/" + Q(name) + ".png";
    // The header alone gives a PNG file's size; Qt's image reader would load
    // its format plug-ins first.
    QSize size = PngSize(file);
    if (size.isEmpty())
        size = QImageReader(file).size();
    if (!size.isValid() || size.isEmpty())
        throw EReadError("no picture named " + name);
    picture_ = name;
    auto art = std::make_unique<Art>();
    art->file = file;
    art->size = size;
    // Only the first window is being created while there is no main window.
    if (Application && !Application->MainForm() && Application->Forms().size() <= 1)
        art->ReadAhead();
    art_ = std::move(art);
    Fit();
    Repaint();
}

int TImage::PictureWidth() const {
    return art_->size.width();
}
int TImage::PictureHeight() const {
    return art_->size.height();
}

void TImage::Fit() {
    // A stretched picture keeps the box's size.
    if (autoSize_ && !stretch_ && !art_->size.isEmpty())
        SetBounds(Left(), Top(), art_->size.width(), art_->size.height());
}

} // namespace vcl
