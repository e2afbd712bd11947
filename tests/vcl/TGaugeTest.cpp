// The progress gauge: which writes it takes, when it repaints, the
// percentage, and what it draws.

#include "platform/vcl/qt/WidgetPeer.h"
#include "tests/support/HangGuard.h"
#include "tests/support/PlayerFixtures.h"

#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSet>
#include <QToolTip>
#include <QWidget>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <climits>
#include <vector>

using namespace vcl;
using fixtures::TPlayerForm;

namespace {

// The gauge's picture as it was first drawn, afresh for every paint: the
// border, background and bar filled with a painter, the percentage drawn
// without antialiasing into a mask of the picture's size, and each pixel
// under a glyph inverted. What the gauge shows must not differ from it. On a
// screen with `ratio` device pixels to a layout pixel (QT_SCALE_FACTOR=2)
// it is drawn at that density, the text as Qt draws text there.
QImage ReferencePicture(const TGauge& g, const QFont& font, qreal ratio) {
    // Filled in device pixels, as the bar's length is counted.
    QImage image(qRound(g.Width() * ratio), qRound(g.Height() * ratio), QImage::Format_RGB32);
    // The black left by this fill is the border: the later fills and the glyph inversion touch
    // only the inner area, so the outer pixel stays as it is here.
    image.fill(Qt::black);
    QRect inner(0, 0, g.Width(), g.Height());
    if (g.BorderStyle() == TBorderStyle::bsSingle)
        inner.adjust(1, 1, -1, -1);
    // A 2x2 gauge with a border has nothing inside: its rectangle (0, 0, 2, 2) shrinks to right
    // and bottom 0 with left and top 1. The picture is then plain black, with neither bar nor
    // text.
    if (!inner.isValid()) {
        image.setDevicePixelRatio(ratio);
        return image;
    }
    // QRect's right() and bottom() are the last pixel inside, so the edge after it is scaled and
    // one taken off again. At ratio 2 the inner columns 1 to 87 become 2 to 175, which is 174
    // device pixels; scaling 87 itself would lose the last one.
    const QRect pixels(
        QPoint(qRound(inner.left() * ratio), qRound(inner.top() * ratio)),
        QPoint(qRound((inner.right() + 1) * ratio) - 1, qRound((inner.bottom() + 1) * ratio) - 1));
    const qint64 percent = g.PercentDone();
    // The bar's length for a percentage: extent plus one, times the percentage, truncated and then
    // held between 0 and extent. With 87 pixels, 50% gives 88 * 50 / 100 = 44, and 100% gives 88,
    // cut to 87. The limits matter because PercentDone() can be negative or far above 100, and the
    // bar must then be empty or full.
    auto fill = [percent](int extent) {
        return int(std::clamp<qint64>((qint64(extent) + 1) * percent / 100, 0, extent));
    };
    auto colour = [](TColor c) { return QColor((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff); };
    {
        QPainter p(&image);
        p.fillRect(pixels, colour(g.BackColor()));
        if (g.Kind() == TGaugeKind::gkHorizontalBar) {
            p.fillRect(QRect(pixels.left(), pixels.top(), fill(pixels.width()), pixels.height()),
                       colour(g.ForeColor()));
        } else if (g.Kind() == TGaugeKind::gkVerticalBar) {
            // A vertical bar grows upwards: its lower edge stays on the last inner row and its top
            // is found by counting h rows back from there.
            const int h = fill(pixels.height());
            p.fillRect(QRect(pixels.left(), pixels.bottom() + 1 - h, pixels.width(), h),
                       colour(g.ForeColor()));
        }
    }
    // Set only after the fills, which count in device pixels. From here on a painter on an image
    // of this ratio takes layout coordinates, which is how the text is placed below.
    image.setDevicePixelRatio(ratio);
    if (!g.ShowText())
        return image;
    // The text goes to a transparent picture of its own, so its alpha alone tells which pixels
    // belong to a glyph, whatever colours lie beneath in the real picture.
    QImage mask(image.size(), QImage::Format_ARGB32_Premultiplied);
    mask.setDevicePixelRatio(ratio);
    mask.fill(Qt::transparent);
    QFont crisp = font;
    crisp.setStyleStrategy(QFont::NoAntialias);
    {
        QPainter p(&mask);
        p.setFont(crisp);
        p.setPen(Qt::white);
        // The number drawn is the percentage as it stands, not the limited one used for the bar:
        // at 300% the bar is merely full but the text reads 300%.
        p.drawText(inner, Qt::AlignCenter, QString::number(percent) + '%');
    }
    // Only inner pixels are visited, so a text wider or higher than the area never marks the
    // border. Inverting flips the colour bits and then sets the alpha byte again: yellow ffff00
    // becomes 0000ff, navy 000080 becomes ffff7f.
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (qAlpha(mask.pixel(x, y)) >= 128)
                image.setPixel(x, y, ~image.pixel(x, y) | 0xff000000u);
    return image;
}

// "" when the pictures are the same, else where they first differ.
QString FirstDifference(const QImage& shown, const QImage& expected) {
    // Sizes are compared first because the loops below read both pictures at the coordinates of
    // the shown one.
    if (shown.size() != expected.size())
        return QString("size %1x%2, expected %3x%4")
            .arg(shown.width())
            .arg(shown.height())
            .arg(expected.width())
            .arg(expected.height());
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != expected.pixel(x, y))
                return QString("pixel (%1, %2) is %3, expected %4")
                    .arg(x)
                    .arg(y)
                    .arg(shown.pixel(x, y), 8, 16)
                    .arg(expected.pixel(x, y), 8, 16);
    // A null string counts as empty, which is what the caller tests with isEmpty().
    return {};
}

} // namespace

// Qt Test calls init() before and cleanup() after every test function, and for each row of its
// data, so each row meets a newly created form and may change the gauge freely. A slot ending in
// _data fills the table for the slot of the same name without that ending.
class TGaugeTest : public QObject {
    Q_OBJECT
private:
    // Filled by CreateForm in init(). It is good only between init() and cleanup(), where the
    // forms are destroyed.
    TPlayerForm* form = nullptr;
    TGauge* gauge() { return form->Gauge1; }

private slots:
    // The layout has to be installed before the form is created from it. Waiting for the window
    // and then working off its messages gets the first paints done, so that a test counting paints
    // sees only those its own writes cause.
    void init() {
        Application->ResetForTesting();
        fixtures::InstallPlayerLayout();
        Application->CreateForm(form);
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(vcl::WidgetOf(form)->window()));
        Application->ProcessMessages();
    }
    void cleanup() { Application->DestroyForms(); }

    // Two gauges are looked at: one made without an owner shows the built-in defaults, the one on
    // the form shows the colours its layout gives it.
    void defaults_and_layout_settings() {
        TGauge g(nullptr);
        QCOMPARE(g.MinValue(), 0);
        QCOMPARE(g.MaxValue(), 100);
        QCOMPARE(g.Progress(), 0);
        QVERIFY(g.Kind() == TGaugeKind::gkHorizontalBar);
        QVERIFY(g.ShowText());
        QVERIFY(g.BorderStyle() == TBorderStyle::bsSingle);
        QCOMPARE(gauge()->ForeColor(), clYellow);
        QCOMPARE(gauge()->BackColor(), clNavy);
        QCOMPARE(gauge()->PercentDone(), 0);
    }

    // Each row sets up a maximum and a progress, makes one write to the property named in `write`,
    // and states what must hold afterwards: progress, maximum, percentage, and whether that one
    // write painted.
    void value_rules_data() {
        QTest::addColumn<int>("setupMax");
        QTest::addColumn<int>("setupProgress");
        QTest::addColumn<QString>("write");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("maxValue");
        QTest::addColumn<bool>("repainted");
        QTest::addColumn<qint64>("percent");

        QTest::newRow("progress inside the range is taken")
            << 100 << 0 << "Progress" << 57 << 57 << 100 << true << qint64(57);
        QTest::newRow("progress at the maximum is taken")
            << 100 << 0 << "Progress" << 100 << 100 << 100 << true << qint64(100);
        QTest::newRow("the same progress repaints nothing")
            << 100 << 57 << "Progress" << 57 << 57 << 100 << false << qint64(57);
        // 5000 and 5099 of 10000 are 50% and 50.99%, both shown as 50%. The value itself must
        // still be stored although nothing is painted.
        QTest::newRow("a new progress showing the same percentage repaints nothing")
            << 10000 << 5000 << "Progress" << 5099 << 5099 << 10000 << false << qint64(50);
        QTest::newRow("a new progress reaching the next percentage repaints")
            << 10000 << 5099 << "Progress" << 5100 << 5100 << 10000 << true << qint64(51);
        // 50 of 99 is 50.5%, truncated to 50, so the picture is the same as with a maximum of 100.
        QTest::newRow("a new maximum showing the same percentage repaints nothing")
            << 100 << 50 << "MaxValue" << 99 << 50 << 99 << false << qint64(50);
        QTest::newRow("progress above the maximum is ignored")
            << 100 << 40 << "Progress" << 101 << 40 << 100 << false << qint64(40);
        QTest::newRow("progress below the minimum is ignored")
            << 100 << 40 << "Progress" << -1 << 40 << 100 << false << qint64(40);
        QTest::newRow("a failed position read is ignored")
            << 5000 << 2500 << "Progress" << -1 << 2500 << 5000 << false << qint64(50);
        QTest::newRow("a new maximum repaints")
            << 100 << 50 << "MaxValue" << 200 << 50 << 200 << true << qint64(25);
        QTest::newRow("the same maximum repaints nothing")
            << 100 << 50 << "MaxValue" << 100 << 50 << 100 << false << qint64(50);
        // Progress stays 50 with a maximum of 10, so the percentage is 50 * 100 / 10 = 500. Only
        // writes to Progress are checked against the range.
        QTest::newRow("a maximum below the progress is not clamped")
            << 100 << 50 << "MaxValue" << 10 << 50 << 10 << true << qint64(500);
        QTest::newRow("the percentage is truncated")
            << 3 << 2 << "MaxValue" << 3 << 2 << 3 << false << qint64(66);
        // 2 * 100 / -3 is -66.67. Integer division in C++ drops the fraction, giving -66 and not
        // -67.
        QTest::newRow("a negative percentage is truncated toward zero")
            << 100 << 2 << "MaxValue" << -3 << 2 << -3 << true << qint64(-66);
        // Here the range has length 0, and the percentage is defined as 0 because there is nothing
        // to divide by.
        QTest::newRow("maximum equal to the minimum shows 0")
            << 100 << 50 << "MaxValue" << 0 << 50 << 0 << true << qint64(0);
        QTest::newRow("a sound of length 0 shows 0")
            << 0 << 0 << "Progress" << 0 << 0 << 0 << false << qint64(0);
        // 1500000000 * 100 is 150000000000, far beyond a 32-bit int, before the division brings it
        // back to 75.
        QTest::newRow("long sounds need 64-bit arithmetic")
            << 2000000000 << 0 << "Progress" << 1500000000 << 1500000000 << 2000000000 << true
            << qint64(75);
        // One below the maximum is 99.99...%, which must show as 99: rounding would announce the
        // end too early.
        QTest::newRow("the largest figures") << INT_MAX << 0 << "Progress" << INT_MAX - 1
                                             << INT_MAX - 1 << INT_MAX << true << qint64(99);
        // Here even the differences 50 - INT_MIN and 100 - INT_MIN are too large for an int, hence
        // the LL constants. The result is 99, up from 50, so the write has to repaint.
        QTest::newRow("a new minimum repaints and counts from there")
            << 100 << 50 << "MinValue" << INT_MIN << 50 << 100 << true
            << qint64((50LL - INT_MIN) * 100 / (100LL - INT_MIN));
    }
    void value_rules() {
        QFETCH(int, setupMax);
        QFETCH(int, setupProgress);
        QFETCH(QString, write);
        QFETCH(int, value);
        QFETCH(int, progress);
        QFETCH(int, maxValue);
        QFETCH(bool, repainted);
        QFETCH(qint64, percent);

        TGauge& g = *gauge();
        // A progress above the maximum is ignored, so the maximum is first made large enough to
        // take the setup progress and only then given the row's own value. The order keeps the
        // setup working for a row that starts with its progress above its maximum.
        g.SetMaxValue(std::max(setupMax, setupProgress));
        g.SetProgress(setupProgress);
        g.SetMaxValue(setupMax);
        // Read after the setup, whose own paints must not be counted.
        const int before = g.PaintCount();
        // A row's name other than Progress or MaxValue ends up writing MinValue, so a misspelt
        // name would not be reported as such.
        if (write == "Progress")
            g.SetProgress(value);
        else if (write == "MaxValue")
            g.SetMaxValue(value);
        else
            g.SetMinValue(value);
        // A write that changes the gauge paints it before it returns.
        QCOMPARE(g.PaintCount() - before, repainted ? 1 : 0);
        QCOMPARE(g.Progress(), progress);
        QCOMPARE(g.MaxValue(), maxValue);
        QCOMPARE(g.PercentDone(), percent);
    }

    // Where the picture next changes as Progress moves up: the first value
    // whose percentage differs, and nothing before it paints anything.
    void the_next_change_lies_at_the_next_percentage_data() {
        QTest::addColumn<int>("minValue");
        QTest::addColumn<int>("maxValue");
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("next");
        QTest::newRow("a minute's sound at its start") << 0 << 60000 << 0 << 600;
        QTest::newRow("just before a percentage") << 0 << 60000 << 599 << 600;
        QTest::newRow("at a percentage") << 0 << 60000 << 600 << 1200;
        // 1 of 150 is 0.67%, shown as 0, and 2 of 150 is 1.33%, shown as 1: the step is not a
        // fixed number of units but the first value whose truncated percentage differs.
        QTest::newRow("a length that 100 does not divide") << 0 << 150 << 1 << 2;
        // With fewer than a hundred units each one changes the picture, here from 42% at 3 to 57%
        // at 4.
        QTest::newRow("shorter than a hundred") << 0 << 7 << 3 << 4;
        QTest::newRow("the last percentage ends at the maximum") << 0 << 150 << 149 << 150;
        // At the maximum, or in an empty range, the answer is the progress itself, which callers
        // can take as "no further change".
        QTest::newRow("at the maximum there is none") << 0 << 300 << 300 << 300;
        QTest::newRow("an empty range has none") << 0 << 0 << 0 << 0;
        // The range is 200 long, so 1% is 2 units, counted from -100.
        QTest::newRow("counted from the minimum") << -100 << 100 << -100 << -98;
        QTest::newRow("the largest figures") << 0 << INT_MAX << INT_MAX - 2 << INT_MAX;
        // The range is 4294967295 long and 0 lies at 50%. 51% needs 2190433321 units from the
        // minimum, rounded up, and taking 2147483648 off leaves 42949673.
        QTest::newRow("the widest range") << INT_MIN << INT_MAX << 0 << 42949673;
    }
    void the_next_change_lies_at_the_next_percentage() {
        QFETCH(int, minValue);
        QFETCH(int, maxValue);
        QFETCH(int, progress);
        QFETCH(int, next);
        TGauge& g = *gauge();
        // The range comes before the progress, since a progress outside the range in force would
        // be dropped. The check after the writes makes sure it was taken.
        g.SetMinValue(minValue);
        g.SetMaxValue(maxValue);
        g.SetProgress(progress);
        QCOMPARE(g.Progress(), progress);
        QCOMPARE(g.NextChangeAt(), next);
        // Nothing more to step to. Going on would write a value below the progress, for example
        // 299 of 300, which shows 99% and does repaint.
        if (next == progress)
            return;
        const int before = g.PaintCount();
        // The last value before the change still shows the old percentage. In rows such as 599 to
        // 600 it is the progress already set, which paints nothing either.
        g.SetProgress(next - 1);
        QCOMPARE(g.PaintCount(), before);
        g.SetProgress(next);
        QCOMPARE(g.PaintCount(), before + 1);
    }

    // shows in the complement of what lies beneath, in the bar and beside it.
    void bar_and_inverted_text() {
        TGauge& g = *gauge();
        g.SetProgress(50);
        // The colours are compared as whole pixels, so the picture is brought to a format whose
        // alpha byte is fixed at ff, as qRgb() makes it.
        const QImage image =
            vcl::WidgetOf(&g)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), QSize(89, 33));
        const QRgb black = qRgb(0, 0, 0), yellow = qRgb(255, 255, 0), navy = qRgb(0, 0, 128);
        // The complements of yellow and navy: each channel is 255 less the one beneath, so navy's
        // blue of 128 becomes 127.
        const QRgb onBar = qRgb(0, 0, 255), onBack = qRgb(255, 255, 127);
        // The one-pixel black border.
        for (QPoint p :
             {QPoint(0, 0), QPoint(88, 32), QPoint(44, 0), QPoint(0, 16), QPoint(88, 16)})
            QCOMPARE(image.pixel(p), black);
        // Inner width 87: the bar ends at trunc(88 * 50 / 100) = 44 pixels.
        QCOMPARE(image.pixel(1, 1), yellow);
        QCOMPARE(image.pixel(44, 1), yellow);
        QCOMPARE(image.pixel(45, 1), navy);
        QCOMPARE(image.pixel(87, 31), navy);
        // Exactly these four colours may appear inside. A blended edge would add a fifth, so this
        // also shows that the glyphs are not antialiased, and having both inverted colours shows
        // that the text crosses the bar's end.
        QSet<QRgb> colours;
        for (int y = 1; y < 32; ++y)
            for (int x = 1; x < 88; ++x)
                colours.insert(image.pixel(x, y));
        QCOMPARE(colours, (QSet<QRgb>{yellow, navy, onBar, onBack}));
    }

    // Each write repaints only what changed, so what lies on the screen is
    // built up from many paints; it and a fresh paint must both match the
    // picture drawn afresh, pixel for pixel, whatever the look, the
    // percentages' order, and a text that lies partly outside the area.
    void picture_matches_the_reference_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("fontHeight");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("border");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("showText");
        // Progress values written in turn; mN writes MaxValue N instead, hN
        // makes the font N pixels high.
        QTest::addColumn<QString>("steps");
        // The kinds travel through the table as plain ints and are cast back in the test.
        const int bar = int(TGaugeKind::gkHorizontalBar), column = int(TGaugeKind::gkVerticalBar),
                  text = int(TGaugeKind::gkText);
        const QSize design(89, 33);
        QTest::newRow("the designs' gauge played through")
            << "System" << 13 << bar << true << design << true << "0 1 2 9 10 11 50 98 99 100";
        QTest::newRow("the designs' gauge sought back and forth")
            << "System" << 13 << bar << true << design << true << "100 99 55 10 9 0 100 1 77";
        // The percentages run 60, 120, 300, -200, 60 and 0. The bar must be full above 100 and
        // empty below 0 while the text goes on showing the real figure, whose width changes at
        // nearly every step.
        QTest::newRow("outside the range after new maximums")
            << "System" << 13 << bar << true << design << true << "60 m50 m20 m-30 m100 m0";
        QTest::newRow("a vertical bar")
            << "Arial" << 11 << column << true << QSize(40, 80) << true << "0 10 49 50 51 100 3";
        QTest::newRow("text only, no border")
            << "Times New Roman" << 9 << text << false << design << true << "0 7 42 100 8";
        // The text is larger than the 60x20 area, so its glyphs are cut at the gauge's edges.
        QTest::newRow("a face larger than the area")
            << "Arial Black" << 24 << bar << false << QSize(60, 20) << true << "0 33 100 50";
        QTest::newRow("a fixed-pitch face")
            << "Courier New" << 11 << bar << true << QSize(120, 16) << true << "5 55 100 11";
        QTest::newRow("a new font height between writes")
            << "System" << 13 << bar << true << design << true << "50 h20 51 h9 51 52";
        QTest::newRow("no text") << "System" << 13 << bar << true << design << false
                                 << "0 50 51 100";
        // A 3x3 gauge leaves one pixel inside the border. Its bar is 2 * percent / 100 long: 0 at
        // 49%, 1 at 50%, and 2 cut to 1 at 100%.
        QTest::newRow("a gauge of one inner pixel")
            << "System" << 13 << bar << true << QSize(3, 3) << true << "0 49 50 100";
        QTest::newRow("a gauge all border")
            << "System" << 13 << bar << true << QSize(2, 2) << true << "0 100";
    }
    void picture_matches_the_reference() {
        QFETCH(QString, face);
        QFETCH(int, fontHeight);
        QFETCH(int, kind);
        QFETCH(bool, border);
        QFETCH(QSize, size);
        QFETCH(bool, showText);
        QFETCH(QString, steps);
        // Room for the largest gauge: placed at 128, a width of 120 ends at 248, and the highest
        // is 80. A gauge cut off by the form could not be compared on the screen.
        form->SetClientWidth(400);
        form->SetClientHeight(120);
        TGauge& g = *gauge();
        TFont font;
        font.Name = face.toStdString();
        font.Height = fontHeight;
        g.SetFont(font);
        g.SetKind(TGaugeKind(kind));
        g.SetBorderStyle(border ? TBorderStyle::bsSingle : TBorderStyle::bsNone);
        g.SetShowText(showText);
        g.SetBounds(128, 0, size.width(), size.height());
        // The changes of font, kind, border and place are painted before the steps begin, so the
        // partial paints that follow build on a complete picture.
        Application->ProcessMessages();
        QWidget* box = vcl::WidgetOf(&g);
        QWindow* window = box->window()->windowHandle();
        // The gauge's place within the top-level window, since the screen is grabbed for the
        // window as a whole.
        const QRect place(box->mapTo(box->window(), QPoint(0, 0)), size);
        for (const QString& step : steps.split(' ')) {
            if (step.startsWith('m')) {
                g.SetMaxValue(step.mid(1).toInt());
            } else if (step.startsWith('h')) {
                font.Height = step.mid(1).toInt();
                g.SetFont(font);
                // A new font is painted at the next paint event, as Qt's
                // widgets are.
                Application->ProcessMessages();
            } else {
                g.SetProgress(step.toInt());
            }
            const qreal ratio = box->devicePixelRatioF();
            // Drawn from the gauge's state after the step, with the font its widget really uses,
            // so the reference needs no knowledge of the steps before it.
            const QImage expected = ReferencePicture(g, box->font(), ratio);
            // What the window holds now, without waiting for any event.
            const QRect pixels(place.topLeft() * ratio, place.size() * ratio);
            // Unlike grab() on a widget, this asks for no paint. Pixels that a partial paint
            // forgot are therefore still there to be found.
            const QImage whole = window->screen()->grabWindow(window->winId()).toImage();
            // The offscreen platform grabs a window at the layout's size
            // whatever the density; there the widget's own picture is taken.
            QString fault;
            if (whole.width() == qRound(window->width() * ratio))
                fault = FirstDifference(whole.copy(pixels).convertToFormat(QImage::Format_RGB32),
                                        expected);
            // The fresh paint is looked at only when the window's picture was right, so that the
            // first fault is the one reported.
            if (fault.isEmpty())
                fault = FirstDifference(box->grab().toImage().convertToFormat(QImage::Format_RGB32),
                                        expected);
            QVERIFY2(fault.isEmpty(),
                     qPrintable(
                         QString("after %1 (%2%): %3").arg(step).arg(g.PercentDone()).arg(fault)));
        }
    }

    // The bar's end follows from the length rule: 1% of 89 pixels is 90 * 1 / 100 = 0 and 2% is 1.
    // With a border the bar starts at column 1, so 0% ends at 1 and 100% at 1 + 87 = 88.
    void full_and_empty_bar_data() {
        QTest::addColumn<int>("progress");
        QTest::addColumn<QString>("border");
        QTest::addColumn<int>("barEnd"); // first column right of the bar
        QTest::newRow("0% has no bar") << 0 << "bsSingle" << 1;
        QTest::newRow("100% covers the inner area") << 100 << "bsSingle" << 88;
        QTest::newRow("no border: 100% covers the gauge") << 100 << "bsNone" << 89;
        QTest::newRow("no border: 1% of 89 pixels") << 1 << "bsNone" << 0;
        QTest::newRow("no border: 2% of 89 pixels") << 2 << "bsNone" << 1;
    }
    void full_and_empty_bar() {
        QFETCH(int, progress);
        QFETCH(QString, border);
        QFETCH(int, barEnd);
        TGauge& g = *gauge();
        // Without the text, row 5 holds nothing but the bar's and the background's colour.
        g.SetShowText(false);
        g.SetBorderStyle(border == "bsNone" ? TBorderStyle::bsNone : TBorderStyle::bsSingle);
        g.SetProgress(progress);
        const QImage image =
            vcl::WidgetOf(&g)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int left = border == "bsNone" ? 0 : 1;
        for (int x = left; x < barEnd; ++x)
            QCOMPARE(image.pixel(x, 5), qRgb(255, 255, 0));
        // With a full bar the next column is the border, or lies outside the picture, so there is
        // no background to look at.
        if (barEnd < 89 - left)
            QCOMPARE(image.pixel(barEnd, 5), qRgb(0, 0, 128));
    }

    // What the gauge asks its handler for; the gauge itself changes nothing.
    void a_press_asks_for_the_value_under_the_pointer_data() {
        QTest::addColumn<QString>("border");
        QTest::addColumn<int>("maxValue");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("value");
        QTest::newRow("the first inner column is the minimum") << "bsSingle" << 1000 << 1 << 0;
        QTest::newRow("the border counts as the first column") << "bsSingle" << 1000 << 0 << 0;
        QTest::newRow("the last inner column is the maximum") << "bsSingle" << 1000 << 87 << 1000;
        // With a border 87 columns span the range in 86 steps. Column 44 is 43 steps in, and 43 *
        // 1000 / 86 = 500.
        QTest::newRow("the middle") << "bsSingle" << 1000 << 44 << 500;
        // Without a border 89 columns make 88 steps, so a maximum of 880 gives 10 a column and x =
        // 9 asks for 90.
        QTest::newRow("no border: the first column") << "bsNone" << 880 << 0 << 0;
        QTest::newRow("no border: the last column") << "bsNone" << 880 << 88 << 880;
        QTest::newRow("no border: a tenth") << "bsNone" << 880 << 9 << 90;
        // Half of INT_MAX is 1073741823.5, which is rounded up, and the product with 43 does not
        // fit an int.
        QTest::newRow("a long sound in 64-bit arithmetic")
            << "bsSingle" << INT_MAX << 44 << INT_MAX / 2 + 1;
    }
    void a_press_asks_for_the_value_under_the_pointer() {
        QFETCH(QString, border);
        QFETCH(int, maxValue);
        QFETCH(int, x);
        QFETCH(int, value);
        TGauge& g = *gauge();
        std::vector<int> asked;
        g.OnSeek = [&asked](TObject*, int v) { asked.push_back(v); };
        g.SetBorderStyle(border == "bsNone" ? TBorderStyle::bsNone : TBorderStyle::bsSingle);
        g.SetMaxValue(maxValue);
        // A click is a press and a release, and the two together must ask only once. The handler
        // here sets no progress, so the gauge must still stand at 0 afterwards.
        QTest::mouseClick(vcl::WidgetOf(&g), Qt::LeftButton, {}, QPoint(x, 10));
        QCOMPARE(asked, std::vector<int>{value});
        QCOMPARE(g.Progress(), 0);
        QVERIFY(vcl::WidgetOf(&g)->hasFocus());
    }

    // A drag asks once, for where it is released; on its way the bar shows
    // the place under the pointer, and passing an end asks nothing.
    void a_drag_asks_once_where_it_is_released() {
        TGauge& g = *gauge();
        std::vector<int> asked;
        g.OnSeek = [&asked](TObject*, int v) { asked.push_back(v); };
        // The 87 inner columns make 86 steps, so with this maximum each column is worth one unit
        // and column x stands for x - 1.
        g.SetMaxValue(86);
        g.SetProgress(40);
        // The held buttons are passed in by hand, so the same helper serves hovering and dragging.
        // sendEvent delivers at once, and the shown value can be checked on the next line.
        auto move = [&g](int x, Qt::MouseButtons held) {
            QMouseEvent e(QEvent::MouseMove, QPointF(x, 10),
                          vcl::WidgetOf(&g)->mapToGlobal(QPointF(x, 10)), Qt::NoButton, held, {});
            QApplication::sendEvent(vcl::WidgetOf(&g), &e);
        };
        move(30, Qt::NoButton); // hovering shows and asks nothing
        QCOMPARE(g.ShownProgress(), 40);
        QTest::mousePress(vcl::WidgetOf(&g), Qt::LeftButton, {}, QPoint(11, 10));
        QCOMPARE(g.ShownProgress(), 10);
        move(21, Qt::LeftButton);
        QCOMPARE(g.ShownProgress(), 20);
        move(87, Qt::LeftButton); // the right end
        QCOMPARE(g.ShownProgress(), 86);
        move(200, Qt::LeftButton); // past it
        QCOMPARE(g.ShownProgress(), 86);
        // Taken after the bar has reached the end, so the comparison below covers only the write
        // of 41.
        const int painted = g.PaintCount();
        // The sound's own progress goes on underneath, unseen while held.
        g.SetProgress(41);
        QCOMPARE(g.PaintCount(), painted);
        QCOMPARE(g.ShownProgress(), 86);
        // Back inside the range and still held: nothing has been asked so far, and the release at
        // the same column asks for 30.
        move(31, Qt::LeftButton);
        QVERIFY(asked.empty());
        QTest::mouseRelease(vcl::WidgetOf(&g), Qt::LeftButton, {}, QPoint(31, 10));
        QCOMPARE(asked, std::vector<int>{30});
        // Released, the bar shows the progress the handler left (here none).
        QCOMPARE(g.ShownProgress(), 41);
        move(50, Qt::LeftButton); // after the release nothing more
        QTest::mouseRelease(vcl::WidgetOf(&g), Qt::LeftButton, {}, QPoint(50, 10));
        QCOMPARE(asked, std::vector<int>{30});
        // A right press during a drag (the pop-up menu then takes the mouse,
        // so the release never comes) gives the drag up.
        QTest::mousePress(vcl::WidgetOf(&g), Qt::LeftButton, {}, QPoint(61, 10));
        QCOMPARE(g.ShownProgress(), 60);
        QTest::mousePress(vcl::WidgetOf(&g), Qt::RightButton, Qt::KeyboardModifiers(),
                          QPoint(61, 10));
        // Giving up returns the bar to the gauge's real progress, the 41 written during the first
        // drag, and the left release that still arrives must find no drag to finish.
        QCOMPARE(g.ShownProgress(), 41);
        QTest::mouseRelease(vcl::WidgetOf(&g), Qt::LeftButton, {}, QPoint(61, 10));
        QCOMPARE(asked, std::vector<int>{30});
    }

    // Without a handler there is nobody to ask, so a left click does not even take the focus, and
    // an arrow key leaves the progress alone.
    void other_buttons_and_a_gauge_without_handler_ask_nothing() {
        TGauge& g = *gauge();
        std::vector<int> asked;
        g.OnSeek = [&asked](TObject*, int v) { asked.push_back(v); };
        QTest::mouseClick(vcl::WidgetOf(&g), Qt::RightButton, {}, QPoint(40, 10));
        QTest::mouseClick(vcl::WidgetOf(&g), Qt::MiddleButton, {}, QPoint(40, 10));
        QVERIFY(asked.empty());
        g.OnSeek = nullptr;
        QTest::mouseClick(vcl::WidgetOf(&g), Qt::LeftButton, {}, QPoint(40, 10));
        QVERIFY(!vcl::WidgetOf(&g)->hasFocus());
        QTest::keyClick(vcl::WidgetOf(&g), Qt::Key_Right);
        QCOMPARE(g.Progress(), 0);
    }

    // With a line of 10, 95 and 5 lie less than a line from the ends, so the asked values are held
    // at 100 and 0 and not 105 and -5.
    void the_arrow_keys_ask_a_line_away_data() {
        QTest::addColumn<int>("progress");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("value"); // -1: nothing asked
        QTest::newRow("right adds a line") << 50 << int(Qt::Key_Right) << 0 << 60;
        QTest::newRow("left takes one away") << 50 << int(Qt::Key_Left) << 0 << 40;
        QTest::newRow("right stops at the maximum") << 95 << int(Qt::Key_Right) << 0 << 100;
        QTest::newRow("left stops at the minimum") << 5 << int(Qt::Key_Left) << 0 << 0;
        // Qt reports the keypad's keys with a modifier flag of their own, which must not count as
        // a modifier held down.
        QTest::newRow("the keypad's arrows too")
            << 50 << int(Qt::Key_Right) << int(Qt::KeypadModifier) << 60;
        QTest::newRow("with a modifier it asks nothing")
            << 50 << int(Qt::Key_Right) << int(Qt::ControlModifier) << -1;
        QTest::newRow("up asks nothing") << 50 << int(Qt::Key_Up) << 0 << -1;
    }
    void the_arrow_keys_ask_a_line_away() {
        QFETCH(int, progress);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, value);
        TGauge& g = *gauge();
        std::vector<int> asked;
        g.OnSeek = [&asked](TObject*, int v) { asked.push_back(v); };
        g.LineSize = 10;
        g.SetProgress(progress);
        QTest::keyClick(vcl::WidgetOf(&g), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // A value of -1 stands for an empty list. None of the rows expects a negative value, so
        // the two cannot be confused.
        QCOMPARE(asked, value < 0 ? std::vector<int>{} : std::vector<int>{value});
    }

    void the_tooltip_shows_the_hint_and_follows_it() {
        TGauge& g = *gauge();
        QWidget* w = vcl::WidgetOf(&g);
        // Sends the tooltip request straight to the widget, so the test does not depend on the
        // pointer's place or the hover delay.
        auto ask = [w] {
            QHelpEvent help(QEvent::ToolTip, QPoint(10, 10), w->mapToGlobal(QPoint(10, 10)));
            QApplication::sendEvent(w, &help);
        };
        ask();
        QVERIFY(!QToolTip::isVisible());
        g.SetHint("one");
        ask();
        // Showing and hiding may take a while, so both are polled up to the hang guard's limit.
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), testsupport::kHangGuardMs);
        QCOMPARE(QToolTip::text(), QString("one"));
        // The tooltip is open here and is not asked for again: the new hint itself has to change
        // its text at once.
        g.SetHint("two");
        QCOMPARE(QToolTip::text(), QString("two"));
        g.SetHint("");
        QTRY_VERIFY_WITH_TIMEOUT(!QToolTip::isVisible(), testsupport::kHangGuardMs);
        // A hint set while no tooltip is shown shows none.
        g.SetHint("three");
        QVERIFY(!QToolTip::isVisible());
    }
};

// The application object comes first, since init() works through Application, and it outlives the
// test object. The exit code is the one Qt Test returns, 0 when nothing failed.
int main(int argc, char** argv) {
    TApplication app(argc, argv);
    app.SetTitle("Dalvo Clock");
    TGaugeTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "TGaugeTest.moc"
