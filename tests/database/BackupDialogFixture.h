#pragma once

#include "BackupFolderFixture.h"
#include "database/TfrmQXDBBackup.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>

#include <memory>

// The backup dialog over the data folder of BackupFolderFixture, with "Musterschule" as the
// current database and the data module's maintenance replaced by a recorder: each call is
// noted as "<operation>:<argument>", and an operation named in failing throws an EngineError.
class BackupDialogFixture : public BackupFolderFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // A dialog prepared as execute() prepares it.
    std::unique_ptr<TfrmQXDBBackup> dialog(const QString& dbName = QStringLiteral("Musterschule"));

    static void queue(const QVariantList& answers);
    // The prompts shown, as "kind: text".
    static QStringList shownKinds();

    // Writes an archive with libzip itself, so names, comments and attributes can be anything.
    struct RawEntry {
        QByteArray name;
        QByteArray data; // a symbolic link's target
        bool symlink = false;
    };
    static void writeRawArchive(const QString& file, const QList<RawEntry>& entries, const QByteArray& comment);
    // Whether `unzip -t` finds the archive sound.
    static bool unzipTestPasses(const QString& archive);
    // Every file below folder, relative to it, sorted.
    static QStringList filesBelow(const QString& folder);
    // Every file below folder, relative to it, with its bytes.
    static QMap<QString, QByteArray> contentsBelow(const QString& folder);
    // Every entry below folder, relative to it: folders (and links to folders, not followed)
    // with a trailing "/", files with their bytes.
    static QMap<QString, QByteArray> treeBelow(const QString& folder);

    QStringList calls;
    QStringList failing;
    bool deleteAnswer = true;
};
