// Where the MIDI device finds its sound bank: the environment, the profile's
// [sound] SoundBank= key, the known files; and what it tells a user who has none.

#include "platform/mci/SoundBank.h"
#include "platform/mci/SequencerSource.h"
#include "platform/mci/SoundFile.h"
#include "tests/support/MidiBytes.h"

#include <QTemporaryDir>
#include <QtTest>

#include <fstream>

namespace {

// QVERIFY here only records the failure and returns from this helper, so the calling test runs on.
// WriteOnly truncates an existing file, and the QFile destructor flushes and closes it before any
// caller reads the path.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// One temporary directory serves as both the configuration home and the folder for the banks, so
// the search depends only on what each test puts there.
class SoundBankTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row, so no row inherits the
    // variable or profile of the one before.
    void init() {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_.path()));
        QDir(config_.path()).mkpath("dalvo-clock");
        qunsetenv("DALVO_CLOCK_SOUND_BANK");
        QFile::remove(profilePath());
        // The search is only asked for paths, so placeholder bytes are enough; what matters is
        // that the files exist.
        for (const char* name : {"env.sf2", "profile.sf2", "default.sf2"})
            writeFile(config_.filePath(name), "not read here");
        // Replaces the known files with one in the temporary directory, so banks installed on the
        // machine cannot change the result.
        mci::sound_bank::set_defaults(std::vector<std::string>{path("default.sf2")});
    }
    void cleanup() {
        qunsetenv("DALVO_CLOCK_SOUND_BANK");
        mci::sound_bank::set_defaults(std::nullopt);
    }

    // The environment column holds a bare file name, the profile column the file's text with $ for
    // the temporary directory, and the expected names are in search order.
    void the_order_of_the_search_data() {
        QTest::addColumn<QString>("environment");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("only the known files") << ""
                                              << "" << QStringList{"default.sf2"};
        QTest::newRow("the profile's bank before the known files")
            << ""
            << "[sound]\nSoundBank=$/profile.sf2\n"
            << QStringList{"profile.sf2", "default.sf2"};
        // Also varies the spelling: the capital in the section, the lower-case key, the spaces and
        // the quotes must not hide the bank.
        QTest::newRow("the environment before the profile")
            << "env.sf2"
            << "[Sound]\nsoundbank = \"$/profile.sf2\"\n"
            << QStringList{"env.sf2", "profile.sf2", "default.sf2"};
        // init creates neither missing.sf2 nor gone.sf2, so both named banks drop out and
        // default.sf2 is left.
        QTest::newRow("a missing bank is passed over") << "missing.sf2"
                                                       << "[sound]\nSoundBank=$/gone.sf2\n"
                                                       << QStringList{"default.sf2"};
        QTest::newRow("the key only counts in its own section")
            << ""
            << "[intl]\nSoundBank=$/profile.sf2\n"
            << QStringList{"default.sf2"};
        QTest::newRow("an empty key names nothing") << ""
                                                    << "[sound]\nSoundBank=\n"
                                                    << QStringList{"default.sf2"};
    }
    void the_order_of_the_search() {
        QFETCH(QString, environment);
        QFETCH(QString, profile);
        QFETCH(QStringList, expected);
        // An empty column leaves the variable unset or the profile absent, as init left them.
        if (!environment.isEmpty())
            qputenv("DALVO_CLOCK_SOUND_BANK", QFile::encodeName(config_.filePath(environment)));
        if (!profile.isEmpty())
            writeFile(profilePath(), profile.replace("$", config_.path()).toUtf8());
        // The directory's name differs from run to run, so only file names are compared; an extra,
        // repeated or misplaced bank fails the row.
        QStringList found;
        for (const std::string& bank : mci::sound_bank::candidates())
            found << QFileInfo(QString::fromStdString(bank)).fileName();
        QCOMPARE(found, expected);
    }

    // With no bank anywhere the open fails with a message that says how to get one:
    // the packages, the profile key, and the bank the user named that is not there.
    void no_bank_tells_how_to_get_one() {
        // An empty list means no known files at all, unlike the nullopt in cleanup.
        mci::sound_bank::set_defaults(std::vector<std::string>{});
        writeFile(profilePath(), "[sound]\nSoundBank=/nowhere/bank.sf2\n");
        // The tune is well formed, so the open gets past the file and fails for want of a bank.
        MidiBytes::track t;
        t.noteOn(0, 60).noteOff(96, 60).end(0);
        const auto bytes = MidiBytes::file(0, 96, {t});
        writeFile(config_.filePath("tune.mid"),
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
        sys::regular_file file;
        QCOMPARE(mci::open_sound_file(path("tune.mid"), file), 0u);
        std::unique_ptr<mci::sound_source> source;
        QCOMPARE(mci::sequencer_source::open(std::move(file), source), mci::error::no_sound_bank);
        std::string text;
        QVERIFY(mci::error_text(mci::error::no_sound_bank, text));
        const QString message = QString::fromStdString(text);
        for (const char* part : {"timgm6mb-soundfont", "fluid-soundfont-gm",
                                 "SoundBank=", "[sound]", "profile.ini", "/nowhere/bank.sf2"})
            QVERIFY2(message.contains(part), qPrintable(message));
        QVERIFY(!message.contains("settings"));
    }

private:
    std::string path(const char* name) const { return config_.filePath(name).toStdString(); }
    QString profilePath() const { return config_.filePath("dalvo-clock/profile.ini"); }

    QTemporaryDir config_;
};

QTEST_GUILESS_MAIN(SoundBankTest)
#include "SoundBankTest.moc"
