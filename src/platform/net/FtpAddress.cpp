#include "platform/net/FtpAddress.h"

#include "platform/net/CurlCommon.h"

#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace {

using CurlCommon::quoted;

// Whole-text patterns: a plain "$" would also match before a closing line feed.
bool matchesWhole(const QString& pattern, const QString& text)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

// Whether a URL takes the host: a name without an empty label ("." or "..") or a label that
// begins or ends with "-", or an IPv6 address in brackets.
bool urlTakes(const QString& host)
{
    QUrl url;
    url.setHost(host, QUrl::StrictMode);
    return url.isValid();
}

// A host name, or an IPv4 address in four numbers from 0 to 255: a name ends in a label that is
// not a number. A URL also takes "127.1" or "1.2.3.256", as another address or as a name.
bool validName(const QString& host)
{
    if (!matchesWhole(QStringLiteral("[A-Za-z0-9._-]+"), host) || !urlTakes(host))
        return false;
    const QString number = QStringLiteral("(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])");
    return !matchesWhole(QStringLiteral("(.*\\.)?[0-9]+\\.?"), host) ||
           matchesWhole(QStringLiteral("%1(\\.%1){3}").arg(number), host);
}

bool validIpv6(const QString& host)
{
    return matchesWhole(QStringLiteral("[0-9A-Fa-f:.]+"), host) &&
           urlTakes(QLatin1Char('[') + host + QLatin1Char(']'));
}

bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// An internationalised name ("ftp.schüle.de") in the ASCII form the server is reached by; empty
// when it has none. A plain ASCII name stays as typed. Non-transitional, as the registries
// convert: "ß" stays a letter of its own instead of becoming "ss", another domain.
QString asciiName(const QString& host)
{
    if (std::all_of(host.cbegin(), host.cend(), [](QChar c) { return c.unicode() < 0x80; }))
        return host;
    return QString::fromLatin1(QUrl::toAce(host));
}

bool refused(QString& reason, const QString& text)
{
    reason = text;
    return false;
}

struct Authority {
    QString host;
    bool hasPort = false;
    QString port;
};

// Splits "host", "host:port", "[v6]", "[v6]:port" or a bare IPv6 address.
bool splitAuthority(const QString& text, Authority& authority)
{
    QString rest;
    bool ipv6 = false;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            return false;
        authority.host = text.mid(1, close - 1);
        rest = text.mid(close + 1);
        ipv6 = true;
    } else if (text.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        authority.host = text.left(colon);
        rest = text.mid(colon);
    } else {
        authority.host = text;
        ipv6 = text.contains(QLatin1Char(':'));
    }
    if (!rest.isEmpty()) {
        if (!rest.startsWith(QLatin1Char(':')))
            return false;
        authority.hasPort = true;
        authority.port = rest.mid(1);
    }
    if (ipv6)
        return validIpv6(authority.host);
    authority.host = asciiName(authority.host);
    return validName(authority.host);
}

} // namespace

bool FtpAddress::parse(const QString& text, int defaultPort, FtpAddress& address, QString& reason)
{
    QString rest = text.trimmed();
    if (hasControlCharacter(rest))
        return refused(reason, QStringLiteral("Die Serveradresse %1 enthält ein Steuerzeichen (etwa einen "
                                              "Zeilenumbruch). Bitte geben Sie sie in einer Zeile ein.")
                                   .arg(quoted(text)));
    const qsizetype scheme = rest.indexOf(QStringLiteral("://"));
    if (scheme >= 0) {
        if (rest.left(scheme).compare(QLatin1String("ftp"), Qt::CaseInsensitive) != 0)
            return refused(reason,
                           QStringLiteral("Die Serveradresse %1 ist keine FTP-Adresse.").arg(quoted(text)));
        rest = rest.mid(scheme + 3);
    }
    // One closing "/" of "ftp://host/" is no folder.
    if (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    Authority authority;
    if (rest.contains(QLatin1Char('/')) || rest.contains(QLatin1Char('@')) || !splitAuthority(rest, authority))
        return refused(reason,
                       QStringLiteral("Ungültiger Servername %1. Bitte geben Sie nur den Server an, bei "
                                      "Bedarf mit Port (zum Beispiel ftp.schule.de:2121), ohne Ordner.")
                           .arg(quoted(text)));
    int port = defaultPort;
    if (authority.hasPort) {
        port = matchesWhole(QStringLiteral("[0-9]{1,5}"), authority.port) ? authority.port.toInt() : 0;
        if (port < 1 || port > 65535)
            return refused(reason,
                           QStringLiteral("Ungültige Portnummer %1 in der Serveradresse %2. Der Port ist "
                                          "eine Zahl von 1 bis 65535.")
                               .arg(quoted(authority.port), quoted(text)));
    }
    address.host = authority.host;
    address.port = port;
    return true;
}

bool FtpAddress::isIpv6() const
{
    return host.contains(QLatin1Char(':'));
}

QString FtpAddress::url() const
{
    const QString name = isIpv6() ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return QStringLiteral("ftp://%1:%2").arg(name).arg(port);
}
