/*
 * Forwards each write of a PDF writer to the target device, counting the accepted bytes and
 * keeping only the last tailBytes of them. finish() then parses the final trailer from that tail
 * and appends an incremental update. The update holds a new copy of the information object under
 * its old object number, a one-entry cross-reference section pointing at it, and a trailer whose
 * /Prev links back to the writer's own table. finish() must run after the writer has written its
 * %%EOF, because the trailer is only matched at the very end of the tail.
 */
#include "platform/report/PdfInfoUpdate.h"

#include "platform/system/Clock.h"

#include <QRegularExpression>

namespace {

// A text string as UTF-16 with byte order mark, in hexadecimal: safe for any character.
QByteArray pdfText(const QString& text)
{
    // Each UTF-16 code unit becomes four upper-case hex digits, so a character outside the basic
    // plane goes in as its surrogate pair; e.g. "Ä" (U+00C4) gives <FEFF00C4>.
    QByteArray bytes("FEFF");
    for (QChar c : text)
        bytes += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return '<' + bytes + '>';
}

QByteArray entry(const char* key, const QString& value)
{
    // An empty value leaves its key out of the dictionary altogether instead of writing an empty
    // string.
    return value.isEmpty() ? QByteArray() : QByteArray("/") + key + ' ' + pdfText(value) + '\n';
}

struct Trailer {
    QByteArray size, root, info;
    qint64 xref = -1;
};

// Gives xref -1 when the tail does not end in trailer, startxref and %%EOF; a key missing from the
// dictionary leaves its field empty, which finish() treats as failure.
Trailer lastTrailer(const QByteArray& tail)
{
    static const QRegularExpression pattern(
        QStringLiteral("trailer\\s*<<(.*)>>\\s*startxref\\s*(\\d+)\\s*%%EOF\\s*$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(tail));
    if (!m.hasMatch())
        return {};
    const QString dict = m.captured(1);
    auto value = [&](const char* pattern) {
        return QRegularExpression(QString::fromLatin1(pattern)).match(dict).captured(1).toLatin1();
    };
    return {value("/Size\\s+(\\d+)"), value("/Root\\s+(\\d+\\s+\\d+\\s+R)"), value("/Info\\s+(\\d+)\\s+0\\s+R"),
            m.captured(2).toLongLong()};
}

} // namespace

PdfInfoUpdate::PdfInfoUpdate(QIODevice* target) : target_(target)
{
    open(QIODevice::WriteOnly);
}

// Only bytes the target accepted are counted and kept, so written_ equals the target's offset for
// the next byte; the tail is trimmed to its last tailBytes bytes.
qint64 PdfInfoUpdate::writeData(const char* data, qint64 size)
{
    const qint64 done = target_->write(data, size);
    if (done > 0) {
        written_ += done;
        tail_.append(data, done);
        if (tail_.size() > tailBytes)
            tail_.remove(0, tail_.size() - tailBytes);
    }
    return done;
}

bool PdfInfoUpdate::finish(const PdfDocumentInfo& info)
{
    const Trailer trailer = lastTrailer(tail_);
    if (trailer.xref < 0 || trailer.size.isEmpty() || trailer.root.isEmpty() || trailer.info.isEmpty())
        return false;
    // The +1 skips the newline that opens the update, so the offset points at the object number
    // itself.
    const qint64 objectAt = written_ + 1;
    QByteArray update = '\n' + trailer.info + " 0 obj\n<<\n" + entry("Title", info.title) + entry("Subject", info.subject)
        + entry("Author", info.author) + entry("Creator", info.creator) + entry("Producer", info.producer.isEmpty() ? QStringLiteral("Qt " QT_VERSION_STR) : info.producer)
        + "/CreationDate (D:" + Clock::now().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + ")\n>>\nendobj\n";
    // The update starts at offset written_, so the cross-reference section begins after the object
    // part built so far.
    const qint64 xrefAt = written_ + update.size();
    // The subsection lists only the information object's number, with a ten-digit offset and
    // generation 00000; /Size stays the old value because the object number is reused.
    update += "xref\n" + trailer.info + " 1\n" + QByteArray::number(objectAt).rightJustified(10, '0') + " 00000 n \n"
        + "trailer\n<<\n/Size " + trailer.size + "\n/Info " + trailer.info + " 0 R\n/Root " + trailer.root
        + "\n/Prev " + QByteArray::number(trailer.xref) + "\n>>\nstartxref\n" + QByteArray::number(xrefAt) + "\n%%EOF\n";
    // A short write counts as failure; written_ and tail_ do not change, since the update goes
    // straight to the target and not through writeData().
    return target_->write(update) == update.size();
}
