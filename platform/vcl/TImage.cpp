#include "platform/vcl/TImage.h"

#include "platform/vcl/Exceptions.h"
#include "platform/vcl/PaintBox.h"
#include "platform/vcl/QtGlue.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

namespace vcl {

// The picture's size comes from its file's header when the layout names it;
// its pixels are decoded at the first paint, in the 1x or the 2x version the
// screen wants, so a window that is not shown decodes nothing.
struct TImage::Art {
    QString file;
    QSize size;
    QPixmap pixmap;
    qreal pixmapRatio = 0;

    const QPixmap& For(qreal ratio) {
        if (pixmapRatio != ratio) {
            const QString twice = QString(file).replace(".png", "@2x.png");
            const bool sharp = ratio > 1.0 && QFileInfo::exists(twice);
            pixmap = QPixmap(sharp ? twice : file);
            pixmap.setDevicePixelRatio(sharp ? 2.0 : 1.0);
            pixmapRatio = ratio;
        }
        return pixmap;
    }
};

TImage::TImage(TComponent* owner) : TControl(owner), art_(std::make_unique<Art>()) {
    parentColor_ = true;
    auto* box = new PaintBox;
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
    QImageReader reader(file);
    if (!QFileInfo::exists(file) || !reader.size().isValid())
        throw EReadError("no picture named " + name);
    picture_ = name;
    art_->file = file;
    art_->size = reader.size();
    art_->pixmapRatio = 0;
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
