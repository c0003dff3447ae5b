#include "platform/system/AnsiText.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {
const QByteArray utf8Bom("\xEF\xBB\xBF", 3);

bool decodeStrictUtf8(const QByteArray& bytes, QString* out)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return false;
    *out = text;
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
} // namespace

namespace AnsiText {

QString decode(const QByteArray& bytes)
{
    if (bytes.startsWith(utf8Bom))
        return QString::fromUtf8(bytes.mid(utf8Bom.size()));
    QString text;
    if (decodeStrictUtf8(bytes, &text))
        return text;
    return fromWindows1252(bytes);
}

bool fitsWindows1252(const QString& text)
{
    return fromWindows1252(toWindows1252(text)) == text;
}

QByteArray encode(const QString& text)
{
    if (fitsWindows1252(text))
        return toWindows1252(text);
    return utf8Bom + text.toUtf8();
}

} // namespace AnsiText
