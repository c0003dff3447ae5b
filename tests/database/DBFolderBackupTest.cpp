/*
 * Checks DBFolderBackup::write, which packs one database's folder from the fixture's data folder
 * into a zip archive. Each test builds a Job through job(), which sets the database name, the
 * archive comment and the default masks. It then calls write, sometimes with a progress callback
 * whose false return cancels the run. The Result carries an outcome (Done, Cancelled, Failed or
 * Empty), a file count, an error text and the paths left out. The archives are checked with the
 * unzip tool and against the folder's contents. The cases cover layout, temporaries in the target
 * folder, cancelling, failures, masks, and an open or encrypted event table.
 */
#include <gtest/gtest.h>

#include "BackupFolderFixture.h"
#include "database/DBFolderBackup.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/Session.h"
#include "platform/system/AtomicFile.h"
#include "support/FileAge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <thread>

namespace {

class DBFolderBackupTest : public BackupFolderFixture {
  protected:
    // Tests change single fields of the returned Job afterwards, such as dbName, masks or session,
    // so all other fields stay those of the default job.
    DBFolderBackup::Job job(const QString& archive) const
    {
        return {archive, dataDir(), QStringLiteral("Musterschule"), QStringLiteral("VURirerizizevazod"),
                DBFolderBackup::masks()};
    }

    static QByteArray readAll(const QString& file)
    {
        QFile f(file);
        // A file that can't be opened reads as an empty array, so a missing archive compares
        // unequal to any expected content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(DBFolderBackupTest, StoresTheMaskedFilesBelowTheDatabaseNameWhileTheTableIsOpen)
{
    // The database is opened first so the event table is in use by the data module while the
    // backup runs.
    ASSERT_TRUE(open(QStringLiteral("Musterschule")));
    const QString archive = temp.file(QStringLiteral("Sicherung/ZEITBUCH_Musterschule_20240131_1745.zip"));
    QDir().mkpath(QFileInfo(archive).absolutePath());
    // Starts below 0 so the first progress call always passes the check that overall progress
    // never goes back.
    int lastOverall = -1;
    const DBFolderBackup::Result result = DBFolderBackup::write(job(archive), [&](const ZipProgress& p) {
        EXPECT_GE(p.overallPercent, lastOverall) << p.entryName.toStdString();
        lastOverall = p.overallPercent;
        // Returning true lets the backup go on; the cancel test returns false instead.
        return true;
    });

    ASSERT_EQ(result.outcome, DBFolderBackup::Outcome::Done) << result.error.toStdString();
    EXPECT_EQ(result.fileCount, expectedNames().size());
    // The last reported overall percent must reach 100, so progress ends complete and not short of
    // it.
    EXPECT_EQ(lastOverall, 100);
    // The links in the documents are left out, and named.
    EXPECT_EQ(result.leftOut, (QStringList{dbDir() + "Dokumente/Extern", dbDir() + "Dokumente/E2/verweis.txt"}));
    // unzip -t reads and checks every entry's data; exit code 0 and its summary line show that the
    // whole archive is readable.
    const Run test = run(QStringLiteral("unzip"), {QStringLiteral("-t"), archive});
    EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();
    EXPECT_TRUE(test.output.contains(QStringLiteral("No errors detected"))) << test.output.toStdString();
    const QStringList listed = unzipNames(archive);
    EXPECT_EQ(listed.size(), expectedNames().size()) << listed.join('|').toStdString();
    // Every entry lies below a folder named after the database, so unpacking gives back the
    // database folder itself.
    for (const QString& name : listed)
        EXPECT_TRUE(name.startsWith(QStringLiteral("Musterschule/"))) << name.toStdString();
    const Run list = run(QStringLiteral("unzip"), {QStringLiteral("-l"), archive});
    EXPECT_TRUE(list.output.contains(QStringLiteral("Musterschule/Dokumente/E1/Plan.pdf")))
        << list.output.toStdString();
    // The listing of unzip -l shows the archive comment, so the job's comment text must appear in
    // it.
    EXPECT_TRUE(list.output.contains(QStringLiteral("VURirerizizevazod"))) << list.output.toStdString();

    // Links and other databases stay out.
    QString comment;
    // QStringList equality also compares order, so the entries must come in exactly the fixture's
    // expected order.
    EXPECT_EQ(entryNames(archive, &comment), expectedNames());
    EXPECT_EQ(comment, QStringLiteral("VURirerizizevazod"));
    // The event table inside the archive must hold the two events of the opened database.
    EXPECT_EQ(archivedEventCount(archive), 2);
}

TEST_F(DBFolderBackupTest, ArchiveIsWrittenUnderOurTemporaryAndAKilledBackupsLeftoverGoesAtTheNext)
{
    const QString folder = temp.file(QStringLiteral("Sicherung/"));
    QDir().mkpath(folder);
    // A temporary of the same archive name, marked with the .zbtmp ending, stands for a backup
    // that was killed while writing.
    const QString killed = folder + QStringLiteral("ZEITBUCH_Musterschule_20240130_0800.zip.Zx81Qa.zbtmp");
    // A fresh temporary of another archive stands for a backup still running, and it must be kept.
    const QString running = folder + QStringLiteral("ZEITBUCH_Anderes_20240131_1744.zip.Run123.zbtmp");
    // Same name without the .zbtmp ending, so it doesn't count as a temporary and must be kept
    // though it is old.
    const QString foreign = folder + QStringLiteral("ZEITBUCH_Musterschule_20240130_0800.zip.Zx81Qa");
    for (const QString& file : {killed, running, foreign}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("halb") == 4);
    }
    // Aged by a day so the killed leftover counts as stale; the running one keeps its current
    // time.
    ASSERT_TRUE(makeOlder(killed, 24 * 60 * 60));
    ASSERT_TRUE(makeOlder(foreign, 24 * 60 * 60));

    const QString archive = folder + QStringLiteral("ZEITBUCH_Musterschule_20240131_1745.zip");
    QStringList seenWhileWriting;
    const DBFolderBackup::Result result = DBFolderBackup::write(job(archive), [&](const ZipProgress&) {
        // Only the first progress call takes the snapshot, so the folder is seen while the archive
        // is still being written.
        if (seenWhileWriting.isEmpty())
            seenWhileWriting = QDir(folder).entryList(QDir::Files, QDir::Name);
        return true;
    });
    ASSERT_EQ(result.outcome, DBFolderBackup::Outcome::Done) << result.error.toStdString();

    // While writing, the archive and the table's snapshot exist only as our temporaries; the
    // stale one is gone already.
    ASSERT_EQ(seenWhileWriting.size(), 4) << seenWhileWriting.join('|').toStdString();
    EXPECT_TRUE(seenWhileWriting.contains(QFileInfo(foreign).fileName()));
    EXPECT_TRUE(seenWhileWriting.contains(QFileInfo(running).fileName()));
    seenWhileWriting.removeAll(QFileInfo(foreign).fileName());
    seenWhileWriting.removeAll(QFileInfo(running).fileName());
    for (const QString& name : std::as_const(seenWhileWriting)) {
        // Each remaining temporary is named after the archive file plus a dot and a suffix, and
        // AtomicFile recognises it as one of its own.
        EXPECT_TRUE(name.startsWith(QFileInfo(archive).fileName() + '.')) << name.toStdString();
        EXPECT_TRUE(AtomicFile::isOurTemporary(name)) << name.toStdString();
    }

    // Afterwards only the two kept files and the finished archive remain, in name order, with no
    // temporaries left.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{QFileInfo(running).fileName(), QFileInfo(foreign).fileName(), QFileInfo(archive).fileName()}));
}

TEST_F(DBFolderBackupTest, CancelledRunLeavesNoArchiveAndKeepsAnOlderOne)
{
    // An older archive already sits under the target name; a cancelled run must leave its contents
    // as they are.
    const QString archive = temp.write(QStringLiteral("Sicherung/backup.zip"), "die vorige Sicherung");
    QStringList seen;
    const DBFolderBackup::Result result = DBFolderBackup::write(job(archive), [&](const ZipProgress& p) {
        if (!seen.contains(p.entryName))
            seen.append(p.entryName);
        // Every other entry goes on, and Plan.pdf goes on until its file percent reaches 30, so
        // the cancel lands inside one file and not between entries.
        return !p.entryName.endsWith(QStringLiteral("Plan.pdf")) || p.filePercent < 30;
    });

    EXPECT_EQ(result.outcome, DBFolderBackup::Outcome::Cancelled);
    // Plan.pdf is the last entry reported, so no entry is started after the cancel.
    EXPECT_EQ(seen.last(), QStringLiteral("Musterschule/Dokumente/E1/Plan.pdf"));
    EXPECT_GT(seen.size(), 3); // cancelled midway, not at the start
    EXPECT_EQ(readAll(archive), QByteArray("die vorige Sicherung"));
    // QDir::Hidden is included so a leftover temporary starting with a dot would show up too.
    EXPECT_EQ(QDir(temp.file(QStringLiteral("Sicherung"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("backup.zip")});
}

TEST_F(DBFolderBackupTest, FailuresWriteNoArchiveAndSayWhy)
{
    // A regular file named datei makes datei/backup.zip a path whose folder can't be created.
    temp.write(QStringLiteral("datei"), "keine Ordner");
    // A folder already holds the archive's name, and it must still be a folder after the failed
    // run.
    QDir().mkpath(temp.file(QStringLiteral("Sicherung/ordner.zip")));
    struct Case {
        const char* name;
        QString archive;
        const char* messagePart;
    };
    const Case cases[] = {
        {"folder is a regular file", temp.file(QStringLiteral("datei/backup.zip")),
         "kann nicht angelegt werden"},
        {"archive name is a folder", temp.file(QStringLiteral("Sicherung/ordner.zip")), "bereits ein Ordner"},
        {"archive name is the event table", dbDir() + QStringLiteral("zeitbuch.dat"), "Datei der Datenbank"},
    };
    // The table's bytes are read before the runs so the last case can show that writing over the
    // table's own path changed nothing.
    const QByteArray table = readAll(dbDir() + QStringLiteral("zeitbuch.dat"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // write is called without a progress callback here.
        const DBFolderBackup::Result result = DBFolderBackup::write(job(c.archive));
        EXPECT_EQ(result.outcome, DBFolderBackup::Outcome::Failed);
        // Each failure names its cause through a part of the German message.
        EXPECT_TRUE(result.error.contains(QString::fromUtf8(c.messagePart))) << result.error.toStdString();
    }
    EXPECT_EQ(readAll(dbDir() + QStringLiteral("zeitbuch.dat")), table);
    EXPECT_TRUE(QFileInfo(temp.file(QStringLiteral("Sicherung/ordner.zip"))).isDir());
}

TEST_F(DBFolderBackupTest, FolderWithoutMaskedFilesWritesNothing)
{
    // The Leer database has only an empty documents subfolder and a png file directly in it.
    QDir().mkpath(dataDir() + QStringLiteral("Leer/Dokumente/E1"));
    temp.write(QStringLiteral("Daten/Leer/Bild.png"), "png");
    DBFolderBackup::Job empty = job(temp.file(QStringLiteral("leer.zip")));
    empty.dbName = QStringLiteral("Leer");
    // With the default masks nothing matches, so the outcome is Empty and no archive file is
    // created.
    EXPECT_EQ(DBFolderBackup::write(empty).outcome, DBFolderBackup::Outcome::Empty);
    EXPECT_FALSE(QFile::exists(empty.archiveFile));

    // masks(true) picks up the png, so the same job now writes an archive with exactly that one
    // entry.
    empty.masks = DBFolderBackup::masks(true);
    EXPECT_EQ(DBFolderBackup::write(empty).outcome, DBFolderBackup::Outcome::Done);
    EXPECT_EQ(entryNames(empty.archiveFile), QStringList{QStringLiteral("Leer/Bild.png")});
}

TEST_F(DBFolderBackupTest, DocumentsGoWholeWhateverTheirNamesAndTheMasksPickTheRest)
{
    // Files in the documents folder go in whatever their ending, even without one or when hidden;
    // the same ending outside it stays out.
    temp.write(QStringLiteral("Daten/Musterschule/Dokumente/E3/Tabelle.xlsx"), "xlsx");
    temp.write(QStringLiteral("Daten/Musterschule/Dokumente/E3/ohne Endung"), "text");
    temp.write(QStringLiteral("Daten/Musterschule/Dokumente/E3/.versteckt.odt"), "odt");
    temp.write(QStringLiteral("Daten/Musterschule/anderes.xlsx"), "nicht im Dokumentordner");
    const QString archive = temp.file(QStringLiteral("alle.zip"));
    ASSERT_EQ(DBFolderBackup::write(job(archive)).outcome, DBFolderBackup::Outcome::Done);
    const QStringList names = entryNames(archive);
    for (const char* name : {"Musterschule/Dokumente/E3/Tabelle.xlsx", "Musterschule/Dokumente/E3/ohne Endung",
                             "Musterschule/Dokumente/E3/.versteckt.odt", "Musterschule/Dokumente/E2/setup.exe"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(names.contains(QStringLiteral("Musterschule/anderes.xlsx")));
    // Plan.pdf lies in the documents folder and may also match a mask, yet it must be stored once.
    EXPECT_EQ(names.count(QStringLiteral("Musterschule/Dokumente/E1/Plan.pdf")), 1);
    const Run test = run(QStringLiteral("unzip"), {QStringLiteral("-t"), archive});
    EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();

    // Pictures and new office files are compressed already and stored as they are.
    const QStringList listing = run(QStringLiteral("unzip"), {QStringLiteral("-v"), archive}).output.split('\n');
    const std::pair<const char*, const char*> methods[] = {
        {"Foto.JPG", "Stored"}, {"Bild.png", "Stored"}, {"Tabelle.xlsx", "Stored"},
        {"Plan.pdf", "Defl:N"}, {"zeitbuch.dat", "Defl:N"}, {"Brief.doc", "Defl:N"},
    };
    for (const auto& [file, method] : methods) {
        const QStringList lines = listing.filter(QString::fromUtf8(file));
        // The file name must match exactly one listing line, so that line shows this entry's
        // method.
        ASSERT_EQ(lines.size(), 1) << file;
        EXPECT_TRUE(lines.first().contains(QString::fromUtf8(method))) << lines.first().toStdString();
    }
}

TEST_F(DBFolderBackupTest, OpenTableIsStoredAsASnapshotNotAsAFileInTheMiddleOfAWrite)
{
    const QString table = dbDir() + QStringLiteral("zeitbuch.dat");
    Session other;
    {
        // The filler connection sits in its own block, so it is gone before the data module opens
        // the database.
        Connection filler(1000);
        filler.acquire(table, &other, false, false);
        // The recursive CTE counts i from 1 to 298, and each row gets a braced id and 700 random
        // bytes as hex, so the table spans many pages.
        filler.exec(QStringLiteral("INSERT INTO zeitbuch (ID, Ereignis, TStart, Bemerkung) WITH RECURSIVE n(i) AS "
                                   "(SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<298) SELECT '{'||i||'}', 'Titel', "
                                   "'2024-01-01 10:00:00', hex(randomblob(700)) FROM n"));
    }
    ASSERT_TRUE(open(QStringLiteral("Musterschule")));
    const QByteArray before = readAll(table);

    // Another user deletes every event; its cache overflows, so half of the change is already
    // in the table file when the backup starts. It gives up its change a moment later.
    Connection writer(50);
    const QString schema = writer.acquire(table, &other, false, false).schema;
    // A page cache of two pages can't hold the delete, so SQLite writes changed pages to the file
    // before the transaction ends.
    writer.exec(QStringLiteral("PRAGMA %1.cache_size=2").arg(schema));
    // BEGIN IMMEDIATE takes the write lock at once, so the delete below runs inside one open
    // transaction.
    writer.exec(QStringLiteral("BEGIN IMMEDIATE"));
    writer.exec(QStringLiteral("DELETE FROM zeitbuch WHERE rowid > 0"));
    ASSERT_NE(readAll(table), before) << "the write in progress has reached the file";
    // The rollback comes 300 ms later on another thread while the backup is running, so the backup
    // meets a half-written table.
    std::thread giveUp([&writer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        writer.exec(QStringLiteral("ROLLBACK"));
    });

    const QString archive = temp.file(QStringLiteral("offen.zip"));
    DBFolderBackup::Job during = job(archive);
    // The backup reads through the data module's session, on which the table is open.
    during.session = &dmData->Session;
    const DBFolderBackup::Result result = DBFolderBackup::write(during);
    giveUp.join();

    ASSERT_EQ(result.outcome, DBFolderBackup::Outcome::Done) << result.error.toStdString();
    // 300 is the 298 inserted rows plus the database's 2 events, so the archive holds the table as
    // it was before the delete began.
    EXPECT_EQ(archivedEventCount(archive), 300);
    // The temporary folder's top level must hold no .zbtmp files after the run.
    EXPECT_EQ(QDir(temp.path()).entryList({QStringLiteral("*.zbtmp")}, QDir::Files), QStringList());
    const Run test = run(QStringLiteral("unzip"), {QStringLiteral("-t"), archive});
    EXPECT_EQ(test.exitCode, 0) << test.output.toStdString();
}

TEST_F(DBFolderBackupTest, AnEncryptedTableWithoutItsPasswordFailsTheBackupInsteadOfStoringAnything)
{
    makeDatabase(QStringLiteral("Geschützt"), QStringLiteral("geheim"));
    DBFolderBackup::Job protectedJob = job(temp.file(QStringLiteral("geschuetzt.zip")));
    protectedJob.dbName = QStringLiteral("Geschützt");
    Session session;
    protectedJob.session = &session;
    // Without the password in the session, the backup fails with a message asking for it, and no
    // archive file is created.
    const DBFolderBackup::Result refused = DBFolderBackup::write(protectedJob);
    EXPECT_EQ(refused.outcome, DBFolderBackup::Outcome::Failed);
    EXPECT_TRUE(refused.error.contains(QStringLiteral("Kennwort"))) << refused.error.toStdString();
    EXPECT_FALSE(QFile::exists(protectedJob.archiveFile));

    // Once the session knows the password, the same job succeeds and stores only the table file.
    session.addPassword(QStringLiteral("geheim"));
    EXPECT_EQ(DBFolderBackup::write(protectedJob).outcome, DBFolderBackup::Outcome::Done);
    EXPECT_EQ(entryNames(protectedJob.archiveFile), QStringList{QStringLiteral("Geschützt/zeitbuch.dat")});
}

} // namespace
