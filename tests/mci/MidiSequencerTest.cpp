// Our MIDI sequencer into a recording sink: tracks merged in time order, the
// state a play from a point begins with, and the bounds on what one block sends.

#include "platform/mci/MidiSequencer.h"
#include "tests/support/MidiBytes.h"

#include <QTest>

#include <cmath>

using mci::midi_file;
using mci::midi_sequencer;
using Bytes = MidiBytes::Bytes;
using track = MidiBytes::track;

namespace {

// A message as the sink got it: status, data1, data2; a system-exclusive one as F0 and
// its length.
using Message = std::array<int, 3>;
using Messages = QList<Message>;

class Recorder : public mci::midi_sink {
public:
    void channel_message(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) override {
        got.append(Message{status, data1, data2});
    }
    void sys_ex(const std::uint8_t* data, std::size_t size) override {
        got.append(Message{0xF0, int(size), data[0]});
    }
    Messages got;
};

std::shared_ptr<const midi_file> parse(const Bytes& bytes) {
    std::string error;
    auto midi = midi_file::parse(std::span<const std::uint8_t>(bytes.data(), bytes.size()), error);
    if (!midi) {
        qWarning("%s", error.c_str());
        return nullptr;
    }
    return std::make_shared<const midi_file>(std::move(*midi));
}

// Everything a play from the start sends up to micros, each event at its time.
Messages playTo(const std::shared_ptr<const midi_file>& file, double micros) {
    midi_sequencer sequencer(file);
    Recorder sink;
    for (double now = 0; now <= micros;) {
        now = sequencer.dispatch(now, sink, 1000);
    }
    return sink.got;
}

// What a play from tick sends when it begins.
Messages beginAt(const std::shared_ptr<const midi_file>& file, std::uint64_t tick) {
    midi_sequencer sequencer(file);
    Recorder sink;
    const auto start = midi_sequencer::prepare(*file, tick);
    sequencer.begin(*start, sink);
    return sink.got;
}

bool contains(const Messages& messages, const Message& m) {
    return messages.contains(m);
}

} // namespace

Q_DECLARE_METATYPE(Message)

class MidiSequencerTest : public QObject {
    Q_OBJECT

private slots:
    void tracksAreMergedInTimeOrder() {
        track a;
        a.noteOn(0, 60).noteOff(96, 60).end(0);
        track b;
        b.event(48, {0x91, 62, 90}).event(96, {0x81, 62, 0}).end(0);
        const auto file = parse(MidiBytes::file(1, 96, {a, b}));
        QVERIFY(file);
        // 96 ticks a quarter at 120 beats a minute: tick 48 at 250 ms, 96 at 500, 144 at 750.
        QCOMPARE(playTo(file, 249999), (Messages{{0x90, 60, 100}}));
        QCOMPARE(playTo(file, 1e9),
                 (Messages{{0x90, 60, 100}, {0x91, 62, 90}, {0x80, 60, 0}, {0x81, 62, 0}}));
    }

    void everyOneOfManyTracksIsPlayed() {
        std::vector<track> tracks;
        for (int i = 0; i < 300; ++i) {
            track t;
            t.event(std::uint32_t(i), {std::uint8_t(0x90 | (i % 16)), std::uint8_t(i % 128), 1});
            t.end(0);
            tracks.push_back(t);
        }
        const auto file = parse(MidiBytes::file(1, 96, tracks));
        QVERIFY(file);
        const Messages got = playTo(file, 1e9);
        QCOMPARE(got.size(), 300);
        for (int i = 0; i < 300; ++i)
            QCOMPARE(got[i], (Message{0x90 | (i % 16), i % 128, 1}));
    }

    void runningStatusAfterAMetaEventGoesOn() {
        track t;
        t.noteOn(0, 60).event(0, {0xFF, 0x01, 0x01, 'x'}).raw({0x00, 0x40, 0x50}).end(96);
        const auto file = parse(MidiBytes::file(0, 96, {t}));
        QVERIFY(file);
        QCOMPARE(playTo(file, 0), (Messages{{0x90, 60, 100}, {0x90, 0x40, 0x50}}));
    }

    void systemExclusiveIsSentWithoutItsEnd() {
        track t;
        t.event(0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}).end(96);
        const auto file = parse(MidiBytes::file(0, 96, {t}));
        QVERIFY(file);
        QCOMPARE(playTo(file, 0), (Messages{{0xF0, 4, 0x7E}}));
    }

    // A play from a point: the state the events before it made, and the notes that sound
    // there struck again; nothing of what ended before it.
    void aStartPointCarriesTheStateAtItsTick_data() {
        QTest::addColumn<Bytes>("bytes");
        QTest::addColumn<quint32>("tick");
        QTest::addColumn<Messages>("present");
        QTest::addColumn<Messages>("absent");

        {
            track t;
            t.event(0, {0xB0, 0x00, 0x01}).program(0, 5).event(0, {0xB0, 0x00, 0x02});
            t.event(0, {0xB0, 0x07, 0x50})
                .event(0, {0xB0, 0x07, 0x60})
                .event(0, {0xE0, 0x00, 0x50});
            t.noteOn(10, 60).noteOn(10, 64).noteOff(10, 60).noteOn(100, 67).end(100);
            QTest::newRow("program with its bank, last values, held notes")
                << MidiBytes::file(0, 96, {t}) << 100u
                << Messages{{0xB0, 0, 1},    {0xC0, 5, 0}, {0xB0, 7, 0x60},
                            {0xE0, 0, 0x50}, {0xB0, 0, 2}, {0x90, 64, 100}}
                << Messages{{0xB0, 7, 0x50}, {0x90, 60, 100}, {0x90, 67, 100}};
        }
        {
            track t;
            t.event(0, {0xB1, 101, 0}).event(0, {0xB1, 100, 0}).event(0, {0xB1, 6, 12});
            t.event(0, {0xB1, 101, 127}).event(0, {0xB1, 100, 127}).end(200);
            QTest::newRow("a registered parameter: the pitch-bend range")
                << MidiBytes::file(0, 96, {t}) << 100u
                << Messages{{0xB1, 101, 0}, {0xB1, 100, 0}, {0xB1, 6, 12}, {0xB1, 101, 127}}
                << Messages{};
        }
        {
            track t;
            t.event(0, {0xB2, 64, 127}).event(0, {0x92, 50, 70}).event(10, {0x82, 50, 0});
            t.event(0, {0x92, 52, 70}).event(10, {0x82, 52, 0}).event(0, {0xB2, 64, 0});
            t.event(0, {0xB2, 64, 127}).end(200);
            QTest::newRow("a note released under the pedal rings on")
                << MidiBytes::file(0, 96, {t}) << 15u
                << Messages{{0xB2, 64, 127}, {0x92, 50, 64}, {0x82, 50, 0}, {0x92, 52, 70}}
                << Messages{};
            QTest::newRow("the pedal lifted ends it")
                << MidiBytes::file(0, 96, {t}) << 25u << Messages{{0xB2, 64, 127}}
                << Messages{{0x92, 50, 64}, {0x92, 52, 64}, {0x92, 52, 70}};
        }
        {
            track t; // drums are struck without being released
            t.event(0, {0x99, 36, 100}).event(500, {0x99, 38, 100}).end(1000);
            QTest::newRow("only a recent drum stroke is struck again")
                << MidiBytes::file(0, 96, {t}) << 600u << Messages{{0x99, 38, 100}}
                << Messages{{0x99, 36, 100}};
        }
        {
            track t;
            t.noteOn(0, 60).event(10, {0xB0, 123, 0}).event(0, {0xB0, 121, 0}).end(200);
            t.noteOn(0, 70);
            QTest::newRow("all notes off ends what was held")
                << MidiBytes::file(0, 96, {t}) << 100u << Messages{} << Messages{{0x90, 60, 100}};
        }
        {
            track t;
            t.noteOn(0, 60).noteOn(96, 62).end(96);
            QTest::newRow("a note at the tick itself is played, not struck again")
                << MidiBytes::file(0, 96, {t}) << 96u << Messages{{0x90, 60, 100}}
                << Messages{{0x90, 62, 100}};
        }
    }
    void aStartPointCarriesTheStateAtItsTick() {
        QFETCH(Bytes, bytes);
        QFETCH(quint32, tick);
        QFETCH(Messages, present);
        QFETCH(Messages, absent);
        const auto file = parse(bytes);
        QVERIFY(file);
        const Messages got = beginAt(file, tick);
        for (const Message& m : present)
            QVERIFY2(contains(got, m),
                     qPrintable(QString("missing %1 %2 %3").arg(m[0], 0, 16).arg(m[1]).arg(m[2])));
        for (const Message& m : absent)
            QVERIFY2(!contains(got, m),
                     qPrintable(QString("unwanted %1 %2 %3").arg(m[0], 0, 16).arg(m[1]).arg(m[2])));
        // Bank and program come in that order, the note after the channel's set-up.
        const qsizetype program = got.indexOf(Message{0xC0, 5, 0});
        if (program >= 0) {
            QVERIFY(got.indexOf(Message{0xB0, 0, 1}) < program);
            QVERIFY(got.lastIndexOf(Message{0xB0, 0, 2}) > program);
        }
    }

    // After the start point, the play goes on from the events at its tick.
    void aPlayFromAPointGoesOnFromThere() {
        track t;
        t.noteOn(0, 60).noteOff(96, 60).noteOn(0, 62).noteOff(96, 62).end(0);
        const auto file = parse(MidiBytes::file(0, 96, {t}));
        QVERIFY(file);
        midi_sequencer sequencer(file);
        Recorder sink;
        sequencer.begin(*midi_sequencer::prepare(*file, 96), sink);
        QCOMPARE(sink.got, Messages{});
        QCOMPARE(sequencer.dispatch(500000, sink, 100), 1000000.0); // the release of 62
        QCOMPARE(sink.got, (Messages{{0x90, 62, 100}}));
    }

    // Thousands of events at one instant: each call sends at most its budget and says
    // that more are due; note-ons that are far behind are dropped, not sent late.
    void oneBlockSendsAtMostItsBudget() {
        const auto file = parse(MidiBytes::zeroDeltaFlood(1));
        QVERIFY(file);
        midi_sequencer sequencer(file);
        Recorder sink;
        QCOMPARE(sequencer.dispatch(0, sink, 32), 0.0);
        QCOMPARE(sink.got.size(), 32);
        sink.got.clear();
        // A second later the note-ons are too late to be struck; their releases still go.
        const double later = 1e6;
        QVERIFY(sequencer.dispatch(later, sink, 32) <= later);
        QCOMPARE(sink.got.size(), 32);
        for (const Message& m : sink.got)
            QVERIFY((m[0] & 0xF0) == 0x80 || m[2] == 0);
    }

    // Finding a start point in a large file can be given up half way.
    void preparingCanBeCancelled() {
        const auto file = parse(MidiBytes::zeroDeltaFlood(2));
        QVERIFY(file);
        std::atomic<bool> cancel = true;
        QVERIFY(midi_sequencer::prepare(*file, file->last_tick(), &cancel) == nullptr);
        cancel = false;
        QVERIFY(midi_sequencer::prepare(*file, file->last_tick(), &cancel) != nullptr);
    }
};

QTEST_APPLESS_MAIN(MidiSequencerTest)
#include "MidiSequencerTest.moc"
