// The MIME types the program says it plays, against the multimedia layer's
// extensions and the desktop's shared MIME database: each listed type is
// one of the layer's extensions (or another name of one), every type the
// database gives those extensions is listed unless its contents are not
// sound the layer reads, and the desktop entry and the metainfo list the
// same types.

#include "platform/vcl/services/SoundMimeTypes.h"
#include "platform/mci/Mci.h"

#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

QStringList Listed() {
    QStringList types;
    for (const std::string& t : vcl::SoundMimeTypes())
        types << QString::fromStdString(t);
    return types;
}

QString ReadSource(const QString& relative) {
    QFile f(QStringLiteral(DC_SOURCE_DIR "/") + relative);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

} // namespace

class SoundMimeTypesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QMimeDatabase db;
        QVERIFY2(db.mimeTypeForName("audio/midi").isValid(),
                 "the shared MIME database is missing (Debian: shared-mime-info)");
        QVERIFY(!mci::supported_extensions().empty());
    }

    void each_listed_type_is_one_of_the_players_extensions() {
        QMimeDatabase db;
        QSet<QString> extensions;
        for (const std::string& e : mci::supported_extensions())
            extensions << QString::fromStdString(e);
        const QStringList listed = Listed();
        QCOMPARE(QSet<QString>(listed.begin(), listed.end()).size(), listed.size());
        for (const QString& name : listed) {
            const QMimeType type = db.mimeTypeForName(name);
            QVERIFY2(type.isValid(), qPrintable(name + " is not in the MIME database"));
            bool ours = false;
            for (const QString& suffix : type.suffixes())
                ours = ours || extensions.contains(suffix.toLower());
            QVERIFY2(ours, qPrintable(name + " (" + type.name() +
                                      ") has none of the player's extensions: " +
                                      type.suffixes().join(' ')));
        }
    }

    // Per extension, what the database calls a file of that name and which
    // of those the player does not read.
    void each_type_of_an_extension_is_listed_data() {
        QTest::addColumn<QString>("extension");
        for (const std::string& e : mci::supported_extensions())
            QTest::newRow(e.c_str()) << QString::fromStdString(e);
    }
    void each_type_of_an_extension_is_listed() {
        QFETCH(QString, extension);
        // An Ogg file may hold video, or FLAC or Speex, which the layer's
        // decoder does not read.
        const QSet<QString> unread = {"video/ogg", "video/x-theora+ogg", "audio/x-flac+ogg",
                                      "audio/x-speex+ogg"};
        QMimeDatabase db;
        const QStringList listed = Listed();
        for (const QMimeType& type : db.mimeTypesForFileName("sound." + extension)) {
            if (unread.contains(type.name()))
                continue;
            QVERIFY2(listed.contains(type.name()),
                     qPrintable("." + extension + " is " + type.name() + ", which is not listed"));
        }
    }

    void the_desktop_entry_and_the_metainfo_list_the_same_types() {
        const QString entry = ReadSource("resources/desktop/org.dalvoclock.DalvoClock.desktop.in");
        QVERIFY(!entry.isEmpty());
        const QRegularExpressionMatch line =
            QRegularExpression("^MimeType=(.*)$", QRegularExpression::MultilineOption).match(entry);
        QVERIFY(line.hasMatch());
        QStringList inEntry = line.captured(1).split(';', Qt::SkipEmptyParts);
        QCOMPARE(inEntry, Listed());
        QVERIFY2(line.captured(1).endsWith(';'), "the entry's list ends with a semicolon");

        const QString metainfo =
            ReadSource("resources/desktop/org.dalvoclock.DalvoClock.metainfo.xml");
        QStringList inMetainfo;
        auto it = QRegularExpression("<mediatype>([^<]*)</mediatype>").globalMatch(metainfo);
        while (it.hasNext())
            inMetainfo << it.next().captured(1);
        QCOMPARE(inMetainfo, Listed());
    }
};

QTEST_GUILESS_MAIN(SoundMimeTypesTest)
#include "SoundMimeTypesTest.moc"
