#include "publish/HomepagePage.h"

#include "platform/system/TextFile.h"
#include "publish/HomepageCalendar.h"

#include <QDir>
#include <QRegularExpression>

namespace {

QString unreadable(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Fehler: Die Kalendervorlage\r\n\r\n%1\r\n\r\nkann nicht gelesen werden: %2")
        .arg(QDir::toNativeSeparators(fileName), reason);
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
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QString lines = text;
    lines.replace(lineEnd, QStringLiteral("\r\n"));
    if (!lines.endsWith(QLatin1String("\r\n")))
        lines += QStringLiteral("\r\n");
    if (encoding == AnsiText::Encoding::Utf8)
        return QByteArray("\xEF\xBB\xBF", 3) + lines.toUtf8();
    return AnsiText::encode(lines, encoding);
}
