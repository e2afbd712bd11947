// The MIDI source on its own, rendered without an output: a stop silences
// the notes that were sounding, a play from a point sounds what sounds there
// and nothing else, a large file never holds up the thread that commands it,
// and many opens leave no threads behind.

#include "platform/mci/SequencerSource.h"
#include "platform/mci/SoundFile.h"
#include "tests/support/HangGuard.h"
#include "tests/support/MidiBytes.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <mutex>

#include <chrono>
#include <cmath>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <thread>

namespace {

using testsupport::kHangGuardMs;

bool haveSoundBank() {
    return QFileInfo::exists("/usr/share/sounds/sf2/default-GM.sf2");
}

void writeFile(const QString& path, const MidiBytes::Bytes& bytes) {
    std::ofstream(path.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::unique_ptr<mci::sound_source> openSource(const QString& path) {
    sys::regular_file file;
    if (mci::open_sound_file(path.toStdString(), file) != 0) {
        return nullptr;
    }
    std::unique_ptr<mci::sound_source> source;
    if (mci::sequencer_source::open(std::move(file), source) != 0) {
        return nullptr;
    }
    return source;
}

// The loudest sample of frames rendered from the source's current place.
float loudness(mci::sound_source& source, int frames) {
    std::vector<float> block(2 * 1024);
    float loudest = 0;
    for (int done = 0; done < frames; done += 1024) {
        source.render(block.data(), 1024);
        for (float v : block)
            loudest = std::max(loudest, std::fabs(v));
    }
    return loudest;
}

// Renders until the start point of a play is found (the preparing thread's work). The
// wait guards against a preparation that never ends and is no measure of its speed, so
// it allows for a sanitized build on a busy machine, where the 10 MB file's start point
// takes several seconds.
bool renderUntilReady(mci::sound_source& source) {
    auto& sequencer = static_cast<mci::sequencer_source&>(source);
    std::vector<float> block(2 * 1024);
    for (int i = 0; i < 12000 && !sequencer.ready(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    source.render(block.data(), 1024);
    return sequencer.ready();
}

int threadCount() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/task")) {
        while (dirent* entry = readdir(dir)) {
            count += entry->d_name[0] != '.';
        }
        closedir(dir);
    }
    return count;
}

// How long this thread has waited, runnable, for a core (the kernel's run-queue
// delay, in nanoseconds; 0 where the kernel keeps no such figure). A loaded machine
// makes a thread wait without anything in the thread holding it up.
qint64 runQueueWaitNs() {
    std::ifstream stat("/proc/thread-self/schedstat");
    long long running = 0, waiting = 0;
    if (!(stat >> running >> waiting))
        return 0;
    return waiting;
}

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

} // namespace

class SequencerSourceTest : public QObject {
    Q_OBJECT
private slots:
    void a_halt_silences_a_held_note() {
        if (!haveSoundBank())
            QSKIP("no General MIDI sound bank installed");
        QTemporaryDir dir;
        const QString path = dir.filePath("held.mid");
        MidiBytes::track t;
        t.program(0, 0).noteOn(0, 60).end(960); // the note never ends
        writeFile(path, MidiBytes::file(0, 96, {t}));

        const auto source = openSource(path);
        QVERIFY(source);
        std::vector<float> block(2 * 1024);
        source->start(0);
        float loudest = 0;
        for (int i = 0; i < 5; ++i) {
            std::fill(block.begin(), block.end(), 0.0f);
            source->render(block.data(), 1024);
            for (float v : block)
                loudest = std::max(loudest, std::fabs(v));
        }
        QVERIFY2(loudest > 0.01f, "the note sounds before the halt");

        source->halt();
        std::fill(block.begin(), block.end(), 0.0f);
        source->render(block.data(), 1024);
        float after = 0;
        for (float v : block)
            after = std::max(after, std::fabs(v));
        // Silence within one block: below -60 dB, the end of a fade of a few samples.
        QVERIFY2(after < 1e-3f, qPrintable(QString("still sounding at %1").arg(after)));
        QVERIFY(source->tail_done(0));
    }

    // A play from a point strikes the notes held there, and nothing that ended before:
    // neither the notes skipped nor a burst of them.
    void a_play_from_a_point_sounds_what_sounds_there_data() {
        QTest::addColumn<MidiBytes::Bytes>("bytes");
        QTest::addColumn<quint32>("ms");
        QTest::addColumn<bool>("sounds");
        {
            MidiBytes::track t; // an organ note held for five seconds
            t.program(0, 19).noteOn(0, 60).noteOff(960, 60).end(0);
            QTest::newRow("a held note") << MidiBytes::file(0, 96, {t}) << 2500u << true;
        }
        {
            MidiBytes::track t; // two hundred short notes, then silence to the end
            t.program(0, 0);
            for (int i = 0; i < 200; ++i)
                t.noteOn(0, std::uint8_t(40 + i % 40)).noteOff(3, std::uint8_t(40 + i % 40));
            t.end(960);
            QTest::newRow("short notes long before")
                << MidiBytes::file(0, 96, {t}) << 4500u << false;
        }
        {
            MidiBytes::track t; // a note, the volume down, then silence to the end
            t.program(0, 0).noteOn(0, 60).noteOff(96, 60).event(0, {0xB0, 0x07, 0x00});
            t.end(960);
            QTest::newRow("a note that ended") << MidiBytes::file(0, 96, {t}) << 3000u << false;
        }
    }
    void a_play_from_a_point_sounds_what_sounds_there() {
        if (!haveSoundBank())
            QSKIP("no General MIDI sound bank installed");
        QFETCH(MidiBytes::Bytes, bytes);
        QFETCH(quint32, ms);
        QFETCH(bool, sounds);
        QTemporaryDir dir;
        const QString path = dir.filePath("seek.mid");
        writeFile(path, bytes);
        const auto source = openSource(path);
        QVERIFY(source);
        source->start(0);
        loudness(*source, 4096);
        source->start(ms);
        const float loudest = loudness(*source, 8192);
        if (sounds)
            QVERIFY2(loudest > 0.01f, qPrintable(QString("silent (%1)").arg(loudest)));
        else
            QVERIFY2(loudest < 1e-3f, qPrintable(QString("sounding at %1").arg(loudest)));
    }

    // A large file: a play from the start has nothing to prepare; a play from a point
    // finds its start point on another thread, in silence, then sounds the held note.
    void a_large_file_starts_at_once_and_prepares_elsewhere() {
        if (!haveSoundBank())
            QSKIP("no General MIDI sound bank installed");
        QTemporaryDir dir;
        const QString path = dir.filePath("large.mid");
        writeFile(path, MidiBytes::zeroDeltaFlood(10));
        const auto source = openSource(path);
        QVERIFY(source);
        auto& sequencer = static_cast<mci::sequencer_source&>(*source);
        source->start(0);
        QVERIFY(sequencer.ready());
        source->start(source->length_ms() / 2);
        QVERIFY(!sequencer.ready()); // the file is not read on the commanding thread
        QVERIFY(renderUntilReady(*source));
        QVERIFY2(loudness(*source, 4096) > 0.01f, "the held note sounds once prepared");
        source->halt();
        source->start(0);
        QVERIFY(sequencer.ready());
    }

    // Commands come from the user-interface thread while the output's thread renders:
    // a 13 MB file of millions of events at one instant opens, plays and plays from
    // its middle while a 100 ms timer on the commanding thread keeps its rhythm.
    void a_large_file_never_holds_up_the_commanding_thread() {
        if (!haveSoundBank())
            QSKIP("no General MIDI sound bank installed");
        QTemporaryDir dir;
        const QString path = dir.filePath("flood.mid");
        writeFile(path, MidiBytes::zeroDeltaFlood(13));

        // The timer's gaps, less the time the thread stood ready while the machine's
        // cores ran other work: what is left is the time something held the thread up.
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 lastWaitNs = runQueueWaitNs();
        qint64 longestGap = 0;
        int ticks = 0;
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            const qint64 waitNs = runQueueWaitNs();
            longestGap = std::max(longestGap, now - last - (waitNs - lastWaitNs) / 1000000);
            last = now;
            lastWaitNs = waitNs;
            ++ticks;
        });
        clock.start();
        timer.start(100);
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 3, kHangGuardMs);

        std::unique_ptr<mci::sound_source> source = openSource(path);
        QVERIFY(source);
        std::mutex outputLock; // as the output's: commands and renders never overlap
        std::atomic<bool> stop = false;
        std::atomic<bool> playing = false;
        std::atomic<int> renders = 0;
        std::thread output([&] {
            std::vector<float> block(2 * 1024);
            while (!stop) {
                {
                    std::lock_guard lock(outputLock);
                    if (playing) {
                        source->render(block.data(), 1024);
                        ++renders;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        {
            std::lock_guard lock(outputLock);
            source->start(0);
            playing = true;
        }
        // Each command is followed by forty blocks rendered, the loop running meanwhile.
        const auto renderForAWhile = [&] {
            const int from = renders;
            QTRY_VERIFY_WITH_TIMEOUT(renders >= from + 40, kHangGuardMs);
        };
        renderForAWhile();
        {
            std::lock_guard lock(outputLock);
            source->start(source->length_ms() / 2);
        }
        renderForAWhile();
        {
            std::lock_guard lock(outputLock);
            source->halt();
            playing = false;
        }
        stop = true;
        output.join();
        source.reset();
        const int ticksBeforeEnd = ticks;
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= ticksBeforeEnd + 2, kHangGuardMs);
        qInfo("the 100 ms timer's longest gap, less its waits for a core: %lld ms", longestGap);
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        // Built for the sanitizers the file is read unoptimised and instrumented, many
        // times slower than the program reads it: the run still checks what every command
        // does to memory, and the gap is only reported.
#else
        // Ten ticks: far more than any command takes, far less than reading the file
        // into a player would.
        QVERIFY2(longestGap < 1000, qPrintable(QString("the timer stood %1 ms").arg(longestGap)));
#endif
    }

    // Loading a sound bank wakes a team of worker threads inside the synthesizer's
    // library: they must stay the same team from one open to the next, and sleep
    // rather than spin once the bank is in.
    void repeated_opens_keep_the_threads_flat_and_idle() {
        if (!haveSoundBank())
            QSKIP("no General MIDI sound bank installed");
        QTemporaryDir dir;
        const QString path = dir.filePath("short.mid");
        MidiBytes::track t;
        t.program(0, 0).noteOn(0, 60).noteOff(96, 60).end(0);
        writeFile(path, MidiBytes::file(0, 96, {t}));
        std::vector<float> block(2 * 1024);
        const auto cycle = [&] {
            auto source = openSource(path);
            QVERIFY(source);
            source->start(0);
            source->render(block.data(), 1024);
            source->halt();
        };
        cycle(); // the first open loads the libraries and their threads
        const int warm = threadCount();
        for (int i = 0; i < 30; ++i) {
            cycle();
            QCOMPARE(threadCount(), warm);
        }
        // The process does nothing for 200 ms: workers that spin would burn a core each,
        // 0.2 s for even one; the bound leaves room for a loaded machine's stray work.
        const double before = processCpuSeconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const double spent = processCpuSeconds() - before;
        QVERIFY2(spent < 0.1, qPrintable(QString("%1 s of CPU while idle").arg(spent)));
    }
};

QTEST_GUILESS_MAIN(SequencerSourceTest)
#include "SequencerSourceTest.moc"
