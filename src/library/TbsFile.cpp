/*
 * Reads and writes the .tbs file: a header string, then a list of modules (each stored by its own
 * TBS_Save and read back by TBS_Load), then a closing string. write and serialize share
 * writeValues, which drops modules in the area "*DEL*". write creates the folder and commits the
 * file only when every part was written. read refuses missing, oversized or growing files and
 * hands the bytes to parse, which reports each refusal as a status with a German message.
 */
#include "library/TbsFile.h"

#include "library/TbsReadError.h"
#include "library/TbsValueReader.h"
#include "library/TbsValueWriter.h"
#include "platform/system/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

const QString Header = QStringLiteral("Textbausteine - V1");
const QString Closing = QStringLiteral("ENDE");
const QString Deleted = QStringLiteral("*DEL*");
constexpr qsizetype FlushBytes = 64 * 1024;

TbsFile::Content refused(TbsFile::Status status, const QString& message)
{
    TbsFile::Content content;
    content.status = status;
    content.message = message;
    return content;
}

// Writes the whole file through the writer, handing each filled buffer to flush.
template <typename Flush>
bool writeValues(const QList<TQXTextbaustein>& modules, Flush flush)
{
    TbsValueWriter writer;
    writer.writeString(Header);
    writer.writeListStart();
    for (const TQXTextbaustein& module : modules) {
        if (module.Bereich == Deleted)
            continue;
        module.TBS_Save(writer);
        // The buffer goes out once it reaches 64 KiB, so the whole file is never held at once; a
        // failed write stops at once.
        if (writer.size() >= FlushBytes && !flush(writer.takeBytes()))
            return false;
    }
    writer.writeListEnd();
    writer.writeString(Closing);
    return flush(writer.takeBytes());
}

} // namespace

namespace TbsFile {

QByteArray serialize(const QList<TQXTextbaustein>& modules)
{
    QByteArray bytes;
    writeValues(modules, [&bytes](const QByteArray& part) {
        bytes += part;
        return true;
    });
    return bytes;
}

bool write(const QString& fileName, const QList<TQXTextbaustein>& modules, QString* error)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Der Ordner „%1“ kann nicht angelegt werden.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    AtomicFile file(fileName);
    const bool written =
        file.open() && writeValues(modules, [&file](const QByteArray& part) { return file.write(part); }) && file.commit();
    if (!written && error)
        *error = file.errorString().isEmpty()
                     ? QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(fileName))
                     : file.errorString();
    return written;
}

Content parse(QByteArrayView bytes, qsizetype maxModules)
{
    TbsValueReader reader(bytes);
    Content content;
    try {
        if (reader.readString() != Header)
            return refused(Status::BadHeader, QStringLiteral("Ungültiges Format der Textbausteindatei"));
        reader.readListStart();
        while (!reader.endOfList()) {
            TQXTextbaustein module;
            // A failed item has consumed at least its wrong tag byte, so the loop advances;
            // emptied, it has no text and would never be stored.
            if (!module.TBS_Load(reader)) {
                content.unknownItems = true;
                continue;
            }
            // The limit is checked before each valid module is added: with maxModules 2, the third
            // valid module refuses the whole file.
            if (content.modules.size() >= maxModules)
                return refused(Status::TooLarge,
                               QStringLiteral("Die Textbausteindatei enthält mehr als %1 Bausteine und wird nicht gelesen.")
                                   .arg(QLocale(QLocale::German).toString(qlonglong(maxModules))));
            content.modules.append(module);
        }
        reader.readListEnd();
        // The closing string is read, but its value is not checked.
        reader.readString();
    } catch (const TbsReadError& error) {
        return refused(Status::Broken, error.message());
    }
    // Unknown items beside valid modules are only flagged in unknownItems.
    if (content.unknownItems && content.modules.isEmpty())
        return refused(Status::UnknownContent,
                       QStringLiteral("Die Datei enthält keine Textbausteine, nur Einträge von unbekannter Art."));
    return content;
}

Content read(const QString& fileName, qint64 maxBytes)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return refused(Status::Missing, QString());
    const QString unreadable =
        QStringLiteral("Die Textbausteindatei „%1“ kann nicht gelesen werden.").arg(QDir::toNativeSeparators(fileName));
    QFile file(fileName);
    // A folder or other non-file is refused as unreadable.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return refused(Status::Unreadable, unreadable);
    // The limit is shown in whole MB: 5,242,880 bytes gives "5".
    const QString tooLarge = QStringLiteral("Die Textbausteindatei ist größer als %1 MB und wird nicht gelesen.")
                                 .arg(maxBytes / (1024 * 1024));
    const qint64 size = file.size();
    if (size > maxBytes)
        return refused(Status::TooLarge, tooLarge);
    // read() reserves what it is asked for; a file that grows meanwhile is refused, not read in part.
    const QByteArray bytes = file.read(size + 1);
    // Asked for size + 1 bytes, getting more than size means the file grew: with size 100, reading
    // 101 bytes is refused.
    if (bytes.size() > size || file.error() != QFileDevice::NoError)
        return refused(Status::Unreadable, unreadable);
    return parse(bytes);
}

} // namespace TbsFile
