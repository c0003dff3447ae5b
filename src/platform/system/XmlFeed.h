#pragma once

#include "platform/system/XmlAttributeScan.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QXmlStreamReader>

// Hands an XML document to a QXmlStreamReader piece by piece. Each piece is decoded here and
// scanned (XmlAttributeScan) before the reader sees it, and a refused piece is not handed on.
// The encoding is found as the reader itself finds it (a byte-order mark, or the bytes of a
// leading "<", else UTF-8; then the encoding named by the XML declaration), and the reader is
// given the decoded text, so what was scanned is what the reader reads.
class XmlFeed {
  public:
    enum class Refusal { None, TooManyAttributes, DocumentType, UnknownEncoding };

    // The bytes stay the caller's and must outlive the feed.
    XmlFeed(QByteArrayView document, int maxAttributes, qsizetype pieceBytes = qsizetype(1) << 20);

    QXmlStreamReader& reader() { return reader_; }

    // The reader's next token. When the reader has used up the pieces it was given, the next
    // piece follows. Invalid with the reader's error where the document ends too early, and
    // Invalid as soon as a piece has been refused.
    QXmlStreamReader::TokenType readNext();

    Refusal refusal() const { return refusal_; }
    // The line of the refused markup.
    qint64 refusedLine() const { return scan_.line(); }
    // The encoding that the XML declaration names and no decoder knows.
    const QString& unknownEncoding() const { return unknownEncoding_; }

  private:
    void chooseDecoder();
    bool addPiece();

    QByteArrayView document_;
    qsizetype position_ = 0;
    const qsizetype pieceBytes_;
    QStringDecoder decoder_;
    XmlAttributeScan scan_;
    QXmlStreamReader reader_;
    Refusal refusal_ = Refusal::None;
    QString unknownEncoding_;
};
