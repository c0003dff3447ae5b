/*
 * Drives BackupFile::write, read and restore against the event table provided by EngineFixture.
 * Backups are written from the fixture's folder and restored into other folders, where titlesIn
 * opens the result through a second Database. Hostile backups are made either by patching bytes of
 * a real backup at known offsets or by wrapping arbitrary table bytes with
 * EngineBackupBytes::make. Each hostile backup must throw an EngineError and leave the target's
 * old table and file list as they were. The check lambda is passed to every restore, so the
 * unpacked table must match the fixture's event definition.
 */
#include "EngineFixture.h"

#include "platform/dataset/BackupFile.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/PresenceLock.h"
#include "platform/dataset/TableFile.h"
#include "platform/dataset/TableMaintenance.h"
#include "support/EngineBackupBytes.h"
#include "support/NoiseBytes.h"
#include "support/Sqlite3Shell.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace {

// The description and time are fixed, so read() can be compared exactly and the patch offsets
// below know the description's length.
const QString kDescription = QStringLiteral("Musterschule # Datenbanksicherung 03.03.2024 14:05");
const QDateTime kCreated(QDate(2024, 3, 3), QTime(14, 5));

class BackupFileTest : public EngineFixture {
  protected:
    // Three events are added, then the table is closed before any backup is written from its
    // folder.
    BackupFileTest()
    {
        addThreeEvents();
        table.close();
    }

    QString backup() const { return dir.file(QStringLiteral("Sicherung/ZTB_Musterschule_20240303-1405.bkp")); }

    void writeBackup()
    {
        QDir().mkpath(dir.file(QStringLiteral("Sicherung")));
        // Packs only the events table found in dir.path(); the session supplies the password when
        // that table is encrypted.
        BackupFile::write(backup(), kDescription, kCreated, dir.path(), {QStringLiteral("events")}, &session);
    }

    // A separate Database reads the restored folder, so the titles come from the restored file and
    // not from the fixture's own table.
    QStringList titlesIn(const QString& folder)
    {
        Database other(&session, QStringLiteral("Other"));
        other.setDirectory(folder);
        other.connect();
        Table t(&other);
        t.setTableName(QStringLiteral("events.dat"));
        t.open();
        return column(t);
    }

    // The restore's check: the table written must be the fixture's event table.
    const BackupFile::TableCheck check = [this](const QString& path, const QString& name) {
        // Throws when the file at path is not the named table with these fields, and restore then
        // keeps the old table.
        TableMaintenance::requireTable(path, name, eventDef().fields, &session);
    };

    // The files of a folder, the presence lock's file left out.
    static QStringList filesIn(const QString& folder)
    {
        QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        // A restore may leave a presence lock behind; dropping it lets the comparison look only at
        // the table files.
        names.removeIf([](const QString& name) { return PresenceLock::isLockFileName(name); });
        return names;
    }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void put(const QString& path, const QByteArray& content)
    {
        QFile f(path);
        // Truncate, so a shorter case does not keep the tail of the previous one.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
    }
};

TEST_F(BackupFileTest, CarriesDescriptionDateAndTablesAndRestoresIntoAChosenFolder)
{
    writeBackup();
    const BackupFile::Info info = BackupFile::read(backup());
    EXPECT_EQ(info.description, kDescription);
    EXPECT_EQ(info.created, kCreated);
    EXPECT_EQ(info.tableNames(), QStringList{QStringLiteral("events")});
    // Only the backup itself is left in its folder.
    EXPECT_EQ(QDir(dir.file(QStringLiteral("Sicherung"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("ZTB_Musterschule_20240303-1405.bkp")});

    const QString target = dir.file(QStringLiteral("Musterschule/"));
    QDir().mkpath(target);
    BackupFile::restore(backup(), target, {}, check);
    EXPECT_EQ(titlesIn(target), (QStringList{"Alpha", "Beta", "Gamma"}));

    // Restoring again replaces the table there, and a journal beside it is not rolled into it.
    dir.write(QStringLiteral("Musterschule/events.dat-journal"), QByteArray(600, 'j'));
    addEvent("{4}", "Delta", "2024-01-04");
    table.close();
    writeBackup();
    BackupFile::restore(backup(), target, {QStringLiteral("events.dat")}, check);
    // Looked at before anything opens the table: no journal, second name, record or work folder is left.
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral(".zbpresence"), QStringLiteral("events.dat")}));
    EXPECT_EQ(titlesIn(target), (QStringList{"Alpha", "Beta", "Gamma", "Delta"}));
}

TEST_F(BackupFileTest, AnEncryptedTableComesBackEncrypted)
{
    // The fixture's connection is dropped before the file's password is set.
    database.disconnect();
    TableMaintenance::setPassword(dir.file(QStringLiteral("events.dat")), &session, QStringLiteral("pw"));
    // The session needs the password both to pack the encrypted table and for the check during
    // restore.
    session.addPassword(QStringLiteral("pw"));
    writeBackup();
    const QString target = dir.file(QStringLiteral("Zurück/"));
    QDir().mkpath(target);
    BackupFile::restore(backup(), target, {}, check);
    EXPECT_EQ(TableFile::probe(target + QStringLiteral("events.dat")), TableFile::Kind::Encrypted);
    EXPECT_EQ(titlesIn(target).size(), 3);
    session.removeAllPasswords();
    // Once the passwords are removed, opening the restored file must fail, proving it is still
    // encrypted.
    EXPECT_EQ(errorCode([&] { titlesIn(target); }), EngineError::PasswordRequired);
}

TEST_F(BackupFileTest, HostileOrDamagedBackupsAreRefusedBeforeAnythingIsWritten)
{
    writeBackup();
    const QByteArray good = bytes(backup());
    // Offsets follow the layout that write() produces, with the description length as a 32-bit
    // value at byte 12. With the 50-byte UTF-8 description, nameAt = 12 + 4 + 50 + 4 + 19 + 4 + 4
    // = 97. The 6-byte name "events" then puts the unpacked size at 103, the packed size at 111
    // and the data at 123.
    const int descLength = 8 + 4;
    const int nameAt = descLength + 4 + int(kDescription.toUtf8().size()) + 4 + 19 + 4 + 4;
    const int sizeAt = nameAt + 6;
    const int packedAt = sizeAt + 8;
    const int dataAt = packedAt + 8 + 4;
    const quint64 packed = qFromLittleEndian<quint64>(good.constData() + packedAt);
    // Copies the good backup and overwrites patch.size() bytes at the given offset, so the length
    // stays the same.
    auto with = [&](int at, const QByteArray& patch) { return QByteArray(good).replace(at, patch.size(), patch); };
    auto u64 = [](quint64 v) { QByteArray b(8, 0); qToLittleEndian(v, b.data()); return b; };
    auto u32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
    struct Case {
        const char* name;
        QByteArray content;
        int error;
    };
    // Structural lies give NotATable; a sound structure whose bytes or size do not match gives
    // Corrupt. "../evt" has the same six bytes as "events", so only the name changes.
    const Case cases[] = {
        {"no backup at all", QByteArray("PK\3\4 ein ZIP-Archiv"), EngineError::NotATable},
        {"truncated", good.left(good.size() - 10), EngineError::NotATable},
        {"bytes appended", good + "mehr", EngineError::NotATable},
        {"description longer than allowed", with(descLength, u32(0xFFFFFFF0u)), EngineError::NotATable},
        {"absurd unpacked size", with(sizeAt, u64(packed * 5000)), EngineError::NotATable},
        {"table name leaving the folder", with(nameAt, "../evt"), EngineError::NotATable},
        {"damaged data", with(dataAt + int(packed / 2), "\xFF\x00\xFF"), EngineError::Corrupt},
        {"size one byte more", with(sizeAt, u64(qFromLittleEndian<quint64>(good.constData() + sizeAt) + 1)),
         EngineError::Corrupt},
    };
    const QString target = dir.file(QStringLiteral("Ziel/"));
    // Every case must leave this old table byte for byte, with no other file beside it.
    dir.write(QStringLiteral("Ziel/events.dat"), "die alte Tabelle");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(backup(), c.content);
        EXPECT_EQ(errorCode([&] { BackupFile::restore(backup(), target, {}, check); }), c.error);
        EXPECT_EQ(filesIn(target), QStringList{QStringLiteral("events.dat")});
        EXPECT_EQ(bytes(target + QStringLiteral("events.dat")), QByteArray("die alte Tabelle"));
    }
}

// Whatever the header and its CRCs say: only a table that opens as the expected one replaces the
// old table, and a backup that would unpack far beyond its own size is refused before anything
// is written.
TEST_F(BackupFileTest, BytesThatAreNoTableNeverReplaceTheOldOne)
{
    const QString target = dir.file(QStringLiteral("Ziel/"));
    QDir().mkpath(target);
    QDir().mkpath(dir.file(QStringLiteral("Sicherung")));
    ASSERT_TRUE(QFile::copy(dir.file(QStringLiteral("events.dat")), target + QStringLiteral("events.dat")));
    const QByteArray old = bytes(target + QStringLiteral("events.dat"));
    // Builds a genuine table file through another Database in its own folder and returns its
    // bytes, so real but unexpected tables can be tested.
    const auto ours = [&](const QString& name, const QList<FieldDef>& fields) {
        Database other(&session, QStringLiteral("Fremd"));
        const QString folder = dir.file(QStringLiteral("fremd-%1/").arg(name));
        QDir().mkpath(folder);
        other.setDirectory(folder);
        TableDef def;
        def.fields = fields;
        other.createTable(name, def);
        return bytes(folder + name + QStringLiteral(".dat"));
    };
    QList<FieldDef> numberedTitles = eventDef().fields;
    // The field keeps its name Ereignis but becomes an integer, so only the type check can tell it
    // apart.
    numberedTitles[2] = {QStringLiteral("Ereignis"), FieldType::Integer, 0, false};
    const QString foreignFile = dir.file(QStringLiteral("fremd.sqlite"));
    // A plain SQLite file holding a table of the right name but without the engine's layout.
    ASSERT_EQ(sqlite3Shell(foreignFile, {QStringLiteral("CREATE TABLE events (ID TEXT, Ereignis TEXT);")}), QString());
    struct Case {
        const char* name;
        QByteArray table;
        int error;
        QString says;
    };
    // 8192 bytes of noise must ask for a password, while 5000 bytes are refused as no table. 80 MB
    // of zeros pack into a small backup and must be refused for the unpacked size, with a message
    // giving that size.
    const Case cases[] = {
        {"random bytes", noiseBytes(5000), EngineError::NotATable, QStringLiteral("keine lesbare Tabelle „events“")},
        {"random whole pages", noiseBytes(8192), EngineError::PasswordRequired, QStringLiteral("Kennwort")},
        {"zeros", QByteArray(64 * 1024, '\0'), EngineError::NotATable, QStringLiteral("keine lesbare Tabelle")},
        {"SQLite without our layout", bytes(foreignFile), EngineError::NotATable, QStringLiteral("keine lesbare Tabelle")},
        {"our layout, another table", ours(QStringLiteral("andere"), eventDef().fields), EngineError::NotATable,
         QStringLiteral("keine lesbare Tabelle")},
        {"our layout, a field of another type", ours(QStringLiteral("events"), numberedTitles),
         EngineError::NotATable, QStringLiteral("Das Feld „Ereignis“ fehlt oder hat einen anderen Typ")},
        {"zeros far beyond the backup's size", QByteArray(80 * 1024 * 1024, '\0'), EngineError::NotATable,
         QStringLiteral("würde entpackt 80 MB ergeben")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(backup(), EngineBackupBytes::make(kDescription, {{QStringLiteral("events"), c.table}}));
        QString message;
        try {
            BackupFile::restore(backup(), target, {}, check);
        } catch (const EngineError& error) {
            EXPECT_EQ(error.code(), c.error);
            message = error.message();
        }
        // If restore did not throw, message stays empty and this check fails.
        EXPECT_TRUE(message.contains(c.says)) << message.toStdString();
        // Not even a lock file, which the folder did not have before, nor a work folder is left.
        EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("events.dat")});
        EXPECT_EQ(bytes(target + QStringLiteral("events.dat")), old);
    }
    EXPECT_EQ(titlesIn(target), (QStringList{"Alpha", "Beta", "Gamma"}));
    // The same bytes as a real table restore.
    put(backup(), EngineBackupBytes::make(kDescription, {{QStringLiteral("events"), old}}));
    const QString fresh = dir.file(QStringLiteral("Neu/"));
    QDir().mkpath(fresh);
    BackupFile::restore(backup(), fresh, {}, check);
    EXPECT_EQ(titlesIn(fresh), (QStringList{"Alpha", "Beta", "Gamma"}));
}

} // namespace
