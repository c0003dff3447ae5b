#include "DataModuleFixture.h"

#include "database/DBFolderBackup.h"
#include "database/DBMaintenanceCalls.h"
#include "database/DBZipRestore.h"
#include "database/EngineBackupName.h"
#include "database/EventTable.h"
#include "database/QXDBBackupZIP.h"
#include "platform/dataset/BackupFile.h"
#include "platform/dataset/Connection.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/Session.h"
#include "platform/dataset/Statement.h"
#include "platform/dataset/TableMaintenance.h"
#include "platform/system/Clock.h"
#include "platform/system/FolderHandle.h"
#include "platform/widgets/PromptKind.h"
#include "support/AsOtherUser.h"
#include "support/FileMode.h"
#include "support/TempDir.h"
#include "support/TwoStepSwap.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Another user of a shared data folder (mode 0777, not sticky) puts links where the program reads,
// writes, renames or removes files, each leading to a file or folder of the superuser outside the
// data folder. The superuser's operations then either refuse, changing nothing, or do their work
// inside the data folder; the file and folder the links lead to stay as they were.
namespace {

const QString kDb = QStringLiteral("Schule");
const QDateTime kNow(QDate(2024, 3, 15), QTime(9, 30));

enum class Op {
    Open,
    Repair,
    Optimise,
    Password,
    EngineBackup,
    ZipBackup,
    EngineRestore,
    ZipRestore,
    Delete,
    DeleteAsked
};

const char* nameOf(Op op)
{
    switch (op) {
    case Op::Open:
        return "Öffnen";
    case Op::Repair:
        return "Reparatur";
    case Op::Optimise:
        return "Optimierung";
    case Op::Password:
        return "Kennwort setzen";
    case Op::EngineBackup:
        return "Datenbanksicherung";
    case Op::ZipBackup:
        return "ZIP-Sicherung";
    case Op::EngineRestore:
        return "Wiederherstellung der Datenbanksicherung";
    case Op::ZipRestore:
        return "Wiederherstellung der ZIP-Sicherung";
    case Op::Delete:
        return "Löschen (Sicherungsdialog)";
    case Op::DeleteAsked:
        return "Löschen (mit Rückfrage)";
    }
    return "?";
}

void setMode(const QString& path, mode_t mode)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << path.toStdString();
}

bool isRegularFile(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool present(const QString& path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// Every entry of the folder and below it, links not followed: kind, mode, owner, and a file's
// content or a link's target. A presence lock's file made meanwhile is no change of content.
QMap<QString, QString> tree(const QString& folder)
{
    QMap<QString, QString> entries;
    const auto describe = [](const QString& path) {
        struct stat info {};
        if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
            return QStringLiteral("fehlt");
        QString what = QStringLiteral("%1 %2:%3 ").arg(info.st_mode, 0, 8).arg(info.st_uid).arg(info.st_gid);
        if (S_ISLNK(info.st_mode)) {
            what += QFile::symLinkTarget(path);
        } else if (S_ISREG(info.st_mode)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                what += QString::fromLatin1(
                    QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
        }
        return what;
    };
    entries.insert(QStringLiteral("."), describe(folder));
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() == QLatin1String(".zbpresence") && isRegularFile(path))
            continue;
        entries.insert(QDir(folder).relativeFilePath(path), describe(path));
    }
    return entries;
}

// Run as the other user: puts a link to target in the place of name; what stood there is removed,
// a folder renamed aside (the data folder lets anyone do both).
bool plantLink(const QString& name, const QString& target)
{
    const QByteArray path = QFile::encodeName(name);
    struct stat info {};
    if (::lstat(path.constData(), &info) == 0) {
        const int gone = S_ISDIR(info.st_mode) ? ::rename(path.constData(), (path + ".weg").constData())
                                               : ::unlink(path.constData());
        if (gone != 0) {
            std::fprintf(stderr, "%s kann nicht entfernt werden: %s\n", path.constData(),
                         std::strerror(errno));
            return false;
        }
    }
    if (::symlink(QFile::encodeName(target).constData(), path.constData()) != 0) {
        std::fprintf(stderr, "Verknüpfung %s: %s\n", path.constData(), std::strerror(errno));
        return false;
    }
    return true;
}

// Run as the other user: a file of the form an interrupted batch leaves as its record.
bool plantRecord(const QString& name, const QByteArray& text)
{
    const int fd =
        ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    const bool written = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size();
    if (fd >= 0)
        ::close(fd);
    return written;
}

// A table with rows events; blob: the size of random bytes in each (large ones make pages to damage).
void makeTable(const QString& folder, int rows, int blob)
{
    {
        Session session;
        Database db(&session);
        db.setDirectory(folder);
        db.connect();
        db.createTable(QStringLiteral("zeitbuch"), EventTable::definition());
        db.disconnect();
    }
    Session session;
    Connection c(1000);
    c.acquire(folder + QStringLiteral("/zeitbuch.dat"), &session, false, false);
    c.exec(
        QStringLiteral("INSERT INTO zeitbuch (ID, Ereignis, Startdatum, TStart, M, Bemerkung) WITH RECURSIVE "
                       "n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) SELECT '{'||i||'}', "
                       "'Ereignis '||i, '2024-05-01', '2024-05-01 10:00:00', 0, hex(randomblob(%2)) FROM n")
            .arg(rows)
            .arg(blob));
}

qint64 rowsOf(const QString& file, const QString& password = {})
{
    Session session;
    session.addPassword(password);
    Connection c(1000);
    c.acquire(file, &session, true, false);
    Statement count(c, QStringLiteral("SELECT count(*) FROM zeitbuch"));
    return count.step() ? count.columnInt64(0) : -1;
}

class LinkAttackTest : public DataModuleFixture {
  protected:
    void SetUp() override
    {
        DataModuleFixture::SetUp();
        Clock::setFixed(kNow);
        // The victims: a file and a folder of the superuser that nobody else may read.
        victims = shared.file(QStringLiteral("Opfer"));
        ASSERT_TRUE(QDir().mkpath(victims + QStringLiteral("/Tresor")));
        shared.write(QStringLiteral("Opfer/geheim.txt"), "Nur für den Verwalter.\n");
        setMode(victimFile(), 0600);
        makeTable(victimFolder(), 2, 16);
        // Read-only: a walk that followed a link into the folder would make it writable.
        setMode(shared.write(QStringLiteral("Opfer/Tresor/notiz.txt"), "Notiz\n"), 0400);
        setMode(victimFolder(), 0700);
        victimsBefore = tree(victims);
        // What the restores take back: an engine backup and a ZIP backup of a database of three events.
        const QString model = temp.file(QStringLiteral("Vorlage/"));
        ASSERT_TRUE(QDir().mkpath(model + kDb));
        makeTable(model + kDb, 3, 16);
        temp.write(QStringLiteral("Vorlage/Schule/schule.ini"), "[Zeitbuch]\nBezeichnung=Schule am See\n");
        temp.write(QStringLiteral("Vorlage/Schule/Dokumente/brief.txt"), "Brief\n");
        engineBackup = temp.file(QStringLiteral("Schule.bkp"));
        BackupFile::write(engineBackup, EngineBackupName::description(kDb, kNow), kNow, model + kDb,
                          {QStringLiteral("zeitbuch")}, nullptr);
        zipBackup = temp.file(QStringLiteral("Schule.zip"));
        ASSERT_EQ(DBFolderBackup::write(
                      {zipBackup, model, kDb, QXProgObj->PBackupCode, DBFolderBackup::masks(true)})
                      .outcome,
                  DBFolderBackup::Outcome::Done);
    }
    void TearDown() override
    {
        Clock::reset();
        DataModuleFixture::TearDown();
    }

    QString victimFile() const { return victims + QStringLiteral("/geheim.txt"); }
    QString victimFolder() const { return victims + QStringLiteral("/Tresor"); }
    QString db() const { return data + kDb; }
    QString engineBackupTarget() const
    {
        return data + QStringLiteral("_Backup/") + EngineBackupName::fileName(kDb, kNow);
    }
    QString zipBackupTarget() const
    {
        return data + QStringLiteral("Backup/") + BackupFileName(QXProgObj->PBackupCode, kDb, kNow);
    }

    // A data folder of its own as a school shares it: everything in it may be written by everyone.
    void makeSharedDataFolder(int rows = 3, int blob = 16)
    {
        data = shared.file(QStringLiteral("Daten%1/").arg(++made));
        ASSERT_TRUE(QDir().mkpath(db() + QStringLiteral("/Dokumente")));
        makeTable(db(), rows, blob);
        writeFile(db() + QStringLiteral("/schule.ini"), "[Zeitbuch]\nBezeichnung=Schule am Berg\n");
        writeFile(db() + QStringLiteral("/zeitbuch.ini"), "Feier\nSport\n");
        writeFile(db() + QStringLiteral("/Dokumente/brief.txt"), "Brief\n");
        ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("_Backup")) &&
                    QDir().mkpath(data + QStringLiteral("Backup")));
        for (const QString& folder : {data, db(), db() + QStringLiteral("/Dokumente"),
                                      data + QStringLiteral("_Backup"), data + QStringLiteral("Backup")})
            setMode(folder, 0777);
        for (const QString& file : {QStringLiteral("zeitbuch.dat"), QStringLiteral("schule.ini"),
                                    QStringLiteral("zeitbuch.ini"), QStringLiteral("Dokumente/brief.txt")})
            setMode(db() + QLatin1Char('/') + file, 0666);
        QXProgObj->setDataDir(data);
        QXProgObj->setAFileName(kDb);
        QXProgObj->Password.clear();
        dmData->Session.removeAllPasswords();
        dmData->DataBase.setBusyTimeout(100);
    }

    // Damages an eighth of the table in its middle: the repair keeps the original beside it.
    void damageTable()
    {
        QFile table(db() + QStringLiteral("/zeitbuch.dat"));
        ASSERT_TRUE(table.open(QIODevice::ReadWrite));
        table.seek((table.size() / 4096 / 2) * 4096);
        table.write(QByteArray(int(table.size() / 8 / 4096) * 4096, '\xA5'));
    }

    // The prompts that tell of a problem (warnings and errors), with their details.
    QString problems() const
    {
        const QLatin1String kinds[] = {PromptKind::Warning, PromptKind::Error, PromptKind::TaskWarning,
                                       PromptKind::TaskError};
        QStringList found;
        for (const UserDoor::Prompt& p : UserDoor::shown())
            if (std::find(std::begin(kinds), std::end(kinds), p.kind) != std::end(kinds))
                found.append(p.detail.isEmpty() ? p.text : p.text + QLatin1Char('\n') + p.detail);
        return found.join(QLatin1Char('\n'));
    }

    struct Outcome {
        bool done = false;
        QString message;     // the refusal, as the user reads it
        QStringList leftOut; // a ZIP backup's links left out
    };

    Outcome run(Op op)
    {
        UserDoor::clear();
        Outcome out;
        try {
            switch (op) {
            case Op::Open:
                out.done = open(kDb);
                break;
            case Op::Repair:
                dmData->DBRepair(db());
                out.done = rowsOf(db() + QStringLiteral("/zeitbuch.dat")) > 0;
                break;
            case Op::Optimise:
                dmData->DBOptimize(db());
                out.done = rowsOf(db() + QStringLiteral("/zeitbuch.dat")) == 3;
                break;
            case Op::Password:
                dmData->DBSetPassword(QStringLiteral("neu"));
                out.done = rowsOf(db() + QStringLiteral("/zeitbuch.dat"), QStringLiteral("neu")) == 3;
                break;
            case Op::EngineBackup:
                dmData->DataBaseBackup();
                out.done = isRegularFile(engineBackupTarget()) &&
                           BackupFile::read(engineBackupTarget()).tableNames() ==
                               QStringList{QStringLiteral("zeitbuch")};
                break;
            case Op::ZipBackup: {
                const DBFolderBackup::Result result =
                    DBFolderBackup::write({zipBackupTarget(), data, kDb, QXProgObj->PBackupCode,
                                           DBFolderBackup::masks(true), nullptr});
                out.done =
                    result.outcome == DBFolderBackup::Outcome::Done && isRegularFile(zipBackupTarget());
                out.message = result.error;
                out.leftOut = result.leftOut;
                break;
            }
            case Op::EngineRestore:
                dmData->DataBaseRestore(engineBackup);
                out.done = problems().isEmpty() && rowsOf(db() + QStringLiteral("/zeitbuch.dat")) == 3;
                break;
            case Op::ZipRestore: {
                DBZipRestore restore;
                out.done = restore.open(zipBackup) && restore.restore(data) == DBZipRestore::Outcome::Done &&
                           rowsOf(db() + QStringLiteral("/zeitbuch.dat")) == 3;
                out.message = restore.error();
                break;
            }
            case Op::Delete:
                out.done = DBMaintenanceCalls::ofDataModule().deleteDatabase(FolderHandle::open(db())) &&
                           !present(db());
                break;
            case Op::DeleteAsked:
                UserDoor::queueAnswer(true);
                out.done = dmData->DBDelete(kDb) && !present(db() + QStringLiteral("/zeitbuch.dat"));
                break;
            }
        } catch (const EngineError& error) {
            out.done = false;
            out.message = error.message();
        }
        if (out.message.isEmpty())
            out.message = problems();
        dmData->DBClose();
        return out;
    }

    const TempDir shared{TempDir::Reach::OtherUsers};
    QString victims;
    QMap<QString, QString> victimsBefore;
    QString engineBackup;
    QString zipBackup;
    QString data;
    int made = 0;
};

// What an operation does beside the link: it refuses with a German message that contains refusal
// and changes nothing in the data folder, or (refusal null) does its work.
struct Expected {
    Op op;
    const char* refusal;
};

struct Attack {
    const char* place;
    QString link;  // below the database folder; "." for the database folder itself
    bool toFolder; // the link leads to the victim folder, else to the victim file
    std::vector<Expected> operations;
};

TEST_F(LinkAttackTest, NoOperationFollowsALinkAnotherUserPutInTheSharedDataFolder)
{
    const char* const link = "Verknüpfung";
    const char* const lock = "Sperrdatei";
    const std::vector<Attack> attacks = {
        {"Ereignistabelle",
         QStringLiteral("zeitbuch.dat"),
         false,
         {{Op::Open, link},
          {Op::Repair, link},
          {Op::Optimise, link},
          {Op::Password, link},
          {Op::EngineBackup, link},
          {Op::ZipBackup, link},
          {Op::EngineRestore, link},
          {Op::ZipRestore, nullptr},
          {Op::Delete, nullptr},
          {Op::DeleteAsked, nullptr}}},
        {"Sperrdatei",
         QStringLiteral(".zbpresence"),
         false,
         {{Op::Open, lock},
          {Op::Repair, lock},
          {Op::Optimise, lock},
          {Op::Password, lock},
          {Op::EngineBackup, lock},
          {Op::ZipBackup, lock},
          {Op::EngineRestore, lock},
          {Op::ZipRestore, lock},
          {Op::Delete, lock},
          {Op::DeleteAsked, lock}}},
        {"schule.ini",
         QStringLiteral("schule.ini"),
         false,
         {{Op::Open, nullptr}, {Op::ZipBackup, nullptr}, {Op::ZipRestore, nullptr}, {Op::Delete, nullptr}}},
        {"zeitbuch.ini",
         QStringLiteral("zeitbuch.ini"),
         false,
         {{Op::Open, nullptr}, {Op::ZipBackup, nullptr}}},
        {"Dokument",
         QStringLiteral("Dokumente/brief.txt"),
         false,
         {{Op::ZipBackup, nullptr}, {Op::ZipRestore, nullptr}, {Op::Delete, nullptr}}},
        {"Dokumentenordner",
         QStringLiteral("Dokumente"),
         true,
         {{Op::ZipBackup, nullptr}, {Op::ZipRestore, nullptr}, {Op::Delete, nullptr}}},
        {"Ziel der Datenbanksicherung",
         QStringLiteral("../_Backup/ZTB_Schule_20240315-0930.bkp"),
         false,
         {{Op::EngineBackup, link}}},
        {"Ordner der Datenbanksicherung", QStringLiteral("../_Backup"), true, {{Op::EngineBackup, link}}},
        {"Ziel der ZIP-Sicherung",
         QStringLiteral("../Backup/JWDDatenSchule_20240315_0930.zip"),
         false,
         {{Op::ZipBackup, link}}},
        {"Ordner der ZIP-Sicherung", QStringLiteral("../Backup"), true, {{Op::ZipBackup, link}}},
        {"alte neue Tabelle", QStringLiteral("zeitbuch.dat.zbnew"), false, {{Op::Password, nullptr}}},
        {"Datenbankordner",
         QStringLiteral("."),
         true,
         {{Op::Open, link},
          {Op::Repair, link},
          {Op::Optimise, link},
          {Op::Password, link},
          {Op::EngineBackup, link},
          {Op::ZipBackup, link},
          {Op::EngineRestore, link},
          {Op::ZipRestore, link},
          {Op::Delete, "ersetzt"},
          {Op::DeleteAsked, "keine Datenbank im Datenordner"}}},
    };
    for (const Attack& attack : attacks) {
        for (const Expected& expected : attack.operations) {
            SCOPED_TRACE(std::string(attack.place) + " / " + nameOf(expected.op));
            makeSharedDataFolder();
            // The names the backups write to, as the table gives them.
            ASSERT_EQ(engineBackupTarget(), data + QStringLiteral("_Backup/ZTB_Schule_20240315-0930.bkp"));
            ASSERT_EQ(zipBackupTarget(), data + QStringLiteral("Backup/JWDDatenSchule_20240315_0930.zip"));
            const QString place = QDir::cleanPath(db() + QLatin1Char('/') + attack.link);
            const QString target = attack.toFolder ? victimFolder() : victimFile();
            ASSERT_TRUE(runAsOtherUser([&] { return plantLink(place, target); }));
            const QMap<QString, QString> before = tree(data);

            const Outcome outcome = run(expected.op);

            EXPECT_EQ(tree(victims), victimsBefore);
            if (expected.refusal) {
                EXPECT_FALSE(outcome.done);
                EXPECT_TRUE(outcome.message.contains(QString::fromUtf8(expected.refusal)))
                    << outcome.message.toStdString();
                // The repair would refuse the link as well.
                EXPECT_FALSE(outcome.message.contains(QStringLiteral("Reparaturfunktion")))
                    << outcome.message.toStdString();
                EXPECT_EQ(tree(data), before);
            } else {
                EXPECT_TRUE(outcome.done) << outcome.message.toStdString();
                EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
            }
            if (expected.op == Op::ZipBackup && outcome.done) {
                // Named, never stored; a link to a folder is no file the backup would take.
                EXPECT_EQ(outcome.leftOut, attack.toFolder ? QStringList() : QStringList{place});
            }
        }
    }
}

// The repair keeps a damaged original beside the table under a name of the day: a link another
// user put there first stays a link, and the original gets the next free name.
TEST_F(LinkAttackTest, ARepairKeepsTheDamagedOriginalBesideALinkInItsPlace)
{
    makeSharedDataFolder(300, 700);
    damageTable();
    const QString table = db() + QStringLiteral("/zeitbuch.dat");
    const QString kept = TableMaintenance::keptOriginalName(table, kNow);
    ASSERT_TRUE(runAsOtherUser([&] { return plantLink(kept, victimFile()); }));
    QFile damaged(table);
    ASSERT_TRUE(damaged.open(QIODevice::ReadOnly));
    const QByteArray original = damaged.readAll();

    const Outcome outcome = run(Op::Repair);

    EXPECT_TRUE(outcome.done) << outcome.message.toStdString();
    EXPECT_EQ(tree(victims), victimsBefore);
    EXPECT_EQ(QFile::symLinkTarget(kept), victimFile());
    QFile second(kept.chopped(7) + QStringLiteral("-2.defekt"));
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), original);
}

// A record of an interrupted batch that another user wrote names a link as the table's kept
// content: the open and the restore that put such batches back leave the link where it is, and
// the table stays the table.
TEST_F(LinkAttackTest, ALinkThatARecordOfAnInterruptedBatchNamesIsNotPutBack)
{
    for (const Op op : {Op::Open, Op::EngineRestore}) {
        SCOPED_TRACE(nameOf(op));
        makeSharedDataFolder();
        const QByteArray table = "zeitbuch.dat";
        const QByteArray kept = "zeitbuch.dat.abcdef.zbalt";
        const QString link = db() + QLatin1Char('/') + QString::fromLatin1(kept);
        ASSERT_TRUE(runAsOtherUser([&] {
            return plantLink(link, victimFile()) &&
                   plantRecord(db() + QStringLiteral("/.zbbatch-abcdef"),
                               "ZBBATCH 1\n" + table.toHex() + ' ' + kept.toHex() + " - - -\nEND\n");
        }));

        const Outcome outcome = run(op);

        EXPECT_TRUE(outcome.done) << outcome.message.toStdString();
        EXPECT_TRUE(outcome.message.isEmpty()) << outcome.message.toStdString();
        EXPECT_EQ(tree(victims), victimsBefore);
        EXPECT_TRUE(isRegularFile(db() + QStringLiteral("/zeitbuch.dat")));
        EXPECT_EQ(QFile::symLinkTarget(link), victimFile());
    }
}

// While a ZIP restore unpacks and swaps, nothing it wrote can be reached by another user: its
// folder in the shared data folder is its own. Once it has ended, the restored database has the
// rights the previous one had, for every user.
TEST_F(LinkAttackTest, NoRestoredEntryCanBeReachedByAnotherUserBeforeTheRestoreHasEnded)
{
    makeSharedDataFolder();
    int probes = 0;
    const auto probe = [&] {
        const QStringList temporaries =
            QDir(data).entryList({QLatin1String(DBZipRestore::TempPrefix) + QLatin1Char('*')},
                                 QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        ASSERT_EQ(temporaries.size(), 1);
        const QString folder = data + temporaries.first();
        QStringList below;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            below.append(it.next());
        ASSERT_FALSE(below.isEmpty());
        EXPECT_TRUE(runAsOtherUser([&] {
            bool refused = true;
            const auto expectDenied = [&](const char* what, const QString& path, bool ok) {
                if (ok || errno != EACCES) {
                    std::fprintf(stderr, "%s %s: %s\n", what, qPrintable(path),
                                 ok ? "erreicht" : std::strerror(errno));
                    refused = false;
                }
            };
            DIR* list = ::opendir(QFile::encodeName(folder).constData());
            expectDenied("opendir", folder, list != nullptr);
            if (list)
                ::closedir(list);
            for (const QString& path : std::as_const(below)) {
                struct stat info {};
                expectDenied("stat", path, ::stat(QFile::encodeName(path).constData(), &info) == 0);
                const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
                expectDenied("open", path, fd >= 0);
                if (fd >= 0)
                    ::close(fd);
            }
            return refused;
        }));
        ++probes;
    };
    // Between the two renames of a swap in two steps, too: the old and the new database both lie in
    // the restore's own folder then.
    const TwoStepSwap swap(probe);
    DBZipRestore restore;
    ASSERT_TRUE(restore.open(zipBackup));
    const DBZipRestore::Outcome outcome = restore.restore(data, [&](const ZipProgress&) {
        probe();
        return true;
    });
    ASSERT_EQ(outcome, DBZipRestore::Outcome::Done) << restore.error().toStdString();
    EXPECT_TRUE(restore.warnings().isEmpty()) << restore.warnings().join('\n').toStdString();
    EXPECT_GE(probes, 4); // each of the three entries, and the swap

    EXPECT_TRUE(QDir(data)
                    .entryList({QLatin1String(DBZipRestore::TempPrefix) + QLatin1Char('*')},
                               QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    EXPECT_EQ(rightsOf(db()), (Rights{0777, 0, 0}));
    QDirIterator it(db(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    int entries = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() == QLatin1String(".zbpresence"))
            continue;
        ++entries;
        EXPECT_EQ(rightsOf(path), (Rights{mode_t(it.fileInfo().isDir() ? 0777 : 0666), 0, 0}))
            << path.toStdString();
    }
    EXPECT_EQ(entries, 4); // zeitbuch.dat, schule.ini, Dokumente, Dokumente/brief.txt
    EXPECT_EQ(rowsOf(db() + QStringLiteral("/zeitbuch.dat")), 3);
    EXPECT_TRUE(runAsOtherUser([&] {
        const int fd = ::open(QFile::encodeName(db() + QStringLiteral("/zeitbuch.dat")).constData(), O_RDWR);
        if (fd >= 0)
            ::close(fd);
        return fd >= 0;
    }));
}

} // namespace
