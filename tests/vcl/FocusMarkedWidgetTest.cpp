// The focus mark of the painted widgets the keyboard works (the speed button,
// the media strip): shown on a focus by Tab or Backtab and once a key it takes
// is pressed, never on a focus by a click, and cleared when the focus leaves.

#include "platform/vcl/qt/FocusMarkedWidget.h"

#include <QLineEdit>
#include <QWidget>
#include <QtTest>

#include <memory>

using vcl::FocusMarkedWidget;

class FocusMarkedWidgetTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<QWidget> window;
    QLineEdit* other = nullptr;
    FocusMarkedWidget* box = nullptr;
    QList<int> offered;

private slots:
    void init() {
        window = std::make_unique<QWidget>();
        other = new QLineEdit(window.get());
        box = new FocusMarkedWidget(window.get());
        box->setGeometry(0, 40, 30, 30);
        offered.clear();
        // Takes Space only.
        box->key = [this](int key) {
            offered.append(key);
            return key == Qt::Key_Space;
        };
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        other->setFocus(Qt::OtherFocusReason);
        QVERIFY(other->hasFocus());
    }
    void cleanup() { window.reset(); }

    void a_click_never_gives_the_focus_but_tab_does() {
        QCOMPARE(box->focusPolicy(), Qt::TabFocus);
    }

    void the_mark_shows_for_the_way_the_focus_came_data() {
        QTest::addColumn<int>("reason");
        QTest::addColumn<bool>("shown");
        QTest::newRow("by Tab") << int(Qt::TabFocusReason) << true;
        QTest::newRow("by Backtab") << int(Qt::BacktabFocusReason) << true;
        QTest::newRow("by a click") << int(Qt::MouseFocusReason) << false;
        QTest::newRow("by its window coming to the front")
            << int(Qt::ActiveWindowFocusReason) << false;
        QTest::newRow("by the program") << int(Qt::OtherFocusReason) << false;
    }
    void the_mark_shows_for_the_way_the_focus_came() {
        QFETCH(int, reason);
        QFETCH(bool, shown);
        box->setFocus(Qt::FocusReason(reason));
        QVERIFY(box->hasFocus());
        QCOMPARE(box->FocusMarkShown(), shown);
        // Leaving clears it, and a later focus by a click does not bring it back.
        other->setFocus(Qt::TabFocusReason);
        QVERIFY(!box->FocusMarkShown());
        box->setFocus(Qt::MouseFocusReason);
        QVERIFY(!box->FocusMarkShown());
    }

    void a_key_shows_the_mark_when_taken_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("isOffered");
        QTest::addColumn<bool>("shown");
        QTest::newRow("a key it takes")
            << int(Qt::Key_Space) << int(Qt::NoModifier) << true << true;
        QTest::newRow("a key from the keypad it takes")
            << int(Qt::Key_Space) << int(Qt::KeypadModifier) << true << true;
        QTest::newRow("a key it leaves") << int(Qt::Key_A) << int(Qt::NoModifier) << true << false;
        QTest::newRow("a key it takes, with Ctrl held")
            << int(Qt::Key_Space) << int(Qt::ControlModifier) << false << false;
    }
    void a_key_shows_the_mark_when_taken() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, isOffered);
        QFETCH(bool, shown);
        box->setFocus(Qt::MouseFocusReason);
        QVERIFY(!box->FocusMarkShown());
        QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(offered.contains(key), isOffered);
        QCOMPARE(box->FocusMarkShown(), shown);
        other->setFocus(Qt::OtherFocusReason);
        QVERIFY(!box->FocusMarkShown());
    }

    // A key whose work takes the focus away (it opens a box) leaves the mark
    // to the focus that comes back.
    void a_key_that_takes_the_focus_away_leaves_no_mark_behind() {
        box->key = [this](int) {
            other->setFocus(Qt::OtherFocusReason);
            box->setFocus(Qt::ActiveWindowFocusReason);
            return true;
        };
        box->setFocus(Qt::TabFocusReason);
        QVERIFY(box->FocusMarkShown());
        QTest::keyClick(box, Qt::Key_Space);
        QVERIFY(box->hasFocus());
        QVERIFY(!box->FocusMarkShown());
    }
};

QTEST_MAIN(FocusMarkedWidgetTest)
#include "FocusMarkedWidgetTest.moc"
