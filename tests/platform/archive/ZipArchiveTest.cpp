/*
 * Exercises ZipArchive end to end against real files in a TempDir. Archives are written through
 * create, setComment, addFile and close, then read back through open, entries, test and
 * extractAll. Hostile archives are built with libzip directly, so their names and attributes
 * bypass ZipArchive's own checks. The fixture's files_ map is the expected content of every
 * archive that writeRoundTripArchive produces, and that helper adds one extra backslashed entry on
 * top of it. Failures are checked through return values together with problems(), errorString()
 * and wasCancelled(), and on disk by what was or was not replaced.
 */
#include "platform/archive/ZipArchive.h"

#include "platform/system/AtomicFile.h"
#include "support/FileAge.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <zip.h>

#include <map>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one; tests that must tell the two apart use QFileInfo::exists.
QByteArray readAll(const QString& fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Deterministic filler whose pattern does not repeat every 256 bytes, because the i / 251 term
// shifts it: i = 1 gives 7, and i = 251 gives (1757 + 1) & 0xFF = 222.
QByteArray binaryContent(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// Writes an archive with libzip itself, so names and attributes can be anything.
struct RawEntry {
    // Bytes stored verbatim as the entry name, without any conversion or checks.
    QByteArray name;
    QByteArray data;
    // Marks the entry as a Unix symbolic link whose target is the entry's data.
    bool symlink = false;
};
// ASSERT_* in a void helper only returns from this function, so the calling test goes on after a
// failure here.
void writeRawArchive(const QString& fileName, const QList<RawEntry>& entries)
{
    int code = 0;
    // ZIP_TRUNCATE starts from an empty archive even when the file already exists.
    zip_t* za = zip_open(QFile::encodeName(fileName).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(za, nullptr);
    for (const RawEntry& e : entries) {
        // With a last argument of 0, libzip neither copies nor frees the buffer and reads it at
        // zip_close, so entries must stay alive until the close below.
        zip_source_t* src = zip_source_buffer(za, e.data.constData(), static_cast<zip_uint64_t>(e.data.size()), 0);
        // ZIP_FL_ENC_RAW keeps the name bytes as given, so names such as "../evil.txt" reach the
        // archive untouched.
        const zip_int64_t index = zip_file_add(za, e.name.constData(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << e.name.constData();
        // Unix external attributes keep the file mode in the upper 16 bits; octal 0120777 is the
        // symlink file type with all permission bits set.
        if (e.symlink)
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, 0120777u << 16);
    }
    // libzip writes the archive only on zip_close, so a nonzero result means the file is not a
    // finished archive.
    ASSERT_EQ(zip_close(za), 0);
}

class ZipArchiveTest : public ::testing::Test {
protected:
    // Stored name -> content of the files of the round trip.
    const std::map<QString, QByteArray> files_{
        {QStringLiteral("Musterschule/zeitbuch.dat"), binaryContent(300 * 1024)},
        {QStringLiteral("Musterschule/leer.txt"), QByteArray()},
        {QStringLiteral("Musterschule/Dokumente/{4711}/Übersicht größer.txt"), QByteArray("Grüße aus der Schule\n")},
        {QStringLiteral("Musterschule/Bilder/Schulfest 5€.txt"), QByteArray("Eintritt 5 €\n")},
    };

    // Creates the archive, sets the comment and adds each files_ entry from its own numbered
    // source file. It also adds one entry named with backslashes that must come back with slashes.
    // Closing is left to the caller, so each test can check close() and progress itself.
    QString writeRoundTripArchive(ZipArchive& zip)
    {
        const QString archive = dir_.file(QStringLiteral("Sicherung.zip"));
        EXPECT_TRUE(zip.create(archive)) << zip.errorString().toStdString();
        zip.setComment(QStringLiteral("VURirerizizevazod"));
        int n = 0;
        for (const auto& [name, content] : files_) {
            // Source names are numbered rather than taken from the stored names, so stored names
            // containing folders or € need no matching source folders.
            const QString source = dir_.write(QStringLiteral("quelle/%1.bin").arg(++n), content);
            EXPECT_TRUE(zip.addFile(source, name)) << zip.errorString().toStdString();
        }
        const QString backslashed = dir_.write(QStringLiteral("quelle/alt.txt"), "Zeugnis");
        EXPECT_TRUE(zip.addFile(backslashed, QStringLiteral("Musterschule\\Alt\\Zeugnis Jürgen.txt")));
        return archive;
    }

    TempDir dir_;
};

TEST_F(ZipArchiveTest, RoundTripKeepsNamesFoldersContentAndComment)
{
    ZipArchive writer;
    QList<int> overall;
    // Records overallPercent of every report; returning true lets the write go on.
    writer.onProgress = [&](const ZipProgress& p) {
        overall << p.overallPercent;
        return true;
    };
    const QString archive = writeRoundTripArchive(writer);
    ASSERT_TRUE(writer.close()) << writer.errorString().toStdString();
    ASSERT_FALSE(overall.isEmpty());
    // The last report must be a full 100, and the sequence of reports must never go down.
    EXPECT_EQ(overall.last(), 100);
    EXPECT_TRUE(std::is_sorted(overall.begin(), overall.end()));

    // Names that fit the OEM code page are stored in it, the others as flagged UTF-8.
    const QByteArray raw = readAll(archive);
    EXPECT_TRUE(raw.contains("\x9A" "bersicht gr\x94\xE1" "er.txt"));
    EXPECT_TRUE(raw.contains("Schulfest 5\xE2\x82\xAC.txt"));

    ZipArchive reader;
    ASSERT_TRUE(reader.open(archive)) << reader.errorString().toStdString();
    EXPECT_EQ(reader.comment(), QStringLiteral("VURirerizizevazod"));
    QStringList names;
    for (const ZipEntry& e : reader.entries())
        names << e.name;
    // The backslashed entry is expected back with forward slashes.
    QStringList expected{QStringLiteral("Musterschule/Alt/Zeugnis Jürgen.txt")};
    for (const auto& [name, content] : files_)
        expected << name;
    // Both lists are sorted because entries() need not keep the order of addition, and files_
    // iterates in key order.
    names.sort();
    expected.sort();
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(reader.test()) << reader.errorString().toStdString();

    // The trailing slash makes base + stored name a path below base; the entries' subfolders must
    // be created by extractAll.
    const QString base = dir_.file(QStringLiteral("Daten/"));
    ASSERT_TRUE(reader.extractAll(base)) << reader.errorString().toStdString();
    for (const auto& [name, content] : files_)
        EXPECT_EQ(readAll(base + name), content) << name.toStdString();
    EXPECT_EQ(readAll(base + QStringLiteral("Musterschule/Alt/Zeugnis Jürgen.txt")), QByteArray("Zeugnis"));
}

TEST_F(ZipArchiveTest, WrittenArchivePassesUnzipTest)
{
    ZipArchive writer;
    const QString archive = writeRoundTripArchive(writer);
    ASSERT_TRUE(writer.close()) << writer.errorString().toStdString();

    // Cross-checks the written format against the external unzip tool. A 30 second limit turns a
    // hang into a failure.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), archive});
    ASSERT_TRUE(unzip.waitForFinished(30000));
    const QString output = QString::fromLocal8Bit(unzip.readAllStandardOutput());
    EXPECT_EQ(unzip.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("No errors detected"))) << output.toStdString();
}

TEST_F(ZipArchiveTest, UnsafeEntriesAreRefusedAndNothingLeavesTheBase)
{
    const QString archive = dir_.file(QStringLiteral("boese.zip"));
    // Every entry but the last tries to leave base in its own way: parent steps with slashes or
    // backslashes, an absolute path, a drive letter, a symlink entry, and a path through a symlink
    // that already exists in base.
    writeRawArchive(archive, {{"../evil.txt", "evil"},
                              {"/abs.txt", "abs"},
                              {"..\\..\\back.txt", "back"},
                              {"sub/../../up.txt", "up"},
                              {"C:/drive.txt", "drive"},
                              {"link", "../outside", true},
                              {"aussen/x.txt", "through an existing link"},
                              {"sub/gut.txt", "gut"}});
    const QString base = dir_.file(QStringLiteral("work/base/"));
    const QString outside = dir_.file(QStringLiteral("outside/"));
    QDir().mkpath(base);
    QDir().mkpath(outside);
    // aussen is a real symlink from inside base to outside, so aussen/x.txt looks harmless as text
    // but would land outside base.
    ASSERT_TRUE(QFile::link(outside, base + QStringLiteral("aussen")));

    ZipArchive zip;
    ASSERT_TRUE(zip.open(archive)) << zip.errorString().toStdString();
    // extractAll returns false because some entries were refused, while the good entry is still
    // extracted.
    EXPECT_FALSE(zip.extractAll(base));

    EXPECT_EQ(readAll(base + QStringLiteral("sub/gut.txt")), QByteArray("gut"));
    EXPECT_FALSE(QFileInfo::exists(dir_.file(QStringLiteral("work/evil.txt"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs.txt")));
    EXPECT_FALSE(QFileInfo::exists(dir_.file(QStringLiteral("back.txt"))));
    EXPECT_FALSE(QFileInfo::exists(dir_.file(QStringLiteral("work/up.txt"))));
    // The link entry must produce neither a symlink nor a regular file.
    EXPECT_FALSE(QFileInfo(base + QStringLiteral("link")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("link")));
    EXPECT_FALSE(QFileInfo::exists(outside + QStringLiteral("x.txt")));
    // outside must stay empty, proving that nothing was written through aussen.
    EXPECT_EQ(QDir(outside).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());

    // Problems come in entry order, each starting with the entry name in German quotes; the
    // backslashed name is reported with slashes.
    const QStringList refused{QStringLiteral("../evil.txt"), QStringLiteral("/abs.txt"), QStringLiteral("../../back.txt"),
                              QStringLiteral("sub/../../up.txt"), QStringLiteral("C:/drive.txt"), QStringLiteral("link"),
                              QStringLiteral("aussen/x.txt")};
    ASSERT_EQ(zip.problems().size(), refused.size()) << zip.errorString().toStdString();
    for (int i = 0; i < refused.size(); ++i)
        EXPECT_TRUE(zip.problems().at(i).startsWith(QStringLiteral("„%1“").arg(refused.at(i))))
            << zip.problems().at(i).toStdString();
    EXPECT_TRUE(zip.errorString().startsWith(QStringLiteral("Das Archiv „%1“ wurde nicht vollständig entpackt:").arg(archive)));
}

TEST_F(ZipArchiveTest, DamagedEntryIsReportedAndDoesNotReplaceTheOldFile)
{
    // 18 bytes repeated 20 times gives 360 bytes, so the offset of 100 used below lands inside the
    // run.
    const QByteArray marker = QByteArray("MARKER-0123456789-").repeated(20);
    const QString archive = dir_.file(QStringLiteral("defekt.zip"));
    {
        ZipArchive writer;
        ASSERT_TRUE(writer.create(archive));
        // Level 0 stores the data uncompressed, so the marker appears verbatim in the archive
        // bytes and can be found and damaged.
        writer.setCompressionLevel(0);
        ASSERT_TRUE(writer.addFile(dir_.write(QStringLiteral("q/gut.txt"), "gute Daten"), QStringLiteral("db/gut.txt")));
        ASSERT_TRUE(writer.addFile(dir_.write(QStringLiteral("q/kaputt.txt"), marker), QStringLiteral("db/kaputt.txt")));
        ASSERT_TRUE(writer.close()) << writer.errorString().toStdString();
    }
    QByteArray bytes = readAll(archive);
    const int at = bytes.indexOf(marker);
    ASSERT_GE(at, 0);
    // One changed byte keeps the archive structure readable but makes the entry's data fail its
    // CRC.
    bytes[at + 100] = 'X';
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();

    ZipArchive zip;
    ASSERT_TRUE(zip.open(archive)) << zip.errorString().toStdString();
    EXPECT_FALSE(zip.test());
    // Only the damaged entry is listed; gut.txt passes the check.
    ASSERT_EQ(zip.problems().size(), 1);
    EXPECT_TRUE(zip.problems().first().startsWith(QStringLiteral("„db/kaputt.txt“: beschädigt")));
    EXPECT_TRUE(zip.errorString().contains(QStringLiteral("enthält fehlerhafte Dateien")));

    const QString base = dir_.file(QStringLiteral("ziel/"));
    // An older version at the damaged entry's path must survive the extraction.
    dir_.write(QStringLiteral("ziel/db/kaputt.txt"), "alte Fassung");
    EXPECT_FALSE(zip.extractAll(base));
    EXPECT_EQ(readAll(base + QStringLiteral("db/kaputt.txt")), QByteArray("alte Fassung"));
    EXPECT_EQ(readAll(base + QStringLiteral("db/gut.txt")), QByteArray("gute Daten"));
    // No temporary left by the refused entry may remain beside the two files.
    EXPECT_EQ(QDir(base + QStringLiteral("db")).entryList(QDir::Files), QStringList({"gut.txt", "kaputt.txt"}));
}

// The files arrive together at the end: a cancelled run replaces none and leaves no temporary,
// a finished one replaces all; stale temporaries of a killed run go, a fresh one stays.
TEST_F(ZipArchiveTest, ExtractedFilesReplaceTheOldOnesTogetherAtTheEnd)
{
    ZipArchive writer;
    const QString archive = writeRoundTripArchive(writer);
    ASSERT_TRUE(writer.close()) << writer.errorString().toStdString();
    const QString base = dir_.file(QStringLiteral("Daten/"));
    const QString table = base + QStringLiteral("Musterschule/zeitbuch.dat");
    dir_.write(QStringLiteral("Daten/Musterschule/zeitbuch.dat"), "alte Tabelle");
    // A temporary pushed two hours into the past counts as left over by a killed run and must be
    // removed.
    const QString stale = dir_.write(QStringLiteral("Daten/Musterschule/zeitbuch.dat.Ab12Cd.zbtmp"), "halb");
    ASSERT_TRUE(makeOlder(stale, 2 * 60 * 60));
    const QString running = dir_.write(QStringLiteral("Daten/Musterschule/schule.ini.Xy34Zw.zbtmp"), "läuft");
    // Lists every file below base whose name AtomicFile recognises as one of its temporaries,
    // relative to base; QDir::Hidden includes dot files.
    const auto temporaries = [&] {
        QStringList names;
        QDirIterator it(base, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            if (AtomicFile::isOurTemporary(QFileInfo(it.next()).fileName()))
                names << QDir(base).relativeFilePath(it.filePath());
        return names;
    };

    ZipArchive reader;
    ASSERT_TRUE(reader.open(archive));
    int entries = 0;
    // Each time an entry reaches filePercent 100, entries is counted up. On the third finished
    // entry, ++entries becomes 3 and the callback returns false, which cancels after three entries
    // have been read completely.
    reader.onProgress = [&](const ZipProgress& p) { return p.filePercent < 100 || ++entries < 3; };
    EXPECT_FALSE(reader.extractAll(base));
    EXPECT_TRUE(reader.wasCancelled());
    // Although some entries were finished, no old file is replaced, because files are only put in
    // place at the end.
    EXPECT_EQ(readAll(table), QByteArray("alte Tabelle"));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("Musterschule/Bilder/Schulfest 5€.txt"))); // read completely
    // The cancelled run removed its own temporaries and the stale one; only the fresh temporary
    // remains.
    EXPECT_EQ(temporaries(), QStringList{QStringLiteral("Musterschule/schule.ini.Xy34Zw.zbtmp")});

    // Without a callback nothing can cancel, so the second run must replace every file.
    reader.onProgress = nullptr;
    ASSERT_TRUE(reader.extractAll(base)) << reader.errorString().toStdString();
    for (const auto& [name, content] : files_)
        EXPECT_EQ(readAll(base + name), content) << name.toStdString();
    EXPECT_EQ(temporaries(), QStringList{QStringLiteral("Musterschule/schule.ini.Xy34Zw.zbtmp")});
    EXPECT_EQ(readAll(running), QByteArray("läuft"));
}

TEST_F(ZipArchiveTest, FileThatIsNoArchiveIsReported)
{
    ZipArchive writer;
    const QString archive = writeRoundTripArchive(writer);
    ASSERT_TRUE(writer.close());
    const QByteArray whole = readAll(archive);

    struct Case {
        const char* name;
        QByteArray content;
    };
    // A ZIP's central directory sits at the end, so half an archive has lost it and plain text
    // never had one; both must get the same message.
    for (const Case& c : {Case{"abgeschnitten.zip", whole.left(whole.size() / 2)},
                          Case{"text.zip", QByteArray("Das ist kein Archiv.")}}) {
        const QString file = dir_.write(QLatin1String(c.name), c.content);
        ZipArchive zip;
        EXPECT_FALSE(zip.open(file)) << c.name;
        EXPECT_EQ(zip.errorString(), QStringLiteral("Die Datei „%1“ ist kein gültiges ZIP-Archiv oder ist beschädigt.").arg(file));
    }
    // A missing file gets its own message, not the damaged-archive one.
    ZipArchive missing;
    EXPECT_FALSE(missing.open(dir_.file(QStringLiteral("fehlt.zip"))));
    EXPECT_TRUE(missing.errorString().contains(QStringLiteral("wurde nicht gefunden")));
}

TEST_F(ZipArchiveTest, CancelledWriteLeavesTheOlderFile)
{
    const QString archive = dir_.write(QStringLiteral("Sicherung.zip"), "ältere Sicherung");
    ZipArchive writer;
    ASSERT_TRUE(writer.create(archive));
    ASSERT_TRUE(writer.addFile(dir_.write(QStringLiteral("q/a.dat"), binaryContent(200000)), QStringLiteral("db/a.dat")));
    // Returns false at the first report of 10 percent or more, so the close, in which the data is
    // written, is cancelled.
    writer.onProgress = [](const ZipProgress& p) { return p.overallPercent < 10; };
    EXPECT_FALSE(writer.close());
    EXPECT_TRUE(writer.wasCancelled());
    EXPECT_TRUE(writer.errorString().contains(QStringLiteral("abgebrochen")));
    // The older file at the archive path must be untouched by the cancelled write.
    EXPECT_EQ(readAll(archive), QByteArray("ältere Sicherung"));
}

TEST_F(ZipArchiveTest, AddFileRefusesBadNamesAndDuplicates)
{
    ZipArchive writer;
    ASSERT_TRUE(writer.create(dir_.file(QStringLiteral("a.zip"))));
    const QString source = dir_.write(QStringLiteral("q/a.txt"), "a");
    EXPECT_TRUE(writer.addFile(source, QStringLiteral("db/a.txt")));
    // Backslashes are normalised before the duplicate check, so db\a.txt collides with db/a.txt,
    // and the message shows the slash form.
    EXPECT_FALSE(writer.addFile(source, QStringLiteral("db\\a.txt")));
    EXPECT_EQ(writer.errorString(), QStringLiteral("Der Eintrag „db/a.txt“ ist im Archiv bereits vorhanden."));
    // A name that leaves the archive root is refused, as is a source file that cannot be read.
    EXPECT_FALSE(writer.addFile(source, QStringLiteral("../a.txt")));
    EXPECT_FALSE(writer.addFile(dir_.file(QStringLiteral("q/fehlt.txt")), QStringLiteral("db/b.txt")));
    EXPECT_TRUE(writer.errorString().contains(QStringLiteral("kann nicht gelesen werden")));
}

} // namespace
