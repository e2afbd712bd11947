// A sound device played through the null sound output in real time: plays, pauses, stops and
// seeks, their notifications and positions, two devices at once, close beside commands on
// another thread, a close that does not wait for a render in progress, and the start of
// a play rendered ahead while the device is stopped.

#include "platform/mci/Device.h"
#include "tests/mci/MciFixture.h"

#include <QElapsedTimer>
#include <QTest>

#include <atomic>
#include <thread>

using namespace mcitest;

// Sends commands to a device, then runs the posted notifications and compares their outcomes, the
// mode and the position with what the command promises. Most tests go through the mci functions by
// device id and wait with ui.runUntil(), which polls the position while the sound plays; Outcomes
// collects the results a play was notified with. The last two tests build a sound_device directly
// on a source of their own, so they can hold a render or record what the sound thread asked for.
// Tests that need the synthesizer are skipped without a sound bank. Times are checked as bounds,
// since playback runs in real time.
class DeviceTest : public QObject, private SoundFiles {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(prepare()); }
    // Runs after each test row and empties the queue of posted work, so no notification is carried
    // over into the next row.
    void cleanup() { ui.runPosted(); }

    void play_runs_to_the_end_with_rising_position_data();
    void play_runs_to_the_end_with_rising_position();
    void a_play_lasts_as_long_as_its_length_data();
    void a_play_lasts_as_long_as_its_length();
    void play_at_the_end_finishes_at_once();
    void empty_sound_finishes_at_once();
    void pause_holds_position_and_resume_goes_on_data();
    void pause_holds_position_and_resume_goes_on();
    void play_while_paused_goes_on_from_there();
    void pause_or_resume_when_not_playing();
    void stop_leaves_the_device_where_it_is_data();
    void stop_leaves_the_device_where_it_is();
    void seek_leaves_the_device_stopped_there_data();
    void seek_leaves_the_device_stopped_there();
    void seek_past_the_end_is_refused();
    void later_play_supersedes_the_first();
    void close_aborts_the_play_and_posts_nothing_after();
    void two_devices_play_at_once();
    void hanging_note_still_finishes();
    void close_beside_commands_on_another_thread();
    void close_does_not_wait_for_a_render_in_progress();
    void a_stopped_device_renders_its_next_start_ahead_data();
    void a_stopped_device_renders_its_next_start_ahead();
};

void DeviceTest::play_runs_to_the_end_with_rising_position_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("waveaudio") << "tone.wav";
    QTest::newRow("sequencer") << "tune.mid";
}

void DeviceTest::play_runs_to_the_end_with_rising_position() {
    QFETCH(QString, name);
    if (name.endsWith(".mid") && !haveSoundBank()) {
        QSKIP("no General MIDI sound bank installed");
    }
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture(name).toStdString(), id));
    std::uint32_t length = 0;
    MCI_OK(mci::length(id, length));
    Outcomes outcomes;
    QElapsedTimer clock;
    clock.start();
    MCI_OK(mci::play(id, outcomes.notify()));
    // Given a value other than the expected one, so a mode() that wrote nothing would be noticed.
    // The other mode checks start the same way.
    device_mode mode = device_mode::paused;
    MCI_OK(mci::mode(id, mode));
    QCOMPARE(mode, device_mode::playing);

    // Positions read while the sound plays, in the order they were read; the checks after the loop
    // depend on that order.
    std::vector<std::uint32_t> seen;
    QVERIFY(ui.runUntil([&] { return !outcomes.results.empty(); }, kHangGuardMs,
                        [&] {
                            std::uint32_t ms = 0;
                            if (mci::position(id, ms) == 0) {
                                seen.push_back(ms);
                            }
                        }));
    // Taken before any check, and compared with nine tenths of the length: a sound of 500 ms must
    // take at least 450 ms by the wall clock.
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(outcomes.results, std::vector<notify_result>{notify_result::successful});
    // The sound took its time: the end cannot come before the sound was heard.
    QVERIFY2(elapsed >= qint64(length) * 9 / 10, qPrintable(QString::number(elapsed)));
    // Enough readings for the order check to mean something; it also makes seen.back() below
    // valid, which an empty vector would not allow.
    QVERIFY(seen.size() > 5);
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QVERIFY(seen.back() <= length);
    // One reading must lie strictly inside the sound. A position that jumped straight from 0 to
    // the length would still be sorted and within range.
    QVERIFY(std::any_of(seen.begin(), seen.end(),
                        [&](std::uint32_t ms) { return ms > 0 && ms < length; }));

    // After the end the position rests exactly at the length, not at the last buffer boundary or
    // back at 0.
    std::uint32_t ms = 0;
    MCI_OK(mci::position(id, ms));
    QCOMPARE(ms, length);
    MCI_OK(mci::mode(id, mode));
    QCOMPARE(mode, device_mode::stopped);
    // Nothing more arrives for that play.
    let_audio_time_pass(50);
    // A second run of the queue after more audio time: a repeated notification would make the
    // count 2.
    ui.runPosted();
    QCOMPARE(outcomes.results.size(), std::size_t(1));
    MCI_OK(mci::close(id));
}

// Every play to the end lasts as long as the sound's length, however little of it sounds,
// and ends with the position at the length. Its time is told by a second sound started
// before it, on the same output: the ear's time, not the wall clock's.
void DeviceTest::a_play_lasts_as_long_as_its_length_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<quint32>("lengthMs");
    // 40 bytes are 20 frames of 16-bit mono, about 0.45 ms, and the length expected is 1 ms: a
    // part of a millisecond counts as a whole one. The stereo row has a single frame of 4 bytes,
    // 0.125 ms, and expects 1 ms too.
    QTest::newRow("20 frames of WAV at 44.1 kHz") << "short.wav" << wav(1, 1, 44100, 40, 40) << 1u;
    QTest::newRow("one frame of stereo WAV") << "frame.wav" << wav(1, 2, 8000, 4, 4) << 1u;
    track silent;
    // With no tempo event a MIDI file runs at 500 ms a quarter. 2400 ticks at 480 a quarter are 5
    // quarters, so 2500 ms.
    silent.end(2400);
    QTest::newRow("MIDI without notes, its end at 2.5 s")
        << "silent.mid" << MidiBytes::file(0, 480, {silent}) << 2500u;
    track rest;
    // The note ends at tick 48, which is 250 ms at 96 ticks a quarter. The track ends at tick 48 +
    // 192 = 240, 2.5 quarters or 1250 ms, and the play must last until then.
    rest.program(0, 0).noteOn(0, 60).noteOff(48, 60).end(192);
    QTest::newRow("MIDI whose last note ends 1 s before its end")
        << "rest.mid" << MidiBytes::file(0, 96, {rest}) << 1250u;
    track blip;
    // One tick of 30000 a quarter is about 0.017 ms, again expected as 1 ms.
    blip.noteOn(0, 60).noteOff(1, 60).end(0);
    QTest::newRow("MIDI under a millisecond")
        << "blip.mid" << MidiBytes::file(0, 30000, {blip}) << 1u;
}

void DeviceTest::a_play_lasts_as_long_as_its_length() {
    QFETCH(QString, name);
    QFETCH(Bytes, bytes);
    QFETCH(quint32, lengthMs);
    if (name.endsWith(".mid") && !haveSoundBank()) {
        QSKIP("no General MIDI sound bank installed");
    }
    QVERIFY(writeBytes(fixture(name), bytes));
    device_id clock = 0, id = 0;
    CloseAtExit closeAtExit_clock(clock);
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture("clock.wav").toStdString(), clock));
    MCI_OK(mci::open(fixture(name).toStdString(), id));
    std::uint32_t length = 0;
    MCI_OK(mci::length(id, length));
    QCOMPARE(length, lengthMs);
    // The clock must start before the sound under test. Started after it, its position could fall
    // short of the length even when the play lasted long enough.
    MCI_OK(mci::play(clock, nullptr));
    Outcomes outcomes;
    MCI_OK(mci::play(id, outcomes.notify()));
    std::uint32_t clockAt = 0;
    QVERIFY(ui.runUntil(
        [&] {
            // The clock is read in the same call that first sees the notification. Read later, it
            // would include time after the end and could hide a play that ended too early.
            if (outcomes.results.empty())
                return false;
            mci::position(clock, clockAt);
            return true;
        },
        kHangGuardMs));
    // The bound below leaves 10 ms of slack, so a play of 1250 ms needs the clock at 1240 ms or
    // more. The 1 ms rows meet it with any reading; for them the outcome, the final position and
    // the mode are what count.
    QCOMPARE(outcomes.results, std::vector<notify_result>{notify_result::successful});
    // The second sound began first, so it has been heard for at least as long; a few
    // ms of it are heard in steps.
    QVERIFY2(clockAt + 10 >= length, qPrintable(QString("heard %1 ms").arg(clockAt)));
    std::uint32_t ms = 0;
    MCI_OK(mci::position(id, ms));
    QCOMPARE(ms, length);
    device_mode mode = device_mode::playing;
    MCI_OK(mci::mode(id, mode));
    QCOMPARE(mode, device_mode::stopped);
    MCI_OK(mci::close(id));
    MCI_OK(mci::close(clock));
}

void DeviceTest::play_at_the_end_finishes_at_once() {
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture("tone.wav").toStdString(), id));
    std::uint32_t length = 0;
    MCI_OK(mci::length(id, length));
    // The length itself is a valid position to seek to; one millisecond more is refused, as
    // seek_past_the_end_is_refused() shows.
    MCI_OK(mci::seek(id, length));
    Outcomes outcomes;
    MCI_OK(mci::play(id, outcomes.notify()));
    // The queue is run once, with no waiting, so the notification must already be posted when
    // play() returns.
    ui.runPosted();
    QCOMPARE(outcomes.results, std::vector<notify_result>{notify_result::successful});
    device_mode mode = device_mode::playing;
    MCI_OK(mci::mode(id, mode));
    QCOMPARE(mode, device_mode::stopped);
    MCI_OK(mci::close(id));
}

void DeviceTest::empty_sound_finishes_at_once() {
    // A valid WAV header with no frames: the start is already the end, so the play has to finish
    // without any sound being rendered for it.
    QVERIFY(writeSound(fixture("empty-sound.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 0));
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture("empty-sound.wav").toStdString(), id));
    Outcomes outcomes;
    MCI_OK(mci::play(id, outcomes.notify()));
    ui.runPosted();
    QCOMPARE(outcomes.results, std::vector<notify_result>{notify_result::successful});
    MCI_OK(mci::close(id));
}

void DeviceTest::pause_holds_position_and_resume_goes_on_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("waveaudio") << "tone.wav";
    QTest::newRow("sequencer") << "tune.mid";
}

void DeviceTest::pause_holds_position_and_resume_goes_on() {
    QFETCH(QString, name);
    if (name.endsWith(".mid") && !haveSoundBank()) {
        QSKIP("no General MIDI sound bank installed");
    }
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture(name).toStdString(), id));
    Outcomes first;
    MCI_OK(mci::play(id, first.notify()));
    std::uint32_t ms = 0;
    // Waits for the position itself to reach 100 ms rather than for a fixed time, so the pause
    // falls inside the play on a slow machine as well.
    QVERIFY(ui.runUntil([&] { return ms >= 100; }, kHangGuardMs, [&] { mci::position(id, ms); }));
    MCI_OK(mci::pause(id));
    device_mode mode = device_mode::stopped;
    MCI_OK(mci::mode(id, mode));
    QCOMPARE(mode, device_mode::paused);
    std::uint32_t held = 0;
    MCI_OK(mci::position(id, held));
    QVERIFY(held >= 100);

    // The audio time passes on the output, not just on the wall clock, so a device that went on
    // playing under the pause would have moved its position.
    let_audio_time_pass(150);
    MCI_OK(mci::position(id, ms));
    QCOMPARE(ms, held);
    ui.runPosted();
    QVERIFY(first.results.empty()); // a pause does not end the play

    Outcomes resumed;
    // The resume brings a notification of its own, which takes the place of the play's. The first
    // is told superseded right away, and only the second hears of the end.
    MCI_OK(mci::resume(id, resumed.notify()));
    ui.runPosted();
    QCOMPARE(first.results, std::vector<notify_result>{notify_result::superseded});
    std::uint32_t after = 0;
    MCI_OK(mci::position(id, after));
    // Resuming may have moved the position on already, but it must not fall back behind the point
    // where the pause held it.
    QVERIFY(after >= held);
    QVERIFY(ui.runUntil([&] { return !resumed.results.empty(); }, kHangGuardMs));
    QCOMPARE(resumed.results, std::vector<notify_result>{notify_result::successful});
    std::uint32_t length = 0;
    MCI_OK(mci::length(id, length));
    MCI_OK(mci::position(id, ms));
    QCOMPARE(ms, length);
    MCI_OK(mci::close(id));
}

void DeviceTest::play_while_paused_goes_on_from_there() {
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture("tone.wav").toStdString(), id));
    Outcomes first;
    MCI_OK(mci::play(id, first.notify()));
    std::uint32_t ms = 0;
    QVERIFY(ui.runUntil([&] { return ms >= 150; }, kHangGuardMs, [&] { mci::position(id, ms); }));
    MCI_OK(mci::pause(id));
    std::uint32_t held = 0;
    MCI_OK(mci::position(id, held));
    Outcomes second;
    // A play on a paused device acts like a resume: it goes on from the held position instead of
    // the start, and takes over the notification in the same way.
    MCI_OK(mci::play(id, second.notify()));
    MCI_OK(mci::position(id, ms));
    QVERIFY(ms >= held);
    QVERIFY(ui.runUntil([&] { return !second.results.empty(); }, kHangGuardMs));
    QCOMPARE(first.results, std::vector<notify_result>{notify_result::superseded});
    QCOMPARE(second.results, std::vector<notify_result>{notify_result::successful});
    MCI_OK(mci::close(id));
}

void DeviceTest::pause_or_resume_when_not_playing() {
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture("tone.wav").toStdString(), id));
    // Pausing a stopped device succeeds and changes nothing, while resuming one is an error.
    // Callers may therefore pause without asking for the mode first.
    MCI_OK(mci::pause(id));
    device_mode mode = device_mode::playing;
    MCI_OK(mci::mode(id, mode));
    QCOMPARE(mode, device_mode::stopped);
    Outcomes outcomes;
    const error_code code = mci::resume(id, outcomes.notify());
    QCOMPARE(code, mci::error::not_paused);
    QVERIFY(QString::fromStdString(text(code)).contains("not paused"));
    ui.runPosted();
    QVERIFY(outcomes.results.empty()); // a refused command never notifies
    MCI_OK(mci::close(id));
}

void DeviceTest::stop_leaves_the_device_where_it_is_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pausedFirst");
    QTest::newRow("waveaudio while playing") << "tone.wav" << false;
    QTest::newRow("waveaudio while paused") << "tone.wav" << true;
    QTest::newRow("sequencer while playing") << "tune.mid" << false;
    QTest::newRow("sequencer while paused") << "tune.mid" << true;
}

void DeviceTest::stop_leaves_the_device_where_it_is() {
    QFETCH(QString, name);
    QFETCH(bool, pausedFirst);
    if (name.endsWith(".mid") && !haveSoundBank()) {
        QSKIP("no General MIDI sound bank installed");
    }
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture(name).toStdString(), id));
    Outcomes first;
    MCI_OK(mci::play(id, first.notify()));
    std::uint32_t ms = 0;
    QVERIFY(ui.runUntil([&] { return ms >= 100; }, kHangGuardMs, [&] { mci::position(id, ms); }));
    if (pausedFirst) {
        MCI_OK(mci::pause(id));
    }
    // Stopping ends the play as aborted, whether it was sounding or paused, and the notification
    // is posted by the time stop() returns: the queue is run just once after it.
    MCI_OK(mci::stop(id));
    ui.runPosted();
    QCOMPARE(first.results, std::vector<notify_result>{notify_result::aborted});
    device_mode mode = device_mode::playing;
    MCI_OK(mci::mode(id, mode));
    QCOMPARE(mode, device_mode::stopped);
    std::uint32_t stoppedAt = 0;
    MCI_OK(mci::position(id, stoppedAt));
    // Not below 100, since the position had reached that before the stop, and below 500, so the
    // device neither rewound nor ran to the end.
    QVERIFY(stoppedAt >= 100 && stoppedAt < 500);
    let_audio_time_pass(100);
    MCI_OK(mci::position(id, ms));
    QCOMPARE(ms, stoppedAt);

    // Rewound, a play starts again from the beginning.
    MCI_OK(mci::seek_to_start(id));
    MCI_OK(mci::position(id, ms));
    QCOMPARE(ms, 0u);
    Outcomes second;
    MCI_OK(mci::play(id, second.notify()));
    // Read straight after the play. The device had stopped at 100 ms or later, so a reading below
    // 100 shows that the play began at the rewound position and not at the old one.
    MCI_OK(mci::position(id, ms));
    QVERIFY(ms < 100);
    QVERIFY(ui.runUntil([&] { return !second.results.empty(); }, kHangGuardMs));
    QCOMPARE(second.results, std::vector<notify_result>{notify_result::successful});
    // The second play ran to its end without notifying the first play's callback again.
    QCOMPARE(first.results.size(), std::size_t(1));
    MCI_OK(mci::close(id));
}

void DeviceTest::seek_leaves_the_device_stopped_there_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("whilePlaying");
    QTest::newRow("waveaudio, stopped") << "tone.wav" << false;
    QTest::newRow("waveaudio, while playing") << "tone.wav" << true;
    QTest::newRow("sequencer, stopped") << "tune.mid" << false;
    QTest::newRow("sequencer, while playing") << "tune.mid" << true;
}

void DeviceTest::seek_leaves_the_device_stopped_there() {
    QFETCH(QString, name);
    QFETCH(bool, whilePlaying);
    if (name.endsWith(".mid") && !haveSoundBank()) {
        QSKIP("no General MIDI sound bank installed");
    }
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture(name).toStdString(), id));
    Outcomes first;
    std::uint32_t ms = 0;
    if (whilePlaying) {
        MCI_OK(mci::play(id, first.notify()));
        QVERIFY(
            ui.runUntil([&] { return ms >= 50; }, kHangGuardMs, [&] { mci::position(id, ms); }));
    }
    // 300 ms lies inside the sound and well past the 50 ms waited for above, so the position
    // checked below can come from the seek alone.
    MCI_OK(mci::seek(id, 300));
    ui.runPosted();
    // A device that was stopped had no play to abort, and first was not handed to it; there is
    // nothing to compare in those rows.
    if (whilePlaying) {
        QCOMPARE(first.results, std::vector<notify_result>{notify_result::aborted});
    }
    device_mode mode = device_mode::playing;
    MCI_OK(mci::mode(id, mode));
    QCOMPARE(mode, device_mode::stopped);
    MCI_OK(mci::position(id, ms));
    QCOMPARE(ms, 300u);

    Outcomes second;
    std::vector<std::uint32_t> seen;
    // Started before the play, so the sound time it counts covers the whole play. Wall clock time
    // would also include delays of the machine.
    AudioClock clock(audio_clock_sound());
    QVERIFY(clock.opened());
    MCI_OK(mci::play(id, second.notify()));
    QVERIFY(ui.runUntil([&] { return !second.results.empty(); }, kHangGuardMs,
                        [&] {
                            if (mci::position(id, ms) == 0) {
                                seen.push_back(ms);
                            }
                        }));
    QCOMPARE(second.results, std::vector<notify_result>{notify_result::successful});
    // The very first reading must be at 300 or later: the position must not start from 0 and catch
    // up. The test for empty comes first because front() needs an element.
    QVERIFY(!seen.empty() && seen.front() >= 300);
    // The limit of 450 ms lies between the 200 ms that remain and the 500 ms of the whole file, so
    // a play that ignored the seek would go over it.
    if (name.endsWith(".wav")) {
        // Only the 200 ms from the position to the end were played.
        QVERIFY2(clock.ms() < 450, qPrintable(QString("%1 ms of sound went by").arg(clock.ms())));
    }
    MCI_OK(mci::close(id));
}

void DeviceTest::seek_past_the_end_is_refused() {
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture("tone.wav").toStdString(), id));
    // Moves off 0 first. From the start, a refused seek that reset the position to 0 would look
    // the same as one that moved nothing.
    MCI_OK(mci::seek(id, 120));
    // The tone is 500 ms long, so 501 is the first position out of range.
    const error_code code = mci::seek(id, 501);
    QCOMPARE(code, mci::error::out_of_range);
    QVERIFY(QString::fromStdString(text(code)).contains("past the end"));
    std::uint32_t ms = 0;
    MCI_OK(mci::position(id, ms));
    QCOMPARE(ms, 120u); // the refused seek moved nothing
    MCI_OK(mci::close(id));
}

void DeviceTest::later_play_supersedes_the_first() {
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture("tone.wav").toStdString(), id));
    Outcomes first;
    Outcomes second;
    // Both plays are sent before the queue is run, so the first is replaced while it is still
    // going. Its result must be superseded, which tells it from the aborted of a stop or a close.
    MCI_OK(mci::play(id, first.notify()));
    MCI_OK(mci::play(id, second.notify()));
    ui.runPosted();
    QCOMPARE(first.results, std::vector<notify_result>{notify_result::superseded});
    QVERIFY(second.results.empty());
    MCI_OK(mci::stop(id));
    ui.runPosted();
    QCOMPARE(second.results, std::vector<notify_result>{notify_result::aborted});
    MCI_OK(mci::close(id));
}

void DeviceTest::close_aborts_the_play_and_posts_nothing_after() {
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture("tone.wav").toStdString(), id));
    Outcomes outcomes;
    MCI_OK(mci::play(id, outcomes.notify()));
    std::uint32_t ms = 0;
    QVERIFY(ui.runUntil([&] { return ms >= 50; }, kHangGuardMs, [&] { mci::position(id, ms); }));
    MCI_OK(mci::close(id));
    // Posted by close() itself, before it returned.
    ui.runPosted();
    QCOMPARE(outcomes.results, std::vector<notify_result>{notify_result::aborted});
    // Well past the sound's end: nothing more comes for the closed device.
    let_audio_time_pass(600);
    ui.runPosted();
    QCOMPARE(outcomes.results.size(), std::size_t(1));
    // The id stays refused after the close, also for a second close(): neither a query nor a
    // command finds the device again.
    QCOMPARE(mci::position(id, ms), mci::error::invalid_device);
    QCOMPARE(mci::close(id), mci::error::invalid_device);
}

void DeviceTest::two_devices_play_at_once() {
    if (!haveSoundBank()) {
        QSKIP("no General MIDI sound bank installed");
    }
    device_id wave = 0;
    CloseAtExit closeAtExit_wave(wave);
    device_id midi = 0;
    CloseAtExit closeAtExit_midi(midi);
    MCI_OK(mci::open(fixture("tone.wav").toStdString(), wave));
    MCI_OK(mci::open(fixture("tune.mid").toStdString(), midi));
    QVERIFY(wave != midi);
    Outcomes waveOutcomes;
    Outcomes midiOutcomes;
    MCI_OK(mci::play(wave, waveOutcomes.notify()));
    MCI_OK(mci::play(midi, midiOutcomes.notify()));
    std::uint32_t wavePos = 0;
    std::uint32_t midiPos = 0;
    bool bothMoving = false;
    QVERIFY(
        ui.runUntil([&] { return !waveOutcomes.results.empty() && !midiOutcomes.results.empty(); },
                    kHangGuardMs,
                    [&] {
                        mci::position(wave, wavePos);
                        mci::position(midi, midiPos);
                        // Stays true once a single poll has found both positions strictly inside
                        // their sounds. The two outcomes alone would not show this, as they would
                        // be the same if one device waited for the other.
                        bothMoving = bothMoving ||
                                     (wavePos > 0 && wavePos < 500 && midiPos > 0 && midiPos < 500);
                    }));
    QVERIFY(bothMoving);
    QCOMPARE(waveOutcomes.results, std::vector<notify_result>{notify_result::successful});
    QCOMPARE(midiOutcomes.results, std::vector<notify_result>{notify_result::successful});
    MCI_OK(mci::close(wave));
    MCI_OK(mci::close(midi));
}

void DeviceTest::hanging_note_still_finishes() {
    if (!haveSoundBank()) {
        QSKIP("no General MIDI sound bank installed");
    }
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture("hanging.mid").toStdString(), id));
    std::uint32_t length = 0;
    MCI_OK(mci::length(id, length));
    QCOMPARE(length, 500u);
    Outcomes outcomes;
    QElapsedTimer clock;
    clock.start();
    MCI_OK(mci::play(id, outcomes.notify()));
    // The organ note never ends; the play still does, after a short tail.
    QVERIFY(ui.runUntil([&] { return !outcomes.results.empty(); }, kHangGuardMs));
    QCOMPARE(outcomes.results, std::vector<notify_result>{notify_result::successful});
    // A lower bound of nine tenths of the 500 ms: the play must not be cut short because its note
    // has no end.
    QVERIFY(clock.elapsed() >= 450);
    std::uint32_t ms = 0;
    // The tail does not count in the position, which stops at the length.
    MCI_OK(mci::position(id, ms));
    QCOMPARE(ms, length);
    device_mode mode = device_mode::playing;
    MCI_OK(mci::mode(id, mode));
    QCOMPARE(mode, device_mode::stopped);
    MCI_OK(mci::close(id));
}

// A thread sends command after command to a device while this one closes it: each
// command is carried out before the close or refused after it, a closed device opens
// no output again and reaches no freed decoder, every play that was accepted is
// notified once, and nothing is posted once close() has returned. The close lands at a
// different point of the command stream in each round.
void DeviceTest::close_beside_commands_on_another_thread() {
    const std::string tone = fixture("tone.wav").toStdString();
    int notified = 0;
    // Raised on the command thread and compared with notified after each join. Both counts run on
    // over all rounds, so one lost or doubled notification makes them differ from then on.
    std::atomic<int> accepted = 0;
    for (int round = 0; round < 400; ++round) {
        device_id id = 0;
        CloseAtExit closeAtExit_id(id);
        MCI_OK(mci::open(tone, id));
        // The command thread uses this copy, because id is set to 0 below while that thread may
        // still be sending.
        const device_id target = id;
        // Sets where the close lands. Round 0 closes without waiting, round 1 after 3 commands,
        // round 24 after 72, and round 25 starts again at none. The wait also ends on an
        // unexpected error, since the thread has then stopped sending.
        std::atomic<int> sent = 0;
        // The thread stores its error here instead of checking it on the spot: a failed QCOMPARE
        // returns just from the function it stands in, here the lambda, and the test would go on.
        std::atomic<error_code> unexpected = 0;
        const auto notify = [&notified](notify_result) { ++notified; };
        std::thread commands([&] {
            // Even steps play and odd steps go through the other seven commands, so the pattern
            // repeats after 14: step 1 asks the position, 3 pauses, 5 resumes, 7 asks the mode, 9
            // seeks, 11 asks the length, 13 stops. The loop has no end of its own; it leaves when
            // a command is refused.
            for (int i = 0;; ++i) {
                error_code e = 0;
                std::uint32_t ms = 0;
                device_mode mode = device_mode::stopped;
                // Every other command a play: the one that opened an output again.
                switch (i % 2 == 0 ? 0 : 1 + i / 2 % 7) {
                case 0:
                    e = mci::play(target, notify);
                    accepted += e == 0;
                    break;
                case 1:
                    e = mci::position(target, ms);
                    break;
                case 2:
                    e = mci::pause(target);
                    break;
                case 3:
                    e = mci::resume(target, notify);
                    accepted += e == 0;
                    // A play comes between the pause and this resume and has already set the
                    // device going, so not_paused is an expected answer. It is cleared after the
                    // count above, which must see the real result: a refused resume is not
                    // notified.
                    e = e == mci::error::not_paused ? 0 : e;
                    break;
                case 4:
                    e = mci::mode(target, mode);
                    break;
                case 5:
                    // 100 ms lies inside the tone, so the seek is not refused for its range and an
                    // error here counts as unexpected.
                    e = mci::seek(target, 100);
                    break;
                case 6:
                    e = mci::length(target, ms);
                    break;
                default:
                    e = mci::stop(target);
                    break;
                }
                ++sent;
                // The normal way out: the close has taken effect, and the join below depends on
                // this answer arriving.
                if (e == mci::error::invalid_device)
                    return;
                if (e != 0) {
                    unexpected = e;
                    return;
                }
            }
        });
        // Waits for the other thread's commands themselves, not for time.
        while (sent < round % 25 * 3 && unexpected == 0)
            std::this_thread::yield();
        MCI_OK(mci::close(id));
        id = 0;
        commands.join();
        QCOMPARE(unexpected.load(), error_code(0));
        std::uint32_t ms = 0;
        QCOMPARE(mci::position(target, ms), mci::error::invalid_device);
        ui.runPosted();
        // Compared after the join, when no further command can be accepted, and after the queue
        // has run, when what close() posted has been counted.
        QCOMPARE(notified, accepted.load());
    }
    // Whatever the closed devices had queued would have ended by now: nothing more comes.
    let_audio_time_pass(600);
    ui.runPosted();
    QCOMPARE(notified, accepted.load());
}

namespace {

// A sound whose render the test holds: it stands in for a big MIDI file's slice. Once the
// sound thread is inside render(), it stays there until released; the source says when it
// is destroyed, and on which thread.
class HeldSource : public mci::sound_source {
public:
    // State shared by the test and the source, with the flags guarded by the mutex. It is held by
    // shared_ptr because it has to outlive the source: the destructor sets a flag that the test
    // reads afterwards.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool rendering = false;
        bool released = false;
        bool destroyed = false;
        std::thread::id destroyedOn;

        // Returns false when the time runs out before done() holds. The condition is called with
        // the mutex held, so it can read the flags directly and must not lock the mutex itself.
        bool waitFor(const std::function<bool()>& done) {
            std::unique_lock hold(mutex);
            return changed.wait_for(hold, std::chrono::milliseconds(kHangGuardMs), done);
        }
        // Takes a pointer to the member, so one function raises any of the three flags. The thread
        // id is stored under the same lock as destroyed, so whoever sees the flag sees the id as
        // well.
        void set(bool Gate::*flag) {
            {
                std::lock_guard hold(mutex);
                this->*flag = true;
                if (flag == &Gate::destroyed)
                    destroyedOn = std::this_thread::get_id();
            }
            changed.notify_all();
        }
    };

    explicit HeldSource(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
    ~HeldSource() override { gate_->set(&Gate::destroyed); }

    mci::device_type type() const override { return mci::device_type::sequencer; }
    int rate() const override { return 48000; }
    int channels() const override { return 2; }
    // A minute, far longer than the test needs, so the play cannot come to its end and be notified
    // as successful before the close aborts it.
    std::uint32_t length_ms() const override { return 60000; }
    void start(std::uint32_t) override {}
    void halt() override {}
    // Fills the buffer with silence, two samples a frame, before it reports and waits. After the
    // wait it still reads gate_, so the source must not be destroyed while a render is inside.
    // Once released, later calls pass straight through.
    void render(float* samples, int frames) override {
        std::fill_n(samples, static_cast<std::size_t>(frames) * 2, 0.0f);
        gate_->set(&Gate::rendering);
        gate_->waitFor([this] { return gate_->released; });
    }
    bool tail_done(std::uint64_t) const override { return true; }

private:
    std::shared_ptr<Gate> gate_;
};

// A sound that records where it was started and how much it rendered.
class RecordingSource : public mci::sound_source {
public:
    // What the sound thread did, kept apart from the source so the test can still read it when the
    // device has let the source go. The mutex guards both starts and rendered.
    struct Record {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::uint32_t> starts;
        std::uint64_t rendered = 0;

        bool waitFor(const std::function<bool()>& done) {
            std::unique_lock hold(mutex);
            return changed.wait_for(hold, std::chrono::milliseconds(kHangGuardMs), done);
        }
    };

    // The type is given by the test, so the same source can stand for a decoder or a synthesizer.
    RecordingSource(mci::device_type type, std::shared_ptr<Record> record)
        : type_(type), record_(std::move(record)) {}

    mci::device_type type() const override { return type_; }
    int rate() const override { return 48000; }
    int channels() const override { return 1; }
    // At 48 frames a millisecond, 600 ms are 28800 frames; the test's last check counts in the
    // same unit.
    std::uint32_t length_ms() const override { return 600; }
    // Notes each start in order. The lock is released before waiters are woken, so they can take
    // it at once.
    void start(std::uint32_t ms) override {
        {
            std::lock_guard hold(record_->mutex);
            record_->starts.push_back(ms);
        }
        record_->changed.notify_all();
    }
    void halt() override {}
    void render(float* samples, int frames) override {
        std::fill_n(samples, frames, 0.5f);
        {
            std::lock_guard hold(record_->mutex);
            record_->rendered += static_cast<std::uint64_t>(frames);
        }
        record_->changed.notify_all();
    }
    bool tail_done(std::uint64_t) const override { return true; }

private:
    mci::device_type type_;
    std::shared_ptr<Record> record_;
};

} // namespace

// A device is closed while the sound thread is inside its source's render: the close
// returns while the render is still held, and the source is destroyed afterwards on the
// sound thread, once the render lets go.
void DeviceTest::close_does_not_wait_for_a_render_in_progress() {
    auto gate = std::make_shared<HeldSource::Gate>();
    std::shared_ptr<mci::output> output;
    MCI_OK(mci::output::acquire(output));
    std::unique_ptr<mci::sound_device> device;
    // The device takes over both the source and the output. From here on the test reaches the
    // source through the gate alone.
    MCI_OK(mci::sound_device::create(std::make_unique<HeldSource>(gate), std::move(output), "held",
                                     device));
    Outcomes outcomes;
    MCI_OK(device->play(outcomes.notify()));
    // The close must come after the sound thread has entered render(); earlier, there would be no
    // render in progress to test against.
    QVERIFY(gate->waitFor([&] { return gate->rendering; }));

    // The close runs beside the held render; should it wait for the render, only the
    // release below ends it.
    std::mutex closing;
    std::condition_variable closedChanged;
    bool closed = false;
    std::thread::id closerId;
    // Closing on a thread of its own leaves this one free to release the gate even if close()
    // blocks. closerId needs no lock, because it is read after the join.
    std::thread closer([&] {
        closerId = std::this_thread::get_id();
        device->close();
        {
            std::lock_guard hold(closing);
            closed = true;
        }
        closedChanged.notify_all();
    });
    // Both findings are stored and checked after the join. A failing check here would return from
    // the test with the thread still joinable, which ends the whole program, and with the render
    // still held.
    bool closedWhileHeld = false;
    {
        std::unique_lock hold(closing);
        closedWhileHeld = closedChanged.wait_for(hold, std::chrono::milliseconds(kHangGuardMs),
                                                 [&] { return closed; });
    }
    bool destroyedWhileHeld = false;
    {
        // Read before the gate is released: afterwards the source may be destroyed at any moment,
        // and rightly so.
        std::lock_guard hold(gate->mutex);
        destroyedWhileHeld = gate->destroyed;
    }
    gate->set(&HeldSource::Gate::released);
    closer.join();
    QVERIFY2(closedWhileHeld, "close() waited for the render in progress");
    QVERIFY2(!destroyedWhileHeld, "the source was destroyed in the middle of its render");

    // The object outlives its close, and a command to it is refused like one sent to a closed id.
    QCOMPARE(device->stop(), mci::error::invalid_device);
    device.reset();
    // The release lets the sound thread finish the render and drop the source in its own time, so
    // the test has to wait. Neither this thread nor the closer may have run the destructor, though
    // both have let go of the device by now.
    QVERIFY(gate->waitFor([&] { return gate->destroyed; }));
    QVERIFY(gate->destroyedOn != std::this_thread::get_id());
    QVERIFY(gate->destroyedOn != closerId);
    ui.runPosted();
    QCOMPARE(outcomes.results, std::vector<notify_result>{notify_result::aborted});
}

void DeviceTest::a_stopped_device_renders_its_next_start_ahead_data() {
    QTest::addColumn<mci::device_type>("type");
    QTest::newRow("decoder") << mci::device_type::wave_audio;
    QTest::newRow("synthesizer") << mci::device_type::sequencer;
}

// Opened, and again after a seek, the stopped device's source is started where the next
// play begins and renders its first frames before any play; the play then goes on from
// them, with no start of its own, and runs whole to the end.
void DeviceTest::a_stopped_device_renders_its_next_start_ahead() {
    QFETCH(mci::device_type, type);
    auto record = std::make_shared<RecordingSource::Record>();
    std::shared_ptr<mci::output> output;
    MCI_OK(mci::output::acquire(output));
    std::unique_ptr<mci::sound_device> device;
    MCI_OK(mci::sound_device::create(std::make_unique<RecordingSource>(type, record),
                                     std::move(output), "recorded", device));
    // No play has been sent yet, so this start and these frames come from the stopped device
    // preparing by itself.
    QVERIFY(record->waitFor([&] { return record->starts.size() == 1 && record->rendered > 0; }));
    QCOMPARE(record->starts, std::vector<std::uint32_t>{0});

    MCI_OK(device->seek(300));
    // The seek makes the frames prepared from 0 useless, so the source has to be started again at
    // 300. Waiting for that start before the play keeps the two apart: a third entry would have to
    // come from the play.
    QVERIFY(record->waitFor([&] { return record->starts.size() == 2; }));
    device_mode mode = device_mode::playing;
    MCI_OK(device->mode(mode));
    QCOMPARE(mode, device_mode::stopped);

    Outcomes outcomes;
    MCI_OK(device->play(outcomes.notify()));
    QVERIFY(ui.runUntil([&] { return !outcomes.results.empty(); }, kHangGuardMs));
    QCOMPARE(outcomes.results, std::vector<notify_result>{notify_result::successful});
    std::uint32_t ms = 0;
    MCI_OK(device->position_ms(ms));
    QCOMPARE(ms, 600u);
    {
        std::lock_guard hold(record->mutex);
        // The play added no start of its own. The extra parentheses keep the preprocessor from
        // splitting the list at its comma into more macro arguments.
        QCOMPARE(record->starts, (std::vector<std::uint32_t>{0, 300}));
        // The play's 300 ms were rendered.
        QVERIFY(record->rendered >= 300u * 48);
    }
    device->close();
}

// Gives a main() without an application object, so posted notifications run when a test asks ui
// for them. The include of the moc output has to follow the class, since Q_OBJECT is used in a
// source file here.
QTEST_APPLESS_MAIN(DeviceTest)
#include "DeviceTest.moc"
