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
    decoder_ = QStringDecoder(found);
    const QString declared = declaredEncoding(QStringDecoder(found).decode(head));
    if (declared.isEmpty())
        return;
    decoder_ = QStringDecoder(declared.toLatin1().constData());
    if (!decoder_.isValid()) {
        refusal_ = Refusal::UnknownEncoding;
        unknownEncoding_ = declared;
    }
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

// False when the document has been handed on whole, or the device fails.
bool XmlFeed::addPiece()
{
    piece_.resize(pieceBytes_);
    const qint64 read = source_->read(piece_.data(), pieceBytes_);
    if (read <= 0) {
        readFailed_ = read < 0;
        return false;
    }
    const QString text = decoder_.decode(QByteArrayView(piece_.constData(), read));
    switch (scan_.scan(text)) {
    case XmlAttributeScan::Result::Ok:
        // Text handed over as such fixes the reader's encoding: the declaration has been obeyed here.
        reader_.addData(text);
        break;
    case XmlAttributeScan::Result::TooManyAttributes:
        refusal_ = Refusal::TooManyAttributes;
        break;
    case XmlAttributeScan::Result::DocumentType:
        refusal_ = Refusal::DocumentType;
        break;
    case XmlAttributeScan::Result::TooLong:
        refusal_ = Refusal::TooLong;
        break;
    }
    return true;
}
