#pragma once

#include "platform/system/XmlAttributeScan.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <memory>

class QBuffer;
class QIODevice;

// Hands an XML document to a QXmlStreamReader piece by piece, as it reads it from a device, so no
// more of the document is held at a time than a piece and the markup and text it ends in (which
// maxRun bounds). Each piece is decoded here and scanned (XmlAttributeScan) before the reader sees
// it, and a refused piece is not handed on. The encoding is found as the reader itself finds it (a
// byte-order mark, or the bytes of a leading "<", else UTF-8; then the encoding named by the XML
// declaration), and the reader is given the decoded text, so what was scanned is what the reader
// reads. A declaration of ISO-8859-1 or US-ASCII is taken for Windows-1252, as browsers take it:
// files so declared are most often written in it. One of "UTF-16" or "UTF-32" keeps the byte order
// that the start of the document shows. Decoding is strict: a byte sequence that is no character of
// the encoding, a surrogate without its other half, a null, U+FFFE, U+FFFF or a C1 control
// character (U+0080 to U+009F, which text in a mislabelled encoding comes in as) refuses the
// document, whichever piece boundary it lies on.
// The reader is handed a piece up to its last "<" only, the rest with the next piece: so it never
// runs out of text between two items, where it would take the end of what it has for the end of the
// document, and never gets half of a surrogate pair.
class XmlFeed {
  public:
    enum class Refusal { None, TooManyAttributes, DocumentType, UnknownEncoding, InvalidEncoding, TooLong };

    // Reads from the device, open for reading, which must outlive the feed. maxRun bounds what
    // the reader holds whole: a tag, a comment, a run of text (XmlAttributeScan).
    XmlFeed(QIODevice& source, int maxAttributes, qsizetype maxRun, qsizetype pieceBytes = DefaultPieceBytes);
    // A document in memory, which bounds every run by its size. The bytes stay the caller's and
    // must outlive the feed.
    XmlFeed(QByteArrayView document, int maxAttributes, qsizetype pieceBytes = DefaultPieceBytes);
    ~XmlFeed();
    XmlFeed(const XmlFeed&) = delete;
    XmlFeed& operator=(const XmlFeed&) = delete;

    QXmlStreamReader& reader() { return reader_; }

    // The reader's next token. When the reader has used up the pieces it was given, the next
    // piece follows. Invalid with the reader's error where the document ends too early or
    // cannot be read on, and Invalid as soon as a piece has been refused.
    QXmlStreamReader::TokenType readNext();

    Refusal refusal() const { return refusal_; }
    // The line of the refused markup, or of the first character that is not validly encoded.
    qint64 refusedLine() const { return scan_.line(); }
    // TooLong: the characters (code points) of the refused run, as the document has them, counted
    // to its end or as far as the document can be read.
    qsizetype refusedLength() const { return scan_.runLength(); }
    // The encoding that the XML declaration names and no decoder knows.
    const QString& unknownEncoding() const { return unknownEncoding_; }
    // The device failed before its end; the reader saw the document as ending there.
    bool readFailed() const { return readFailed_; }

  private:
    static constexpr qsizetype DefaultPieceBytes = qsizetype(1) << 20;

    // A decoder that can be told that no more bytes follow.
    class Decoder : public QStringDecoder {
      public:
        using QStringDecoder::QStringDecoder;
        // Whether the bytes decoded so far end inside a character.
        bool endsInside();
    };

    void chooseDecoder();
    bool addPiece();
    bool take(const QString& text);
    XmlAttributeScan::Result scanEncoded(const QString& text, qsizetype& unencoded);
    void measureRun();
    bool finish();
    qsizetype firstUnencoded(QStringView text);
    void hand();

    std::unique_ptr<QBuffer> buffer_; // the device over a document in memory
    QIODevice* source_;
    const qsizetype pieceBytes_;
    QByteArray piece_;
    Decoder decoder_;
    bool highSurrogateLast_ = false; // the text decoded so far ends with one
    QString held_;                   // decoded and scanned, not handed on yet: what follows the last "<"
    XmlAttributeScan scan_;
    QXmlStreamReader reader_;
    Refusal refusal_ = Refusal::None;
    QString unknownEncoding_;
    bool deviceFailed_ = false;
    bool readFailed_ = false;
};
