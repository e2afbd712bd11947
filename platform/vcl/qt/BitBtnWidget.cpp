/*
 * Paints a push button in two layers: the style draws an empty face, then the glyph and caption go
 * on top where the margin and spacing put them. The setters only store a value and schedule a
 * repaint; paintEvent measures the caption and asks Place for the positions each time. Place is
 * pure arithmetic on widths, with no widget state.
 */
#include "platform/vcl/qt/BitBtnWidget.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace vcl {

int BitBtnWidget::Margin() const {
    return margin_;
}

int BitBtnWidget::Spacing() const {
    return spacing_;
}

void BitBtnWidget::SetMargin(int margin) {
    margin_ = margin;
    update();
}

void BitBtnWidget::SetSpacing(int spacing) {
    spacing_ = spacing;
    update();
}

BitBtnWidget::Placement BitBtnWidget::Place(int width, int glyphWidth, int textWidth, int margin,
                                            int spacing) {
    if (glyphWidth == 0 || textWidth == 0) {
        // Only one of them: it is centred, or put at the margin.
        const int one = glyphWidth + textWidth;
        const int left = margin < 0 ? (width - one) / 2 : margin;
        return {left, left, width - left};
    }
    if (margin < 0) {
        if (spacing < 0) {
            // The free room is split into three equal gaps: width 100, glyph 18 and caption 40
            // leave 42, so the glyph starts at 14 and the caption at 46.
            const int gap = (width - glyphWidth - textWidth) / 3;
            return {gap, gap + glyphWidth + gap, textWidth};
        }
        // Glyph, spacing and caption are centred as one block: with the same widths and spacing 4,
        // the glyph starts at 19 and the caption at 41.
        const int left = (width - glyphWidth - spacing - textWidth) / 2;
        return {left, left + glyphWidth + spacing, textWidth};
    }
    const int afterGlyph = margin + glyphWidth;
    // The caption gets all the room right of the glyph, and paintEvent centres it there.
    if (spacing < 0)
        return {margin, afterGlyph, width - afterGlyph};
    return {margin, afterGlyph + spacing, textWidth};
}

void BitBtnWidget::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The face, the default frame and the focus mark come from the style;
    // glyph and caption are drawn here.
    QStyleOptionButton face = option;
    // Cleared on the copy, or the style would draw caption and icon a second time.
    face.text.clear();
    face.icon = QIcon();
    p.drawControl(QStyle::CE_PushButton, face);

    const bool down = isDown() || isChecked();
    const int shiftX =
        down ? style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this) : 0;
    const int shiftY =
        down ? style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this) : 0;
    const QSize glyphSize = icon().isNull() ? QSize() : iconSize();
    const QString caption = text();
    // The caption's width as drawn: "&" marks the mnemonic, "&&" is one "&".
    const int textWidth =
        caption.isEmpty() ? 0 : fontMetrics().size(Qt::TextShowMnemonic, caption).width();
    const Placement at = Place(width(), glyphSize.width(), textWidth, margin_, spacing_);
    if (!glyphSize.isEmpty()) {
        const QPixmap glyph = icon().pixmap(glyphSize, devicePixelRatioF(),
                                            isEnabled() ? QIcon::Normal : QIcon::Disabled);
        p.drawPixmap(at.glyphLeft + shiftX, (height() - glyphSize.height()) / 2 + shiftY, glyph);
    }
    if (!caption.isEmpty()) {
        const QRect textRect(at.textLeft + shiftX, shiftY, at.textWidth, height());
        style()->drawItemText(&p, textRect, Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                              isEnabled(), caption, QPalette::ButtonText);
    }
}

} // namespace vcl
