/*
 * Builds the backup dialog fixture on the data folder of BackupFolderFixture and provides helpers
 * to inspect what the dialog did. SetUp() fixes the clock and points the program at the data
 * folder, dialog() swaps the data module's maintenance for a recorder and pauses the session, and
 * TearDown() reactivates the session and restores the clock. The remaining helpers write archives
 * directly with libzip, run `unzip -t` against them, and read folders back into sorted lists or
 * maps for comparison.
 */
#include "BackupDialogFixture.h"

#include "database/TdmData.h"

#include "frame/QXProg.h"
#include "platform/dataset/EngineError.h"
#include "platform/system/Clock.h"
#include "platform/system/FolderHandle.h"
#include "platform/widgets/UserDoor.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <zip.h>

void BackupDialogFixture::SetUp()
{
    BackupFolderFixture::SetUp();
    // A fixed clock makes dates and times taken during the test repeatable.
    Clock::setFixed(QDateTime(QDate(2024, 1, 31), QTime(17, 45)));
    TQXProg& prog = *QXProgObj;
    prog.PBackupProgCode = QStringLiteral("ZEITBUCH_");
    prog.PBackupCode = QStringLiteral("VURirerizizevazod");
    prog.DataDirCode = QStringLiteral("A");
    prog.setDataDirA(dataDir());
    prog.setAFileName(QStringLiteral("Musterschule"));
}

void BackupDialogFixture::TearDown()
{
    // Undoes the pause made by dialog(), before the base fixture tears down the data module.
    if (dmData)
        dmData->Session.setActive(true);
    Clock::reset();
    BackupFolderFixture::TearDown();
}

std::unique_ptr<TfrmQXDBBackup> BackupDialogFixture::dialog(const QString& dbName)
{
    auto form = std::make_unique<TfrmQXDBBackup>();
    form->DataBaseName = dbName;
    // While the dialog is open, the data module's session is paused.
    if (dmData)
        dmData->Session.setActive(false);
    // Builds one recorder per operation; the call is noted before the possible throw, so a failing
    // operation still shows up in calls.
    const auto record = [this](const char* operation) {
        return [this, operation](const QString& argument) {
            calls.append(QString::fromUtf8(operation) + QLatin1Char(':') + argument);
            if (failing.contains(QString::fromUtf8(operation)))
                throw EngineError(EngineError::TableLocked, QStringLiteral("Tabelle gesperrt"));
        };
    };
    form->maintenance.repair = record("repair");
    form->maintenance.optimize = record("optimize");
    form->maintenance.setPassword = record("setPassword");
    form->maintenance.restoreEngineBackup = record("restore");
    // Records "delete:<path>" and removes the folder only when deleteAnswer is true; an entry
    // "delete" in failing throws before anything is removed.
    form->maintenance.deleteDatabase = [this, record](const FolderHandle& folder) {
        record("delete")(folder.path());
        if (deleteAnswer)
            QDir(folder.path()).removeRecursively();
        return deleteAnswer;
    };
    // Called last, so prepare() already sees the recorders and the paused session.
    form->prepare();
    return form;
}

void BackupDialogFixture::queue(const QVariantList& answers)
{
    // The answers are queued in list order for the prompts the dialog will show.
    for (const QVariant& answer : answers)
        UserDoor::queueAnswer(answer);
}

QStringList BackupDialogFixture::shownKinds()
{
    QStringList list;
    for (const UserDoor::Prompt& p : UserDoor::shown())
        list.append(p.kind + QStringLiteral(": ") + p.text);
    return list;
}

void BackupDialogFixture::writeRawArchive(const QString& file, const QList<RawEntry>& entries, const QByteArray& comment)
{
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(za, nullptr);
    for (const RawEntry& e : entries) {
        // The buffer is not handed over to libzip (last argument 0); entries stays alive until
        // zip_close below, which reads it.
        zip_source_t* src = zip_source_buffer(za, e.data.constData(), static_cast<zip_uint64_t>(e.data.size()), 0);
        // ZIP_FL_ENC_RAW stores the name bytes unchanged, without any encoding check.
        const zip_int64_t index = zip_file_add(za, e.name.constData(), src, ZIP_FL_ENC_RAW);
        ASSERT_GE(index, 0) << e.name.constData();
        if (e.symlink)
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, 0120777u << 16);
    }
    if (!comment.isEmpty())
        zip_set_archive_comment(za, comment.constData(), static_cast<zip_uint16_t>(comment.size()));
    ASSERT_EQ(zip_close(za), 0);
}

bool BackupDialogFixture::unzipTestPasses(const QString& archive)
{
    // -qq keeps unzip silent; only its exit code is used.
    const Run result = run(QStringLiteral("unzip"), {QStringLiteral("-t"), QStringLiteral("-qq"), archive});
    return result.exitCode == 0;
}

QStringList BackupDialogFixture::filesBelow(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

QMap<QString, QByteArray> BackupDialogFixture::contentsBelow(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : filesBelow(folder)) {
        QFile file(QDir(folder).filePath(name));
        // A file that cannot be opened appears with empty contents.
        files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return files;
}

QMap<QString, QByteArray> BackupDialogFixture::treeBelow(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString name = QDir(folder).relativeFilePath(entry.filePath());
        QFile file(entry.filePath());
        // isDir() follows a link, so a link to a folder is listed with "/"; without FollowSymlinks
        // the iterator does not descend into it.
        if (entry.isDir())
            entries.insert(name + QLatin1Char('/'), {});
        else
            entries.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>"));
    }
    return entries;
}
