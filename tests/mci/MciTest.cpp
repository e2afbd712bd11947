// The multimedia layer's commands, played through the null sound output in real time.

#include "platform/mci/Mci.h"
#include "platform/mci/SoundFile.h"
#include "platform/mci/WaveSource.h"
#include "tests/mci/MidiBytes.h"
#include "tests/support/HangGuard.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <sndfile.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using Bytes = MidiBytes::Bytes;
using track = MidiBytes::track;
using mci::device_id;
using mci::device_mode;
using mci::error_code;
using mci::notify_result;

Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(mci::device_type)

namespace {

// Stands in for the UI thread's event queue: the layer posts into it from any thread,
// the test drains it on its own thread.
class UiQueue {
public:
    void post(std::function<void()> f) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(f));
        wake_.notify_all();
    }

    // Runs what is posted until done() holds or timeoutMs pass; every wake-up (a post, or
    // at most pollMs) also calls poll(). Returns done().
    bool runUntil(const std::function<bool()>& done, int timeoutMs,
                  const std::function<void()>& poll = {}, int pollMs = 10) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            runPosted();
            if (poll) {
                poll();
            }
            if (done()) {
                return true;
            }
            std::unique_lock lock(mutex_);
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
                return false;
            }
            const auto next = std::min(deadline, now + std::chrono::milliseconds(pollMs));
            wake_.wait_until(lock, next, [this] { return !queue_.empty(); });
        }
    }

    void runPosted() {
        for (;;) {
            std::function<void()> f;
            {
                std::lock_guard lock(mutex_);
                if (queue_.empty()) {
                    return;
                }
                f = std::move(queue_.front());
                queue_.pop_front();
            }
            f();
        }
    }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
};

UiQueue ui;

// Closes a device that a test left open when it failed midway, so later tests start
// with none open (closing one twice is harmless).
class CloseAtExit {
public:
    explicit CloseAtExit(device_id& id) : id_(id) {}
    ~CloseAtExit() {
        if (id_ != 0) {
            mci::close(id_);
        }
    }
    CloseAtExit(const CloseAtExit&) = delete;
    CloseAtExit& operator=(const CloseAtExit&) = delete;

private:
    device_id& id_;
};

using testsupport::kHangGuardMs;

// Audio time: a long sound played on a device of its own, read by its position. Played
// by the same output as the device under test, it falls behind the wall clock as that
// one does on a busy machine, so "how much sound went by" is measured in sound.
class AudioClock {
public:
    explicit AudioClock(const QString& path) : closeAtExit_(id_) {
        opened_ = mci::open(path.toStdString(), id_) == 0 && mci::play(id_, nullptr) == 0;
    }
    bool opened() const { return opened_; }
    std::uint32_t ms() const {
        std::uint32_t at = 0;
        mci::position(id_, at);
        return at;
    }
    error_code close() {
        const error_code code = mci::close(id_);
        id_ = 0;
        return code;
    }

private:
    device_id id_ = 0;
    CloseAtExit closeAtExit_;
    bool opened_ = false;
};

// Collects the outcomes of the plays it handed a notify to.
struct Outcomes {
    std::vector<notify_result> results;
    mci::notify_handler notify() {
        return [this](notify_result r) { results.push_back(r); };
    }
};

std::string text(error_code code) {
    std::string t;
    if (!mci::error_text(code, t)) {
        return "(no text)";
    }
    return t;
}

#define MCI_OK(expr)                                                                               \
    do {                                                                                           \
        const error_code mciCode_ = (expr);                                                        \
        QVERIFY2(mciCode_ == 0, text(mciCode_).c_str());                                           \
    } while (false)

int openDescriptors() {
    return int(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

bool writeSound(const QString& path, int format, int rate, int channels, sf_count_t frames) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (f == nullptr) {
        return false;
    }
    std::vector<float> frame(static_cast<std::size_t>(channels));
    for (sf_count_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            frame[std::size_t(c)] = 0.25f * float(std::sin(double(i) * 0.06 * (c + 1)));
        }
        sf_writef_float(f, frame.data(), 1);
    }
    sf_close(f);
    return true;
}

bool writeBytes(const QString& path, const Bytes& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(reinterpret_cast<const char*>(bytes.data()),
                                                   qint64(bytes.size())) == qint64(bytes.size());
}

void put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    }
}

// A canonical 44-byte WAV header of 16-bit PCM, with payload bytes of data after it.
Bytes wav(std::uint16_t formatTag, std::uint16_t channels, std::uint32_t rate,
          std::uint32_t dataLength, std::uint32_t payload) {
    Bytes b(44 + payload, 0);
    std::copy_n("RIFF", 4, b.begin());
    put32(b, 4, 36 + payload);
    std::copy_n("WAVEfmt ", 8, b.begin() + 8);
    put32(b, 16, 16);
    put16(b, 20, formatTag);
    put16(b, 22, channels);
    put32(b, 24, rate);
    put32(b, 28, rate * 2u * channels);
    put16(b, 32, std::uint16_t(2 * channels));
    put16(b, 34, 16);
    std::copy_n("data", 4, b.begin() + 36);
    put32(b, 40, dataLength);
    for (std::uint32_t i = 0; i < payload; ++i) {
        b[44 + i] = std::uint8_t((i * 37) & 0x3F);
    }
    return b;
}

Bytes randomBytes(std::size_t n) {
    Bytes b;
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b.push_back(std::uint8_t(x >> 16));
    }
    return b;
}

// A MIDI file whose one note is never released, on a sustained organ: 500 ms of events.
Bytes hangingNote() {
    track t;
    t.program(0, 19).noteOn(0, 60).end(192);
    return MidiBytes::file(0, 192, {t});
}

} // namespace

class MciTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void wave_length_is_exact_data();
    void wave_length_is_exact();
    void cut_off_data_chunk_plays_what_is_there();
    void every_format_sounds_from_any_point_data();
    void every_format_sounds_from_any_point();
    void file_cut_short_while_playing_ends_there();
    void midi_length_follows_the_tempo_map_data();
    void midi_length_follows_the_tempo_map();
    void capabilities_name_the_device_data();
    void capabilities_name_the_device();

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

    void bad_input_is_refused_data();
    void bad_input_is_refused();
    void unreadable_file_is_refused();
    void sound_bank_search_data();
    void sound_bank_search();
    void no_sound_server_data();
    void no_sound_server();
    void commands_on_no_device_are_refused_data();
    void commands_on_no_device_are_refused();
    void too_many_devices_are_refused();
    void long_and_non_ascii_paths_work();
    void unknown_code_has_no_text();
    void a_failures_text_stays_with_its_thread();
    void close_beside_commands_on_another_thread();

private:
    QString fixture(const QString& name) const { return dir_.filePath(name); }
    // Lets audio time pass, measured by another device's position rather than a sleep.
    void let_audio_time_pass(std::uint32_t ms);
    QString audio_clock_sound() const { return fixture("clock.wav"); }
    bool haveSoundBank() const;

    QTemporaryDir dir_;
};

void MciTest::initTestCase() {
    QVERIFY(dir_.isValid());
    mci::set_poster([](std::function<void()> f) { ui.post(std::move(f)); });
    qunsetenv("DALVO_CLOCK_SOUND_BANK");
    QVERIFY(writeSound(fixture("tone.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 22050));
    QVERIFY(
        writeSound(fixture("clock.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 44100 * 5));
    QVERIFY(writeBytes(fixture("tune.mid"), MidiBytes::twoTempos()));
    QVERIFY(writeBytes(fixture("hanging.mid"), hangingNote()));
}

void MciTest::cleanup() {
    ui.runPosted();
}

bool MciTest::haveSoundBank() const {
    return QFile::exists("/usr/share/sounds/sf2/default-GM.sf2") ||
           QFile::exists("/usr/share/sounds/sf2/TimGM6mb.sf2");
}

void MciTest::let_audio_time_pass(std::uint32_t ms) {
    AudioClock clock(audio_clock_sound());
    QVERIFY(clock.opened());
    QVERIFY(ui.runUntil([&] { return clock.ms() >= ms; }, kHangGuardMs));
    MCI_OK(clock.close());
}

void MciTest::wave_length_is_exact_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("frames");
    QTest::addColumn<quint32>("lengthMs");

    QTest::newRow("16-bit stereo at 44.1 kHz")
        << "a.wav" << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << 44100 << 2 << 22050 << 500u;
    QTest::newRow("8-bit mono at 8 kHz, partial millisecond")
        << "b.wav" << (SF_FORMAT_WAV | SF_FORMAT_PCM_U8) << 8000 << 1 << 12345 << 1543u;
    QTest::newRow("float at 48 kHz")
        << "c.wav" << (SF_FORMAT_WAV | SF_FORMAT_FLOAT) << 48000 << 2 << 24000 << 500u;
    QTest::newRow("six channels") << "d.wav" << (SF_FORMAT_WAV | SF_FORMAT_PCM_24) << 44100 << 6
                                  << 4410 << 100u;
    QTest::newRow("upper-case extension")
        << "E.WAV" << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << 22050 << 1 << 11025 << 500u;
    QTest::newRow("FLAC") << "f.flac" << (SF_FORMAT_FLAC | SF_FORMAT_PCM_16) << 44100 << 2 << 30000
                          << 680u;
    QTest::newRow("AIFF") << "g.aiff" << (SF_FORMAT_AIFF | SF_FORMAT_PCM_16) << 44100 << 1 << 4410
                          << 100u;
    QTest::newRow("Ogg Vorbis") << "h.ogg" << (SF_FORMAT_OGG | SF_FORMAT_VORBIS) << 44100 << 2
                                << 22050 << 500u;
    QTest::newRow("no frames at all")
        << "i.wav" << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << 44100 << 1 << 0 << 0u;
    QTest::newRow("a few frames, under a millisecond, count as one")
        << "m.wav" << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << 44100 << 1 << 20 << 1u;
    QTest::newRow("one frame counts as a millisecond")
        << "n.wav" << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << 8000 << 2 << 1 << 1u;
    // libsndfile cannot seek in these: the length is what reading them through gives.
    QTest::newRow("GSM 6.10 in WAV")
        << "j.wav" << (SF_FORMAT_WAV | SF_FORMAT_GSM610) << 8000 << 1 << 16000 << 2000u;
    QTest::newRow("GSM 6.10 in AIFF")
        << "k.aiff" << (SF_FORMAT_AIFF | SF_FORMAT_GSM610) << 8000 << 1 << 16000 << 2000u;
    QTest::newRow("DWVW in AIFF") << "l.aiff" << (SF_FORMAT_AIFF | SF_FORMAT_DWVW_16) << 22050 << 1
                                  << 22050 << 1000u;
}

void MciTest::wave_length_is_exact() {
    QFETCH(QString, name);
    QFETCH(int, format);
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, frames);
    QFETCH(quint32, lengthMs);
    QVERIFY(writeSound(fixture(name), format, rate, channels, frames));
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture(name).toStdString(), id));
    QVERIFY(id != 0);
    std::uint32_t ms = 1;
    MCI_OK(mci::length(id, ms));
    QCOMPARE(ms, lengthMs);
    MCI_OK(mci::position(id, ms));
    QCOMPARE(ms, 0u);
    device_mode mode = device_mode::not_ready;
    MCI_OK(mci::mode(id, mode));
    QCOMPARE(mode, device_mode::stopped);
    MCI_OK(mci::close(id));
}

// A download cut short: the data chunk claims 16000 bytes, 8000 are there. The sound
// opens with the length of what can really be decoded and plays to that end.
void MciTest::cut_off_data_chunk_plays_what_is_there() {
    QVERIFY(writeBytes(fixture("cut.wav"), wav(1, 1, 8000, 16000, 8000)));
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture("cut.wav").toStdString(), id));
    std::uint32_t ms = 0;
    MCI_OK(mci::length(id, ms));
    QCOMPARE(ms, 500u);
    MCI_OK(mci::seek(id, 400));
    Outcomes outcomes;
    MCI_OK(mci::play(id, outcomes.notify()));
    QVERIFY(ui.runUntil([&] { return !outcomes.results.empty(); }, kHangGuardMs));
    QCOMPARE(outcomes.results, std::vector<notify_result>{notify_result::successful});
    MCI_OK(mci::position(id, ms));
    QCOMPARE(ms, 500u);
}

// What a device plays from a point is the file's own sound from that point, whether
// libsndfile can seek in the file or the decoder has to read up to the point.
void MciTest::every_format_sounds_from_any_point_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("rate");
    QTest::newRow("PCM in WAV") << "pcm.wav" << (SF_FORMAT_WAV | SF_FORMAT_PCM_16) << 44100;
    QTest::newRow("GSM 6.10 in WAV") << "gsm.wav" << (SF_FORMAT_WAV | SF_FORMAT_GSM610) << 8000;
    QTest::newRow("GSM 6.10 in AIFF") << "gsm.aiff" << (SF_FORMAT_AIFF | SF_FORMAT_GSM610) << 8000;
    QTest::newRow("DWVW in AIFF") << "dwvw.aiff" << (SF_FORMAT_AIFF | SF_FORMAT_DWVW_16) << 22050;
    QTest::newRow("IMA ADPCM in WAV")
        << "ima.wav" << (SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM) << 22050;
    QTest::newRow("FLAC") << "tone.flac" << (SF_FORMAT_FLAC | SF_FORMAT_PCM_16) << 44100;
    QTest::newRow("Ogg Vorbis") << "tone.ogg" << (SF_FORMAT_OGG | SF_FORMAT_VORBIS) << 44100;
}

void MciTest::every_format_sounds_from_any_point() {
    QFETCH(QString, name);
    QFETCH(int, format);
    QFETCH(int, rate);
    const QString path = fixture("points/" + name);
    QDir().mkpath(fixture("points"));
    QVERIFY(writeSound(path, format, rate, 1, rate * 2));

    // The reference: the whole file decoded from its beginning.
    SF_INFO info{};
    SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    QVERIFY(f != nullptr);
    std::vector<float> whole(static_cast<std::size_t>(rate) * 3);
    const auto decoded = static_cast<std::size_t>(
        sf_readf_float(f, whole.data(), static_cast<sf_count_t>(whole.size())));
    sf_close(f);
    QVERIFY(decoded >= static_cast<std::size_t>(rate) * 19 / 10);

    sys::regular_file file;
    MCI_OK(mci::open_sound_file(path.toStdString(), file));
    std::unique_ptr<mci::sound_source> source;
    MCI_OK(mci::wave_source::open(std::move(file), source));
    QCOMPARE(source->channels(), 1);
    for (const std::uint32_t ms : {0u, 1250u, 500u}) {
        source->start(ms);
        const std::size_t from = (std::size_t(ms) * std::size_t(rate) + 500) / 1000;
        std::vector<float> got(static_cast<std::size_t>(rate) / 10);
        source->render(got.data(), int(got.size()));
        QVERIFY(!source->ended_early());
        double energy = 0;
        double worst = 0;
        for (std::size_t i = 0; i < got.size(); ++i) {
            energy += double(got[i]) * got[i];
            worst = std::max(worst, std::abs(double(got[i]) - whole[from + i]));
        }
        const double rms = std::sqrt(energy / double(got.size()));
        QVERIFY2(rms > 0.12, qPrintable(QString("RMS %1 from %2 ms").arg(rms).arg(ms)));
        QVERIFY2(worst <= 1e-6, qPrintable(QString("differs by %1 from %2 ms").arg(worst).arg(ms)));
    }
}

// A file cut to a third of its length while it plays: the play ends where the file
// ends, as a normal end, and the length is what the file holds now.
void MciTest::file_cut_short_while_playing_ends_there() {
    const QString path = fixture("shrinking.wav");
    QVERIFY(writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 8000 * 3));
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(path.toStdString(), id));
    std::uint32_t length = 0;
    MCI_OK(mci::length(id, length));
    QCOMPARE(length, 3000u);
    Outcomes outcomes;
    MCI_OK(mci::play(id, outcomes.notify()));
    std::uint32_t ms = 0;
    QVERIFY(ui.runUntil([&] { return ms >= 200; }, kHangGuardMs, [&] { mci::position(id, ms); }));
    // 44 bytes of header, then one second of 16-bit samples.
    QCOMPARE(::truncate(QFile::encodeName(path).constData(), 44 + 8000 * 2), 0);

    // What is left to play is 800 ms; the 2 s that are gone are not played as silence.
    AudioClock clock(audio_clock_sound());
    QVERIFY(clock.opened());
    QVERIFY(ui.runUntil([&] { return !outcomes.results.empty(); }, kHangGuardMs));
    QCOMPARE(outcomes.results, std::vector<notify_result>{notify_result::successful});
    QVERIFY2(clock.ms() < 1500, qPrintable(QString("%1 ms of sound went by").arg(clock.ms())));
    MCI_OK(mci::length(id, length));
    QCOMPARE(length, 1000u);
    MCI_OK(mci::position(id, ms));
    QCOMPARE(ms, length);
    device_mode mode = device_mode::not_ready;
    MCI_OK(mci::mode(id, mode));
    QCOMPARE(mode, device_mode::stopped);

    // Played again from the start, it plays what is left and ends at the new length.
    MCI_OK(mci::seek_to_start(id));
    Outcomes again;
    MCI_OK(mci::play(id, again.notify()));
    QVERIFY(ui.runUntil([&] { return !again.results.empty(); }, kHangGuardMs));
    QCOMPARE(again.results, std::vector<notify_result>{notify_result::successful});
    MCI_OK(mci::position(id, ms));
    QCOMPARE(ms, 1000u);
    QCOMPARE(mci::seek(id, 2000), mci::error::out_of_range);
    MCI_OK(mci::close(id));
}

void MciTest::midi_length_follows_the_tempo_map_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<quint32>("lengthMs");

    QTest::newRow("tempo change mid-track") << "a.mid" << MidiBytes::twoTempos() << 500u;
    track notes;
    notes.program(0, 0).noteOn(0, 60).noteOff(192, 60).end(0);
    track tempos;
    tempos.tempo(0, 300000).tempo(96, 600000).end(0);
    QTest::newRow("format 1 with a tempo track")
        << "b.midi" << MidiBytes::file(1, 96, {tempos, notes}) << 900u;
    QTest::newRow("karaoke extension, upper case") << "c.KAR" << MidiBytes::twoTempos() << 500u;
    Bytes riff{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0, 0, 0, 0};
    const Bytes smf = MidiBytes::twoTempos();
    put32(riff, 4, std::uint32_t(12 + smf.size()));
    put32(riff, 16, std::uint32_t(smf.size()));
    MidiBytes::append(riff, smf);
    QTest::newRow("RMID wrapper") << "d.rmi" << riff << 500u;
}

void MciTest::midi_length_follows_the_tempo_map() {
    if (!haveSoundBank()) {
        QSKIP("no General MIDI sound bank installed (timgm6mb-soundfont)");
    }
    QFETCH(QString, name);
    QFETCH(Bytes, bytes);
    QFETCH(quint32, lengthMs);
    QVERIFY(writeBytes(fixture(name), bytes));
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture(name).toStdString(), id));
    std::uint32_t ms = 0;
    MCI_OK(mci::length(id, ms));
    QCOMPARE(ms, lengthMs);
    MCI_OK(mci::close(id));
}

void MciTest::capabilities_name_the_device_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<mci::device_type>("type");
    QTest::newRow("waveaudio") << "tone.wav" << mci::device_type::wave_audio;
    QTest::newRow("sequencer") << "tune.mid" << mci::device_type::sequencer;
}

void MciTest::capabilities_name_the_device() {
    QFETCH(QString, name);
    QFETCH(mci::device_type, type);
    if (type == mci::device_type::sequencer && !haveSoundBank()) {
        QSKIP("no General MIDI sound bank installed");
    }
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture(name).toStdString(), id));
    mci::device_capabilities caps;
    caps.can_record = caps.can_eject = caps.has_video = true;
    MCI_OK(mci::capabilities(id, caps));
    QVERIFY(caps.can_play);
    QVERIFY(!caps.can_record);
    QVERIFY(!caps.can_eject);
    QVERIFY(!caps.has_video);
    QCOMPARE(caps.type, type);
    MCI_OK(mci::close(id));
}

void MciTest::play_runs_to_the_end_with_rising_position_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("waveaudio") << "tone.wav";
    QTest::newRow("sequencer") << "tune.mid";
}

void MciTest::play_runs_to_the_end_with_rising_position() {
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
    device_mode mode = device_mode::not_ready;
    MCI_OK(mci::mode(id, mode));
    QCOMPARE(mode, device_mode::playing);

    std::vector<std::uint32_t> seen;
    QVERIFY(ui.runUntil([&] { return !outcomes.results.empty(); }, kHangGuardMs,
                        [&] {
                            std::uint32_t ms = 0;
                            if (mci::position(id, ms) == 0) {
                                seen.push_back(ms);
                            }
                        }));
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(outcomes.results, std::vector<notify_result>{notify_result::successful});
    // The sound took its time: the end cannot come before the sound was heard.
    QVERIFY2(elapsed >= qint64(length) * 9 / 10, qPrintable(QString::number(elapsed)));
    QVERIFY(seen.size() > 5);
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
    QVERIFY(seen.back() <= length);
    QVERIFY(std::any_of(seen.begin(), seen.end(),
                        [&](std::uint32_t ms) { return ms > 0 && ms < length; }));

    std::uint32_t ms = 0;
    MCI_OK(mci::position(id, ms));
    QCOMPARE(ms, length);
    MCI_OK(mci::mode(id, mode));
    QCOMPARE(mode, device_mode::stopped);
    // Nothing more arrives for that play.
    let_audio_time_pass(50);
    ui.runPosted();
    QCOMPARE(outcomes.results.size(), std::size_t(1));
    MCI_OK(mci::close(id));
}

// Every play to the end lasts as long as the sound's length, however little of it sounds,
// and ends with the position at the length. Its time is told by a second sound started
// before it, on the same output: the ear's time, not the wall clock's.
void MciTest::a_play_lasts_as_long_as_its_length_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<quint32>("lengthMs");
    QTest::newRow("20 frames of WAV at 44.1 kHz") << "short.wav" << wav(1, 1, 44100, 40, 40) << 1u;
    QTest::newRow("one frame of stereo WAV") << "frame.wav" << wav(1, 2, 8000, 4, 4) << 1u;
    track silent;
    silent.end(2400);
    QTest::newRow("MIDI without notes, its end at 2.5 s")
        << "silent.mid" << MidiBytes::file(0, 480, {silent}) << 2500u;
    track rest;
    rest.program(0, 0).noteOn(0, 60).noteOff(48, 60).end(192);
    QTest::newRow("MIDI whose last note ends 1 s before its end")
        << "rest.mid" << MidiBytes::file(0, 96, {rest}) << 1250u;
    track blip;
    blip.noteOn(0, 60).noteOff(1, 60).end(0);
    QTest::newRow("MIDI under a millisecond")
        << "blip.mid" << MidiBytes::file(0, 30000, {blip}) << 1u;
}

void MciTest::a_play_lasts_as_long_as_its_length() {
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
    MCI_OK(mci::play(clock, nullptr));
    Outcomes outcomes;
    MCI_OK(mci::play(id, outcomes.notify()));
    std::uint32_t clockAt = 0;
    QVERIFY(ui.runUntil(
        [&] {
            if (outcomes.results.empty())
                return false;
            mci::position(clock, clockAt);
            return true;
        },
        kHangGuardMs));
    QCOMPARE(outcomes.results, std::vector<notify_result>{notify_result::successful});
    // The second sound began first, so it has been heard for at least as long; a few
    // ms of it are heard in steps.
    QVERIFY2(clockAt + 10 >= length, qPrintable(QString("heard %1 ms").arg(clockAt)));
    std::uint32_t ms = 0;
    MCI_OK(mci::position(id, ms));
    QCOMPARE(ms, length);
    device_mode mode = device_mode::not_ready;
    MCI_OK(mci::mode(id, mode));
    QCOMPARE(mode, device_mode::stopped);
    MCI_OK(mci::close(id));
    MCI_OK(mci::close(clock));
}

void MciTest::play_at_the_end_finishes_at_once() {
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture("tone.wav").toStdString(), id));
    std::uint32_t length = 0;
    MCI_OK(mci::length(id, length));
    MCI_OK(mci::seek(id, length));
    Outcomes outcomes;
    MCI_OK(mci::play(id, outcomes.notify()));
    ui.runPosted();
    QCOMPARE(outcomes.results, std::vector<notify_result>{notify_result::successful});
    device_mode mode = device_mode::not_ready;
    MCI_OK(mci::mode(id, mode));
    QCOMPARE(mode, device_mode::stopped);
    MCI_OK(mci::close(id));
}

void MciTest::empty_sound_finishes_at_once() {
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

void MciTest::pause_holds_position_and_resume_goes_on_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("waveaudio") << "tone.wav";
    QTest::newRow("sequencer") << "tune.mid";
}

void MciTest::pause_holds_position_and_resume_goes_on() {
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
    QVERIFY(ui.runUntil([&] { return ms >= 100; }, kHangGuardMs, [&] { mci::position(id, ms); }));
    MCI_OK(mci::pause(id));
    device_mode mode = device_mode::not_ready;
    MCI_OK(mci::mode(id, mode));
    QCOMPARE(mode, device_mode::paused);
    std::uint32_t held = 0;
    MCI_OK(mci::position(id, held));
    QVERIFY(held >= 100);

    let_audio_time_pass(150);
    MCI_OK(mci::position(id, ms));
    QCOMPARE(ms, held);
    ui.runPosted();
    QVERIFY(first.results.empty()); // a pause does not end the play

    Outcomes resumed;
    MCI_OK(mci::resume(id, resumed.notify()));
    ui.runPosted();
    QCOMPARE(first.results, std::vector<notify_result>{notify_result::superseded});
    std::uint32_t after = 0;
    MCI_OK(mci::position(id, after));
    QVERIFY(after >= held);
    QVERIFY(ui.runUntil([&] { return !resumed.results.empty(); }, kHangGuardMs));
    QCOMPARE(resumed.results, std::vector<notify_result>{notify_result::successful});
    std::uint32_t length = 0;
    MCI_OK(mci::length(id, length));
    MCI_OK(mci::position(id, ms));
    QCOMPARE(ms, length);
    MCI_OK(mci::close(id));
}

void MciTest::play_while_paused_goes_on_from_there() {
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
    MCI_OK(mci::play(id, second.notify()));
    MCI_OK(mci::position(id, ms));
    QVERIFY(ms >= held);
    QVERIFY(ui.runUntil([&] { return !second.results.empty(); }, kHangGuardMs));
    QCOMPARE(first.results, std::vector<notify_result>{notify_result::superseded});
    QCOMPARE(second.results, std::vector<notify_result>{notify_result::successful});
    MCI_OK(mci::close(id));
}

void MciTest::pause_or_resume_when_not_playing() {
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture("tone.wav").toStdString(), id));
    MCI_OK(mci::pause(id));
    device_mode mode = device_mode::not_ready;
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

void MciTest::stop_leaves_the_device_where_it_is_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pausedFirst");
    QTest::newRow("waveaudio while playing") << "tone.wav" << false;
    QTest::newRow("waveaudio while paused") << "tone.wav" << true;
    QTest::newRow("sequencer while playing") << "tune.mid" << false;
    QTest::newRow("sequencer while paused") << "tune.mid" << true;
}

void MciTest::stop_leaves_the_device_where_it_is() {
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
    MCI_OK(mci::stop(id));
    ui.runPosted();
    QCOMPARE(first.results, std::vector<notify_result>{notify_result::aborted});
    device_mode mode = device_mode::not_ready;
    MCI_OK(mci::mode(id, mode));
    QCOMPARE(mode, device_mode::stopped);
    std::uint32_t stoppedAt = 0;
    MCI_OK(mci::position(id, stoppedAt));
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
    MCI_OK(mci::position(id, ms));
    QVERIFY(ms < 100);
    QVERIFY(ui.runUntil([&] { return !second.results.empty(); }, kHangGuardMs));
    QCOMPARE(second.results, std::vector<notify_result>{notify_result::successful});
    QCOMPARE(first.results.size(), std::size_t(1));
    MCI_OK(mci::close(id));
}

void MciTest::seek_leaves_the_device_stopped_there_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("whilePlaying");
    QTest::newRow("waveaudio, stopped") << "tone.wav" << false;
    QTest::newRow("waveaudio, while playing") << "tone.wav" << true;
    QTest::newRow("sequencer, stopped") << "tune.mid" << false;
    QTest::newRow("sequencer, while playing") << "tune.mid" << true;
}

void MciTest::seek_leaves_the_device_stopped_there() {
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
    MCI_OK(mci::seek(id, 300));
    ui.runPosted();
    if (whilePlaying) {
        QCOMPARE(first.results, std::vector<notify_result>{notify_result::aborted});
    }
    device_mode mode = device_mode::not_ready;
    MCI_OK(mci::mode(id, mode));
    QCOMPARE(mode, device_mode::stopped);
    MCI_OK(mci::position(id, ms));
    QCOMPARE(ms, 300u);

    Outcomes second;
    std::vector<std::uint32_t> seen;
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
    QVERIFY(!seen.empty() && seen.front() >= 300);
    if (name.endsWith(".wav")) {
        // Only the 200 ms from the position to the end were played.
        QVERIFY2(clock.ms() < 450, qPrintable(QString("%1 ms of sound went by").arg(clock.ms())));
    }
    MCI_OK(mci::close(id));
}

void MciTest::seek_past_the_end_is_refused() {
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture("tone.wav").toStdString(), id));
    MCI_OK(mci::seek(id, 120));
    const error_code code = mci::seek(id, 501);
    QCOMPARE(code, mci::error::out_of_range);
    QVERIFY(QString::fromStdString(text(code)).contains("past the end"));
    std::uint32_t ms = 0;
    MCI_OK(mci::position(id, ms));
    QCOMPARE(ms, 120u); // the refused seek moved nothing
    MCI_OK(mci::close(id));
}

void MciTest::later_play_supersedes_the_first() {
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture("tone.wav").toStdString(), id));
    Outcomes first;
    Outcomes second;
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

void MciTest::close_aborts_the_play_and_posts_nothing_after() {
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
    QCOMPARE(mci::position(id, ms), mci::error::invalid_device);
    QCOMPARE(mci::close(id), mci::error::invalid_device);
}

void MciTest::two_devices_play_at_once() {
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
                        bothMoving = bothMoving ||
                                     (wavePos > 0 && wavePos < 500 && midiPos > 0 && midiPos < 500);
                    }));
    QVERIFY(bothMoving);
    QCOMPARE(waveOutcomes.results, std::vector<notify_result>{notify_result::successful});
    QCOMPARE(midiOutcomes.results, std::vector<notify_result>{notify_result::successful});
    MCI_OK(mci::close(wave));
    MCI_OK(mci::close(midi));
}

void MciTest::hanging_note_still_finishes() {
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
    QVERIFY(clock.elapsed() >= 450);
    std::uint32_t ms = 0;
    MCI_OK(mci::position(id, ms));
    QCOMPARE(ms, length);
    device_mode mode = device_mode::not_ready;
    MCI_OK(mci::mode(id, mode));
    QCOMPARE(mode, device_mode::stopped);
    MCI_OK(mci::close(id));
}

void MciTest::bad_input_is_refused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind"); // file, folder, fifo, missing
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<error_code>("code");
    QTest::addColumn<QString>("reason");

    const Bytes noBytes;
    QTest::newRow("random bytes named .wav")
        << "random.wav"
        << "file" << randomBytes(4000) << mci::error::bad_file << "not a sound file";
    QTest::newRow("random bytes named .mid")
        << "random.mid"
        << "file" << randomBytes(4000) << mci::error::bad_file << "MIDI header";
    QTest::newRow("empty .wav") << "empty.wav"
                                << "file" << noBytes << mci::error::bad_file << "not a sound file";
    QTest::newRow("empty .mid") << "empty.mid"
                                << "file" << noBytes << mci::error::bad_file << "MIDI header";
    {
        Bytes b = wav(1, 1, 8000, 100, 100);
        b.resize(20);
        QTest::newRow("truncated WAV header")
            << "truncated.wav"
            << "file" << b << mci::error::bad_file << "not a sound file";
    }
    QTest::newRow("zero channels")
        << "nochannels.wav"
        << "file" << wav(1, 0, 8000, 8000, 8000) << mci::error::bad_file << "hannel";
    QTest::newRow("unknown codec")
        << "codec.wav"
        << "file" << wav(0x1234, 1, 8000, 8000, 8000) << mci::error::bad_file << "not a sound file";
    QTest::newRow("sample rate zero")
        << "norate.wav"
        << "file" << wav(1, 1, 0, 8000, 8000) << mci::error::bad_file << "";
    track good;
    good.noteOn(0, 60).noteOff(96, 60).end(0);
    {
        track t;
        t.tempo(0, 0).end(0);
        QTest::newRow("MIDI with zero tempo")
            << "tempo.mid"
            << "file" << MidiBytes::file(0, 96, {t}) << mci::error::bad_file << "tempo of zero";
    }
    QTest::newRow("MIDI with SMPTE division")
        << "smpte.mid"
        << "file" << MidiBytes::file(0, 0xE250, {good}) << mci::error::bad_file << "SMPTE";
    QTest::newRow("MIDI with format 2")
        << "format2.mid"
        << "file" << MidiBytes::file(2, 96, {good, good}) << mci::error::bad_file << "format 2";
    {
        track endless; // without an end event the track cannot be said to end inside the file
        endless.noteOn(0, 60).noteOff(96, 60);
        Bytes b = MidiBytes::file(0, 96, {endless});
        b[21] = 0x7F;
        QTest::newRow("MIDI chunk length past the end")
            << "chunk.mid"
            << "file" << b << mci::error::bad_file << "past the end of the file";
    }
    {
        track t;
        t.event(0, {0xFF, 0x03, 0x7F, 'x'});
        QTest::newRow("MIDI meta length past the end")
            << "meta.mid"
            << "file" << MidiBytes::file(0, 96, {t}) << mci::error::bad_file << "meta event";
    }
    {
        track t;
        t.raw({0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100});
        QTest::newRow("MIDI variable-length number of five bytes")
            << "varlen.mid"
            << "file" << MidiBytes::file(0, 96, {t}) << mci::error::bad_file << "four bytes";
    }
    QTest::newRow("a folder") << "folder.wav"
                              << "folder" << noBytes << mci::error::not_a_file << "folder";
    QTest::newRow("a FIFO does not block") << "pipe.mid"
                                           << "fifo" << noBytes << mci::error::not_a_file << "pipe";
    QTest::newRow("a deleted file")
        << "deleted.wav"
        << "deleted" << noBytes << mci::error::file_not_found << "does not exist";
    QTest::newRow("a missing folder on the path")
        << "no/such/folder/x.mid"
        << "missing" << noBytes << mci::error::file_not_found << "does not exist";
    QTest::newRow("unknown extension")
        << "notes.txt"
        << "file" << Bytes{'h', 'i'} << mci::error::unknown_extension << ".wav, .wave";
    QTest::newRow("no extension") << "README"
                                  << "file" << Bytes{'h', 'i'} << mci::error::unknown_extension
                                  << ".mid";
    QTest::newRow("a dot in a folder name only")
        << "dir.wav/README"
        << "missing" << noBytes << mci::error::unknown_extension << ".kar";
    QTest::newRow("a name longer than the system allows")
        << QString(300, 'n') + ".wav"
        << "missing" << noBytes << mci::error::cannot_read << "too long";
    QTest::newRow("empty name") << ""
                                << "empty" << noBytes << mci::error::no_file_name << "No file name";
}

void MciTest::bad_input_is_refused() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(Bytes, bytes);
    QFETCH(error_code, code);
    QFETCH(QString, reason);

    const QString path = kind == "empty" ? QString() : fixture("bad/" + name);
    QDir().mkpath(fixture("bad"));
    if (kind == "file" || kind == "deleted") {
        QVERIFY(writeBytes(path, bytes));
        if (kind == "deleted") {
            QVERIFY(QFile::remove(path));
        }
    } else if (kind == "folder") {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == "fifo") {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }

    const int descriptors = openDescriptors();
    device_id id = 77;
    CloseAtExit closeAtExit_id(id);
    const error_code result = mci::open(path.toStdString(), id);
    QCOMPARE(result, code);
    QCOMPARE(id, device_id(0));
    std::string message;
    QVERIFY(mci::error_text(result, message));
    const QString shown = QString::fromStdString(message);
    QVERIFY2(shown.contains(reason), message.c_str());
    QVERIFY2(!shown.endsWith('.'), "the error box adds the full stop");
    if (!name.isEmpty() && code != mci::error::unknown_extension) {
        QVERIFY2(shown.contains(name.section('/', -1)),
                 message.c_str()); // the message names the file
    }
    QCOMPARE(openDescriptors(), descriptors);

    // The layer goes on working.
    device_id good = 0;
    CloseAtExit closeAtExit_good(good);
    MCI_OK(mci::open(fixture("tone.wav").toStdString(), good));
    MCI_OK(mci::close(good));
}

void MciTest::unreadable_file_is_refused() {
    const QString path = fixture("locked.wav");
    QVERIFY(writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 800));
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    if (::access(QFile::encodeName(path).constData(), R_OK) == 0) {
        QSKIP("running with the right to read any file (root)");
    }
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    const error_code code = mci::open(path.toStdString(), id);
    QCOMPARE(code, mci::error::cannot_read);
    QVERIFY(QString::fromStdString(text(code)).contains("Permission denied"));
}

void MciTest::sound_bank_search_data() {
    QTest::addColumn<QString>("preference");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<error_code>("code");
    QTest::addColumn<QString>("reason");

    const QString real = QFile::exists("/usr/share/sounds/sf2/TimGM6mb.sf2")
                             ? "/usr/share/sounds/sf2/TimGM6mb.sf2"
                             : "/usr/share/sounds/sf2/default-GM.sf2";
    QTest::newRow("none anywhere") << "/no/such/bank.sf2"
                                   << "" << mci::error::no_sound_bank << "timgm6mb-soundfont";
    QTest::newRow("environment set to a missing file")
        << ""
        << "/no/such/bank.sf2" << mci::error::no_sound_bank << "sound bank";
    QTest::newRow("only a damaged bank") << "damaged"
                                         << "" << mci::error::sound_bank_failed << "damaged.sf2";
    QTest::newRow("the environment's bank") << "/no/such/bank.sf2" << real << error_code(0) << "";
    QTest::newRow("the preference comes first") << real << "damaged" << error_code(0) << "";
    QTest::newRow("a damaged preference gives way") << "damaged" << real << error_code(0) << "";
}

void MciTest::sound_bank_search() {
    QFETCH(QString, preference);
    QFETCH(QString, environment);
    QFETCH(error_code, code);
    QFETCH(QString, reason);
    if (code == 0 && !haveSoundBank()) {
        QSKIP("no General MIDI sound bank installed");
    }
    const QString damaged = fixture("damaged.sf2");
    QVERIFY(writeBytes(damaged, randomBytes(3000)));
    const auto resolve = [&](const QString& s) { return s == "damaged" ? damaged : s; };

    mci::set_sound_bank_preference(resolve(preference).toStdString());
    if (!environment.isEmpty()) {
        qputenv("DALVO_CLOCK_SOUND_BANK", QFile::encodeName(resolve(environment)));
    }
    mci::set_sound_bank_defaults_for_testing(std::vector<std::string>{});
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    const error_code result = mci::open(fixture("tune.mid").toStdString(), id);
    mci::set_sound_bank_defaults_for_testing(std::nullopt);
    mci::set_sound_bank_preference("");
    qunsetenv("DALVO_CLOCK_SOUND_BANK");

    QVERIFY2(result == code, text(result).c_str());
    if (code != 0) {
        QCOMPARE(id, device_id(0));
        QVERIFY2(QString::fromStdString(text(code)).contains(reason), text(code).c_str());
    } else {
        MCI_OK(mci::close(id));
    }
}

void MciTest::no_sound_server_data() {
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("PulseAudio with no server") << QByteArray();
    QTest::newRow("an output that does not exist") << QByteArray("no-such-output");
}

void MciTest::no_sound_server() {
    QFETCH(QByteArray, output);
    // The output is chosen when the first device opens: every test closes what it
    // opens, so none is open here. Anything but the null output is the sound server.
    const QByteArray saved = qgetenv("DALVO_CLOCK_SOUND_OUTPUT");
    const QString config = fixture("pulse-client.conf");
    QVERIFY(writeBytes(config,
                       Bytes{'a', 'u', 't', 'o', 's', 'p', 'a', 'w', 'n', '=', 'n', 'o', '\n'}));
    if (output.isEmpty()) {
        qunsetenv("DALVO_CLOCK_SOUND_OUTPUT");
    } else {
        qputenv("DALVO_CLOCK_SOUND_OUTPUT", output);
    }
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse/native");
    qputenv("PULSE_CLIENTCONFIG", QFile::encodeName(config));
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    const error_code code = mci::open(fixture("tone.wav").toStdString(), id);
    qputenv("DALVO_CLOCK_SOUND_OUTPUT", saved);
    qunsetenv("PULSE_SERVER");
    qunsetenv("PULSE_CLIENTCONFIG");

    QCOMPARE(code, mci::error::no_sound_output);
    QCOMPARE(id, device_id(0));
    const QString message = QString::fromStdString(text(code));
    QVERIFY2(message.contains("sound server"), qPrintable(message));
    QVERIFY2(message.contains('('), qPrintable(message)); // the library's own reason

    device_id good = 0;

    CloseAtExit closeAtExit_good(good);
    MCI_OK(mci::open(fixture("tone.wav").toStdString(), good));
    MCI_OK(mci::close(good));
}

void MciTest::commands_on_no_device_are_refused_data() {
    QTest::addColumn<int>("id");
    QTest::newRow("identifier 0") << 0;
    QTest::newRow("an identifier never given") << 4242;
}

void MciTest::commands_on_no_device_are_refused() {
    QFETCH(int, id);
    const auto device = device_id(id);
    std::uint32_t ms = 0;
    device_mode mode = device_mode::not_ready;
    mci::device_capabilities caps;
    Outcomes outcomes;
    const std::vector<error_code> codes = {
        mci::close(device),
        mci::length(device, ms),
        mci::position(device, ms),
        mci::mode(device, mode),
        mci::seek(device, 0),
        mci::seek_to_start(device),
        mci::play(device, outcomes.notify()),
        mci::pause(device),
        mci::resume(device, outcomes.notify()),
        mci::stop(device),
        mci::capabilities(device, caps),
    };
    for (error_code code : codes) {
        QCOMPARE(code, mci::error::invalid_device);
    }
    QVERIFY(!text(mci::error::invalid_device).empty());
    ui.runPosted();
    QVERIFY(outcomes.results.empty());
}

void MciTest::too_many_devices_are_refused() {
    std::vector<device_id> ids;
    struct CloseAll {
        std::vector<device_id>& ids;
        ~CloseAll() {
            for (device_id id : ids) {
                mci::close(id);
            }
        }
    } closeAll{ids};
    error_code code = 0;
    for (int i = 0; i < 40 && code == 0; ++i) {
        device_id id = 0;
        code = mci::open(fixture("tone.wav").toStdString(), id);
        if (code == 0) {
            ids.push_back(id);
        }
    }
    QCOMPARE(code, mci::error::device_busy);
    QVERIFY(ids.size() >= 2); // two windows can always play together
    QVERIFY(QString::fromStdString(text(code)).contains("close one"));
    for (device_id id : ids) {
        MCI_OK(mci::close(id));
    }
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture("tone.wav").toStdString(), id));
    MCI_OK(mci::close(id));
}

void MciTest::long_and_non_ascii_paths_work() {
    QString folder = dir_.path();
    while (folder.size() < 400) {
        folder += QStringLiteral("/Ordner mit Grüßen – ♫ äöü");
    }
    QVERIFY(QDir().mkpath(folder));
    const QString wave = folder + QStringLiteral("/Klänge über Köln.WAV");
    const QString midi = folder + QStringLiteral("/Лёгкая мелодия.mid");
    QVERIFY(writeSound(wave, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1, 4410));
    QVERIFY(writeBytes(midi, MidiBytes::twoTempos()));
    QVERIFY(wave.toUtf8().size() > 255);

    device_id id = 0;

    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(wave.toStdString(), id));
    std::uint32_t ms = 0;
    MCI_OK(mci::length(id, ms));
    QCOMPARE(ms, 100u);
    MCI_OK(mci::close(id));
    if (haveSoundBank()) {
        MCI_OK(mci::open(midi.toStdString(), id));
        MCI_OK(mci::length(id, ms));
        QCOMPARE(ms, 500u);
        MCI_OK(mci::close(id));
    }
    // A failure names such a file correctly, too.
    QVERIFY(writeBytes(folder + QStringLiteral("/kaputt ü.wav"), randomBytes(100)));
    const error_code code = mci::open((folder + QStringLiteral("/kaputt ü.wav")).toStdString(), id);
    QCOMPARE(code, mci::error::bad_file);
    QVERIFY(QString::fromStdString(text(code)).contains(QStringLiteral("kaputt ü.wav")));
}

void MciTest::unknown_code_has_no_text() {
    std::string message = "unchanged";
    QVERIFY(!mci::error_text(9999, message));
    QVERIFY(!mci::error_text(0, message));
}

// Two threads fail with the same code, one after the other: each is told its own file.
void MciTest::a_failures_text_stays_with_its_thread() {
    const std::string first = fixture("first missing.wav").toStdString();
    const std::string second = fixture("second missing.wav").toStdString();
    device_id id = 0;
    QCOMPARE(mci::open(first, id), mci::error::file_not_found);
    std::string otherText;
    std::thread other([&] {
        device_id otherId = 0;
        if (mci::open(second, otherId) == mci::error::file_not_found)
            mci::error_text(mci::error::file_not_found, otherText);
    });
    other.join();
    QVERIFY2(otherText.find("second missing.wav") != std::string::npos, otherText.c_str());
    const std::string mine = text(mci::error::file_not_found);
    QVERIFY2(mine.find("first missing.wav") != std::string::npos, mine.c_str());
}

// A thread sends command after command to a device while this one closes it: each
// command is carried out before the close or refused after it, a closed device opens
// no output again and reaches no freed decoder, every play that was accepted is
// notified once, and nothing is posted once close() has returned. The close lands at a
// different point of the command stream in each round.
void MciTest::close_beside_commands_on_another_thread() {
    const std::string tone = fixture("tone.wav").toStdString();
    int notified = 0;
    std::atomic<int> accepted = 0;
    for (int round = 0; round < 400; ++round) {
        device_id id = 0;
        CloseAtExit closeAtExit_id(id);
        MCI_OK(mci::open(tone, id));
        const device_id target = id;
        std::atomic<int> sent = 0;
        std::atomic<error_code> unexpected = 0;
        const auto notify = [&notified](notify_result) { ++notified; };
        std::thread commands([&] {
            for (int i = 0;; ++i) {
                error_code e = 0;
                std::uint32_t ms = 0;
                device_mode mode = device_mode::not_ready;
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
                    e = e == mci::error::not_paused ? 0 : e;
                    break;
                case 4:
                    e = mci::mode(target, mode);
                    break;
                case 5:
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
        QCOMPARE(notified, accepted.load());
    }
    // Whatever the closed devices had queued would have ended by now: nothing more comes.
    let_audio_time_pass(600);
    ui.runPosted();
    QCOMPARE(notified, accepted.load());
}

QTEST_APPLESS_MAIN(MciTest)
#include "MciTest.moc"
