#include "platform/system/XmlFeed.h"

#include <QBuffer>
#include <QRegularExpression>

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
    if (declared.isEmpty())
        return;
    decoder_ = Decoder(declared.toLatin1().constData(), Decoder::Flag::ConvertInvalidToNull);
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
    const qsizetype unencoded = firstUnencoded(text);
    // What comes before the first fault may be refused for what it holds: it is the earlier fault.
    switch (scan_.scan(unencoded < 0 ? QStringView(text) : QStringView(text).first(unencoded))) {
    case XmlAttributeScan::Result::Ok:
        break;
    case XmlAttributeScan::Result::TooManyAttributes:
        refusal_ = Refusal::TooManyAttributes;
        return true;
    case XmlAttributeScan::Result::DocumentType:
        refusal_ = Refusal::DocumentType;
        return true;
    case XmlAttributeScan::Result::TooLong:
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

// Where a decoded piece first holds a character that its bytes do not encode, or -1: a null that
// the decoder put in place of an invalid byte sequence (a null the bytes do encode is no XML
// either), or a surrogate without its other half, which a decoder of UTF-16 lets through. A high
// surrogate at the end of the piece is paired with the start of the next.
qsizetype XmlFeed::firstUnencoded(QStringView text)
{
    qsizetype end = text.size();
    if (decoder_.hasError()) {
        const qsizetype null = text.indexOf(QChar(u'\0'));
        end = null < 0 ? text.size() : null;
    }
    for (qsizetype i = 0; i < end; ++i) {
        const QChar c = text[i];
        if (c.isLowSurrogate() != highSurrogateLast_)
            return i;
        highSurrogateLast_ = c.isHighSurrogate();
    }
    return decoder_.hasError() ? end : -1;
}

void XmlFeed::hand()
{
    // Text handed over as such fixes the reader's encoding: the declaration has been obeyed here.
    reader_.addData(held_);
    held_.clear();
}
