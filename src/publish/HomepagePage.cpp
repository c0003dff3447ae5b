/*
 * Loads the calendar template and produces the bytes of a page. fromTemplate reads the file with a
 * size limit, keeps its text encoding and turns each read status into a German message; builtIn
 * supplies the fallback text. filled() fills the placeholders within a character limit derived
 * from maxBytes, encodes the result in the page's encoding and rejects it when the bytes exceed
 * maxBytes.
 */
#include "publish/HomepagePage.h"

#include "platform/system/TextFile.h"

#include <QDir>
#include <QLocale>
#include <QRegularExpression>

namespace {

QString unreadable(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Fehler: Die Kalendervorlage\r\n\r\n%1\r\n\r\nkann nicht gelesen werden: %2")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

QString tooLarge(const QString& fileName, qint64 maxBytes)
{
    return QStringLiteral("Fehler: Die Seite „%1“ würde größer als %2 und wird nicht angelegt, so groß kann eine "
                          "Webseite nicht sein. Es wird nichts geschrieben und nichts übertragen.\r\n\r\n"
                          "Bitte prüfen Sie, wie oft die Kalendervorlage Platzhalter wie {Kalender} enthält, "
                          "oder wählen Sie einen kürzeren Zeitraum.")
        .arg(fileName, QLocale(QLocale::German).formattedDataSize(maxBytes, 0, QLocale::DataSizeTraditionalFormat));
}

QByteArray encoded(QString lines, AnsiText::Encoding encoding)
{
    // Every CR LF, lone CR or lone LF becomes CR LF; CR LF is listed first so that it is not taken
    // as two breaks.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    lines.replace(lineEnd, QStringLiteral("\r\n"));
    // A final line end is added only when it is missing.
    if (!lines.endsWith(QLatin1String("\r\n")))
        lines += QStringLiteral("\r\n");
    // UTF-8 output starts with a byte order mark, while other encodings go through
    // AnsiText::encode.
    if (encoding == AnsiText::Encoding::Utf8)
        return QByteArray("\xEF\xBB\xBF", 3) + lines.toUtf8();
    return AnsiText::encode(lines, encoding);
}

} // namespace

HomepagePage HomepagePage::fromTemplate(const QString& fileName, QString* error)
{
    HomepagePage page;
    const TextFile::Content content = TextFile::read(fileName, MaxTemplateBytes);
    switch (content.status) {
    case TextFile::Status::Ok:
        page.text = content.text;
        page.encoding = content.encoding;
        // error is written in every branch, so callers must pass a valid pointer; on success it is
        // cleared.
        error->clear();
        break;
    case TextFile::Status::Missing:
        *error = QStringLiteral("Fehler: Die Kalendervorlage wurde nicht gefunden.");
        break;
    case TextFile::Status::TooLarge:
        *error = unreadable(fileName, QStringLiteral("Sie ist größer als 1 MB."));
        break;
    case TextFile::Status::NotText:
        *error = unreadable(fileName, QStringLiteral("Sie enthält keinen lesbaren Text."));
        break;
    case TextFile::Status::Unreadable:
        *error = unreadable(fileName, QStringLiteral("Sie lässt sich nicht öffnen."));
        break;
    }
    return page;
}

HomepagePage HomepagePage::builtIn()
{
    HomepagePage page;
    page.text = HomepageCalendar::builtInPage().join(QStringLiteral("\r\n"));
    return page;
}

QByteArray HomepagePage::bytes() const
{
    return encoded(text, encoding);
}

QByteArray HomepagePage::filled(const HomepageCalendar::PageValues& values, const QString& fileName, QString* error,
                                qint64 maxBytes) const
{
    // Every character takes at least one byte, two in UTF-16; that bounds the text while it is
    // filled, the written bytes are checked at the end.
    const bool utf16 = encoding == AnsiText::Encoding::Utf16LE || encoding == AnsiText::Encoding::Utf16BE;
    // For UTF-16 the limit is maxBytes / 2 characters, so 1,000 bytes allow 500. Line-end
    // conversion, a byte order mark or multi-byte characters can still push the bytes past the
    // limit, which the check below catches.
    std::optional<QString> page = HomepageCalendar::fillPage(text, values, utf16 ? maxBytes / 2 : maxBytes);
    // A failed fill yields empty bytes and the same too-large message.
    const QByteArray bytes = page ? encoded(std::move(*page), encoding) : QByteArray();
    if (page && bytes.size() <= maxBytes) {
        error->clear();
        return bytes;
    }
    *error = tooLarge(fileName, maxBytes);
    return {};
}
