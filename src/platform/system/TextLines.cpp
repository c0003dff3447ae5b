/*
 * Turns text files into lists of lines and back, using TextFile to read, AnsiText to encode and
 * AtomicFile to write.
 */
#include "platform/system/TextLines.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/TextFile.h"

namespace TextLines {

QStringList read(const QString& fileName, bool* ok)
{
    const TextFile::Content content = TextFile::read(fileName);
    const bool readable = content.status == TextFile::Status::Ok;
    if (ok)
        *ok = readable;
    if (!readable)
        return {};
    QStringList lines = content.text.split(QLatin1Char('\n'));
    // A final line end leaves an empty last piece. So "a\r\nb\r\n" gives a and b, and an empty
    // file gives an empty list with ok true.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

bool write(const QString& fileName, const QStringList& lines)
{
    QString text;
    for (const QString& line : lines)
        text += line + QLatin1String("\r\n");
    return AtomicFile::writeAll(fileName, AnsiText::encode(text));
}

} // namespace TextLines
