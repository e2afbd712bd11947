// The Qt glue's measure of a caption shown whole: one line within the text
// area, and no glyph that no installed font has. Run twice: on the desktop's fonts, and
// with DC_TEST_FONTS=latin on the program's Latin faces only (a fontconfig
// of their folders alone), where the scripts of the locales' markers have
// no font and would be drawn as boxes.

#include "platform/vcl/qt/QtGlue.h"

#include "platform/vcl/components/TPanel.h"
#include "platform/vcl/qt/WidgetPeer.h"
#include "tests/support/TestForm.h"

#include <QFontMetricsF>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace vcl;
using namespace testforms;

namespace {

bool LatinFontsOnly() {
    return qgetenv("DC_TEST_FONTS") == "latin";
}

// The faces of the two clocks' time displays, as their layouts name them.
const TFont kDesign1{"Times New Roman", 29, clRed, unsigned(TFontStyle::fsBold)};
const TFont kDesign2{"Arial Black", 19, clWindowText, 0};

// The width the text needs: its advance or its ink, whichever is wider,
// and a pixel on each side.
int WidthOf(const TFont& font, const QString& text) {
    const QFontMetricsF metrics(ToQFont(font));
    return int(std::ceil(std::max(metrics.horizontalAdvance(text),
                                  metrics.tightBoundingRect(text).width()))) +
           2;
}

std::string PanelLayout(int width) {
    return "object Main: TMain\n  BorderStyle = bsSingle\n  ClientWidth = 300\n"
           "  ClientHeight = 100\n"
           "  object P: TPanel\n    Left = 8\n    Top = 8\n    Width = " +
           std::to_string(width) +
           "\n    Height = 33\n    BevelInner = bvLowered\n    Font.Name = 'Arial Black'\n"
           "    Font.Height = 19\n  end\nend\n";
}

} // namespace

Q_DECLARE_METATYPE(vcl::TFont)

class QtGlueTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        Reset();
        Application->ResetForTesting();
        InstallLayoutTable();
    }
    void cleanup() { Application->DestroyForms(); }

    void texts_of_the_time_displays_data() {
        QTest::addColumn<TFont>("font");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("wholeInLatinFonts");

        // clang-format off
        const auto row = [](const char* name, TFont font, int width, const char* text, bool whole, bool latin) {
            QTest::newRow(name) << font << width << QString::fromUtf8(text) << whole << latin;
        };
        row("design 1, 12 hours in English", kDesign1, 230, "12:58:58 PM", true, true);
        row("design 1, the Hindi afternoon", kDesign1, 230, "12:58:58 अपराह्न", true, false);
        row("design 1, 24 hours", kDesign1, 230, "17:01:22", true, true);
        row("design 1, Persian digits", kDesign1, 230, "۱۷:۰۱:۲۲", true, true);
        row("design 1, Burmese digits have a font of their own", kDesign1, 230, "၁၇:၀၁:၂၂", true, false);
        row("design 2, 12 hours in English is too wide", kDesign2, 125, "12:58:58 PM", false, false);
        row("design 2, 12 hours in English without a zero", kDesign2, 125, "9:58:58 PM", true, true);
        row("design 2, the Hindi afternoon is too wide", kDesign2, 125, "05:01:22 अपराह्न", false, false);
        row("design 2, 24 hours", kDesign2, 125, "17:01:22", true, true);
        row("a character no font has", kDesign1, 230, "17:01:22 \xCD\xB8", false, false);
        row("no text at all", kDesign1, 230, "", true, true);
        // clang-format on
    }
    void texts_of_the_time_displays() {
        QFETCH(TFont, font);
        QFETCH(int, width);
        QFETCH(QString, text);
        QFETCH(bool, whole);
        QFETCH(bool, wholeInLatinFonts);
        QCOMPARE(TextsShownWhole(ToQFont(font), width, {text.toStdString()}),
                 LatinFontsOnly() ? wholeInLatinFonts : whole);
    }

    void one_text_of_many_too_wide_or_undrawn_is_enough() {
        const QFont font = ToQFont(kDesign1);
        QVERIFY(TextsShownWhole(font, 230, {"9:05:07 am", "12:58:58 pm"}));
        QVERIFY(!TextsShownWhole(font, 230, {"9:05:07 am", "12:58:58 pm", "12:58:58 afternoon"}));
        // The glyphs of a character seen before are not looked at again, but
        // a new character in a later text is.
        QVERIFY(!TextsShownWhole(font, 230, {"9:05:07 am", "9:05:07 \xCD\xB8"}));
    }

    void the_width_is_the_last_pixel_the_text_may_take() {
        const QString text("12:58:58 PM");
        const int width = WidthOf(kDesign1, text);
        QVERIFY(TextsShownWhole(ToQFont(kDesign1), width, {text.toStdString()}));
        QVERIFY(!TextsShownWhole(ToQFont(kDesign1), width - 1, {text.toStdString()}));
    }

    // The panel's caption lies inside its two bevels; where the caption is
    // too wide it is drawn smaller, down to three quarters of its height.
    void a_panel_draws_a_wide_caption_smaller_inside_its_bevels() {
        const std::vector<std::string> texts{"12:58:58 PM"};
        const int width = WidthOf(kDesign2, "12:58:58 PM");
        layouts["Main"] = PanelLayout(width + 4);
        Application->CreateForm(Main);
        auto* panel = dynamic_cast<TPanel*>(Main->FindComponent("P"));
        QVERIFY(panel);
        QVERIFY(panel->SizeCaptionFor(texts));
        QCOMPARE(panel->CaptionFontHeight(), 19);
        panel->SetWidth(width + 3);
        QVERIFY(panel->SizeCaptionFor(texts));
        QVERIFY(panel->CaptionFontHeight() < 19);
        QVERIFY(panel->CaptionFontHeight() >= 15);
        QVERIFY(TextsShownWhole(vcl::WidgetOf(panel)->font(), width - 1, texts));
        // Narrower than three quarters of the text: at no size.
        const int height = panel->CaptionFontHeight();
        panel->SetWidth(width * 3 / 4 - 8);
        QVERIFY(!panel->SizeCaptionFor(texts));
        QCOMPARE(panel->CaptionFontHeight(), height);
        panel->SetWidth(width + 4);
        QVERIFY(panel->SizeCaptionFor(texts));
        QCOMPARE(panel->CaptionFontHeight(), 19);
        // A new font is measured again.
        TFont larger = panel->Font();
        larger.Height = 40;
        panel->SetFont(larger);
        QVERIFY(!panel->SizeCaptionFor(texts));
        QVERIFY(panel->SizeCaptionFor({"1:00"}));
        QCOMPARE(panel->CaptionFontHeight(), 40);
    }
    void a_glyph_no_font_has_is_shown_at_no_size() {
        const QFont font = ToQFont(kDesign1);
        QCOMPARE(WholeTextPixelSize(font, 22, 230, {"12:58:58 PM"}), 29);
        QCOMPARE(WholeTextPixelSize(font, 22, 230, {"17:01:22 \xCD\xB8"}), 0);
        QCOMPARE(WholeTextPixelSize(font, 22, 20, {"12:58:58 PM"}), 0);
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    QtGlueTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "QtGlueTest.moc"
