// The rules of a control, read through a peer that writes down what the
// control asks of it: no widget and no application object are made. A
// caption set to the text it holds asks nothing; a control shows on its
// parent only once placed there, at its bounds, as visible as it was set;
// a control that fills its parent asks for that instead of bounds; a control
// that shows its parent's colour takes it when placed, unless given its own.

#include "platform/vcl/components/TControl.h"
#include "platform/vcl/components/ControlPeer.h"

#include <QtTest>

#include <memory>
#include <string>
#include <vector>

using namespace vcl;

namespace {

using Log = std::vector<std::string>;

class RecordingPeer : public ControlPeer {
public:
    explicit RecordingPeer(Log& log) : log_(log) {}
    void SetParent(ControlPeer* parent) override {
        log_.push_back(parent ? "parent" : "no parent");
    }
    void SetBounds(int left, int top, int width, int height) override {
        log_.push_back("bounds " + std::to_string(left) + " " + std::to_string(top) + " " +
                       std::to_string(width) + " " + std::to_string(height));
    }
    void FillParent(ControlPeer&) override { log_.push_back("fill parent"); }
    void SetVisible(bool visible) override { log_.push_back(visible ? "show" : "hide"); }
    void SetEnabled(bool enabled) override { log_.push_back(enabled ? "enable" : "disable"); }
    void SetColor(TColor color) override { log_.push_back("color " + std::to_string(color)); }
    void SetFont(const TFont&) override { log_.push_back("font"); }
    void CaptionChanged(const std::string& caption) override {
        log_.push_back("caption " + caption);
    }
    void SetFocus() override { log_.push_back("focus"); }
    void Repaint() override { log_.push_back("repaint"); }

private:
    Log& log_;
};

class TTestControl : public TControl {
public:
    TTestControl(TComponent* owner, Log& log, bool parentColor = false) : TControl(owner) {
        parentColor_ = parentColor;
        AttachPeer(std::make_unique<RecordingPeer>(log));
    }
};

LayoutValue Ident(const std::string& text) {
    LayoutValue v;
    v.kind = LayoutValue::Kind::Identifier;
    v.text = text;
    return v;
}

QStringList Lines(const Log& log) {
    QStringList lines;
    for (const std::string& l : log)
        lines << QString::fromStdString(l);
    return lines;
}

} // namespace

class TControlTest : public QObject {
    Q_OBJECT
private slots:
    void a_caption_set_to_the_text_it_holds_asks_nothing() {
        Log log;
        TTestControl control(nullptr, log);
        log.clear();
        control.SetCaption("&Play");
        control.SetCaption("&Play");
        QCOMPARE(Lines(log), QStringList{"caption &Play"});
        control.SetCaption("");
        QCOMPARE(Lines(log), (QStringList{"caption &Play", "caption "}));
    }

    void a_control_shows_on_its_parent_once_placed_there_data() {
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("placed");
        QTest::newRow("a visible control at its bounds")
            << true << 30 << QStringList{"parent", "bounds 5 6 30 40", "show"};
        QTest::newRow("a hidden control stays hidden")
            << false << 30 << QStringList{"parent", "bounds 5 6 30 40", "hide"};
        QTest::newRow("a negative width is none")
            << true << -3 << QStringList{"parent", "bounds 5 6 0 40", "show"};
    }
    void a_control_shows_on_its_parent_once_placed_there() {
        QFETCH(bool, visible);
        QFETCH(int, width);
        QFETCH(QStringList, placed);
        Log parentLog, log;
        TTestControl parent(nullptr, parentLog);
        TTestControl child(nullptr, log);
        child.SetBounds(5, 6, width, 40);
        // Shown or hidden before it has a parent, it asks nothing of that yet.
        log.clear();
        child.SetVisible(visible);
        QCOMPARE(Lines(log), QStringList());
        child.SetParent(&parent);
        log.erase(std::remove_if(log.begin(), log.end(),
                                 [](const std::string& l) { return l.rfind("color", 0) == 0; }),
                  log.end());
        QCOMPARE(Lines(log), placed);
        QCOMPARE(parent.Controls().size(), size_t(1));
    }

    void a_control_that_fills_its_parent_asks_for_that_instead_of_bounds() {
        Log parentLog, log;
        TTestControl parent(nullptr, parentLog);
        TTestControl child(nullptr, log);
        child.SetProperty("Align", Ident("alClient"), LoadContext{});
        child.SetParent(&parent);
        log.clear();
        child.SetBounds(1, 2, 3, 4);
        QCOMPARE(Lines(log), QStringList());
        child.Loaded();
        QCOMPARE(Lines(log), QStringList{"fill parent"});
    }

    void a_control_shows_its_parents_colour_unless_given_its_own_data() {
        QTest::addColumn<bool>("ownColor");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("the parent's") << false << QStringList{"color 255"};
        // Its own was shown when it was set; the place changes nothing.
        QTest::newRow("its own") << true << QStringList();
    }
    void a_control_shows_its_parents_colour_unless_given_its_own() {
        QFETCH(bool, ownColor);
        QFETCH(QStringList, asked);
        Log parentLog, log;
        TTestControl parent(nullptr, parentLog);
        parent.SetColor(255);
        TTestControl child(nullptr, log, /*parentColor=*/true);
        if (ownColor)
            child.SetColor(65280);
        log.clear();
        child.SetParent(&parent);
        QCOMPARE(Lines(log).filter(QRegularExpression("^color ")), asked);
        QCOMPARE(child.Color(), TColor(ownColor ? 65280 : 255));
    }
};

QTEST_APPLESS_MAIN(TControlTest)
#include "TControlTest.moc"
