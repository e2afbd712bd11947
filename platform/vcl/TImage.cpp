#include "platform/vcl/TImage.h"

#include "platform/vcl/Exceptions.h"
#include "platform/vcl/PaintBox.h"
#include "platform/vcl/QtGlue.h"

#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPainter>

namespace vcl {

struct TImage::Art {
    QIcon icon; // holds the 1x picture and its 2x version for sharp HiDPI drawing
    QSize size;
};

TImage::TImage(TComponent* owner) : TControl(owner), art_(std::make_unique<Art>()) {
    auto* box = new PaintBox;
    box->paint = [this, box](QPainter& p) {
        if (art_->size.isEmpty())
            return;
        QRect target(QPoint(0, 0), art_->size);
        if (stretch_)
            target = box->rect();
        else if (center_)
            target.moveCenter(box->rect().center());
        const QPixmap pm = art_->icon.pixmap(target.size(), box->devicePixelRatioF());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(target, pm);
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
    art_->icon = QIcon(file);
    art_->size = reader.size();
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
