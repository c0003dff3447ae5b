/*
 * Encodes entry names for writing and decodes names and comments on reading. Writing prefers
 * IBM850 without the Unicode flag and falls back to UTF-8 with the flag. Reading tries strict
 * UTF-8 first, so encodeName must never write IBM850 bytes that would also pass as valid UTF-8.
 */
#include "platform/archive/ZipNames.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace ZipNames {

namespace {

const char* const kOem = "IBM850";

bool isValidUtf8(const QByteArray& bytes, QString* text)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = decoder(bytes);
    return !decoder.hasError();
}

QString decodeAs(const char* codec, const QByteArray& bytes)
{
    QStringDecoder decoder(codec);
    // If the codec is missing from the Qt build, Latin-1 is used instead, so decoding always
    // yields some text.
    return decoder.isValid() ? QString(decoder(bytes)) : QString::fromLatin1(bytes);
}

} // namespace

Encoded encodeName(const QString& name)
{
    QStringEncoder encoder(kOem, QStringEncoder::Flag::Stateless);
    if (encoder.isValid()) {
        const QByteArray oem = encoder(name);
        QString asUtf8;
        // Our reader takes valid UTF-8 as UTF-8, so such bytes must carry the flag instead.
        const bool plainAscii = oem == name.toUtf8();
        // The IBM850 form is kept only if every character encodes, the bytes decode back to the
        // same name, and they are either plain ASCII or invalid as UTF-8; any other name is stored
        // as flagged UTF-8.
        if (!encoder.hasError() && decodeAs(kOem, oem) == name && (plainAscii || !isValidUtf8(oem, &asUtf8)))
            return {oem, false};
    }
    return {name.toUtf8(), true};
}

QString decodeName(const QByteArray& raw)
{
    QString text;
    return isValidUtf8(raw, &text) ? text : decodeAs(kOem, raw);
}

QString decodeComment(const QByteArray& raw)
{
    QString text;
    return isValidUtf8(raw, &text) ? text : decodeAs("windows-1252", raw);
}

} // namespace ZipNames
