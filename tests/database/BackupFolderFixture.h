#pragma once

#include "DataModuleFixture.h"

#include <QStringList>

// A data folder with the database "Musterschule": its event table with two events, its INI
// files and documents of two events in sub-folders (a PDF, a JPEG with an upper-case
// extension, a PNG, a Word file, texts, a file no mask takes), a hidden folder, and links
// that lead out of the database folder. A second database "Andere" lies beside it.
class BackupFolderFixture : public DataModuleFixture {
  protected:
    void SetUp() override;

    QString dbDir() const { return dataDir() + QStringLiteral("Musterschule/"); }
    // The names the automatic backup must store: in the order of its masks, then the rest of
    // the documents.
    static QStringList expectedNames();

    struct Run {
        int exitCode = -1;
        QString output;
    };
    static Run run(const QString& program, const QStringList& arguments);
    // The entry names as `unzip -Z1` lists them.
    static QStringList unzipNames(const QString& archive);
    // The decoded entry names and the comment, read back through the archive layer.
    static QStringList entryNames(const QString& archive, QString* comment = nullptr);
    // The number of events in the archive's zeitbuch.dat, read by the sqlite3 shell.
    int archivedEventCount(const QString& archive) const;
};
