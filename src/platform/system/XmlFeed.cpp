#include "platform/system/XmlFeed.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace {

// As much of the start as an XML declaration may reasonably take.
constexpr qsizetype DeclarationBytes = 1024;

// The encoding that an XML declaration at the start of text names; empty without one.
QString declaredEncoding(const QString& text)
{
    static const QRegularExpression declaration(
        QStringLiteral("^<\\?xml\\s[^?>]*\\bencoding\\s*=\\s*([\"'])([A-Za-z][A-Za-z0-9._-]*)\\1"));
    return declaration.match(text).captured(2);
}

// The decoder of a declared encoding. The names that browsers read as Windows-1252 are read so
// here (those an XML declaration can spell): such files are mostly written in it, with „ “ and €
// where ISO-8859-1 has control characters.
QByteArray decoderName(const QString& declared)
{
    static const QStringList windows1252 = {
        QStringLiteral("ansi_x3.4-1968"), QStringLiteral("ascii"),       QStringLiteral("cp1252"),
        QStringLiteral("cp819"),          QStringLiteral("csisolatin1"), QStringLiteral("ibm819"),
        QStringLiteral("iso-8859-1"),     QStringLiteral("iso-ir-100"),  QStringLiteral("iso8859-1"),
        QStringLiteral("iso88591"),       QStringLiteral("iso_8859-1"),  QStringLiteral("l1"),
        QStringLiteral("latin1"),         QStringLiteral("us-ascii"),    QStringLiteral("windows-1252"),
        QStringLiteral("x-cp1252")};
    return windows1252.contains(declared, Qt::CaseInsensitive) ? QByteArray("windows-1252")
                                                               : declared.toLatin1();
}

// Whether the declaration names UTF-16 or UTF-32 without a byte order, and the start of the
// document shows the byte order: then that is kept, whichever it is.
bool keepsByteOrder(QStringConverter::Encoding found, const QString& declared)
{
    using E = QStringConverter::Encoding;
    const std::optional<E> named = QStringConverter::encodingForName(declared.toLatin1().constData());
    return (named == E::Utf16 && (found == E::Utf16LE || found == E::Utf16BE)) ||
           (named == E::Utf32 && (found == E::Utf32LE || found == E::Utf32BE));
}

// A character that no validly encoded text of ours holds: a null (which a decoder also puts in
// place of an invalid byte sequence), U+FFFE and U+FFFF, or a C1 control character.
bool unencodable(char16_t c)
{
    return c == 0 || (c >= 0x80 && c <= 0x9F) || c >= 0xFFFE;
}

} // namespace

XmlFeed::XmlFeed(QIODevice& source, int maxAttributes, qsizetype maxRun, qsizetype pieceBytes)
    : source_(&source), pieceBytes_(qMax<qsizetype>(pieceBytes, 1)), scan_(maxAttributes, maxRun)
{
    chooseDecoder();
}

XmlFeed::XmlFeed(QByteArrayView document, int maxAttributes, qsizetype pieceBytes)
    : buffer_(std::make_unique<QBuffer>()), source_(buffer_.get()),
      pieceBytes_(qMax<qsizetype>(pieceBytes, 1)), scan_(maxAttributes)
{
    buffer_->setData(QByteArray::fromRawData(document.data(), document.size()));
    buffer_->open(QIODevice::ReadOnly);
    chooseDecoder();
}

XmlFeed::~XmlFeed() = default;

void XmlFeed::chooseDecoder()
{
    const QByteArray head = source_->peek(DeclarationBytes);
    const QStringConverter::Encoding found =
        QStringConverter::encodingForData(head, u'<').value_or(QStringConverter::Utf8);
    decoder_ = Decoder(found, Decoder::Flag::ConvertInvalidToNull);
    const QString declared = declaredEncoding(QStringDecoder(found).decode(head));
    if (declared.isEmpty() || keepsByteOrder(found, declared))
        return;
    decoder_ = Decoder(decoderName(declared).constData(), Decoder::Flag::ConvertInvalidToNull);
    if (!decoder_.isValid()) {
        refusal_ = Refusal::UnknownEncoding;
        unknownEncoding_ = declared;
    }
}

bool XmlFeed::Decoder::endsInside()
{
    // Without a state to keep them in, the bytes left over count as invalid.
    state.flags |= Flag::Stateless;
    decode(QByteArrayView());
    return hasError() || state.remainingChars != 0;
}

QXmlStreamReader::TokenType XmlFeed::readNext()
{
    for (;;) {
        if (refusal_ != Refusal::None)
            return QXmlStreamReader::Invalid;
        const QXmlStreamReader::TokenType token = reader_.readNext();
        if (token != QXmlStreamReader::Invalid ||
            reader_.error() != QXmlStreamReader::PrematureEndOfDocumentError || !addPiece())
            return token;
    }
}

// Reads pieces until the reader has been handed more text or the document has been refused;
// false when the reader has the whole document, or the device fails.
bool XmlFeed::addPiece()
{
    while (refusal_ == Refusal::None) {
        piece_.resize(pieceBytes_);
        const qint64 read = deviceFailed_ ? -1 : source_->read(piece_.data(), pieceBytes_);
        if (read < 0) {
            // The reader reads on to where the device failed before the failure is told.
            deviceFailed_ = true;
            if (held_.isEmpty()) {
                readFailed_ = true;
                return false;
            }
            hand();
            return true;
        }
        if (read == 0)
            return finish();
        if (take(decoder_.decode(QByteArrayView(piece_.constData(), read))))
            return true;
    }
    return true;
}

// Checks and scans a decoded piece and hands it on up to its last "<"; true when anything was
// handed on or the piece refused.
bool XmlFeed::take(const QString& text)
{
    qsizetype unencoded = -1;
    switch (scanEncoded(text, unencoded)) {
    case XmlAttributeScan::Result::Ok:
        break;
    case XmlAttributeScan::Result::TooManyAttributes:
        refusal_ = Refusal::TooManyAttributes;
        return true;
    case XmlAttributeScan::Result::DocumentType:
        refusal_ = Refusal::DocumentType;
        return true;
    case XmlAttributeScan::Result::TooLong:
        if (unencoded < 0)
            measureRun();
        refusal_ = Refusal::TooLong;
        return true;
    }
    if (unencoded >= 0) {
        refusal_ = Refusal::InvalidEncoding;
        return true;
    }
    const qsizetype open = text.lastIndexOf(u'<');
    if (open < 0) {
        held_ += text;
        return false;
    }
    held_ += QStringView(text).first(open + 1);
    hand();
    held_ = text.sliced(open + 1);
    return true;
}

// Scans a decoded piece up to the first character that its bytes do not encode, whose place is
// set in unencoded (-1: none). What comes before may be refused for what it holds: it is the
// earlier fault.
XmlAttributeScan::Result XmlFeed::scanEncoded(const QString& text, qsizetype& unencoded)
{
    unencoded = firstUnencoded(text);
    return scan_.scan(unencoded < 0 ? QStringView(text) : QStringView(text).first(unencoded));
}

// Reads on to the end of the run refused as too long, counting it without keeping it, as far as
// the document is validly encoded and can be read.
void XmlFeed::measureRun()
{
    qsizetype unencoded = -1;
    while (scan_.measuring() && unencoded < 0) {
        const qint64 read = source_->read(piece_.data(), pieceBytes_);
        if (read <= 0)
            return;
        scanEncoded(decoder_.decode(QByteArrayView(piece_.constData(), read)), unencoded);
    }
}

// The end of the document: the reader is handed what was held back, unless the bytes end inside
// a character. False when there is nothing more to hand on.
bool XmlFeed::finish()
{
    if (decoder_.endsInside() || highSurrogateLast_) {
        refusal_ = Refusal::InvalidEncoding;
        return true;
    }
    if (held_.isEmpty())
        return false;
    hand();
    return true;
}

// Where a decoded piece first holds a character that its bytes do not encode (unencodable), or a
// surrogate without its other half, which a decoder of UTF-16 lets through; -1 when it holds
// none. A high surrogate at the end of the piece is paired with the start of the next. Nulls are
// looked for whatever the decoder reports: one of ICU, once moved into place, reports no errors.
// A decoder that reports one and has put nothing in its place has it refused at the end.
qsizetype XmlFeed::firstUnencoded(QStringView text)
{
    const char16_t* const units = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = units[i];
        if (QChar::isLowSurrogate(c) != highSurrogateLast_ || unencodable(c))
            return i;
        highSurrogateLast_ = QChar::isHighSurrogate(c);
    }
    return decoder_.hasError() ? text.size() : -1;
}

void XmlFeed::hand()
{
    // Text handed over as such fixes the reader's encoding: the declaration has been obeyed here.
    reader_.addData(held_);
    held_.clear();
}
