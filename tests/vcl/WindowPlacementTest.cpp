// The placement rules replayed against the orders in which a window manager
// answers: each row is the program's steps and the window manager's events
// in one order, and what the program must decide at each.
//
// The steps: `W x,y` the program wants the frame at x,y; `M` the window is
// about to be mapped; `H` it is hidden; `R0`/`R1` the window manager
// reparents it to the root window / into a frame; `E` it sets the frame's
// extents, which `X l,r,t,b` gives (they stay until the next `X`); `N` the
// window is mapped; `C x,y` a configure, after which the client is at x,y on
// the screen; `P x,y` the program places the shown window while its client
// is at x,y. Each `C` and `P` adds one decision: `-` nothing, `ask x,y` a
// request that puts the client at x,y, `user x,y` the user moved the frame
// to x,y.

#include "platform/vcl/qt/WindowPlacement.h"

#include <QStringList>
#include <QTest>

using vcl::FrameExtents;
using vcl::ScreenPoint;
using vcl::WindowManagerTraits;
using vcl::WindowPlacement;

namespace {

ScreenPoint PointOf(const QString& s) {
    const QStringList xy = s.split(',');
    return {xy.value(0).toInt(), xy.value(1).toInt()};
}

QString Said(WindowPlacement::Decision d) {
    switch (d.kind) {
    case WindowPlacement::Decision::Nothing:
        return "-";
    case WindowPlacement::Decision::Request:
        return QString("ask %1,%2").arg(d.at.x).arg(d.at.y);
    case WindowPlacement::Decision::UserMoved:
        return QString("user %1,%2").arg(d.at.x).arg(d.at.y);
    }
    return "?";
}

// Runs the steps; returns the decisions, blank-separated.
QString Replay(WindowPlacement& p, const QString& steps) {
    QStringList said;
    FrameExtents extents;
    const QStringList words = steps.split(' ', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& w = words[i];
        if (w == "W") {
            p.Want(PointOf(words.value(++i)));
        } else if (w == "M") {
            p.Mapping();
        } else if (w == "H") {
            p.Hidden();
        } else if (w == "R0" || w == "R1") {
            p.Reparented(w == "R1");
        } else if (w == "E") {
            p.ExtentsChanged();
        } else if (w == "X") {
            const QStringList e = words.value(++i).split(',');
            extents = {e.value(0).toInt(), e.value(1).toInt(), e.value(2).toInt(),
                       e.value(3).toInt()};
        } else if (w == "N") {
            p.Mapped();
        } else if (w == "C") {
            said << Said(p.Update(PointOf(words.value(++i)), extents));
        } else if (w == "P") {
            said << Said(p.Place(PointOf(words.value(++i)), extents));
        } else {
            said << "bad step " + w;
        }
    }
    return said.join(' ');
}

} // namespace

class WindowPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void answers_in_each_order_data() {
        QTest::addColumn<bool>("wmPresent");
        QTest::addColumn<bool>("wmReportsExtents");
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("decisions");
        QTest::addColumn<bool>("settled");
        QTest::addColumn<QString>("wanted");

        // The order that lost the place: the title bar comes back, and the
        // window manager unframes the frameless window, frames it anew, and
        // maps it before the program has taken in any of it. The program
        // asks nothing until the frame is there, and then finds the frame
        // where it was mapped: at its place.
        QTest::newRow("title bar back, framed before the program looks")
            << true << true
            << "W 200,99 X 0,0,0,0 M R0 C 200,99 R1 X 1,1,22,1 E N C 201,121 C 201,121"
            << "- - -" << true << "200,99";
        // The same with the window manager's configures on the way: the
        // client inside the new frame (1,22 in its parent), at the old place.
        QTest::newRow("title bar back, configures on the way")
            << true << true
            << "W 200,99 X 0,0,0,0 M C 200,99 R0 C 200,99 R1 C 0,0 X 1,1,22,1 E C 201,121 N "
               "C 201,121"
            << "- - - - -" << true << "200,99";
        // The frame's extents the window manager set as it let go of the
        // old frame are not the new frame's: the window is framed only once
        // it has set them again.
        QTest::newRow("the old frame's extents come before it is unframed")
            << true << true << "W 224,101 M X 0,0,0,0 E R0 R1 N C 224,101 X 1,1,22,1 E C 225,123"
            << "- -" << true << "224,101";
        // The title bar goes: the frame is at the place, the client with it.
        QTest::newRow("title bar gone") << true << true
                                        << "W 224,101 X 1,1,22,1 M R0 C 224,101 R1 X 0,0,0,0 E "
                                           "N C 224,101"
                                        << "- -" << true << "224,101";
        // A window manager that puts the client, not the frame, at the
        // place: the program asks once for the client's place in the frame,
        // takes the window manager's earlier configure for what it is, and
        // is settled when the frame arrives.
        QTest::newRow("mapped by the client's place, then asked for the frame's")
            << true << true << "W 200,99 M R1 X 1,1,22,1 E N C 200,99 C 200,99 C 201,121"
            << "ask 201,121 - -" << true << "200,99";
        // While the program's request waits, a move elsewhere is an answer
        // on the way; once settled, a move is the user's and the new place.
        QTest::newRow("placed while shown, then moved by the user")
            << true << true
            << "W 10,10 M R1 X 1,1,22,1 E N C 11,32 W 50,60 P 11,32 C 30,40 C 51,82 C 301,322"
            << "- ask 51,82 - - user 300,300" << true << "300,300";
        // A place the program asks for where the window already is needs no
        // request and leaves nothing to wait for.
        QTest::newRow("placed where it is") << true << true
                                            << "W 10,10 M R1 X 1,1,22,1 E N C 11,32 P 11,32 "
                                               "C 41,62"
                                            << "- - user 40,40" << true << "40,40";
        // Hidden before it was framed, the window decides nothing.
        QTest::newRow("hidden while framed") << true << true << "W 5,5 M R1 H X 1,1,22,1 E N C 0,0"
                                             << "-" << false << "5,5";
        // Without a window manager the window is framed once it is mapped.
        QTest::newRow("no window manager") << false << false << "W 7,9 M C 7,9 N C 7,9 C 70,90"
                                           << "- - user 70,90" << true << "70,90";
        // A window manager that reports no extents frames it by reparenting.
        QTest::newRow("no frame extents reported") << true << false << "W 7,9 M N C 7,9 R1 C 7,9"
                                                   << "- -" << true << "7,9";
    }
    void answers_in_each_order() {
        QFETCH(bool, wmPresent);
        QFETCH(bool, wmReportsExtents);
        QFETCH(QString, steps);
        QFETCH(QString, decisions);
        QFETCH(bool, settled);
        QFETCH(QString, wanted);
        WindowPlacement p(WindowManagerTraits{wmPresent, wmReportsExtents});
        QCOMPARE(Replay(p, steps), decisions);
        QCOMPARE(p.Settled(), settled);
        QCOMPARE(QString("%1,%2").arg(p.Wanted().x).arg(p.Wanted().y), wanted);
    }

    // While the window is framed its geometry is left alone: Place asks for
    // nothing, and the framing's end does.
    void nothing_is_asked_while_the_window_is_framed() {
        WindowPlacement p;
        QCOMPARE(Replay(p, "W 100,100 M R1 X 1,1,22,1 E W 120,130 P 100,100"), QString("-"));
        QVERIFY(p.Framing());
        QCOMPARE(Replay(p, "X 1,1,22,1 N C 101,122"), QString("ask 121,152"));
        QVERIFY(!p.Framing());
        QVERIFY(!p.Settled());
    }
};

QTEST_APPLESS_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
