#include <gtest/gtest.h>

#include "platform/net/FtpAddress.h"

namespace {

TEST(FtpAddress, ReadsServerAndPortAsTheUserTypesThem)
{
    const struct {
        const char* text;
        const char* host;
        int port;
        const char* url;
    } cases[] = {
        {"ftp.schule.de", "ftp.schule.de", 21, "ftp://ftp.schule.de:21"},
        {" 127.0.0.1:2121 ", "127.0.0.1", 2121, "ftp://127.0.0.1:2121"},
        {"ftp://127.0.0.1:2121/", "127.0.0.1", 2121, "ftp://127.0.0.1:2121"},
        {"FTP://ftp.schule.de", "ftp.schule.de", 21, "ftp://ftp.schule.de:21"},
        {"ftp.schule.de:65535", "ftp.schule.de", 65535, "ftp://ftp.schule.de:65535"},
        {"[::1]:2121", "::1", 2121, "ftp://[::1]:2121"},
        {"ftp://[2001:db8::7]/", "2001:db8::7", 21, "ftp://[2001:db8::7]:21"},
        {"2001:db8::7", "2001:db8::7", 21, "ftp://[2001:db8::7]:21"},
        // An internationalised name is reached by its ASCII form, typed either way.
        {"ftp.schüle.de:2121", "ftp.xn--schle-mva.de", 2121, "ftp://ftp.xn--schle-mva.de:2121"},
        {"ftp.xn--schle-mva.de", "ftp.xn--schle-mva.de", 21, "ftp://ftp.xn--schle-mva.de:21"},
        // "ß" is a letter of its own, as the registries take it; "strasse" would be another domain.
        {"ftp.straße.de", "ftp.xn--strae-oqa.de", 21, "ftp://ftp.xn--strae-oqa.de:21"},
        {"ftp.schule.de\n", "ftp.schule.de", 21, "ftp://ftp.schule.de:21"}, // white space around is no part of it
        {"localhost", "localhost", 21, "ftp://localhost:21"},
        {"ftp-1.schule-net.de", "ftp-1.schule-net.de", 21, "ftp://ftp-1.schule-net.de:21"},
        {"10.0.0.255:2121", "10.0.0.255", 2121, "ftp://10.0.0.255:2121"},
        {"[::ffff:192.0.2.1]", "::ffff:192.0.2.1", 21, "ftp://[::ffff:192.0.2.1]:21"},
    };
    for (const auto& c : cases) {
        FtpAddress address;
        QString reason;
        ASSERT_TRUE(FtpAddress::parse(QString::fromUtf8(c.text), 21, address, reason))
            << c.text << " " << reason.toStdString();
        EXPECT_EQ(address.host, QString::fromLatin1(c.host)) << c.text;
        EXPECT_EQ(address.port, c.port) << c.text;
        EXPECT_EQ(address.url(), QString::fromLatin1(c.url)) << c.text;
    }
}

TEST(FtpAddress, RefusesWhatNamesNoServerWithAGermanReason)
{
    const QString port =
        QStringLiteral("Ungültige Portnummer „%1“ in der Serveradresse „%2“. Der Port ist eine "
                       "Zahl von 1 bis 65535.");
    const QString name =
        QStringLiteral("Ungültiger Servername „%1“. Bitte geben Sie nur den Server an, bei Bedarf "
                       "mit Port (zum Beispiel ftp.schule.de:2121), ohne Ordner.");
    const QString control = QStringLiteral("Die Serveradresse „%1“ enthält ein Steuerzeichen (etwa einen "
                                           "Zeilenumbruch). Bitte geben Sie sie in einer Zeile ein.");
    const struct {
        QString text;
        QString reason;
    } cases[] = {
        {"127.0.0.1:0", port.arg("0", "127.0.0.1:0")},
        {"127.0.0.1:70000", port.arg("70000", "127.0.0.1:70000")},
        {"127.0.0.1:123456", port.arg("123456", "127.0.0.1:123456")},
        {"ftp.schule.de:ftp", port.arg("ftp", "ftp.schule.de:ftp")},
        {"ftp.schule.de:", port.arg("", "ftp.schule.de:")},
        {"ftp.schule.de:-21", port.arg("-21", "ftp.schule.de:-21")},
        {"[::1]:99999", port.arg("99999", "[::1]:99999")},
        {"http://ftp.schule.de",
         QStringLiteral("Die Serveradresse „http://ftp.schule.de“ ist keine FTP-Adresse.")},
        {"ftp://ftp.schule.de/www", name.arg("ftp://ftp.schule.de/www")},
        {"ftp://lehrer:geheim@ftp.schule.de", name.arg("ftp://lehrer:geheim@ftp.schule.de")},
        {"127.0.0.1/x@evil", name.arg("127.0.0.1/x@evil")},
        {"[::1", name.arg("[::1")},
        {"[ftp.schule.de]:21", name.arg("[ftp.schule.de]:21")},
        {"[::1]x", name.arg("[::1]x")},
        {"ftp.schule.de:65536", port.arg("65536", "ftp.schule.de:65536")},
        {"ftp.schule.de\n:21", control.arg("ftp.schule.de\n:21")},
        {"ftp.schule.de:21\n0", control.arg("ftp.schule.de:21\n0")},
        {"ftp.sch\tule.de", control.arg("ftp.sch\tule.de")},
        {"sch ule.de", name.arg("sch ule.de")},
        {"", name.arg("")},
        // Neither a host name nor an address.
        {".", name.arg(".")},
        {"..", name.arg("..")},
        {".:21", name.arg(".:21")},
        {":::::::", name.arg(":::::::")},
        {"[:::::::]:21", name.arg("[:::::::]:21")},
        {"[1::2::3]", name.arg("[1::2::3]")},
        {"[1:2:3:4:5:6:7:8:9]", name.arg("[1:2:3:4:5:6:7:8:9]")},
        {"ftp..schule.de", name.arg("ftp..schule.de")},
        {"-ftp.schule.de", name.arg("-ftp.schule.de")},
        {"1.2.3.256", name.arg("1.2.3.256")},
        {"127.1", name.arg("127.1")},
        {"[1.2.3.4]", name.arg("[1.2.3.4]")},
    };
    for (const auto& c : cases) {
        FtpAddress address;
        QString reason;
        EXPECT_FALSE(FtpAddress::parse(c.text, 21, address, reason)) << c.text.toStdString();
        EXPECT_EQ(reason, c.reason) << c.text.toStdString();
    }
}

} // namespace
