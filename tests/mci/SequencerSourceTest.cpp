// The MIDI source on its own, rendered without an output: a stop silences
// the notes that were sounding, and many opens leave no threads behind.

#include "platform/mci/SequencerSource.h"
#include "MidiBytes.h"
#include "platform/mci/InputFile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <cmath>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <thread>

namespace {

bool haveSoundBank() {
    return QFileInfo::exists("/usr/share/sounds/sf2/default-GM.sf2");
}

void writeFile(const QString& path, const MidiBytes::Bytes& bytes) {
    std::ofstream(path.toStdString(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

std::unique_ptr<mci::SoundSource> openSource(const QString& path) {
    mci::InputFile file;
    if (file.open(path.toStdString()) != 0) {
        return nullptr;
    }
    std::unique_ptr<mci::SoundSource> source;
    if (mci::SequencerSource::open(std::move(file), source) != 0) {
        return nullptr;
    }
    return source;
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
        MidiBytes::Track t;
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
        QVERIFY(source->tailDone(0));
    }

    // Loading a sound bank wakes a team of worker threads inside the synthesizer's
    // library: they must stay the same team from one open to the next, and sleep
    // rather than spin once the bank is in.
    void repeated_opens_keep_the_threads_flat_and_idle() {
        if (!haveSoundBank())
            QSKIP("no General MIDI sound bank installed");
        QTemporaryDir dir;
        const QString path = dir.filePath("short.mid");
        MidiBytes::Track t;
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
        // The process does nothing for 200 ms: workers that spin would burn a core each.
        const double before = processCpuSeconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const double spent = processCpuSeconds() - before;
        QVERIFY2(spent < 0.05, qPrintable(QString("%1 s of CPU while idle").arg(spent)));
    }
};

QTEST_GUILESS_MAIN(SequencerSourceTest)
#include "SequencerSourceTest.moc"
