/*
 * Turns file bytes into text and back. Decoding picks the encoding by BOM, then by a strict UTF-8
 * attempt, and falls back to Windows-1252. decode then refuses any result holding NUL and clears
 * the text of every refused result. encode keeps UTF-16 files in their byte order with a BOM.
 * Otherwise it prefers Windows-1252 when the text survives a round trip and the bytes cannot pass
 * for UTF-8, and writes UTF-8 with a BOM in every other case.
 */
#include "platform/system/AnsiText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
const QByteArray utf8Bom("\xEF\xBB\xBF", 3);
const QByteArray utf16LEBom("\xFF\xFE", 2);
const QByteArray utf16BEBom("\xFE\xFF", 2);

bool decodeStrict(QStringDecoder::Encoding encoding, const QByteArray& bytes, QString* out)
{
    // Stateless: nothing is carried over between calls, and hasError reports any invalid sequence
    // in these bytes.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
    *out = decoder.decode(bytes);
    return !decoder.hasError();
}

// Qt's UTF-16 decoder passes lone surrogates and a trailing odd byte silently.
bool decodeUtf16(QStringDecoder::Encoding encoding, const QByteArray& bytes, QString* out)
{
    // An odd byte count is refused before decoding at all.
    if (bytes.size() % 2 != 0 || !decodeStrict(encoding, bytes, out))
        return false;
    for (qsizetype i = 0; i < out->size(); ++i) {
        const QChar c = out->at(i);
        // A high surrogate followed by a low one is passed as a pair; any other surrogate, such as
        // a low one first or a high one at the end, refuses the whole text.
        if (c.isHighSurrogate() && i + 1 < out->size() && out->at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return false;
    }
    return true;
}

QByteArray toWindows1252(const QString& text)
{
    QStringEncoder encoder("windows-1252");
    return encoder.encode(text);
}

QString fromWindows1252(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1252");
    return decoder.decode(bytes);
}

bool isAscii(const QByteArray& bytes)
{
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

AnsiText::Decoded decodeBytes(const QByteArray& bytes)
{
    using AnsiText::Encoding;
    AnsiText::Decoded result;
    if (bytes.startsWith(utf8Bom)) {
        result.encoding = Encoding::Utf8;
        result.ok = decodeStrict(QStringDecoder::Utf8, bytes.mid(utf8Bom.size()), &result.text);
    } else if (bytes.startsWith(utf16LEBom)) {
        result.encoding = Encoding::Utf16LE;
        result.ok = decodeUtf16(QStringDecoder::Utf16LE, bytes.mid(2), &result.text);
    } else if (bytes.startsWith(utf16BEBom)) {
        result.encoding = Encoding::Utf16BE;
        result.ok = decodeUtf16(QStringDecoder::Utf16BE, bytes.mid(2), &result.text);
    } else if (decodeStrict(QStringDecoder::Utf8, bytes, &result.text)) {
        // Pure ASCII is valid UTF-8 but is marked Ansi, so encode's default writes it back without
        // a BOM.
        result.encoding = isAscii(bytes) ? Encoding::Ansi : Encoding::Utf8;
    } else {
        // The fallback keeps ok true and the encoding Ansi; only decode's NUL check can still
        // refuse it.
        result.text = fromWindows1252(bytes);
    }
    return result;
}
} // namespace

namespace AnsiText {

Decoded decode(const QByteArray& bytes)
{
    Decoded result = decodeBytes(bytes);
    // This check covers every branch, the Windows-1252 fallback included.
    if (result.text.contains(QChar(0)))
        result.ok = false;
    if (!result.ok)
        result.text.clear();
    return result;
}

bool fitsWindows1252(const QString& text)
{
    // Characters missing from the code page come back changed, so the comparison fails for them.
    return fromWindows1252(toWindows1252(text)) == text;
}

QByteArray encode(const QString& text, Encoding original)
{
    if (original == Encoding::Utf16LE || original == Encoding::Utf16BE) {
        QStringEncoder encoder(original == Encoding::Utf16LE ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        // The BOM is required: decode recognises UTF-16 only by it.
        return (original == Encoding::Utf16LE ? utf16LEBom : utf16BEBom) + QByteArray(encoder.encode(text));
    }
    // Windows-1252 bytes that are also valid UTF-8 ("Fuß°", "Ä€") would read back as
    // other characters; only ASCII reads the same either way.
    if (fitsWindows1252(text)) {
        const QByteArray bytes = toWindows1252(text);
        QString unused;
        // The decoded text is not used, only the verdict of whether the bytes form valid UTF-8.
        if (isAscii(bytes) || !decodeStrict(QStringDecoder::Utf8, bytes, &unused))
            return bytes;
    }
    return utf8Bom + text.toUtf8();
}

} // namespace AnsiText
