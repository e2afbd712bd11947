// The label as the clock's time display uses it: a one-line caption laid out
// once when it is set is drawn from that line, and must look exactly as
// Qt's text drawing would draw it, across alignments, fonts and texts; a
// new caption repaints to the same pixels as the label drawn afresh.

#include "tests/support/TestForm.h"

#include "platform/vcl/components/TLabel.h"
#include "platform/vcl/qt/QtGlue.h"
#include "platform/vcl/qt/WidgetPeer.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <QtTest>

using namespace vcl;
using namespace testforms;

namespace {

// The text of a form with a single label, in the form layout language. AutoSize is off so that the
// label keeps its 231x40 whatever the caption, and the caption starts empty because the test sets
// it later. The font's name is put between quotes as it is, so it must not contain one.
std::string Layout(const QString& alignment, const QString& font, int height, bool bold) {
    return ("object Main: TMain\n  BorderStyle = bsSingle\n  ClientWidth = 300\n"
            "  ClientHeight = 100\n  object L: TLabel\n    Left = 0\n    Top = 10\n"
            "    Width = 231\n    Height = 40\n    Alignment = " +
            alignment + "\n    AutoSize = False\n    Caption = ''\n    Color = clBlack\n" +
            "    Font.Name = '" + font + "'\n    Font.Height = " + QString::number(height) +
            "\n    Font.Color = clRed\n" + (bold ? "    Font.Style = [fsBold]\n" : "") +
            "  end\nend\n")
        .toStdString();
}

// What Qt's text drawing makes of the caption in the label's place.
QImage AsDrawn(const TLabel& label, const QString& caption, Qt::Alignment alignment) {
    // Size, density, font and colours are read from the label and its widget, so only the way the
    // text is drawn can make a difference.
    const QWidget* box = vcl::WidgetOf(&label);
    // The image is made in device pixels and then told its ratio, so the painter can use the
    // widget's own layout coordinates.
    QImage image(box->size() * box->devicePixelRatioF(), QImage::Format_RGB32);
    image.setDevicePixelRatio(box->devicePixelRatioF());
    image.fill(ToQColor(label.Color()));
    QPainter p(&image);
    p.setFont(box->font());
    p.setPen(ToQColor(label.Font().Color));
    // TextShowMnemonic gives an ampersand a meaning, so the caption passed in has to be the one
    // PlainCaption made, not the raw string.
    p.drawText(box->rect(), Qt::AlignTop | Qt::TextShowMnemonic | alignment, caption);
    return image;
}

// Converted to the format AsDrawn uses, since images of different formats do not compare equal.
QImage Shown(const TLabel& label) {
    return vcl::WidgetOf(&label)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TLabelTest : public QObject {
    Q_OBJECT
private slots:
    // No form is created here: its layout depends on the row's look, so the test itself creates
    // it.
    void init() {
        Reset();
        Application->ResetForTesting();
        InstallLayoutTable();
    }
    void cleanup() { Application->DestroyForms(); }

    void a_caption_looks_as_the_text_drawn_data() {
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<QString>("font");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        // Each look is combined with each pair of texts below, five by five, which makes 25 rows.
        const struct {
            const char* alignment;
            const char* font;
            int height;
            bool bold;
        } looks[] = {
            {"taCenter", "Times New Roman", 29, true},      {"taCenter", "Arial", 17, false},
            {"taLeftJustify", "Times New Roman", 29, true}, {"taRightJustify", "Arial", 23, true},
            {"taCenter", "Courier New", 13, false},
        };
        const struct {
            const char* name;
            const char* before;
            const char* after;
        } texts[] = {
            {"the last digit", "12:34:56 PM", "12:34:57 PM"},
            {"a pair of ones", "11:59:10 AM", "11:59:11 AM"},
            {"wide to narrow", "88:88:88 PM", "1:01:11 AM"},
            {"other separators and markers", "23.59.59", "00.00.00 nachm."},
            {"a mnemonic, drawn as text", "12:00 &am", "12:01 &am"},
        };
        for (const auto& look : looks)
            for (const auto& text : texts)
                QTest::addRow("%s %s %d%s, %s", look.alignment, look.font, look.height,
                              look.bold ? " bold" : "", text.name)
                    << look.alignment << look.font << look.height << look.bold << text.before
                    << text.after;
    }
    void a_caption_looks_as_the_text_drawn() {
        QFETCH(QString, alignment);
        QFETCH(QString, font);
        QFETCH(int, height);
        QFETCH(bool, bold);
        QFETCH(QString, before);
        QFETCH(QString, after);
        // Has to be in the table before CreateForm, which builds the form from it.
        layouts["Main"] = Layout(alignment, font, height, bold);
        Application->CreateForm(Main);
        Main->Show();
        QVERIFY(QTest::qWaitForWindowExposed(vcl::WidgetOf(Main)->window()));
        auto* label = dynamic_cast<TLabel*>(Main->FindComponent("L"));
        QVERIFY(label);
        // Repeats the label's alignment in Qt's terms; what is neither centred nor right is taken
        // as left.
        const Qt::Alignment align = alignment == "taCenter"         ? Qt::AlignHCenter
                                    : alignment == "taRightJustify" ? Qt::AlignRight
                                                                    : Qt::AlignLeft;
        // The first caption shown, then the next one, as the clock's ticks set them.
        for (const QString& caption : {before, after}) {
            // Both captions go to the same label, so the second comparison also shows that nothing
            // of the first is left, as when 88:88:88 gives way to the narrower 1:01:11.
            label->SetCaption(caption.toStdString());
            QCoreApplication::processEvents();
            QCOMPARE(Shown(*label), AsDrawn(*label, PlainCaption(caption.toStdString()), align));
        }
    }
};

// The application object must exist before the tests run, as init() and the forms work through it.
int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TLabelTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "TLabelTest.moc"
