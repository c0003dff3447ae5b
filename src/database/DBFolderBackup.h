#pragma once

#include "platform/archive/ZipArchive.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class Session;

// The ZIP backup of one database folder, without any window. Every entry name starts with
// the database folder's name, so extracting the archive into a data folder recreates the
// database under its own name.
namespace DBFolderBackup {

// The file masks in the order they are stored; withPng: the list of the manual backup,
// which also takes "*.png".
QStringList masks(bool withPng = false);

// The suffixes of formats that carry their own compression, lower case; they are stored as
// they are, matched without regard to case.
const QStringList& storedSuffixes();

struct Source {
    QString file;       // full path
    QString storedName; // "<database>/<path below the database folder>"
};

// The files of the database folder and all its sub-folders that the masks take, mask by
// mask, each file once, and after them every other file of the events' documents folder
// "Dokumente", whatever its extension: the masks pick the program's own files, the documents
// go whole. Masks match without regard to case, so "Foto.JPG" counts as "*.jpg". Hidden files
// and folders count; symbolic links are never followed or stored, so nothing outside the
// database folder gets into the archive. links: the links found where a file would be taken.
QList<Source> sources(const QString& dataDir, const QString& dbName, const QStringList& masks,
                      QList<Source>* links = nullptr);

struct Job {
    QString archiveFile;
    QString dataDir;
    QString dbName;
    QString comment;
    QStringList masks;
    // Opens encrypted tables for their snapshots (the open database's session).
    Session* session = nullptr;
};

enum class Outcome {
    Done,      // the archive is written completely
    Empty,     // no file to store; no archive written
    Cancelled, // no archive written
    Failed     // no archive written; error says why
};

struct Result {
    Outcome outcome = Outcome::Failed;
    int fileCount = 0;
    QString error;
    QString warning;     // Done, but the archive's folder could not be synced
    QStringList leftOut; // links where files would have been taken: never stored
};

// A link where the backup would take a table refuses the backup, which would otherwise lack the
// table without a word; a link where it would take another file is left out and named.
// Writes the archive (deflate level 6, Zip64 where needed; formats that are compressed
// already, such as JPEG, PNG, MP4 and the new office files, are stored as they are). It replaces a file of that
// name only once it is complete: a failed, cancelled or empty run leaves no archive and
// an older file unchanged. progress answering false cancels the run. The table files of
// the database folder are stored as snapshots taken through the engine, so a table that is
// open, even one another user is writing to, is stored as it stood at one moment.
Result write(const Job& job, const std::function<bool(const ZipProgress&)>& progress = {});

} // namespace DBFolderBackup
