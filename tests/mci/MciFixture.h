#pragma once
// What the tests of the multimedia layer share: a stand-in for the UI thread's queue
// that the layer posts into, the sound files they play (written afresh in a folder of
// their own), a clock told by a sound played on the same output, and the small checks.

#include "platform/mci/Mci.h"
#include "tests/support/HangGuard.h"
#include "tests/support/MidiBytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <sndfile.h>
#include <vector>

using Bytes = MidiBytes::Bytes;
using track = MidiBytes::track;
using mci::device_id;
using mci::device_mode;
using mci::error_code;
using mci::notify_result;
using testsupport::kHangGuardMs;

Q_DECLARE_METATYPE(Bytes)
Q_DECLARE_METATYPE(mci::device_type)

namespace mcitest {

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

inline UiQueue ui;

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

inline std::string text(error_code code) {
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

// The descriptors the process holds once the sound thread has freed the files of the sounds
// closed before.
inline int openDescriptors() {
    mci::wait_for_closed_sounds();
    return int(QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

inline bool writeSound(const QString& path, int format, int rate, int channels, sf_count_t frames) {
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

inline bool writeBytes(const QString& path, const Bytes& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(reinterpret_cast<const char*>(bytes.data()),
                                                   qint64(bytes.size())) == qint64(bytes.size());
}

inline void put16(Bytes& b, std::size_t at, std::uint16_t v) {
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}

inline void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    }
}

// A canonical 44-byte WAV header of 16-bit PCM, with payload bytes of data after it.
inline Bytes wav(std::uint16_t formatTag, std::uint16_t channels, std::uint32_t rate,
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

inline Bytes randomBytes(std::size_t n) {
    Bytes b;
    std::uint32_t x = 12345;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b.push_back(std::uint8_t(x >> 16));
    }
    return b;
}

// A MIDI file whose one note is never released, on a sustained organ: 500 ms of events.
inline Bytes hangingNote() {
    track t;
    t.program(0, 19).noteOn(0, 60).end(192);
    return MidiBytes::file(0, 192, {t});
}

// The folder of a test's sound files, with the sounds most tests play: tone.wav (500 ms
// of stereo), clock.wav (5 s, the audio clock's), tune.mid (two tempos, 500 ms) and
// hanging.mid (a note never released). Called from initTestCase().
class SoundFiles {
public:
    bool prepare() {
        if (!dir_.isValid())
            return false;
        mci::set_poster([](std::function<void()> f) { ui.post(std::move(f)); });
        qunsetenv("DALVO_CLOCK_SOUND_BANK");
        return writeSound(fixture("tone.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 22050) &&
               writeSound(fixture("clock.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 1,
                          44100 * 5) &&
               writeBytes(fixture("tune.mid"), MidiBytes::twoTempos()) &&
               writeBytes(fixture("hanging.mid"), hangingNote());
    }

    QString fixture(const QString& name) const { return dir_.filePath(name); }
    QString path() const { return dir_.path(); }
    QString audio_clock_sound() const { return fixture("clock.wav"); }
    static bool haveSoundBank() {
        return QFile::exists("/usr/share/sounds/sf2/default-GM.sf2") ||
               QFile::exists("/usr/share/sounds/sf2/TimGM6mb.sf2");
    }
    // Lets audio time pass, measured by another device's position rather than a sleep.
    void let_audio_time_pass(std::uint32_t ms) {
        AudioClock clock(audio_clock_sound());
        QVERIFY(clock.opened());
        QVERIFY(ui.runUntil([&] { return clock.ms() >= ms; }, kHangGuardMs));
        MCI_OK(clock.close());
    }

private:
    QTemporaryDir dir_;
};

} // namespace mcitest
