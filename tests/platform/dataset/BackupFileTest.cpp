#include "EngineFixture.h"

#include "platform/dataset/BackupFile.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/TableFile.h"
#include "platform/dataset/TableMaintenance.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

namespace {

const QString kDescription = QStringLiteral("Musterschule # Datenbanksicherung 03.03.2024 14:05");
const QDateTime kCreated(QDate(2024, 3, 3), QTime(14, 5));

class BackupFileTest : public EngineFixture {
  protected:
    BackupFileTest()
    {
        addThreeEvents();
        table.close();
    }

    QString backup() const { return dir.file(QStringLiteral("Sicherung/ZTB_Musterschule_20240303-1405.bkp")); }

    void writeBackup()
    {
        QDir().mkpath(dir.file(QStringLiteral("Sicherung")));
        BackupFile::write(backup(), kDescription, kCreated, dir.path(), {QStringLiteral("events")}, &session);
    }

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

    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void put(const QString& path, const QByteArray& content)
    {
        QFile f(path);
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
    BackupFile::restore(backup(), target);
    EXPECT_EQ(titlesIn(target), (QStringList{"Alpha", "Beta", "Gamma"}));

    // Restoring again replaces the table there, and a journal beside it is not rolled into it.
    dir.write(QStringLiteral("Musterschule/events.dat-journal"), QByteArray(600, 'j'));
    addEvent("{4}", "Delta", "2024-01-04");
    table.close();
    writeBackup();
    BackupFile::restore(backup(), target, {QStringLiteral("events.dat")});
    EXPECT_EQ(titlesIn(target), (QStringList{"Alpha", "Beta", "Gamma", "Delta"}));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("events.dat-journal")));
}

TEST_F(BackupFileTest, AnEncryptedTableComesBackEncrypted)
{
    database.disconnect();
    TableMaintenance::setPassword(dir.file(QStringLiteral("events.dat")), &session, QStringLiteral("pw"));
    session.addPassword(QStringLiteral("pw"));
    writeBackup();
    const QString target = dir.file(QStringLiteral("Zurück/"));
    QDir().mkpath(target);
    BackupFile::restore(backup(), target);
    EXPECT_EQ(TableFile::probe(target + QStringLiteral("events.dat")), TableFile::Kind::Encrypted);
    EXPECT_EQ(titlesIn(target).size(), 3);
    session.removeAllPasswords();
    EXPECT_EQ(errorCode([&] { titlesIn(target); }), EngineError::PasswordRequired);
}

TEST_F(BackupFileTest, HostileOrDamagedBackupsAreRefusedBeforeAnythingIsWritten)
{
    writeBackup();
    const QByteArray good = bytes(backup());
    const int descLength = 8 + 4;
    const int nameAt = descLength + 4 + int(kDescription.toUtf8().size()) + 4 + 19 + 4 + 4;
    const int sizeAt = nameAt + 6;
    const int packedAt = sizeAt + 8;
    const int dataAt = packedAt + 8 + 4;
    const quint64 packed = qFromLittleEndian<quint64>(good.constData() + packedAt);
    auto with = [&](int at, const QByteArray& patch) { return QByteArray(good).replace(at, patch.size(), patch); };
    auto u64 = [](quint64 v) { QByteArray b(8, 0); qToLittleEndian(v, b.data()); return b; };
    auto u32 = [](quint32 v) { QByteArray b(4, 0); qToLittleEndian(v, b.data()); return b; };
    struct Case {
        const char* name;
        QByteArray content;
        int error;
    };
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
    dir.write(QStringLiteral("Ziel/events.dat"), "die alte Tabelle");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(backup(), c.content);
        EXPECT_EQ(errorCode([&] { BackupFile::restore(backup(), target); }), c.error);
        EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("events.dat")});
        EXPECT_EQ(bytes(target + QStringLiteral("events.dat")), QByteArray("die alte Tabelle"));
    }
}

} // namespace
