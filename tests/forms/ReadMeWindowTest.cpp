// The read-me window: which files it loads and what it shows when they are
// missing or too large, its OK button and keys, its pages, and what it keeps
// between showings.

#include "tests/support/WindowTestSupport.h"

#include "forms/Dcreadme.h"
#include "platform/vcl/qt/WidgetPeer.h"
#include "tests/support/HangGuard.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>

using namespace vcl;
using namespace windowtest;

namespace {

// Null before the first Show, so the tests call Show or ShowActive before they ask for an editor.
QPlainTextEdit* EditOf(TMemo* memo) {
    // The box's editor, made when the window is first shown.
    return vcl::WidgetOf(memo)->findChild<QPlainTextEdit*>();
}

QTabBar* TabsOf(TTabbedNotebook* notebook) {
    return vcl::WidgetOf(notebook)->findChild<QTabBar*>();
}

// The order matches the page indexes of TabbedNotebook1 and the entries of builtIn. There is no
// range check, so page must be 0 to 2, and ReadMe must already have been created.
TMemo* MemoOfPage(int page) {
    TMemo* memos[] = {ReadMe->Intro, ReadMe->Instruct, ReadMe->Contact};
    return memos[page];
}

// A text of exactly `size` bytes in CR LF lines of 64 bytes, which the page
// shows unchanged.
QByteArray TextOfSize(int size) {
    QByteArray text(size, 'a');
    // Puts a CR LF at offsets 62 and 63, then 126 and 127, and so on. The test i + 1 < size keeps
    // the LF inside the array. A size of 32,758 makes 511 whole lines and ends in 54 letters with
    // no line end; a size of 0 skips the loop and gives an empty text.
    for (int i = 62; i + 1 < size; i += 64) {
        text[i] = '\r';
        text[i + 1] = '\n';
    }
    return text;
}

// The last line ends in CR LF too, so an editor that holds the result has one more, empty block
// after it.
QByteArray ManyLines(int count) {
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "Line " + QByteArray::number(i) + "\r\n";
    return text;
}

// Shows the read-me window and puts the focus on `target` once the window is
// active (its first activation puts the focus on OK).
void ShowActive() {
    // Activation comes from the window system after Show returns, so the wait runs the event loop
    // until it has happened. On a timeout the macro returns from this helper alone, which is why
    // some callers ask currentTestFailed() before they go on.
    ReadMe->Show();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), vcl::WidgetOf(ReadMe),
                              testsupport::kHangGuardMs);
}

// The target is worked out before this function shows anything. A test that passes an editor must
// therefore have shown the window already, or it would pass null.
void ShowAndFocus(QWidget* target) {
    ShowActive();
    // Must follow the activation: focus set earlier would be lost when the first activation moves
    // it to OK, and an inactive window gives no application focus to compare with.
    target->setFocus();
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), target, testsupport::kHangGuardMs);
}

// Press and release are delivered directly, so the button's click has been handled when this
// returns and the caller can check its effect at once.
void Click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton);
}

// The point is in the tab bar's own coordinates. Without it the click would land in the middle of
// the whole bar, whichever tab happens to be there.
void ClickTab(int index) {
    QTabBar* tabs = TabsOf(ReadMe->TabbedNotebook1);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}

} // namespace

// Runs the read-me window against files that each test writes itself. The window loads its files
// while it is created, so a test sets up its CurrentFolder and files first, then calls
// CreateReadMe, then shows the window and looks at the forms' state and the Qt widgets behind
// them. Message boxes go to recorder instead of waiting for a user. The built-in page texts are
// captured once, before the first test, and serve as the expected value wherever a file is not
// loaded.
class ReadMeWindowTest : public QObject {
    Q_OBJECT

    BoxRecorder recorder;
    // Indexed by page like MemoOfPage. Filled in initTestCase and only read after that.
    std::string builtIn[3];

    // The recorder goes in before the form is made, because the boxes about missing or too large
    // files come up during creation. A failed QVERIFY here returns from this helper, not from the
    // test that called it.
    void CreateReadMe() {
        recorder.Install();
        Application->CreateForm(ReadMe);
        QVERIFY(ReadMe != nullptr);
    }

    // For tests that are not about loading: with the three files present no box appears, and the
    // Intro page holds the known text "Intro.Txt text" that the key and selection tests compare
    // with.
    void WriteAllThree(const CurrentFolder& folder) {
        for (const char* name : {"Intro.Txt", "Instruct.Txt", "Contact.Txt"})
            folder.Write(name, QByteArray(name) + " text\r\n");
    }

private slots:
    // QtTest runs this once, before the first init(), and skips the test functions if it fails. So
    // a program built without its layouts gives one clear message instead of a failure in each
    // test.
    void initTestCase() {
        QVERIFY2(QFile::exists(":/layouts/Dcreadme.layout"), "the layouts are not linked in");
        InstallCallerLayout();
        // The built-in texts: what the pages hold when no file is there.
        CurrentFolder empty;
        // With no file in the folder, loading stops at Intro.Txt and the three pages keep the
        // texts they were built with.
        CreateReadMe();
        for (int i = 0; i < 3; ++i)
            builtIn[i] = MemoOfPage(i)->Text();
        // The texts have been copied into builtIn by now, so they outlast the window.
        Application->DestroyForms();
    }

    void init() { Application->ResetForTesting(); }
    // Runs after each test and each data row, also after a failed one. Clearing the pointers keeps
    // a destroyed form from being taken for a new one, and lets the null check in CreateReadMe
    // tell whether the form was really made.
    void cleanup() {
        Application->DestroyForms();
        ReadMe = nullptr;
        Caller = nullptr;
    }

    void built_in_texts() {
        QCOMPARE(builtIn[1], std::string("Instructions"));
        // The welcome note points to the Instructions page; the contact note
        // tells how to reach the author.
        QVERIFY(builtIn[0].find("Welcome") != std::string::npos);
        QVERIFY(builtIn[0].find("Instructions page") != std::string::npos);
        QVERIFY(builtIn[2].find("e-mail") != std::string::npos);
        // Shown as lines, not as one line with the breaks in it.
        CurrentFolder empty;
        CreateReadMe();
        ReadMe->Show(); // the box holds its text once the window is shown
        QVERIFY(EditOf(ReadMe->Intro)->blockCount() > 1);
        // The editor reports its breaks as LF, so a CR in its text would be a stray character left
        // over from the CR LF pairs.
        QVERIFY(!EditOf(ReadMe->Intro)->toPlainText().contains('\r'));
    }

    // Each file is "Name" (a short text), "Name:N" (N bytes), or "Name:dir"
    // (a folder of that name). Each page expects "builtin" or the name of the
    // file whose text it shows.
    void files_loaded_at_creation_data() {
        // The boxes column lists the expected box texts in the order they appear; the pages column
        // has one entry per page, in page order.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QStringList>("pages");
        const QStringList builtins{"builtin", "builtin", "builtin"};
        const QStringList all{"Intro.Txt", "Instruct.Txt", "Contact.Txt"};

        QTest::newRow("no files: one box for the first, all built-in")
            << QStringList{} << QStringList{"Cannot open file Intro.Txt."} << builtins;
        QTest::newRow("all three files") << all << QStringList{} << all;
        // Files load in the order Intro, Instruct, Contact, and the first failure ends the
        // loading. Pages loaded before it keep their file's text; pages after it stay built-in,
        // whether or not their file exists.
        QTest::newRow("Instruct missing: Contact keeps its built-in text although it exists")
            << QStringList{"Intro.Txt", "Contact.Txt"}
            << QStringList{"Cannot open file Instruct.Txt."}
            << QStringList{"Intro.Txt", "builtin", "builtin"};
        QTest::newRow("Contact missing") << QStringList{"Intro.Txt", "Instruct.Txt"}
                                         << QStringList{"Cannot open file Contact.Txt."}
                                         << QStringList{"Intro.Txt", "Instruct.Txt", "builtin"};
        QTest::newRow("Intro missing: the later files are not loaded")
            << QStringList{"Instruct.Txt", "Contact.Txt"}
            << QStringList{"Cannot open file Intro.Txt."} << builtins;
        // The pages column repeats the spelling used for the file, because the test looks up the
        // expected text under the name it wrote.
        QTest::newRow("names in other letter cases are found")
            << QStringList{"intro.txt", "INSTRUCT.TXT", "contact.tXT"} << QStringList{}
            << QStringList{"intro.txt", "INSTRUCT.TXT", "contact.tXT"};
        QTest::newRow("files in a subfolder are not found")
            << QStringList{"sub/Intro.Txt", "sub/Instruct.Txt", "sub/Contact.Txt"}
            << QStringList{"Cannot open file Intro.Txt."} << builtins;
        QTest::newRow("a folder named Intro.Txt cannot be opened")
            << QStringList{"Intro.Txt:dir", "Instruct.Txt", "Contact.Txt"}
            << QStringList{"Cannot open file Intro.Txt."} << builtins;
        // This row and the next one pin the size limit to the byte: 32,758 is accepted and 32,759
        // refused. The refusal is tried on the second page, to show that it stops the loading just
        // as a missing file does.
        QTest::newRow("32,758 bytes still load")
            << QStringList{"Intro.Txt:32758", "Instruct.Txt", "Contact.Txt"} << QStringList{}
            << all;
        QTest::newRow("32,759 bytes are too large; later pages stay built-in")
            << QStringList{"Intro.Txt", "Instruct.Txt:32759", "Contact.Txt"}
            << QStringList{"Text greater than 32K."}
            << QStringList{"Intro.Txt", "builtin", "builtin"};
        // An empty file counts as loaded: no box appears, the page becomes empty instead of
        // keeping its built-in text, and loading goes on to Contact.Txt.
        QTest::newRow("an empty file empties its page")
            << QStringList{"Intro.Txt", "Instruct.Txt:0", "Contact.Txt"} << QStringList{} << all;
    }
    void files_loaded_at_creation() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, boxes);
        QFETCH(QStringList, pages);
        CurrentFolder folder;
        QMap<QString, QByteArray> contents;
        for (const QString& entry : files) {
            // "Intro.Txt:32758" splits into the name "Intro.Txt" and the kind "32758"; an entry
            // without a colon gives an empty kind.
            const QString name = entry.section(':', 0, 0);
            const QString kind = entry.section(':', 1);
            if (kind == "dir") {
                QVERIFY(QDir().mkpath(folder.Path(name)));
                continue;
            }
            // The kind "0" is not empty, so it goes to TextOfSize and makes a file of no bytes
            // rather than the default text. The default text starts with the file's name, so a
            // page that shows the wrong file fails the comparison, and its tab character checks
            // that tabs come through unchanged.
            const QByteArray text = kind.isEmpty()
                                        ? name.toUtf8() + ", the first line\r\n\tand a second\r\n"
                                        : TextOfSize(kind.toInt());
            folder.Write(name, text);
            contents[name] = text;
        }
        CreateReadMe();

        QStringList shownBoxes;
        for (const auto& [caption, text] : recorder.boxes) {
            QCOMPARE(caption, std::string("Dalvo Clock"));
            shownBoxes << QString::fromStdString(text);
        }
        // Compares the whole list, so an extra box, a missing box or a different order fails as
        // well as a wrong text.
        QCOMPARE(shownBoxes, boxes);
        for (int i = 0; i < 3; ++i) {
            const std::string expected =
                pages[i] == "builtin" ? builtIn[i] : contents[pages[i]].toStdString();
            QCOMPARE(MemoOfPage(i)->Text(), expected);
        }
        // The window was made all the same and works.
        QCOMPARE(ReadMe->TabbedNotebook1->PageIndex(), 0);
        // A failed load must end in a box only, and leave a window that can still be shown.
        ReadMe->Show();
        QVERIFY(ReadMe->Visible());
    }

    void the_page_shows_the_converted_text_as_lines() {
        // The explicit length of 39 below is needed because the text contains a NUL: without it
        // the QByteArray would end after 33 bytes, at "joined", and the NUL would never reach the
        // file.
        CurrentFolder folder;
        // Windows-1252 bytes, every kind of line end, a joined line and a NUL.
        folder.Write("Intro.Txt",
                     QByteArray("first\nsecond\rthird\r\ncaf\xE9 \xEC\njoined\0hidden", 39));
        // These bytes are valid UTF-8 and must be kept as such, while the lone E9 in Intro.Txt is
        // not and is read as Windows-1252.
        folder.Write("Instruct.Txt", "Gr\xC3\xBC\xC3\x9F Gott\r\n");
        folder.Write("Contact.Txt", "Contact\r\n");
        CreateReadMe();
        ReadMe->Show();
        QVERIFY(recorder.boxes.empty());
        // The lone LF, the lone CR and the CR LF each become CR LF. E9 becomes the two UTF-8 bytes
        // C3 A9. EC together with the LF after it disappears, which joins "joined" to the line
        // before, and the text ends at the NUL.
        QCOMPARE(ReadMe->Intro->Text(),
                 std::string("first\r\nsecond\r\nthird\r\ncaf\xC3\xA9 joined"));
        QCOMPARE(EditOf(ReadMe->Intro)->toPlainText(),
                 QString::fromUtf8("first\nsecond\nthird\ncafé joined"));
        // Four blocks and not five: the NUL cuts the text off before any closing line end.
        // Instruct.Txt does end in CR LF, hence the trailing line break in the check that follows.
        QCOMPARE(EditOf(ReadMe->Intro)->blockCount(), 4);
        QCOMPARE(EditOf(ReadMe->Instruct)->toPlainText(), QString::fromUtf8("Grüß Gott\n"));

        // The files are read once, at creation: a later change is not seen.
        folder.Write("Intro.Txt", "changed\r\n");
        ReadMe->Show();
        QCOMPARE(ReadMe->Intro->Text(),
                 std::string("first\r\nsecond\r\nthird\r\ncaf\xC3\xA9 joined"));
    }

    void long_lines_wrap_without_horizontal_scrolling() {
        CurrentFolder folder;
        QByteArray line;
        for (int i = 0; i < 200; ++i)
            line += "word" + QByteArray::number(i) + ' ';
        WriteAllThree(folder);
        // Replaces the Intro.Txt just written, and must do so before the window is created. The
        // words can wrap at their spaces; the 3,000 letters have none, so they fit the width only
        // if the editor also breaks inside a word.
        folder.Write("Intro.Txt", line + "\r\n" + QByteArray(3000, 'x') + "\r\n");
        CreateReadMe();
        ReadMe->Show();
        QPlainTextEdit* edit = EditOf(ReadMe->Intro);
        QTRY_VERIFY_WITH_TIMEOUT(edit->verticalScrollBar()->maximum() > 0,
                                 testsupport::kHangGuardMs);
        // Wrapping must not add blocks: the two lines and the empty one after the last CR LF make
        // three, however many rows they take on the screen.
        QCOMPARE(edit->blockCount(), 3);
        QCOMPARE(edit->horizontalScrollBar()->maximum(), 0);
        QVERIFY(!edit->horizontalScrollBar()->isVisible());
        QVERIFY(edit->verticalScrollBar()->isVisible());
    }

    void ok_and_close_data() {
        QTest::addColumn<bool>("modal");
        QTest::addColumn<bool>("byOk");
        QTest::addColumn<int>("result");
        QTest::newRow("OK, shown modelessly") << false << true << int(mrOk);
        QTest::newRow("OK, shown modally") << true << true << int(mrOk);
        QTest::newRow("window closed, shown modelessly") << false << false << int(mrNone);
        QTest::newRow("window closed, shown modally") << true << false << int(mrCancel);
    }
    void ok_and_close() {
        QFETCH(bool, modal);
        QFETCH(bool, byOk);
        QFETCH(int, result);
        CurrentFolder folder;
        WriteAllThree(folder);
        Application->CreateForm(Caller);
        CreateReadMe();
        Caller->Show();
        // Shared by both ways of showing: in the modal case it has to run inside the modal loop,
        // in the other straight after Show.
        const auto close = [&] {
            if (byOk)
                Click(vcl::WidgetOf(ReadMe->BitBtn1));
            else
                vcl::WidgetOf(ReadMe)->close(); // as the system menu's Close does
        };
        if (modal) {
            // The state is noted in variables and checked after the loop has ended. A QVERIFY that
            // failed inside the callback would return from it before close(), and the modal loop
            // would go on.
            bool callerRefused = false, selfUsable = false;
            const int got = ShowModalAndRun(ReadMe, [&] {
                callerRefused = !Caller->Enabled();
                selfUsable = ReadMe->Visible() && ReadMe->Enabled() && ReadMe->Modal();
                close();
            });
            QCOMPARE(got, result);
            QVERIFY(callerRefused);
            QVERIFY(selfUsable);
            QVERIFY(!ReadMe->Modal());
        } else {
            ReadMe->Show();
            close();
            if (byOk)
                QCOMPARE(ReadMe->ModalResult(), result);
        }
        QVERIFY(!ReadMe->Visible());
        // Closing the modal window must give the caller back its input, which callerRefused showed
        // to be taken away.
        QVERIFY(Caller->Enabled() && Caller->Visible());
        QVERIFY(recorder.boxes.empty());
    }

    void keys_data() {
        QTest::addColumn<bool>("inTextBox");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("pressesOk");
        QTest::addColumn<bool>("alt");
        QTest::newRow("Enter in a text box stays there")
            << true << int(Qt::Key_Return) << false << false;
        QTest::newRow("keypad Enter in a text box stays there")
            << true << int(Qt::Key_Enter) << false << false;
        QTest::newRow("O in a text box presses nothing")
            << true << int(Qt::Key_O) << false << false;
        QTest::newRow("Esc in a text box does nothing")
            << true << int(Qt::Key_Escape) << false << false;
        QTest::newRow("Delete in a text box deletes nothing")
            << true << int(Qt::Key_Delete) << false << false;
        QTest::newRow("Alt+O in a text box presses OK") << true << int(Qt::Key_O) << true << true;
        QTest::newRow("Enter on the tab row presses OK")
            << false << int(Qt::Key_Return) << true << false;
        QTest::newRow("O on the tab row presses OK") << false << int(Qt::Key_O) << true << false;
        QTest::newRow("Esc on the tab row does nothing")
            << false << int(Qt::Key_Escape) << false << false;
    }
    void keys() {
        QFETCH(bool, inTextBox);
        QFETCH(int, key);
        QFETCH(bool, pressesOk);
        QFETCH(bool, alt);
        CurrentFolder folder;
        WriteAllThree(folder);
        CreateReadMe();
        // Creates the editor, so that EditOf below does not return null. ShowAndFocus then moves
        // the focus from OK to the target.
        ShowActive();
        // The cast gives both branches a common type; pointers to two unrelated widget classes do
        // not convert to each other.
        QWidget* target = inTextBox ? static_cast<QWidget*>(EditOf(ReadMe->Intro))
                                    : TabsOf(ReadMe->TabbedNotebook1);
        ShowAndFocus(target);
        if (QTest::currentTestFailed())
            return;
        const std::string before = ReadMe->Intro->Text();
        QTest::keyClick(target, Qt::Key(key), alt ? Qt::AltModifier : Qt::NoModifier);
        // A mnemonic clicks its button a moment later, as a visible press.
        if (alt)
            QTRY_VERIFY_WITH_TIMEOUT(!ReadMe->Visible(), testsupport::kHangGuardMs);
        // Plain keys act within keyClick, so no wait is needed for them. A row that presses
        // nothing must leave the window open with mrNone.
        QCOMPARE(ReadMe->Visible(), !pressesOk);
        QCOMPARE(ReadMe->ModalResult(), pressesOk ? mrOk : mrNone);
        QCOMPARE(ReadMe->Intro->Text(), before);
        QCOMPARE(EditOf(ReadMe->Intro)->toPlainText(), QString("Intro.Txt text\n"));
    }

    void text_can_be_selected() {
        CurrentFolder folder;
        WriteAllThree(folder);
        CreateReadMe();
        ShowActive();
        QPlainTextEdit* edit = EditOf(ReadMe->Intro);
        ShowAndFocus(edit);
        if (QTest::currentTestFailed())
            return;
        QTest::keyClick(edit, Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(edit->textCursor().selectedText(), QString("I"));
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        // selectedText() gives a line break as U+2029, not as LF. The one at the end shows that
        // the selection takes in the closing line break too.
        QCOMPARE(edit->textCursor().selectedText(), QString("Intro.Txt text\u2029"));
    }

    void first_activation_focuses_ok() {
        CurrentFolder folder;
        WriteAllThree(folder);
        CreateReadMe();
        ReadMe->Show();
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), vcl::WidgetOf(ReadMe->BitBtn1),
                                  testsupport::kHangGuardMs);
    }

    void tab_key_order_follows_the_page_shown() {
        CurrentFolder folder;
        WriteAllThree(folder);
        CreateReadMe();
        ShowAndFocus(vcl::WidgetOf(ReadMe->BitBtn1));
        ClickTab(1);
        // Clicking the tab moved the focus away from OK, so it is put back to give the round a
        // known start.
        ShowAndFocus(vcl::WidgetOf(ReadMe->BitBtn1));
        // OK, then the tab row, then the text box of the page shown, then OK.
        QWidget* expected[] = {TabsOf(ReadMe->TabbedNotebook1), EditOf(ReadMe->Instruct),
                               vcl::WidgetOf(ReadMe->BitBtn1)};
        // Each key goes to the widget that has the focus at that moment, so every step starts
        // where the last one ended. Coming back to OK after three steps proves that the editors of
        // the two hidden pages are not stops.
        for (QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void arrow_keys_on_the_tab_row_wrap_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("Left from the first page to the last") << 0 << int(Qt::Key_Left) << 2;
        QTest::newRow("Up from the first page to the last") << 0 << int(Qt::Key_Up) << 2;
        QTest::newRow("Right from the last page to the first") << 2 << int(Qt::Key_Right) << 0;
        QTest::newRow("Down from the last page to the first") << 2 << int(Qt::Key_Down) << 0;
        QTest::newRow("Right to the next page") << 0 << int(Qt::Key_Right) << 1;
        QTest::newRow("Up to the previous page") << 2 << int(Qt::Key_Up) << 1;
    }
    void arrow_keys_on_the_tab_row_wrap() {
        QFETCH(int, from);
        QFETCH(int, key);
        QFETCH(int, to);
        CurrentFolder folder;
        WriteAllThree(folder);
        CreateReadMe();
        ShowActive();
        // Clicked even when from is 0 and the page is already shown, since the click also gives
        // the tab row the focus that the arrow key needs.
        ClickTab(from);
        QCOMPARE(ReadMe->TabbedNotebook1->PageIndex(), from);
        QTabBar* tabs = TabsOf(ReadMe->TabbedNotebook1);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), static_cast<QWidget*>(tabs),
                                  testsupport::kHangGuardMs);
        QTest::keyClick(tabs, Qt::Key(key));
        QCOMPARE(ReadMe->TabbedNotebook1->PageIndex(), to);
        QTRY_VERIFY_WITH_TIMEOUT(vcl::WidgetOf(MemoOfPage(to))->isVisible(),
                                 testsupport::kHangGuardMs);
        QVERIFY(!vcl::WidgetOf(MemoOfPage(from))->isVisible());
    }

    void tabs_in_one_row_with_their_captions() {
        CurrentFolder folder;
        WriteAllThree(folder);
        CreateReadMe();
        ReadMe->Show();
        TTabbedNotebook* notebook = ReadMe->TabbedNotebook1;
        QCOMPARE(notebook->PageCount(), 3);
        QTabBar* tabs = TabsOf(notebook);
        const char* captions[] = {"Introduction", "Instructions", "How To Contact Me"};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(notebook->Page(i)->Caption(), std::string(captions[i]));
            QCOMPARE(tabs->tabText(i), QString(captions[i]));
            // Equal tops mean that the tabs share one row.
            QCOMPARE(tabs->tabRect(i).top(), tabs->tabRect(0).top());
            // All three tabs lie within the row; none is scrolled away.
            QVERIFY(tabs->rect().contains(tabs->tabRect(i)));
        }
        ClickTab(2);
        QCOMPARE(notebook->PageIndex(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(vcl::WidgetOf(ReadMe->Contact)->isVisible(),
                                 testsupport::kHangGuardMs);
    }

    void page_scroll_and_place_kept_between_showings() {
        CurrentFolder folder;
        folder.Write("Intro.Txt", ManyLines(300));
        folder.Write("Instruct.Txt", ManyLines(200));
        folder.Write("Contact.Txt", "Contact\r\n");
        Application->CreateForm(Caller);
        CreateReadMe();
        ReadMe->Show();
        // First shown at the top-left corner of the screen.
        QCOMPARE(ReadMe->Left(), 0);
        QCOMPARE(ReadMe->Top(), 0);
        QCOMPARE(vcl::WidgetOf(ReadMe)->pos(), QPoint(0, 0));

        // The two pointers are used again after the window has been closed and reopened, so the
        // test relies on the editors living on between showings.
        QScrollBar* introBar = EditOf(ReadMe->Intro)->verticalScrollBar();
        QScrollBar* instructBar = EditOf(ReadMe->Instruct)->verticalScrollBar();
        // A scroll bar cuts setValue off at its maximum, and the range is not known until the text
        // is laid out. Setting 100 too early would store a smaller value.
        QTRY_VERIFY_WITH_TIMEOUT(introBar->maximum() > 100, testsupport::kHangGuardMs);
        introBar->setValue(100);
        ClickTab(1);
        QTRY_VERIFY_WITH_TIMEOUT(instructBar->maximum() > 50, testsupport::kHangGuardMs);
        instructBar->setValue(50);
        ClickTab(0);
        QCOMPARE(introBar->value(), 100);
        ClickTab(1);
        QCOMPARE(instructBar->value(), 50);

        // The user moves the window, then closes it with OK.
        vcl::WidgetOf(ReadMe)->move(40, 50);
        // Left() follows the widget's move, perhaps a moment later, so the test waits for it
        // before closing the window.
        QTRY_COMPARE_WITH_TIMEOUT(ReadMe->Left(), 40, testsupport::kHangGuardMs);
        Click(vcl::WidgetOf(ReadMe->BitBtn1));
        QVERIFY(!ReadMe->Visible());

        Caller->Show();
        // Starts at -1, which none of the three can validly be, so a callback that did not run
        // fails the checks below.
        int page = -1, introAt = -1, instructAt = -1;
        QPoint place;
        // The first showing was modeless and this one is modal, so page, scroll positions and
        // place must carry over from one kind to the other.
        const int result = ShowModalAndRun(ReadMe, [&] {
            page = ReadMe->TabbedNotebook1->PageIndex();
            introAt = introBar->value();
            instructAt = instructBar->value();
            place = vcl::WidgetOf(ReadMe)->pos();
            Click(vcl::WidgetOf(ReadMe->BitBtn1));
        });
        QCOMPARE(result, int(mrOk));
        QCOMPARE(page, 1);
        QCOMPARE(introAt, 100);
        QCOMPARE(instructAt, 50);
        QCOMPARE(place, QPoint(40, 50));
        QCOMPARE(ReadMe->Left(), 40);
        QCOMPARE(ReadMe->Top(), 50);
    }

    void help_while_open_modelessly() {
        CurrentFolder folder;
        WriteAllThree(folder);
        Application->CreateForm(Caller);
        CreateReadMe();
        Caller->Show();
        ReadMe->Show();
        // What the chooser's Help button does, inside the guard of its click.
        Application->Guard([] { ReadMe->ShowModal(); });
        // ShowModal refuses a visible window by throwing; the guard turns the exception into one
        // box, and control comes back here.
        QCOMPARE(recorder.boxes.size(), size_t(1));
        QCOMPARE(recorder.boxes[0], Box("Dalvo Clock", "Cannot make a visible window modal."));
        // The refusal must come before any state changes: the window stays open, usable and
        // modeless, and the caller is not left disabled.
        QVERIFY(ReadMe->Visible() && ReadMe->Enabled() && !ReadMe->Modal());
        QVERIFY(Caller->Enabled());
    }
};

WINDOW_TEST_MAIN(ReadMeWindowTest)
#include "ReadMeWindowTest.moc"
