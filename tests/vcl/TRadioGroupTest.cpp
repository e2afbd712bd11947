// The radio group: a captioned frame drawn behind the window's own radio
// buttons. It takes no focus, not even from a click, its caption is drawn
// into the top edge of the frame, and the buttons over it stay the window's:
// they form one set with the window's other buttons.

#include "tests/support/TestForm.h"

#include "platform/vcl/components/TRadioButton.h"
#include "platform/vcl/components/TRadioGroup.h"
#include "platform/vcl/qt/WidgetPeer.h"

#include <QApplication>
#include <QImage>
#include <QtTest>

using namespace vcl;
using namespace testforms;

namespace {

std::string Layout(const std::string& caption) {
    return "object Main: TMain\n  BorderStyle = bsSingle\n  ClientWidth = 300\n"
           "  ClientHeight = 200\n"
           "  object G: TRadioGroup\n    Left = 8\n    Top = 8\n    Width = 185\n"
           "    Height = 105\n    Caption = '" +
           caption +
           "'\n  end\n"
           "  object R1: TRadioButton\n    Left = 16\n    Top = 32\n    Caption = 'One'\n"
           "    Checked = True\n  end\n"
           "  object R2: TRadioButton\n    Left = 16\n    Top = 56\n    Caption = 'Two'\n  end\n"
           "end\n";
}

template <class T> T* Find(const char* name) {
    return dynamic_cast<T*>(Main->FindComponent(name));
}

QImage Drawn(const std::string& caption) {
    layouts["Main"] = Layout(caption);
    Application->CreateForm(Main);
    Main->Show();
    const QImage image = vcl::WidgetOf(Find<TRadioGroup>("G"))->grab().toImage();
    Application->DestroyForms();
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TRadioGroupTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        Reset();
        Application->ResetForTesting();
        InstallLayoutTable();
    }
    void cleanup() { Application->DestroyForms(); }

    void a_click_on_the_frame_takes_no_focus() {
        layouts["Main"] = Layout("&Design");
        Application->CreateForm(Main);
        Main->Show();
        QVERIFY(QTest::qWaitForWindowExposed(vcl::WidgetOf(Main)));
        QWidget* frame = vcl::WidgetOf(Find<TRadioGroup>("G"));
        QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(100, 90));
        QVERIFY(QApplication::focusWidget() != frame);
        QCOMPARE(frame->focusPolicy(), Qt::NoFocus);
    }

    void its_caption_is_drawn_into_the_top_edge_only() {
        const QImage plain = Drawn("");
        const QImage titled = Drawn("&Design");
        QCOMPARE(titled.size(), plain.size());
        // The caption sits on the top edge, from 8 pixels in; below the edge's
        // band the frame is the same with or without it.
        const int band = 20;
        QVERIFY(titled.copy(0, 0, titled.width(), band) != plain.copy(0, 0, plain.width(), band));
        QCOMPARE(titled.copy(0, band, titled.width(), titled.height() - band),
                 plain.copy(0, band, plain.width(), plain.height() - band));
    }

    void the_buttons_over_it_stay_one_set_with_the_windows() {
        layouts["Main"] = Layout("Design");
        Application->CreateForm(Main);
        Find<TRadioButton>("R2")->SetChecked(true);
        QVERIFY(!Find<TRadioButton>("R1")->Checked());
        QCOMPARE(Find<TRadioButton>("R2")->Parent(), static_cast<TControl*>(Main));
    }
};

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TRadioGroupTest t;
    return QTest::qExec(&t, argc, argv);
}

#include "TRadioGroupTest.moc"
