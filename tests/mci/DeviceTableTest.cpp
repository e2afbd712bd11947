// Which device plays a file: the device named by its capabilities, and the lengths of MIDI
// files by every extension the sequencer takes.

#include "tests/mci/MciFixture.h"

#include <QTest>

using namespace mcitest;

// Opens one sound per data row and compares what the device reports with what the row expects:
// first the length of a MIDI file, then the capability flags and the type. The length rows build
// their bytes in memory and write them under the row's file name before opening, while the
// capability rows use the prepared sounds. Rows for the sequencer are skipped when there is no
// sound bank.
class DeviceTableTest : public QObject, private SoundFiles {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(prepare()); }
    // Qt Test calls this after each row, so work one row left posted runs before the next begins.
    void cleanup() { ui.runPosted(); }

    void midi_length_follows_the_tempo_map_data();
    void midi_length_follows_the_tempo_map();
    void capabilities_name_the_device_data();
    void capabilities_name_the_device();
};

void DeviceTableTest::midi_length_follows_the_tempo_map_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<quint32>("lengthMs");

    QTest::newRow("tempo change mid-track") << "a.mid" << MidiBytes::twoTempos() << 500u;
    // The length comes from both tracks: 192 ticks of notes at 96 a quarter are two quarters, the
    // first at 300 ms and the second at 600 ms, 900 ms together.
    track notes;
    notes.program(0, 0).noteOn(0, 60).noteOff(192, 60).end(0);
    track tempos;
    tempos.tempo(0, 300000).tempo(96, 600000).end(0);
    QTest::newRow("format 1 with a tempo track")
        << "b.midi" << MidiBytes::file(1, 96, {tempos, notes}) << 900u;
    QTest::newRow("karaoke extension, upper case") << "c.KAR" << MidiBytes::twoTempos() << 500u;
    Bytes riff{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0, 0, 0, 0};
    const Bytes smf = MidiBytes::twoTempos();
    // The RIFF size counts what follows its own field: RMID (4), the data header (8) and the MIDI
    // bytes. The data size at 16 counts the MIDI bytes alone.
    put32(riff, 4, std::uint32_t(12 + smf.size()));
    put32(riff, 16, std::uint32_t(smf.size()));
    MidiBytes::append(riff, smf);
    QTest::newRow("RMID wrapper") << "d.rmi" << riff << 500u;
}

void DeviceTableTest::midi_length_follows_the_tempo_map() {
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

void DeviceTableTest::capabilities_name_the_device_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<mci::device_type>("type");
    QTest::newRow("waveaudio") << "tone.wav" << mci::device_type::wave_audio;
    QTest::newRow("sequencer") << "tune.mid" << mci::device_type::sequencer;
}

void DeviceTableTest::capabilities_name_the_device() {
    QFETCH(QString, name);
    QFETCH(mci::device_type, type);
    if (type == mci::device_type::sequencer && !haveSoundBank()) {
        QSKIP("no General MIDI sound bank installed");
    }
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    MCI_OK(mci::open(fixture(name).toStdString(), id));
    mci::device_capabilities caps;
    // Set to true first, so a call that left these fields untouched would fail the checks below.
    caps.can_record = caps.can_eject = caps.has_video = true;
    MCI_OK(mci::capabilities(id, caps));
    QVERIFY(caps.can_play);
    QVERIFY(!caps.can_record);
    QVERIFY(!caps.can_eject);
    QVERIFY(!caps.has_video);
    QCOMPARE(caps.type, type);
    MCI_OK(mci::close(id));
}

QTEST_APPLESS_MAIN(DeviceTableTest)
#include "DeviceTableTest.moc"
