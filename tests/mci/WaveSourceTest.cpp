// The wave source: lengths as decoded, the sound from any point of every format, and files cut
// short before or while they play.

#include "platform/mci/WaveSource.h"
#include "platform/mci/SoundFile.h"
#include "tests/mci/MciFixture.h"

#include <QElapsedTimer>
#include <QTest>

#include <unistd.h>

using namespace mcitest;

class WaveSourceTest : public QObject, private SoundFiles {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(prepare()); }
    void cleanup() { ui.runPosted(); }

    void wave_length_is_exact_data();
    void wave_length_is_exact();
    void cut_off_data_chunk_plays_what_is_there();
    void every_format_sounds_from_any_point_data();
    void every_format_sounds_from_any_point();
    void file_cut_short_while_playing_ends_there();
};

void WaveSourceTest::wave_length_is_exact_data() {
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

void WaveSourceTest::wave_length_is_exact() {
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
    device_mode mode = device_mode::playing;
    MCI_OK(mci::mode(id, mode));
    QCOMPARE(mode, device_mode::stopped);
    MCI_OK(mci::close(id));
}

// A download cut short: the data chunk claims 16000 bytes, 8000 are there. The sound
// opens with the length of what can really be decoded and plays to that end.
void WaveSourceTest::cut_off_data_chunk_plays_what_is_there() {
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
void WaveSourceTest::every_format_sounds_from_any_point_data() {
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

void WaveSourceTest::every_format_sounds_from_any_point() {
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
void WaveSourceTest::file_cut_short_while_playing_ends_there() {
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
    device_mode mode = device_mode::playing;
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

QTEST_APPLESS_MAIN(WaveSourceTest)
#include "WaveSourceTest.moc"
