/*
 * Backs up one database folder into a ZIP archive. sources walks the folder once, sorts the files
 * into groups by the first mask that matches, adds the unmatched documents at the end, and lists
 * links separately. write checks the links, the empty case and where the archive lies. It then
 * copies each readable table to a snapshot beside the archive, adds every file to the ZipArchive,
 * and writes the archive in close. A scope guard removes the snapshots on every return after they
 * begin.
 */
#include "database/DBFolderBackup.h"

#include "platform/dataset/EngineError.h"
#include "platform/dataset/PresenceLock.h"
#include "platform/dataset/TableFile.h"
#include "platform/dataset/TableSnapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>
#include <vector>

namespace DBFolderBackup {

namespace {

// Every file below folder, each folder's files before its sub-folders, both in name order. Links
// are never followed or listed, and the presence lock's file tells who uses the database now, not
// what it holds.
void listFiles(const QString& folder, const QString& storedPrefix, QList<Source>* list, QList<Source>* links)
{
    // Hidden and System entries are listed so hidden files count. NoDotAndDotDot keeps the walk
    // from entering the folder itself or its parent.
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    QFileInfoList folders;
    for (const QFileInfo& entry : entries) {
        // Links are tested first because isDir and isFile follow them.
        if (entry.isSymLink()) {
            links->append({entry.absoluteFilePath(), storedPrefix + entry.fileName()});
            continue;
        }
        // Sub-folders are gathered and walked only after the loop, which puts a folder's files
        // before its sub-folders' files.
        if (entry.isDir())
            folders.append(entry);
        else if (entry.isFile() && !PresenceLock::isLockFileName(entry.fileName()))
            list->append({entry.absoluteFilePath(), storedPrefix + entry.fileName()});
    }
    for (const QFileInfo& sub : folders)
        listFiles(sub.absoluteFilePath(), storedPrefix + sub.fileName() + QLatin1Char('/'), list, links);
}

QString fileNameOf(const Source& source)
{
    // A stored name always contains '/' because the prefix ends with one, so this gives the bare
    // file name.
    return source.storedName.mid(source.storedName.lastIndexOf(QLatin1Char('/')) + 1);
}

QString realPath(const QString& file)
{
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    // The archive may not exist yet, and then its canonical path is empty; the absolute path
    // stands in.
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// Whether the archive would be one of the files it stores. No link is followed on the way to
// them, so each lies below the database folder's real path as its stored name says.
bool storesItself(const QList<Source>& list, const Job& job)
{
    const QString archive = realPath(job.archiveFile);
    // For dataDir /d, dbName A and archive /d/A/x.zip, the archive lies below "/d/A/", and its
    // stored name would be "A/x.zip".
    const QString folder = realPath(QDir(job.dataDir).filePath(job.dbName)) + QLatin1Char('/');
    if (!archive.startsWith(folder))
        return false;
    const QString stored = job.dbName + QLatin1Char('/') + archive.mid(folder.size());
    return std::any_of(list.cbegin(), list.cend(), [&stored](const Source& source) { return source.storedName == stored; });
}

const QString kDocuments = QStringLiteral("Dokumente");

// The events' documents folder of the database folder, however its name is written.
QString documentsFolder(const QString& folder)
{
    // The match ignores case and returns the spelling on disk, so "dokumente" is found as it is
    // written. A link with that name is skipped.
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (name.compare(kDocuments, Qt::CaseInsensitive) == 0 && !QFileInfo(folder + '/' + name).isSymLink())
            return name;
    return {};
}

// A file right in the database folder named as a table.
bool isTableName(const Source& source, const QString& dbName)
{
    // Drops the "<dbName>/" prefix; whatever remains with no '/' lies directly in the database
    // folder.
    const QString name = source.storedName.mid(dbName.size() + 1);
    return !name.contains(QLatin1Char('/')) && name.endsWith(QStringLiteral(".dat"), Qt::CaseInsensitive);
}

// A table file of the database folder itself that SQLite can read.
bool isTableFile(const Source& source, const QString& dbName)
{
    if (!isTableName(source, dbName))
        return false;
    // Only files that probe as plain or encrypted tables are snapshotted. Any other ".dat" file is
    // stored as it is.
    const TableFile::Kind kind = TableFile::probe(source.file);
    return kind == TableFile::Kind::Plain || kind == TableFile::Kind::Encrypted;
}

bool alreadyCompressed(const QString& file)
{
    // The suffix comes from the stored name, which has the same file name as the source.
    return storedSuffixes().contains(QFileInfo(file).suffix(), Qt::CaseInsensitive);
}

Result failed(const QString& error)
{
    Result result;
    result.outcome = Outcome::Failed;
    result.error = error;
    return result;
}

} // namespace

// Deflating these again costs time and saves nothing.
const QStringList& storedSuffixes()
{
    static const QStringList suffixes{
        QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),  QStringLiteral("gif"),
        QStringLiteral("jp2"),  QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("zip"),
        QStringLiteral("7z"),   QStringLiteral("rar"),  QStringLiteral("gz"),   QStringLiteral("bz2"),
        QStringLiteral("xz"),   QStringLiteral("docx"), QStringLiteral("xlsx"), QStringLiteral("pptx"),
        QStringLiteral("odt"),  QStringLiteral("ods"),  QStringLiteral("odp"),  QStringLiteral("mp3"),
        QStringLiteral("m4a"),  QStringLiteral("mp4"),  QStringLiteral("mov"),  QStringLiteral("avi"),
        QStringLiteral("mkv"),  QStringLiteral("wmv"),
    };
    return suffixes;
}

QStringList masks(bool withPng)
{
    // The order matters: sources groups each file under the first mask that matches it, and the
    // archive follows this order.
    QStringList list{QStringLiteral("*.dat"), QStringLiteral("*.blb"), QStringLiteral("*.idx"),
                     QStringLiteral("*.xml"), QStringLiteral("*.ini"), QStringLiteral("*.fr3"),
                     QStringLiteral("*.frm"), QStringLiteral("*.doc"), QStringLiteral("*.bmp"),
                     QStringLiteral("*.jpg"), QStringLiteral("*.wmf")};
    if (withPng)
        list.append(QStringLiteral("*.png"));
    list << QStringLiteral("*.txt") << QStringLiteral("*.rtf") << QStringLiteral("*.tbs")
         << QStringLiteral("*.stv") << QStringLiteral("*.szz") << QStringLiteral("*.szl")
         << QStringLiteral("*.skl") << QStringLiteral("*.pdf");
    return list;
}

QList<Source> sources(const QString& dataDir, const QString& dbName, const QStringList& masks, QList<Source>* links)
{
    QList<Source> list;
    // With an empty data folder or name there is nothing to list, and write then reports Empty.
    if (dataDir.isEmpty() || dbName.isEmpty())
        return list;
    const QString folder = QDir(dataDir).filePath(dbName);
    // A missing folder or a linked folder gives no files at all.
    if (!QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink())
        return list;
    // The folder is listed once; each file goes to the first mask that takes it, the rest of the
    // documents after the last. Links go to their own list: they are never followed or stored.
    QList<Source> all;
    QList<Source> found;
    listFiles(folder, dbName + QLatin1Char('/'), &all, &found);
    QList<QRegularExpression> patterns;
    for (const QString& mask : masks)
        patterns.append(QRegularExpression::fromWildcard(mask, Qt::CaseInsensitive));
    const QString documents = documentsFolder(folder);
    const QString documentsPrefix = dbName + QLatin1Char('/') + documents + QLatin1Char('/');
    // One group for each mask, plus a last group for documents that no mask takes.
    std::vector<QList<Source>> groups(size_t(patterns.size()) + 1);
    for (const Source& source : std::as_const(all)) {
        const QString name = fileNameOf(source);
        qsizetype group = 0;
        // Stops at the first matching mask; if none matches, group equals patterns.size(), which
        // is the documents group.
        while (group < patterns.size() && !patterns.at(group).match(name).hasMatch())
            ++group;
        // An unmatched file is kept only under the documents folder. With no mask for ".odt",
        // "A/Dokumente/brief.odt" goes to the last group, while "A/notiz.odt" is dropped.
        if (group < patterns.size() || (!documents.isEmpty() && source.storedName.startsWith(documentsPrefix)))
            groups[size_t(group)].append(source);
    }
    for (const QList<Source>& group : groups)
        list.append(group);
    // Links are filtered by the same rules, so only links that stand where a file would be taken
    // are reported.
    if (links) {
        for (const Source& link : std::as_const(found)) {
            const bool taken = std::any_of(patterns.cbegin(), patterns.cend(), [&link](const QRegularExpression& p) {
                return p.match(fileNameOf(link)).hasMatch();
            });
            if (taken || (!documents.isEmpty() && link.storedName.startsWith(documentsPrefix)))
                links->append(link);
        }
    }
    return list;
}

Result write(const Job& job, const std::function<bool(const ZipProgress&)>& progress)
{
    // Checked here because sources returns nothing for a linked folder, which would otherwise come
    // out as Empty instead of a failure.
    if (QFileInfo(QDir(job.dataDir).filePath(job.dbName)).isSymLink())
        return failed(QStringLiteral("Der Datenbankordner „%1“ ist eine symbolische Verknüpfung; die Datensicherung "
                                     "wird nicht angelegt.")
                          .arg(QDir::toNativeSeparators(QDir(job.dataDir).filePath(job.dbName))));
    QList<Source> links;
    QList<Source> list = sources(job.dataDir, job.dbName, job.masks, &links);
    // A link is never followed or stored. In place of a table it refuses the backup, which would
    // lack the table without a word; any other one is left out and named.
    QStringList leftOut;
    for (const Source& link : std::as_const(links)) {
        // Only the name is checked: any link named "*.dat" directly in the database folder refuses
        // the backup, whatever it points to.
        if (isTableName(link, job.dbName))
            return failed(QStringLiteral("Die Tabelle „%1“ ist eine symbolische Verknüpfung und kann nicht gesichert "
                                         "werden; die Datensicherung wird nicht angelegt.")
                              .arg(QDir::toNativeSeparators(link.file)));
        leftOut.append(QDir::toNativeSeparators(link.file));
    }
    // Empty is returned only after the link checks, so a table link still fails the run.
    if (list.isEmpty())
        return Result{Outcome::Empty, 0, {}, {}, {}};
    // An existing folder with the archive's name cannot be replaced by a file.
    if (QFileInfo(job.archiveFile).isDir())
        return failed(
            QStringLiteral("Die Sicherungsdatei „%1“ kann nicht angelegt werden: Unter diesem Namen "
                           "besteht bereits ein Ordner.")
                .arg(job.archiveFile));
    // Writing over a file that is itself being stored is refused before the archive is created.
    if (storesItself(list, job))
        return failed(QStringLiteral("Die Sicherungsdatei „%1“ ist eine Datei der Datenbank und wird nicht "
                                     "überschrieben. Bitte wählen Sie einen anderen Dateinamen.")
                          .arg(job.archiveFile));

    ZipArchive archive;
    if (!archive.create(job.archiveFile))
        return failed(archive.errorString());
    QStringList snapshots;
    // Runs on every later return, including the failures inside the snapshot loop.
    const auto removeSnapshots = qScopeGuard([&snapshots] {
        for (const QString& snapshot : std::as_const(snapshots))
            QFile::remove(snapshot);
    });
    for (Source& source : list) {
        if (!isTableFile(source, job.dbName))
            continue;
        // The name is recorded before the copy, so a partly written snapshot is removed too if the
        // copy throws.
        snapshots.append(TableSnapshot::temporaryBeside(job.archiveFile, TableFile::tableNameOf(source.file)));
        try {
            TableSnapshot::copy(source.file, snapshots.last(), job.session);
        } catch (const EngineError& error) {
            return failed(QStringLiteral("Die Tabelle „%1“ kann nicht gesichert werden: %2")
                              .arg(source.storedName, error.message()));
        }
        // Only the source path changes. The stored name stays, so the archive holds the snapshot
        // under the table's own name.
        source.file = snapshots.last();
    }
    archive.setComment(job.comment);
    archive.setCompressionLevel(6);
    for (const Source& source : list) {
        // Formats that are already compressed get level 0 and the rest get -1. The first failing
        // add ends the run.
        if (!archive.addFile(source.file, source.storedName, alreadyCompressed(source.storedName) ? 0 : -1))
            return failed(archive.errorString());
    }
    // Set after every file is added, because close is the call that reports progress and can be
    // cancelled through it.
    archive.onProgress = progress;
    if (!archive.close()) {
        if (archive.wasCancelled())
            return Result{Outcome::Cancelled, 0, archive.errorString(), {}, {}};
        return failed(archive.errorString());
    }
    // fileCount counts snapshots and plain files alike. leftOut names the links that were skipped.
    return Result{Outcome::Done, static_cast<int>(list.size()), {}, archive.warning(), leftOut};
}

} // namespace DBFolderBackup
