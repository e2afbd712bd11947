// The layer's commands on files and identifiers: what open() refuses and how it says so, the
// sound bank search, identifiers of no device, the most devices at once, and long and non-
// ASCII paths.

#include "tests/mci/MciFixture.h"

#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace mcitest;

// Drives the mci commands against real files on disk and checks the returned code, the message
// text and the state left behind. Tests with a matching _data function run once per row; the
// others run once. The file helpers come from the SoundFiles base, and prepare() must succeed
// before any test can run. A refused open() has to leave the identifier at 0, and work posted to
// ui is run by hand after each test, since no event loop does it.
class MciTest : public QObject, private SoundFiles {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(prepare()); }
    void cleanup() { ui.runPosted(); }

    void bad_input_is_refused_data();
    void bad_input_is_refused();
    void unreadable_file_is_refused();
    void sound_bank_search_data();
    void sound_bank_search();
    void commands_on_no_device_are_refused_data();
    void commands_on_no_device_are_refused();
    void too_many_devices_are_refused();
    void long_and_non_ascii_paths_work();
};

void MciTest::bad_input_is_refused_data() {
    QTest::addColumn<QString>("name");
    // Two more kinds occur in the rows: "deleted" is written and then removed again, and "empty"
    // passes an empty path to open().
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
        // A RIFF header takes 12 bytes and a chunk header 8, so a file cut at 20 bytes ends before
        // any chunk's contents begin.
        Bytes b = wav(1, 1, 8000, 100, 100);
        b.resize(20);
        QTest::newRow("truncated WAV header")
            << "truncated.wav"
            << "file" << b << mci::error::bad_file << "not a sound file";
    }
    // The search for the reason is case-sensitive, so the first letter is left out to match both
    // "Channel" and "channel".
    QTest::newRow("zero channels")
        << "nochannels.wav"
        << "file" << wav(1, 0, 8000, 8000, 8000) << mci::error::bad_file << "hannel";
    QTest::newRow("unknown codec")
        << "codec.wav"
        << "file" << wav(0x1234, 1, 8000, 8000, 8000) << mci::error::bad_file << "not a sound file";
    QTest::newRow("sample rate zero")
        << "norate.wav"
        << "file" << wav(1, 1, 0, 8000, 8000) << mci::error::bad_file << "";
    // A well-formed track shared by the rows whose error sits in the file header, so that nothing
    // else can cause the refusal.
    track good;
    good.noteOn(0, 60).noteOff(96, 60).end(0);
    {
        track t;
        t.tempo(0, 0).end(0);
        QTest::newRow("MIDI with zero tempo")
            << "tempo.mid"
            << "file" << MidiBytes::file(0, 96, {t}) << mci::error::bad_file << "tempo of zero";
    }
    // A division with its top bit set counts frames instead of ticks per quarter: 0xE2 is -30 as a
    // signed byte, for 30 frames a second, and 0x50 gives 80 ticks a frame.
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
        // The file header takes 14 bytes and the chunk name 4, so bytes 18 to 21 hold the track
        // length, high byte first. Setting the last one makes the track claim 127 bytes, far more
        // than its two note events take.
        b[21] = 0x7F;
        QTest::newRow("MIDI chunk length past the end")
            << "chunk.mid"
            << "file" << b << mci::error::bad_file << "past the end of the file";
    }
    {
        track t;
        // The track name event claims 0x7F, or 127, bytes of text, but only one follows.
        t.event(0, {0xFF, 0x03, 0x7F, 'x'});
        QTest::newRow("MIDI meta length past the end")
            << "meta.mid"
            << "file" << MidiBytes::file(0, 96, {t}) << mci::error::bad_file << "meta event";
    }
    {
        track t;
        // Each 0xFF has its top bit set, meaning that another byte follows, so the delta time only
        // ends at its fifth byte. The note-on behind it is well formed.
        t.raw({0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 100});
        QTest::newRow("MIDI variable-length number of five bytes")
            << "varlen.mid"
            << "file" << MidiBytes::file(0, 96, {t}) << mci::error::bad_file << "four bytes";
    }
    QTest::newRow("a folder") << "folder.wav"
                              << "folder" << noBytes << mci::error::not_a_file << "folder";
    // Opening a FIFO for reading normally waits until some writer opens it. No writer exists here,
    // so an open() that did not look at the file type first would hang the test.
    QTest::newRow("a FIFO does not block") << "pipe.mid"
                                           << "fifo" << noBytes << mci::error::not_a_file << "pipe";
    QTest::newRow("a deleted file")
        << "deleted.wav"
        << "deleted" << noBytes << mci::error::file_not_found << "does not exist";
    QTest::newRow("a missing folder on the path")
        << "no/such/folder/x.mid"
        << "missing" << noBytes << mci::error::file_not_found << "does not exist";
    // Between them, this row and the next two check that the message lists .wav, .wave, .mid and
    // .kar.
    QTest::newRow("unknown extension")
        << "notes.txt"
        << "file" << Bytes{'h', 'i'} << mci::error::unknown_extension << ".wav, .wave";
    QTest::newRow("no extension") << "README"
                                  << "file" << Bytes{'h', 'i'} << mci::error::unknown_extension
                                  << ".mid";
    // Nothing is created at this path, yet the expected code is unknown_extension and not
    // file_not_found: the extension is judged before the file is looked for, and only on the last
    // part of the path.
    QTest::newRow("a dot in a folder name only")
        << "dir.wav/README"
        << "missing" << noBytes << mci::error::unknown_extension << ".kar";
    // The name has 304 characters, where common file systems allow 255 bytes. The system's own
    // refusal must come out as cannot_read, not as a missing file.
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

    // Only the "empty" kind bypasses the fixture folder. A "missing" row gets a path here, but no
    // branch below creates anything at it.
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

    // Counted just before open() and compared after it, so that a refusal which leaves the file
    // open fails the row.
    const int descriptors = openDescriptors();
    // Starts at a value other than 0, so that the check for 0 below proves that open() itself
    // reset it.
    device_id id = 77;
    // The guard stands before open() because a failing QCOMPARE returns from the test at once and
    // would skip a close written further down.
    CloseAtExit closeAtExit_id(id);
    const error_code result = mci::open(path.toStdString(), id);
    QCOMPARE(result, code);
    QCOMPARE(id, device_id(0));
    std::string message;
    QVERIFY(mci::error_text(result, message));
    const QString shown = QString::fromStdString(message);
    QVERIFY2(shown.contains(reason), message.c_str());
    QVERIFY2(!shown.endsWith('.'), "the error box adds the full stop");
    // The extension message lists what is accepted and is not required to name the file. For the
    // others the last part of the path is enough: "no/such/folder/x.mid" must show "x.mid".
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

// Takes all permissions off a valid sound file, so that only the right to read it is lacking, and
// expects the system's own reason in the message.
void MciTest::unreadable_file_is_refused() {
    const QString path = fixture("locked.wav");
    QVERIFY(writeSound(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 8000, 1, 800));
    QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
    // Root can read the file whatever its permissions say, so the refusal cannot be provoked and
    // the test is skipped.
    if (::access(QFile::encodeName(path).constData(), R_OK) == 0) {
        QSKIP("running with the right to read any file (root)");
    }
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    const error_code code = mci::open(path.toStdString(), id);
    QCOMPARE(code, mci::error::cannot_read);
    QVERIFY(QString::fromStdString(text(code)).contains("Permission denied"));
}

// The word "damaged" in either of the first two columns is a marker that sound_bank_search()
// replaces with the path of a file of random bytes.
void MciTest::sound_bank_search_data() {
    QTest::addColumn<QString>("preference");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<error_code>("code");
    QTest::addColumn<QString>("reason");

    // Falls back to the second path without checking that it exists. The rows that use it expect
    // code 0, and those are skipped when no bank is installed.
    const QString real = QFile::exists("/usr/share/sounds/sf2/TimGM6mb.sf2")
                             ? "/usr/share/sounds/sf2/TimGM6mb.sf2"
                             : "/usr/share/sounds/sf2/default-GM.sf2";
    QTest::newRow("none anywhere") << "/no/such/bank.sf2"
                                   << "" << mci::error::no_sound_bank << "timgm6mb-soundfont";
    QTest::newRow("environment set to a missing file")
        << ""
        << "/no/such/bank.sf2" << mci::error::no_sound_bank << "sound bank";
    // A bank that is found but cannot be loaded has a code of its own, apart from no_sound_bank,
    // and the message names the file.
    QTest::newRow("only a damaged bank") << "damaged"
                                         << "" << mci::error::sound_bank_failed << "damaged.sf2";
    // In these three rows one of the two places is unusable, and open() must still succeed with
    // the bank from the other.
    QTest::newRow("the environment's bank") << "/no/such/bank.sf2" << real << error_code(0) << "";
    QTest::newRow("the preference comes first") << real << "damaged" << error_code(0) << "";
    QTest::newRow("a damaged preference gives way") << "damaged" << real << error_code(0) << "";
}

void MciTest::sound_bank_search() {
    QFETCH(QString, preference);
    QFETCH(QString, environment);
    QFETCH(error_code, code);
    QFETCH(QString, reason);
    // Only the rows that expect success need a real bank; the refusals are tested on any machine.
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
    // With an empty list only the preference and the environment are left to search. Otherwise an
    // installed bank could make the rows that expect a refusal succeed.
    mci::set_sound_bank_defaults_for_testing(std::vector<std::string>{});
    device_id id = 0;
    CloseAtExit closeAtExit_id(id);
    const error_code result = mci::open(fixture("tune.mid").toStdString(), id);
    // These settings outlive the test function, so they are put back before the first check: a
    // failing check returns at once and would pass them on to the next row.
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

void MciTest::commands_on_no_device_are_refused_data() {
    QTest::addColumn<int>("id");
    QTest::newRow("identifier 0") << 0;
    QTest::newRow("an identifier never given") << 4242;
}

// Sends each command to an identifier that has no device and expects the same code from all of
// them.
void MciTest::commands_on_no_device_are_refused() {
    QFETCH(int, id);
    const auto device = device_id(id);
    std::uint32_t ms = 0;
    device_mode mode = device_mode::stopped;
    mci::device_capabilities caps;
    Outcomes outcomes;
    // A braced list is evaluated from left to right, so all the commands have been issued before
    // the first result is compared.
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
    // Runs what may have been posted before looking at the outcomes. A refused play or resume must
    // report only by its return code, not by a later notification as well.
    ui.runPosted();
    QVERIFY(outcomes.results.empty());
}

// Opens devices until one is refused, then closes them all and opens one more, to show that
// closing gives the places back.
void MciTest::too_many_devices_are_refused() {
    std::vector<device_id> ids;
    // Holds a reference to ids, so its destructor also sees devices added later and closes them if
    // a check ends the test early. On the normal path they are closed already, and the result is
    // ignored.
    struct CloseAll {
        std::vector<device_id>& ids;
        ~CloseAll() {
            for (device_id id : ids) {
                mci::close(id);
            }
        }
    } closeAll{ids};
    error_code code = 0;
    // Stops at the first refusal. The 40 only bounds the loop: if all 40 opens succeeded, code
    // would still be 0 and the comparison below would fail.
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
    QString folder = path();
    // Grows the path by many short folder names, so the whole gets long while each single name
    // stays within the usual limit of 255 bytes.
    while (folder.size() < 400) {
        folder += QStringLiteral("/Ordner mit Grüßen – ♫ äöü");
    }
    QVERIFY(QDir().mkpath(folder));
    // The extension is in capitals on purpose: it must be recognised whatever its case.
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
    // 4410 frames at 44100 frames a second last a tenth of a second, or 100 ms.
    QCOMPARE(ms, 100u);
    MCI_OK(mci::close(id));
    // Only the MIDI file needs a sound bank to open, so the WAV half of the test runs everywhere.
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

// Creates no application object, so there is no event loop; posted work runs only where a test or
// cleanup() calls ui.runPosted().
QTEST_APPLESS_MAIN(MciTest)
#include "MciTest.moc"
