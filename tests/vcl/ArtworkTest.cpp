// The program's artwork on the controls: pictures take their size from their
// file and draw it, whether the first window decoded it ahead or the picture
// is decoded when it is first drawn; bitmap buttons carry their kind's glyph
// once their window is shown.

#include "tests/support/TestForm.h"

#include "platform/vcl/components/TBitBtn.h"
#include "platform/vcl/components/TImage.h"
#include "platform/vcl/qt/BitBtnWidget.h"
#include "platform/vcl/qt/WidgetPeer.h"

#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPushButton>
#include <QWidget>
#include <QtTest>

using namespace vcl;
using namespace testforms;

namespace {

// The class line is derived from the name, so "Main" gives "object Main: TMain". The body is
// pasted in as it stands just before the closing "end", so it must be whole lines, each with its
// own newline.
std::string WithBody(const std::string& name, const std::string& body) {
    return "object " + name + ": T" + name +
           "\n  BorderStyle = bsSingle\n  ClientWidth = 500\n  ClientHeight = 300\n" + body +
           "end\n";
}

// AutoSize is what ties the control's size to the file, both for the size checks and for the
// comparisons of a whole grab with a whole image.
std::string Picture(const std::string& name, const std::string& picture) {
    return "  object " + name + ": TImage\n    Picture = '" + picture +
           "'\n    AutoSize = True\n  end\n";
}

std::string Button(const std::string& name, const std::string& kind) {
    return "  object " + name + ": TBitBtn\n    Kind = " + kind + "\n  end\n";
}

// Ends the test program both for a missing name and for a component of another type, since the
// cast gives null in either case. Callers therefore use the result unchecked.
template <class T> T* Find(TForm* form, const std::string& name) {
    auto* c = dynamic_cast<T*>(form->FindComponent(name));
    if (!c)
        qFatal("no component %s", name.c_str());
    return c;
}

// Images of different formats compare unequal in Qt, so both sides of a comparison go through the
// same conversion. A grab is opaque, so the alpha channel is left out.
QImage Rgb(const QImage& image) {
    return image.convertToFormat(QImage::Format_RGB32);
}

// Reads the icon the button holds instead of its drawn face, so the frame and caption play no
// part. Alpha is kept here, as the glyph's transparent pixels are compared too.
QImage Glyph(TBitBtn* button, QIcon::Mode mode) {
    auto* widget = qobject_cast<QPushButton*>(vcl::WidgetOf(button));
    return widget->icon()
        .pixmap(QSize(18, 18), mode)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

QImage File(const QString& file) {
    return QImage(file).convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Each test fills the layout table first, then creates its forms from it, finds the control by
// name and compares what it shows with the file read directly through Qt.
class ArtworkTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        Reset();
        Application->ResetForTesting();
        InstallLayoutTable();
    }
    // QtTest runs this after every data row, also when a failed check has returned early from the
    // test, so the tests leave their windows to it.
    void cleanup() { Application->DestroyForms(); }

    void pictures_take_their_size_from_their_file_data() {
        QTest::addColumn<QString>("picture");
        QTest::newRow("wide banner") << "banner";
        QTest::newRow("square") << "carousel";
        QTest::newRow("small icon") << "icon";
    }
    void pictures_take_their_size_from_their_file() {
        QFETCH(QString, picture);
        layouts["Main"] = WithBody("Main", Picture("I", picture.toStdString()));
        Application->CreateForm(Main);
        auto* image = Find<TImage>(Main, "I");
        // The expected size is asked of the file itself, so artwork of other dimensions needs no
        // change here.
        const QSize size = QImageReader(":/art/" + picture + ".png").size();
        QCOMPARE(QSize(image->PictureWidth(), image->PictureHeight()), size);
        // The window is never shown in this test, so the size has to be in place once CreateForm
        // returns.
        QCOMPARE(QSize(image->Width(), image->Height()), size);
    }

    void pictures_draw_their_file() {
        // The first window's pictures are decoded ahead on another thread;
        // those of the windows after it when they are first drawn, and again
        // after their window has been hidden.
        layouts["Main"] = WithBody("Main", Picture("I", "banner"));
        layouts["Other"] = WithBody("Other", Picture("I", "lanterns"));
        // The order matters: Main has to be the first window for its picture to take the path that
        // decodes ahead.
        Application->CreateForm(Main);
        Application->CreateForm(Other);
        // Built after both CreateForm calls, because the array copies the form pointers those
        // calls set.
        const std::pair<TForm*, QString> cases[] = {{Main, ":/art/banner.png"},
                                                    {Other, ":/art/lanterns.png"}};
        for (const auto& [form, file] : cases) {
            form->Show();
            QWidget* box = vcl::WidgetOf(Find<TImage>(form, "I"));
            QCOMPARE(Rgb(box->grab().toImage()), Rgb(QImage(file)));
            // A window hidden lets its pictures go, and draws them again when shown.
            form->Hide();
            form->Show();
            QCOMPARE(Rgb(box->grab().toImage()), Rgb(QImage(file)));
        }
    }

    void a_picture_set_again_draws_the_new_file() {
        layouts["Main"] = WithBody("Main", Picture("I", "banner"));
        Application->CreateForm(Main);
        auto* image = Find<TImage>(Main, "I");
        // Changed before the first drawing, when the old picture may already have been decoded
        // ahead; that image must not be the one drawn.
        image->SetPicture("carousel");
        Main->Show();
        QCOMPARE(Rgb(vcl::WidgetOf(image)->grab().toImage()), Rgb(QImage(":/art/carousel.png")));
        // Once drawn, the picture it decoded gives way to the new one.
        image->SetPicture("lanterns");
        QCOMPARE(Rgb(vcl::WidgetOf(image)->grab().toImage()), Rgb(QImage(":/art/lanterns.png")));
    }

    void bitmap_buttons_carry_their_glyph_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("glyph");
        QTest::newRow("ok") << "bkOK"
                            << "glyph-ok";
        QTest::newRow("close") << "bkClose"
                               << "glyph-close";
        QTest::newRow("help") << "bkHelp"
                              << "glyph-help";
    }
    void bitmap_buttons_carry_their_glyph() {
        QFETCH(QString, kind);
        QFETCH(QString, glyph);
        // The same kind on the first window and on a later one.
        layouts["Main"] = WithBody("Main", Button("B", kind.toStdString()));
        layouts["Other"] = WithBody("Other", Button("B", kind.toStdString()));
        Application->CreateForm(Main);
        Application->CreateForm(Other);
        // The casts give the braced list a single element type, which the loop needs to deduce it.
        for (TForm* form : {static_cast<TForm*>(Main), static_cast<TForm*>(Other)}) {
            form->Show();
            auto* button = Find<TBitBtn>(form, "B");
            QCOMPARE(Glyph(button, QIcon::Normal), File(":/art/" + glyph + ".png"));
            // QIcon makes up a greyed image when it has none for the disabled mode, so matching
            // the file shows that the button supplied its own.
            QCOMPARE(Glyph(button, QIcon::Disabled), File(":/art/" + glyph + "-disabled.png"));
        }
    }

    // Across a button 82 wide, an 18-pixel glyph and a 20-pixel caption.
    void a_bitmap_button_places_glyph_and_caption_data() {
        QTest::addColumn<int>("margin");
        QTest::addColumn<int>("spacing");
        QTest::addColumn<int>("glyphLeft");
        QTest::addColumn<int>("textLeft");
        QTest::addColumn<int>("textWidth");
        // The caption gets all the room after the glyph: it starts at 2 + 18 = 20 and is 82 - 20 =
        // 62 wide.
        QTest::newRow("glyph at 2, caption centred beside it") << 2 << -1 << 2 << 20 << 62;
        QTest::newRow("glyph at 2, caption 4 after it") << 2 << 4 << 2 << 24 << 20;
        // Glyph, gap and caption take 18 + 4 + 20 = 42, leaving (82 - 42) / 2 = 20 before the
        // glyph; the caption starts at 20 + 18 + 4 = 42.
        QTest::newRow("both centred together, 4 apart") << -1 << 4 << 20 << 42 << 20;
        // The spare 82 - 18 - 20 = 44 is split in three, 14 each in whole pixels: the caption
        // starts at 14 + 18 + 14 = 46, and the last gap keeps the remainder, 16.
        QTest::newRow("both centred, room spread evenly") << -1 << -1 << 14 << 46 << 20;
    }
    void a_bitmap_button_places_glyph_and_caption() {
        QFETCH(int, margin);
        QFETCH(int, spacing);
        QFETCH(int, glyphLeft);
        QFETCH(int, textLeft);
        QFETCH(int, textWidth);
        const auto at = BitBtnWidget::Place(82, 18, 20, margin, spacing);
        QCOMPARE(at.glyphLeft, glyphLeft);
        QCOMPARE(at.textLeft, textLeft);
        QCOMPARE(at.textWidth, textWidth);
    }

    void a_bitmap_button_with_a_margin_draws_its_glyph_there() {
        // The same button drawn with its glyph 2 and 12 pixels from the edge:
        // the glyph's pixels move 10 to the right.
        layouts["Main"] =
            WithBody("Main", "  object B: TBitBtn\n    Kind = bkOK\n    Caption = ''\n"
                             "    Width = 82\n    Height = 33\n  end\n");
        // The empty caption keeps text out of the areas compared below.
        Application->CreateForm(Main);
        Main->Show();
        auto* button = Find<TBitBtn>(Main, "B");
        button->SetMargin(2);
        const QImage near = Rgb(vcl::WidgetOf(button)->grab().toImage());
        button->SetMargin(12);
        const QImage far = Rgb(vcl::WidgetOf(button)->grab().toImage());
        // Centred in the height, (33 - 18) / 2 is 7 in whole pixels.
        const QRect glyph(2, (33 - 18) / 2, 18, 18);
        QCOMPARE(far.copy(glyph.translated(10, 0)), near.copy(glyph));
        // Guards against a button that draws no glyph at all, whose two plain faces would pass the
        // check above.
        QVERIFY(near.copy(glyph) != far.copy(glyph));
    }

    void a_kind_set_on_a_shown_button_changes_its_glyph() {
        layouts["Main"] = WithBody("Main", Button("B", "bkOK"));
        Application->CreateForm(Main);
        Main->Show();
        auto* button = Find<TBitBtn>(Main, "B");
        button->SetKind(TBitBtnKind::bkHelp);
        QCOMPARE(Glyph(button, QIcon::Normal), File(":/art/glyph-help.png"));
        // A custom kind brings no glyph, so the one left from bkHelp has to be cleared.
        button->SetKind(TBitBtnKind::bkCustom);
        QVERIFY(qobject_cast<QPushButton*>(vcl::WidgetOf(button))->icon().isNull());
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    app.SetTitle("Dalvo Clock");
    ArtworkTest t;
    return QTest::qExec(&t, argc, argv);
}
#include "ArtworkTest.moc"
