// The MIDI source on its own, rendered without an output: a stop silences
// the notes that were sounding.

#include "platform/mci/SequencerSource.h"
#include "MidiBytes.h"
#include "platform/mci/InputFile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <fstream>

class SequencerSourceTest : public QObject {
    Q_OBJECT
private slots:
    void a_halt_silences_a_held_note() {
        if (!QFileInfo::exists("/usr/share/sounds/sf2/default-GM.sf2"))
            QSKIP("no General MIDI sound bank installed");
        QTemporaryDir dir;
        const QString path = dir.filePath("held.mid");
        MidiBytes::Track t;
        t.program(0, 0).noteOn(0, 60).end(960); // the note never ends
        const auto bytes = MidiBytes::file(0, 96, {t});
        std::ofstream(path.toStdString(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

        mci::InputFile file;
        QCOMPARE(file.open(path.toStdString()), 0u);
        std::unique_ptr<mci::SoundSource> source;
        QCOMPARE(mci::SequencerSource::open(std::move(file), source), 0u);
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
};

QTEST_GUILESS_MAIN(SequencerSourceTest)
#include "SequencerSourceTest.moc"
