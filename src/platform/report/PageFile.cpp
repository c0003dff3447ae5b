/*
 * Keeps report pages in one temporary file. append writes bytes at the end and gives back their
 * offset and length, and read fetches them by that place. The first failure, including a failed
 * open, is kept in error_ and blocks every later append.
 */
#include "platform/report/PageFile.h"

#include <QDir>

PageFile::PageFile(const QString& folder) : file_(QDir(folder).filePath(QStringLiteral("seiten-XXXXXX.tmp")))
{
    // QTemporaryFile replaces the XXXXXX in the template with a unique part.
    if (!file_.open())
        fail(QStringLiteral("Im temporären Ordner „%1“ kann keine Datei angelegt werden: %2")
                 .arg(QDir::toNativeSeparators(folder), file_.errorString()));
}

bool PageFile::append(const QByteArray& bytes, Place* place)
{
    if (!error_.isEmpty())
        return false;
    // The seek to end_ comes first because read() may have moved the file position.
    if (!file_.seek(end_) || file_.write(bytes) != bytes.size() || !file_.flush())
        return fail(QStringLiteral("Die Seiten des Berichts konnten nicht in die temporäre Datei „%1“ "
                                   "geschrieben werden: %2")
                        .arg(QDir::toNativeSeparators(file_.fileName()), file_.errorString()));
    *place = {end_, bytes.size()};
    end_ += bytes.size();
    return true;
}

QByteArray PageFile::read(const Place& place)
{
    QByteArray bytes;
    if (file_.isOpen() && file_.seek(place.offset))
        bytes = file_.read(place.length);
    // A closed file, a failed seek and a short read all end here, so callers get empty bytes and
    // never part of a page.
    if (bytes.size() != place.length) {
        fail(QStringLiteral("Die Seiten des Berichts konnten nicht aus der temporären Datei „%1“ "
                            "gelesen werden: %2")
                 .arg(QDir::toNativeSeparators(file_.fileName()), file_.errorString()));
        return {};
    }
    return bytes;
}

bool PageFile::fail(const QString& text)
{
    // Only the first error is kept, so a later failure does not hide its cause.
    if (error_.isEmpty())
        error_ = text;
    return false;
}
