#include <gtest/gtest.h>

#include "database/DBFolderBackup.h"
#include "database/DBMaintenanceCalls.h"
#include "database/DBZipRestore.h"
#include "database/EventTable.h"
#include "frame/Qxdate.h"
#include "platform/dataset/BackupFile.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/PresenceLock.h"
#include "platform/dataset/Query.h"
#include "platform/dataset/Session.h"
#include "platform/dataset/TableMaintenance.h"
#include "platform/system/Clock.h"
#include "platform/system/FolderHandle.h"
#include "support/AsOtherUser.h"
#include "support/FileMode.h"
#include "support/RenameGate.h"
#include "support/TempDir.h"

#include <QDir>
#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <functional>

#include <sys/stat.h>

// Two programs on one database folder: the second one is a process of its own (the locks that
// keep maintenance away from an open table belong to the process that holds them).
namespace {

const QString kPassword = QStringLiteral("geheim");

// A ZIP backup of the database folder, restored over it at once.
void zipBackupAndRestore(const QString& folder)
{
    const QFileInfo info(QDir::cleanPath(folder));
    const QString dataDir = info.absolutePath() + QLatin1Char('/');
    const QString archive = dataDir + info.fileName() + QStringLiteral(".zip");
    const DBFolderBackup::Result written = DBFolderBackup::write(
        {archive, dataDir, info.fileName(), QStringLiteral("Zeitbuch"), DBFolderBackup::masks(true), nullptr});
    if (written.outcome != DBFolderBackup::Outcome::Done)
        throw EngineError(EngineError::General, written.error);
    DBZipRestore restore;
    if (!restore.open(archive) || restore.restore(dataDir) != DBZipRestore::Outcome::Done)
        throw EngineError(EngineError::InUse, restore.error()); // the test reads the reason from the text
}

// The second program where the other user can start it: the build's own, or a copy in the shared
// folder when the build lies in a private one.
QString programForOtherUser(const TempDir& shared)
{
    QString program = QStringLiteral(ZB_DATABASE_USER);
    if (!passableByAll(QFileInfo(program).absolutePath())) {
        program = shared.file(QStringLiteral("zb_database_user"));
        if (!QFile::exists(program)) {
            EXPECT_TRUE(QFile::copy(QStringLiteral(ZB_DATABASE_USER), program));
        }
    }
    return program;
}

class SecondProgram {
  public:
    // otherUsersProgram: run by the other user, from there (programForOtherUser).
    SecondProgram(const QString& mode, const QString& folder, int saves = 0, const QString& password = {},
                  const QString& otherUsersProgram = {})
    {
        QStringList args{mode, folder};
        if (mode != QLatin1String("hold") && mode != QLatin1String("step"))
            args << QString::number(saves);
        args << password;
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (otherUsersProgram.isEmpty())
            process_.start(QStringLiteral(ZB_DATABASE_USER), args);
        else
            startAsOtherUser(process_, otherUsersProgram, args);
    }
    ~SecondProgram()
    {
        process_.closeWriteChannel();
        if (!process_.waitForFinished(30000))
            process_.kill();
    }

    // Waits until its table is open, or (for the savers) until its first save is done.
    bool waitFor(const QString& line)
    {
        for (;;) {
            readLines();
            if (lines_.contains(line))
                return true;
            if (!failed().isEmpty() || !process_.waitForReadyRead(30000)) {
                readLines();
                std::fprintf(stderr, "%s\n", qPrintable(lines_.join(QLatin1Char('\n'))));
                return lines_.contains(line);
            }
        }
    }
    // Step mode: saves one event and waits until it says how that went.
    void step()
    {
        const qsizetype before = saved().size() + failed().size();
        process_.write("\n");
        while (saved().size() + failed().size() == before && process_.waitForReadyRead(30000))
            readLines();
    }
    bool running()
    {
        process_.waitForFinished(1); // takes note of an end
        return process_.state() != QProcess::NotRunning;
    }
    void finish()
    {
        process_.closeWriteChannel();
        process_.waitForFinished(60000);
        readLines();
    }
    QStringList saved() const { return prefixed(QStringLiteral("ok ")); }
    QStringList failed() const { return prefixed(QStringLiteral("fehler ")); }

  private:
    void readLines()
    {
        while (process_.canReadLine())
            lines_ << QString::fromUtf8(process_.readLine()).trimmed();
    }
    QStringList prefixed(const QString& prefix) const
    {
        QStringList found;
        for (const QString& line : lines_)
            if (line.startsWith(prefix))
                found << line.mid(prefix.size());
        return found;
    }

    QProcess process_;
    QStringList lines_;
};

struct Operation {
    const char* name;
    std::function<void(const QString& folder, Session& session)> run;
    bool keepsRows;          // what was saved before stays (a restore goes back to the backup)
    QString passwordAfter;   // the table's password once the operation ran
};

// One save by the other user through the second program: its last line, "ok …" or "fehler …".
QString saveAsOtherUser(const QString& program, const QString& folder, const QString& password)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    startAsOtherUser(process, program, {QStringLiteral("save"), folder, QStringLiteral("1"), password});
    process.waitForFinished(60000);
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QStringLiteral("(keine Antwort)") : lines.last().trimmed();
}

class TwoProgramsMaintenanceTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 30)));
        Qxdate::initialize();
        backup = dir.file(QStringLiteral("vorher.bkp"));
        const QString folder = makeDatabase(QStringLiteral("Vorlage"));
        BackupFile::write(backup, QStringLiteral("Vorlage # Datenbanksicherung"), Clock::now(), folder,
                          {QStringLiteral("zeitbuch")}, nullptr);
    }
    void TearDown() override
    {
        Qxdate::finalize();
        Clock::reset();
    }

    QString makeDatabase(const QString& name, const TempDir* in = nullptr)
    {
        const QString folder = (in ? *in : dir).file(name + QLatin1Char('/'));
        QDir().mkpath(folder);
        Session session;
        Database db(&session);
        db.setDirectory(folder);
        db.createTable(QStringLiteral("zeitbuch"), EventTable::definition());
        return folder;
    }

    static QString tableOf(const QString& folder) { return folder + QLatin1String(EventTable::FileName); }

    // Every file of the folder with its bytes, the lock file left out.
    static QMap<QString, QByteArray> contents(const QString& folder)
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!PresenceLock::isLockFileName(file.fileName()) && file.open(QIODevice::ReadOnly))
                files.insert(QDir(folder).relativeFilePath(file.fileName()), file.readAll());
        }
        return files;
    }

    static QSet<QString> titles(const QString& folder, const QString& password)
    {
        Session session;
        session.addPassword(password);
        Database db(&session);
        db.setDirectory(folder);
        db.connect();
        Query query(&db);
        query.addSql(QStringLiteral("SELECT Ereignis FROM zeitbuch"));
        query.open();
        QSet<QString> found;
        for (query.first(); !query.eof(); query.next())
            found.insert(query.fieldByName(QStringLiteral("Ereignis")).asString());
        return found;
    }

    std::vector<Operation> operations() const
    {
        const QString bkp = backup;
        return {
            {"Reparatur",
             [](const QString& f, Session& s) { TableMaintenance::repair(tableOf(f), &s, EventTable::definition().indexes); },
             true, {}},
            {"Optimierung", [](const QString& f, Session& s) { TableMaintenance::optimize(tableOf(f), &s); }, true, {}},
            {"Kennwort setzen", [](const QString& f, Session& s) { TableMaintenance::setPassword(tableOf(f), &s, kPassword); },
             true, kPassword},
            {"Wiederherstellung einer Datenbanksicherung", [bkp](const QString& f, Session&) {
                 BackupFile::restore(bkp, f, {}, [](const QString& p, const QString&) { EventTable::requireFile(p, nullptr); });
             },
             false, {}},
            {"Wiederherstellung einer ZIP-Sicherung", [](const QString& f, Session&) { zipBackupAndRestore(f); }, false, {}},
            {"Löschen", [](const QString& f, Session&) { DBMaintenanceCalls::ofDataModule().deleteDatabase(FolderHandle::open(f)); },
             false, {}},
        };
    }

    TempDir dir;
    QString backup;
};

// While the other program has the database open, every operation that replaces or rewrites its
// table is refused and changes nothing; once the other program has closed it, it runs.
TEST_F(TwoProgramsMaintenanceTest, AnOperationThatReplacesTheTableWaitsUntilTheOtherProgramHasClosedIt)
{
    for (const Operation& operation : operations()) {
        SCOPED_TRACE(operation.name);
        const QString folder = makeDatabase(QString::fromUtf8(operation.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        Session session;
        {
            SecondProgram other(QStringLiteral("hold"), folder);
            ASSERT_TRUE(other.waitFor(QStringLiteral("bereit")));
            const QMap<QString, QByteArray> before = contents(folder);
            int code = 0;
            try {
                operation.run(folder, session);
            } catch (const EngineError& error) {
                code = error.code();
                EXPECT_TRUE(error.message().contains(QStringLiteral("anderen Benutzer"))) << error.message().toStdString();
            }
            EXPECT_EQ(code, EngineError::InUse);
            EXPECT_EQ(contents(folder), before);
            other.finish();
        }
        EXPECT_NO_THROW(operation.run(folder, session));
    }
}

// A program saves events while another runs the operation again and again until it gets through.
// Every save the first program was told had succeeded is in the table afterwards.
TEST_F(TwoProgramsMaintenanceTest, NoSaveThatSucceededIsLostToAnOperationOfAnotherProgram)
{
    constexpr int kSaves = 40;
    for (const Operation& operation : operations()) {
        if (!operation.keepsRows)
            continue; // a restore goes back to its backup; that it refuses is shown above
        for (const char* kind : {"save", "reopen"}) {
            const QString mode = QString::fromLatin1(kind);
            SCOPED_TRACE(std::string(operation.name) + " / " + mode.toStdString());
            const QString folder = makeDatabase(QStringLiteral("Schleife"));
            Session session;
            int refused = 0;
            bool done = false;
            SecondProgram saver(mode, folder, kSaves);
            ASSERT_TRUE(saver.waitFor(QStringLiteral("ok Speicherung 1")));
            while (saver.running()) {
                try {
                    if (!done)
                        operation.run(folder, session);
                    done = true;
                } catch (const EngineError& error) {
                    ASSERT_TRUE(error.code() == EngineError::InUse || error.code() == EngineError::TableLocked)
                        << error.message().toStdString();
                    ++refused;
                }
                QThread::msleep(done ? 50 : 7);
            }
            saver.finish();
            const QSet<QString> kept = titles(folder, done ? operation.passwordAfter : QString());
            for (const QString& title : saver.saved())
                EXPECT_TRUE(kept.contains(title)) << title.toStdString();
            std::printf("%s, %s: %d Speicherungen versucht, %lld gemeldet und erhalten, %lld gescheitert; "
                        "Vorgang %s nach %d Ablehnungen\n",
                        operation.name, mode == QLatin1String("save") ? "Tabelle offen" : "Tabelle je Speicherung geöffnet",
                        kSaves, static_cast<long long>(saver.saved().size()),
                        static_cast<long long>(saver.failed().size()), done ? "ausgeführt" : "nie ausgeführt", refused);
            std::fflush(stdout);
            QDir(folder).removeRecursively();
        }
    }
}

// A database folder that all its users may write to, as a school shares one: after each operation
// of one user that replaces or rewrites the event table (or the whole folder), another user still
// saves, and the table and the folder keep the mode, owner and group they had.
TEST_F(TwoProgramsMaintenanceTest, AfterEveryReplacingOperationTheOtherUserOfASharedFolderStillSaves)
{
    if (!otherUserAvailable())
        GTEST_SKIP() << "Ein zweiter Benutzer braucht Root-Rechte.";
    constexpr uid_t kNobody = 65534;
    constexpr gid_t kNogroup = 65534;
    struct Shared {
        const char* name;
        Rights folder;
        Rights table;
    };
    const Shared cases[] = {
        {"alle dürfen schreiben", {0777, 0, 0}, {0666, 0, 0}},
        {"die Gruppe darf schreiben", {0770, 0, kNogroup}, {0660, 0, kNogroup}},
        {"die Tabelle gehört dem anderen Benutzer", {0777, 0, 0}, {0644, kNobody, kNogroup}},
    };
    const TempDir shared(TempDir::Reach::OtherUsers);
    const QString program = programForOtherUser(shared);
    int made = 0;
    int done = 0;
    int saved = 0;
    int refused = 0;
    int lost = 0;
    for (const Shared& c : cases) {
        for (const Operation& operation : operations()) {
            SCOPED_TRACE(std::string(c.name) + " / " + operation.name);
            const QString folder = shared.file(QStringLiteral("Schule%1/").arg(++made));
            ASSERT_TRUE(QDir().mkpath(folder));
            ASSERT_TRUE(setRights(folder, c.folder));
            {
                Session session;
                Database db(&session);
                db.setDirectory(folder);
                db.createTable(QStringLiteral("zeitbuch"), EventTable::definition());
            }
            ASSERT_TRUE(setRights(tableOf(folder), c.table));
            Session session;
            operation.run(folder, session);
            if (!QFileInfo::exists(tableOf(folder)))
                continue; // deleted: no table to save into
            ++done;
            const QString answer = saveAsOtherUser(program, folder, operation.passwordAfter);
            EXPECT_EQ(answer.toStdString(), "ok Speicherung 1");
            if (answer.startsWith(QStringLiteral("ok "))) {
                ++saved;
                lost +=
                    titles(folder, operation.passwordAfter).contains(QStringLiteral("Speicherung 1")) ? 0 : 1;
            } else {
                ++refused;
            }
            EXPECT_EQ(rightsOf(folder), c.folder);
            EXPECT_EQ(rightsOf(tableOf(folder)), c.table);
        }
    }
    EXPECT_EQ(lost, 0);
    std::printf(
        "Geteilter Ordner: %d Vorgänge eines Benutzers, danach %d Speicherungen des anderen gemeldet, "
        "%d abgelehnt, %d verloren\n",
        done, saved, refused, lost);
    std::fflush(stdout);
}

// The lock file removed under a program that has the table open: a replacing operation cannot see
// that program and goes ahead, but the program's next save is refused, saying why, instead of
// landing in a file nobody sees any more; what it saved before stays.
TEST_F(TwoProgramsMaintenanceTest, AfterItsLockFileWasRemovedAHoldersNextSaveIsRefusedAndNothingIsLost)
{
    const QSet<QString> keepingWhatWasSaved{QStringLiteral("Reparatur"), QStringLiteral("Optimierung"),
                                            QStringLiteral("Kennwort setzen"),
                                            QStringLiteral("Wiederherstellung einer ZIP-Sicherung")};
    for (const Operation& operation : operations()) {
        if (!keepingWhatWasSaved.contains(QString::fromUtf8(operation.name)))
            continue;
        SCOPED_TRACE(operation.name);
        const QString folder = makeDatabase(QStringLiteral("Ohne_Sperrdatei"));
        Session session;
        SecondProgram holder(QStringLiteral("step"), folder, 0, kPassword);
        ASSERT_TRUE(holder.waitFor(QStringLiteral("bereit")));
        holder.step();
        ASSERT_EQ(holder.saved(), QStringList{QStringLiteral("Speicherung 1")});
        ASSERT_TRUE(QFile::remove(PresenceLock::lockFileIn(folder)));
        EXPECT_NO_THROW(operation.run(folder, session));
        holder.step();
        holder.finish();
        EXPECT_EQ(holder.saved(), QStringList{QStringLiteral("Speicherung 1")});
        EXPECT_TRUE(holder.failed().value(0).startsWith(QStringLiteral(
            "Speicherung 2: Die Tabelle „zeitbuch“ wurde inzwischen von einem anderen Benutzer ersetzt "
            "oder verändert")))
            << holder.failed().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(titles(folder, operation.passwordAfter), QSet<QString>{QStringLiteral("Speicherung 1")});
        QDir(folder).removeRecursively();
    }
}

// A lock file that another user made private cannot be opened by the other program: its open is
// refused instead of going on without the lock. One it can read it locks for reading, and a
// replacing operation beside it is refused. Nothing is lost either way.
TEST_F(TwoProgramsMaintenanceTest, AnotherUsersLockFileIsLockedForReadingOrTheOpenIsRefused)
{
    if (!otherUserAvailable())
        GTEST_SKIP() << "Ein zweiter Benutzer braucht Root-Rechte.";
    struct Case {
        const char* name;
        mode_t lockFileMode;
        bool opens;
    };
    const Case cases[] = {
        {"private", 0600, false},
        {"readable", 0644, true},
    };
    const TempDir shared(TempDir::Reach::OtherUsers);
    const QString program = programForOtherUser(shared);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = makeDatabase(QStringLiteral("Fremde_Sperrdatei"), &shared);
        const QString lockFile = PresenceLock::lockFileIn(folder);
        ASSERT_TRUE(QFile(lockFile).open(QIODevice::WriteOnly));
        ASSERT_EQ(::chmod(QFile::encodeName(lockFile).constData(), c.lockFileMode), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(tableOf(folder)).constData(), 0666), 0);
        const QSet<QString> before = titles(folder, {});
        const QMap<QString, QByteArray> files = contents(folder);
        SecondProgram other(QStringLiteral("hold"), folder, 0, {}, program);
        int code = 0;
        if (c.opens) {
            ASSERT_TRUE(other.waitFor(QStringLiteral("bereit")));
        } else {
            other.finish();
            EXPECT_EQ(
                other.failed().value(0),
                QStringLiteral("beim Öffnen: Die Sperrdatei „%1“ kann nicht geöffnet werden: Es fehlt die "
                               "Berechtigung. Ohne sie wird die Datenbank „%2“ nicht geöffnet, damit keine "
                               "Änderung verloren geht.")
                    .arg(lockFile, QDir::cleanPath(folder)));
        }
        Session session;
        try {
            TableMaintenance::setPassword(tableOf(folder), &session, kPassword);
        } catch (const EngineError& error) {
            code = error.code();
        }
        other.finish();
        EXPECT_EQ(code, c.opens ? int(EngineError::InUse) : 0);
        if (c.opens) {
            EXPECT_EQ(contents(folder), files);
        }
        EXPECT_EQ(titles(folder, c.opens ? QString() : kPassword), before);
        QDir(folder).removeRecursively();
    }
}

// The password change holds the table until its new file is in place: a program that opens the
// table as soon as it can saves into the re-encrypted file, never into the old one about to go.
TEST_F(TwoProgramsMaintenanceTest, APasswordChangeHoldsTheTableUntilTheNewFileIsInPlace)
{
    const QString folder = makeDatabase(QStringLiteral("Kennwort"));
    std::unique_ptr<SecondProgram> saver;
    {
        const RenameGate replacing(tableOf(folder), [&] {
            saver = std::make_unique<SecondProgram>(QStringLiteral("reopen"), folder, 3, kPassword);
            ASSERT_TRUE(saver->waitFor(QStringLiteral("bereit")));
            QThread::msleep(500); // its first open waits meanwhile
        });
        Session session;
        TableMaintenance::setPassword(tableOf(folder), &session, kPassword);
    }
    ASSERT_TRUE(saver);
    saver->finish();
    EXPECT_EQ(saver->saved().size(), 3) << saver->failed().join(QLatin1Char('\n')).toStdString();
    const QSet<QString> kept = titles(folder, kPassword);
    for (const QString& title : saver->saved())
        EXPECT_TRUE(kept.contains(title)) << title.toStdString();
}

} // namespace
