// The file-open dialog: its filter entries and default extension, and the
// live dialog driven as a user would, found among the top-level windows
// while Execute() waits for it.

#include "tests/support/PlayerFixtures.h"

#include "platform/mci/DeviceTable.h"
#include "platform/vcl/qt/OpenDialogWidget.h"
#include "platform/vcl/qt/WidgetPeer.h"
#include "tests/support/HangGuard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace vcl;
using fixtures::TPlayerForm;

namespace {

// Runs `act` on the first visible top-level widget of type W, looking again
// every few milliseconds (up to the guard against a hang) until one is open. The
// returned timer stops the search early.
template <class W> QPointer<QTimer> WhenOpen(std::function<void(W*)> act) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(found);
                return;
            }
        }
        // The window comes within the guard against a hang, however slowly a
        // busy machine shows it; a look every 10 ms.
        if (++*tries > testsupport::kHangGuardMs / 10) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
    return timer;
}

// Types a name into the dialog's name box and presses Enter, as a user does:
// with the dialog active and the focus in the box, the box's text selected
// and typed over, and Enter pressed while the name completion shows what it
// found. A warning the dialog shows meanwhile is closed and counted in
// `warnings`.
void Type(QFileDialog* d, const QString& name, int* warnings = nullptr) {
    auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
    QVERIFY(edit);
    // The dialog belongs to the window that opened it, which Qt counts as
    // active along with it; the keyboard is the dialog's once it is the
    // focus window itself.
    d->windowHandle()->requestActivate();
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::focusWindow(), d->windowHandle(),
                              testsupport::kHangGuardMs);
    edit->setFocus();
    QVERIFY(edit->hasFocus());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, name);
    int unexpected = 0;
    int* count = warnings ? warnings : &unexpected;
    QPointer<QTimer> watch = WhenOpen<QMessageBox>([count](QMessageBox* box) {
        ++*count;
        box->accept();
    });
    QTest::keyClick(edit, Qt::Key_Return);
    if (watch) {
        watch->stop();
        watch->deleteLater();
    }
    QCOMPARE(unexpected, 0);
}

// The folders among `paths` that this process holds an inotify watch on, as
// the kernel lists each watch (inode and device) under /proc/self/fdinfo.
QStringList WatchedAmong(const QStringList& paths) {
    QStringList watched;
    QSet<QString> keys;
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System)) {
        if (fd.symLinkTarget().section('/', -1) != "anon_inode:inotify")
            continue;
        QFile info("/proc/self/fdinfo/" + fd.fileName());
        if (!info.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(info.readAll());
        static const QRegularExpression watch("inotify wd:\\S+ ino:(\\S+) sdev:(\\S+)");
        for (auto m = watch.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch one = m.next();
            keys.insert(QString::number(one.captured(1).toULongLong(nullptr, 16)) + ":" +
                        QString::number(one.captured(2).toULongLong(nullptr, 16)));
        }
    }
    for (const QString& path : paths) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            continue;
        // The kernel's own device number: the major in the bits above 20.
        const auto sdev = (quint64(major(st.st_dev)) << 20) | minor(st.st_dev);
        if (keys.contains(QString::number(quint64(st.st_ino)) + ":" + QString::number(sdev)))
            watched << path;
    }
    return watched;
}

// The folder and every folder above it.
QStringList FolderAndAbove(const QString& folder) {
    QStringList out;
    for (QDir d(QDir(folder).canonicalPath());;) {
        out << d.path();
        if (!d.cdUp())
            break;
    }
    return out;
}

// The names the dialog's list shows.
QStringList Listed(QFileDialog* d) {
    auto* view = d->findChild<QAbstractItemView*>("listView");
    QStringList names;
    if (!view)
        return names;
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    names.sort();
    return names;
}

// Files whose names differ only in letter case, for the typed names.
const char* const kCasedNames[] = {"Upper.mid", "upper.mid", "Song.Mid", "MiXed.MID",
                                   "ALL.MID",   "lower.mid", "Wave.WAV"};

} // namespace

class TOpenDialogTest : public QObject {
    Q_OBJECT
public:
    explicit TOpenDialogTest(QString configDir) : config(std::move(configDir)) {}

private:
    const QString config;
    QTemporaryDir dir;
    TPlayerForm* form = nullptr;
    TOpenDialog* dialog = nullptr;

    // What the user's configuration folder holds, folders and hidden files
    // included.
    QStringList ConfigEntries() const {
        QStringList found;
        QDirIterator it(config,
                        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QVERIFY(fixtures::WriteMidi(dir.filePath("song.MID"), 1));
        QVERIFY(fixtures::WriteMidi(dir.filePath("tune.mid"), 1));
        QVERIFY(fixtures::WriteMidi(dir.filePath("both.mid"), 1));
        QVERIFY(fixtures::WriteMidi(dir.filePath("both.MID"), 1));
        QVERIFY(fixtures::WriteText(dir.filePath("plain"), "no extension"));
        QVERIFY(fixtures::WriteWav(dir.filePath("wave.wav"), 100));
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QVERIFY(QDir(dir.path()).mkdir("cased"));
        for (const char* name : kCasedNames)
            QVERIFY(fixtures::WriteMidi(dir.filePath(QString("cased/") + name), 1));
    }
    // Nothing the dialogs of the whole run did is left in the configuration.
    void cleanupTestCase() { QCOMPARE(ConfigEntries(), QStringList()); }

    void init() {
        Application->ResetForTesting();
        fixtures::RecordBoxes();
        fixtures::InstallPlayerLayout();
        TOpenDialog::ExecuteHook = nullptr;
        Application->CreateForm(form);
        dialog = form->OpenDialog1;
        form->Show();
        QVERIFY(QTest::qWaitForWindowExposed(vcl::WidgetOf(form)->window()));
    }
    void cleanup() {
        TOpenDialog::ExecuteHook = nullptr;
        Application->DestroyForms();
    }

    void layout_settings() {
        QCOMPARE(dialog->Title, std::string("Open Sound File"));
        QCOMPARE(dialog->DefaultExt, std::string("MID"));
        QCOMPARE(dialog->InitialDir, std::string("c:\\"));
        QCOMPARE(dialog->Options, unsigned(ofPathMustExist | ofFileMustExist));
        QVERIFY(dialog->FileName.empty());
    }

    void name_filters_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("the player's two entries")
            << "MIDI Files|*.mid|WAV Files|*.wav"
            << QStringList{"MIDI Files (*.mid)", "WAV Files (*.wav)"};
        QTest::newRow("several patterns in one entry")
            << "Sounds|*.mid;*.wav" << QStringList{"Sounds (*.mid *.wav)"};
        QTest::newRow("a name without patterns is dropped")
            << "MIDI Files|*.mid|Lonely" << QStringList{"MIDI Files (*.mid)"};
        QTest::newRow("no filter") << "" << QStringList{};
    }
    void name_filters() {
        QFETCH(QString, filter);
        QFETCH(QStringList, entries);
        QCOMPARE(OpenDialogWidget::NameFilters(filter.toStdString()), entries);
    }

    void default_extension_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::newRow("an upper-case file is found") << "song"
                                                     << "song.MID";
        QTest::newRow("a lower-case file is found") << "tune"
                                                    << "tune.mid";
        QTest::newRow("the exact letter case wins") << "both"
                                                    << "both.MID";
        QTest::newRow("a name with an extension stays") << "wave.wav"
                                                        << "wave.wav";
        QTest::newRow("another extension is not replaced") << "song.wav"
                                                           << "song.wav";
        QTest::newRow("an existing file without extension stays") << "plain"
                                                                  << "plain";
        QTest::newRow("a missing file gets the extension") << "missing"
                                                           << "missing.MID";
        QTest::newRow("a folder stays") << "folder"
                                        << "folder";
    }
    void default_extension() {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QCOMPARE(OpenDialogWidget::WithDefaultExt(dir.filePath(typed), "MID"),
                 dir.filePath(result));
        QCOMPARE(OpenDialogWidget::WithDefaultExt(dir.filePath(typed), ""), dir.filePath(typed));
    }

    // The first showing: the home folder, the MIDI entry, the window
    // disabled, the dialog centred at a third of the height; a typed name
    // without extension finds the upper-case file.
    void the_live_dialog_takes_a_typed_name() {
        bool checked = false;
        WhenOpen<QFileDialog>([&](QFileDialog* d) {
            checked = true;
            QCOMPARE(d->windowTitle(), QString("Open Sound File"));
            QCOMPARE(d->selectedNameFilter(), QString("MIDI Files (*.mid)"));
            QCOMPARE(d->nameFilters().mid(0, 2),
                     (QStringList{"MIDI Files (*.mid)", "WAV Files (*.wav)"}));
            QCOMPARE(QDir(d->directory()).canonicalPath(), QDir::home().canonicalPath());
            QVERIFY(!form->Enabled());
            const QRect screen = d->screen()->geometry();
            QCOMPARE(d->x(), screen.x() + (screen.width() - d->width()) / 2);
            QCOMPARE(d->y(), screen.y() + (screen.height() - d->height()) / 3);
            d->setDirectory(dir.path());
            Type(d, "song");
            if (d->isVisible())
                d->reject();
        });
        QVERIFY(dialog->Execute());
        QVERIFY(checked);
        QCOMPARE(QString::fromStdString(dialog->FileName), dir.filePath("song.MID"));
        QVERIFY(form->Enabled());
    }

    // After the layout's two entries the dialog lists every extension the
    // device table plays, and that entry shows the files of those formats,
    // in any letter case, and nothing else; the MIDI entry is still the one
    // selected on opening.
    void the_third_entry_lists_every_playable_format() {
        QStringList wanted;
        for (const std::string& ext : mci::device_table::extensions())
            wanted << "*." + QString::fromStdString(ext);
        QVERIFY(wanted.contains("*.flac") && wanted.contains("*.mid"));
        QTemporaryDir formats;
        for (const char* name : {"a.flac", "b.OGG", "c.mid", "d.Wav", "e.txt", "f"})
            QVERIFY(fixtures::WriteText(formats.filePath(name), "x"));
        QStringList listed;
        bool checked = false;
        WhenOpen<QFileDialog>([&](QFileDialog* d) {
            checked = true;
            const QStringList entries = d->nameFilters();
            QCOMPARE(entries.size(), 3);
            QCOMPARE(entries[0], QString("MIDI Files (*.mid)"));
            QCOMPARE(entries[1], QString("WAV Files (*.wav)"));
            QVERIFY(entries[2].startsWith("All Sound Files ("));
            QVERIFY(entries[2].endsWith(')'));
            const QString inside = entries[2].mid(17, entries[2].size() - 18);
            QCOMPARE(inside.split(' '), wanted);
            QCOMPARE(d->selectedNameFilter(), entries[0]);
            d->setDirectory(formats.path());
            d->selectNameFilter(entries[2]);
            auto* view = d->findChild<QAbstractItemView*>("listView");
            QVERIFY(view);
            QTRY_COMPARE_WITH_TIMEOUT(view->model()->rowCount(view->rootIndex()), 4,
                                      testsupport::kHangGuardMs);
            for (int row = 0; row < 4; ++row)
                listed << view->model()->index(row, 0, view->rootIndex()).data().toString();
            d->reject();
        });
        QVERIFY(!dialog->Execute());
        QVERIFY(checked);
        listed.sort();
        QCOMPARE(listed, (QStringList{"a.flac", "b.OGG", "c.mid", "d.Wav"}));
    }

    // Later showings start at the last file; the entry chosen last time is
    // not kept; a cancel keeps the file name.
    void a_later_dialog_starts_at_the_last_file() {
        dialog->FileName = dir.filePath("tune.mid").toStdString();
        for (int round = 0; round < 2; ++round) {
            bool checked = false;
            WhenOpen<QFileDialog>([&](QFileDialog* d) {
                checked = true;
                QCOMPARE(d->selectedNameFilter(), QString("MIDI Files (*.mid)"));
                QCOMPARE(QDir(d->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
                QCOMPARE(d->selectedFiles().value(0), dir.filePath("tune.mid"));
                d->selectNameFilter("WAV Files (*.wav)");
                d->reject();
            });
            QVERIFY(!dialog->Execute());
            QVERIFY(checked);
            QCOMPARE(QString::fromStdString(dialog->FileName), dir.filePath("tune.mid"));
        }
    }

    // With the dialog showing a folder, each name typed there opens that very
    // file: as a full path or a bare name, in any letter case, beside files
    // whose names differ only in case.
    void typed_names_open_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("fullPath");
        for (const char* name : kCasedNames)
            for (const bool fullPath : {true, false})
                QTest::addRow("%s, %s", name, fullPath ? "full path" : "bare name")
                    << QString(name) << fullPath;
    }
    void typed_names_open() {
        QFETCH(QString, name);
        QFETCH(bool, fullPath);
        const QString folder = dir.filePath("cased");
        const QString file = folder + "/" + name;
        // The last choice was in that folder, so the dialog shows it.
        dialog->FileName = (folder + "/lower.mid").toStdString();
        bool shown = false;
        WhenOpen<QFileDialog>([&](QFileDialog* d) {
            shown = QDir(d->directory()).canonicalPath() == QDir(folder).canonicalPath();
            Type(d, fullPath ? file : name);
            if (d->isVisible())
                d->reject();
        });
        QVERIFY(dialog->Execute());
        QVERIFY(shown);
        QCOMPARE(QString::fromStdString(dialog->FileName), file);
    }

    // An entry of the name completion picked with the arrow keys, while the
    // list has the keyboard, is what Enter opens.
    void a_completion_picked_with_the_arrow_keys_opens() {
        const QString folder = dir.filePath("cased");
        dialog->FileName = (folder + "/lower.mid").toStdString();
        QString picked;
        bool listShown = false;
        WhenOpen<QFileDialog>([&](QFileDialog* d) {
            // A check that fails below returns from here: the dialog is
            // closed all the same, so the failure is reported, not a hang.
            const auto closeLeftOpen = qScopeGuard([d = QPointer<QFileDialog>(d)] {
                if (d && d->isVisible())
                    d->reject();
            });
            auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
            d->windowHandle()->requestActivate();
            QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::focusWindow(), d->windowHandle(),
                                      testsupport::kHangGuardMs);
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, folder + "/Son");
            // The keys go where the window system sends them: to the list
            // while it is open.
            // The list shows once the folder has been read on the file
            // model's own thread, which a loaded machine can hold up.
            // Beside many other test programs the list has been seen not to show
            // at all; that says nothing of what Enter opens, so the case is skipped.
            listShown = QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; },
                                        testsupport::kHangGuardMs);
            if (!listShown)
                return;
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Down);
            picked = edit->text();
            QTest::keyClick(QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                              : static_cast<QWidget*>(edit),
                            Qt::Key_Return);
            if (d->isVisible())
                d->reject();
        });
        const bool confirmed = dialog->Execute();
        if (!listShown)
            QSKIP("the name completion list did not show");
        QVERIFY(confirmed);
        QVERIFY2(picked.endsWith("/Song.Mid") || picked == "Song.Mid", qPrintable(picked));
        QCOMPARE(QString::fromStdString(dialog->FileName), folder + "/Song.Mid");
    }

    // A confirmed dialog and a cancelled one leave the user's configuration
    // as it was, empty here: Qt's file-dialog history is not written.
    void the_dialog_writes_nothing() {
        QVERIFY(QFileInfo(config).isDir());
        QCOMPARE(ConfigEntries(), QStringList());
        WhenOpen<QFileDialog>([&](QFileDialog* d) {
            d->setDirectory(dir.path());
            Type(d, "tune.mid");
            if (d->isVisible())
                d->reject();
        });
        QVERIFY(dialog->Execute());
        QCOMPARE(QString::fromStdString(dialog->FileName), dir.filePath("tune.mid"));
        WhenOpen<QFileDialog>([&](QFileDialog* d) {
            // The folder of the last choice, kept for the run.
            QCOMPARE(QDir(d->directory()).canonicalPath(), QDir(dir.path()).canonicalPath());
            d->reject();
        });
        QVERIFY(!dialog->Execute());
        QCOMPARE(ConfigEntries(), QStringList());
    }

    // A name that leads nowhere is refused with the dialog's own warning,
    // and the dialog stays open.
    void a_missing_file_keeps_the_dialog_open() {
        int warnings = 0;
        bool stayed = false;
        WhenOpen<QFileDialog>([&](QFileDialog* d) {
            d->setDirectory(dir.path());
            Type(d, "missing", &warnings);
            stayed = d->isVisible();
            d->reject();
        });
        QVERIFY(!dialog->Execute());
        QCOMPARE(warnings, 1);
        QVERIFY(stayed);
        QVERIFY(dialog->FileName.empty());
    }

    // A long path is taken whole.
    void a_long_path_is_taken() {
        QString deep = dir.path();
        for (int i = 0; i < 6; ++i)
            deep += "/a-folder-with-a-rather-long-name-" + QString::number(i);
        QVERIFY(QDir().mkpath(deep));
        const QString file = deep + "/music.mid";
        QVERIFY(file.size() > 200);
        QVERIFY(fixtures::WriteMidi(file, 1));
        WhenOpen<QFileDialog>([&](QFileDialog* d) {
            d->setDirectory(deep);
            Type(d, "music.mid");
            if (d->isVisible())
                d->reject();
        });
        QVERIFY(dialog->Execute());
        QCOMPARE(QString::fromStdString(dialog->FileName), file);
    }

    // Shown, the dialog watches the folder it shows (so a file made there
    // while it is open is listed); hidden, it watches neither that folder
    // nor any above it, and the next showing lists the folder as it is
    // then: a file made while it was hidden is there, a removed one gone.
    void a_hidden_dialog_watches_nothing_and_shows_the_folder_anew() {
        QTemporaryDir music;
        const QString folder = music.filePath("Music");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(fixtures::WriteMidi(folder + "/first.mid", 1));
        QVERIFY(fixtures::WriteMidi(folder + "/gone.mid", 1));
        dialog->FileName = (folder + "/first.mid").toStdString();
        const QStringList above = FolderAndAbove(folder);
        QStringList watchedWhileShown, listedAgain;
        // A check that fails in here returns: the dialog is closed all the
        // same, so the failure is reported, not a hang.
        const auto closing = [](QFileDialog* d) {
            return qScopeGuard([d = QPointer<QFileDialog>(d)] {
                if (d && d->isVisible())
                    d->reject();
            });
        };
        WhenOpen<QFileDialog>([&](QFileDialog* d) {
            const auto close = closing(d);
            QTRY_COMPARE_WITH_TIMEOUT(Listed(d), (QStringList{"first.mid", "gone.mid"}),
                                      testsupport::kHangGuardMs);
            // The model's own thread starts the watch a moment after the
            // listing: a file made before it would never be listed.
            QTRY_COMPARE_WITH_TIMEOUT(WatchedAmong({folder}), QStringList{folder},
                                      testsupport::kHangGuardMs);
            watchedWhileShown = WatchedAmong({folder});
            QVERIFY(fixtures::WriteMidi(folder + "/while-shown.mid", 1));
            QTRY_VERIFY_WITH_TIMEOUT(Listed(d).contains("while-shown.mid"),
                                     testsupport::kHangGuardMs);
        });
        QVERIFY(!dialog->Execute());
        QCOMPARE(watchedWhileShown, QStringList{folder});
        QCOMPARE(WatchedAmong(above), QStringList());

        QVERIFY(fixtures::WriteMidi(folder + "/while-hidden.mid", 1));
        QVERIFY(QFile::remove(folder + "/gone.mid"));
        WhenOpen<QFileDialog>([&](QFileDialog* d) {
            const auto close = closing(d);
            QTRY_COMPARE_WITH_TIMEOUT(
                Listed(d), (QStringList{"first.mid", "while-hidden.mid", "while-shown.mid"}),
                testsupport::kHangGuardMs);
            listedAgain = Listed(d);
        });
        QVERIFY(!dialog->Execute());
        QCOMPARE(listedAgain, (QStringList{"first.mid", "while-hidden.mid", "while-shown.mid"}));
        QCOMPARE(WatchedAmong(above), QStringList());
    }

    void the_hook_stands_in_for_the_user() {
        bool disabledMeanwhile = false;
        TOpenDialog::ExecuteHook = [&](TOpenDialog& d) {
            disabledMeanwhile = !form->Enabled();
            d.FileName = "/somewhere/chosen.mid";
            return true;
        };
        QVERIFY(dialog->Execute());
        QVERIFY(disabledMeanwhile);
        QVERIFY(form->Enabled());
        QCOMPARE(dialog->FileName, std::string("/somewhere/chosen.mid"));
    }
};

int main(int argc, char** argv) {
    // The user's configuration is a folder of the test's own, set before Qt
    // first looks for it; the dialog must leave it empty.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    TApplication app(argc, argv);
    app.SetTitle("Dalvo Clock");
    TOpenDialogTest t(config.path());
    return QTest::qExec(&t, argc, argv);
}
#include "TOpenDialogTest.moc"
