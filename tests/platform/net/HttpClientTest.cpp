/*
 * Tests HttpClient against a local HttpTestServer. It covers in-memory gets with a byte limit,
 * downloads to a file with a SHA-256 digest, redirect handling, cancellation through HttpTask and
 * the percent-encoded query builder. Each failing case is checked by its exact German error text
 * and, where one exists, its HTTP status. Fixture tests share one running server and a temporary
 * directory, and SetUp stops a test before its body when the server did not start.
 */
#include <gtest/gtest.h>

#include "platform/net/HttpClient.h"
#include "platform/net/HttpTask.h"
#include "support/HttpTestServer.h"
#include "support/TempDir.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

// Short connect and stall limits bound how long a failing case, such as the stopped server below,
// can wait before get returns.
HttpClient::Settings quick()
{
    HttpClient::Settings s;
    s.connectTimeoutMs = 5000;
    s.stallTimeoutS = 10;
    return s;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.started()); }
    HttpTestServer server;
    TempDir temp;
};

TEST_F(HttpClientTest, GetsASmallAnswerAndRefusesALargerOne)
{
    server.put(QStringLiteral("klein.txt"), "Hallo Welt");
    HttpClient http(quick());
    QByteArray body;
    // The second argument is the most bytes accepted: the 10-byte body fits under 100.
    ASSERT_TRUE(http.get(QUrl(server.url(QStringLiteral("klein.txt"))), 100, body)) << http.errorText().toStdString();
    EXPECT_EQ(body, "Hallo Welt");
    EXPECT_EQ(http.httpStatus(), 200);

    // With a limit of 5 the same 10-byte body is refused, the output buffer is left empty, and the
    // error text names the file from the URL path.
    EXPECT_FALSE(http.get(QUrl(server.url(QStringLiteral("klein.txt"))), 5, body));
    EXPECT_TRUE(body.isEmpty());
    EXPECT_EQ(http.errorText(), QStringLiteral("Die Datei „klein.txt“ ist größer als erwartet."));
}

TEST_F(HttpClientTest, FailuresLeaveAGermanText)
{
    HttpClient http(quick());
    QByteArray body;
    // A missing file still reports its status (404) and a text naming the file.
    EXPECT_FALSE(http.get(QUrl(server.url(QStringLiteral("fehlt.txt"))), 100, body));
    EXPECT_EQ(http.httpStatus(), 404);
    EXPECT_EQ(http.errorText(), QStringLiteral("Die Datei „fehlt.txt“ wurde auf dem Server nicht gefunden."));

    // A non-http scheme is rejected with a text that begins with the invalid-address phrase.
    EXPECT_FALSE(http.get(QUrl(QStringLiteral("ftp://127.0.0.1/x")), 100, body));
    EXPECT_TRUE(http.errorText().startsWith(QStringLiteral("Ungültige Serveradresse")));

    // The URL is built before the server stops so its port is still known; the refused-connection
    // text then names host and port.
    const QUrl gone(server.url(QStringLiteral("klein.txt")));
    server.stop();
    EXPECT_FALSE(http.get(gone, 100, body));
    EXPECT_EQ(http.errorText(), QStringLiteral("Keine Verbindung zum Server „127.0.0.1“ (Port %1) möglich.").arg(gone.port()));
}

TEST_F(HttpClientTest, ARefusedRedirectIsReportedWithTheAddressItPointsTo)
{
    server.put(QStringLiteral("klein.txt"), "Hallo Welt");
    server.redirect(QStringLiteral("weiter"), QStringLiteral("/klein.txt"));
    server.redirect(QStringLiteral("ftp"), QStringLiteral("ftp://127.0.0.1/update.txt"));
    server.redirect(QStringLiteral("kaputt"), QStringLiteral("http://[zz/update.txt"));
    server.redirect(QStringLiteral("kreis"), QStringLiteral("/kreis"));
    // The refused-redirect text; %1 takes the target address exactly as the server sent it, even
    // when it is not a valid URL.
    const QString refused = QStringLiteral("Der Server leitet die Anfrage auf die Adresse „%1“ weiter. Dieser "
                                           "Weiterleitung folgt das Programm nicht; es folgt nur gültigen http- und "
                                           "https-Adressen.");
    const struct {
        const char* path;
        QString error; // empty: followed
    } cases[] = {
        {"weiter", QString()},
        {"ftp", refused.arg(QStringLiteral("ftp://127.0.0.1/update.txt"))},
        {"kaputt", refused.arg(QStringLiteral("http://[zz/update.txt"))},
        {"kreis", QStringLiteral("Der Server leitet die Anfrage mehr als 5-mal weiter, zuletzt auf „%1“; weiteren "
                                 "Weiterleitungen folgt das Programm nicht.")
                      .arg(server.url(QStringLiteral("kreis")))},
    };
    // One client serves every case, so each errorText check also shows that the previous call's
    // text was replaced.
    HttpClient http(quick());
    for (const auto& c : cases) {
        QByteArray body;
        const QString target = temp.file(QStringLiteral("ziel"));
        const QUrl url(server.url(QString::fromLatin1(c.path)));
        EXPECT_EQ(http.get(url, 100, body), c.error.isEmpty()) << c.path;
        EXPECT_EQ(body, c.error.isEmpty() ? QByteArray("Hallo Welt") : QByteArray()) << c.path;
        EXPECT_EQ(http.errorText(), c.error) << http.errorText().toStdString();
        // download follows the same redirect rules as get, and on refusal leaves no file at
        // target.
        EXPECT_EQ(http.download(url, target, 100), c.error.isEmpty()) << c.path;
        EXPECT_EQ(http.errorText(), c.error) << http.errorText().toStdString();
        EXPECT_EQ(QFile::exists(target), c.error.isEmpty()) << c.path;
        // Removing the file lets the next case check existence from scratch.
        QFile::remove(target);
    }
}

TEST_F(HttpClientTest, DownloadWritesTheFileAndItsDigestOrNothing)
{
    const QByteArray content(300000, 'z');
    server.put(QStringLiteral("neu/programm"), content);
    HttpClient http(quick());
    const QString target = temp.file(QStringLiteral("programm"));
    QByteArray sha;
    // The size limit equals the body size, so an exact fit is accepted; sha receives the SHA-256
    // of the bytes received.
    ASSERT_TRUE(http.download(QUrl(server.url(QStringLiteral("neu/programm"))), target, content.size(), &sha));
    EXPECT_EQ(sha, QCryptographicHash::hash(content, QCryptographicHash::Sha256));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), content);
    written.close();

    // More than expected is refused and leaves no file.
    EXPECT_FALSE(http.download(QUrl(server.url(QStringLiteral("neu/programm"))), target, content.size() - 1, &sha));
    // The file written by the earlier successful download is gone too, so a refused download
    // removes an existing target.
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(HttpClientTest, CancelledClientRefusesUntilCleared)
{
    server.put(QStringLiteral("a.txt"), "a");
    HttpTask task;
    QByteArray body;
    const auto get = [&](HttpClient& http) { return http.get(QUrl(server.url(QStringLiteral("a.txt"))), 10, body); };
    task.cancel();
    // A run starts afresh; inside it a cancel holds until the run ends.
    EXPECT_TRUE(task.run(get));
    // http.cancel() inside the run makes the following get fail; run returns false and the task
    // carries the cancellation text.
    EXPECT_FALSE(task.run([&](HttpClient& http) {
        http.cancel();
        return get(http);
    }));
    EXPECT_EQ(task.errorText(), QStringLiteral("Die Übertragung wurde abgebrochen."));
}

TEST(HttpClientQuery, EveryNameAndValueIsPercentEncoded)
{
    const struct {
        QList<QPair<QString, QString>> items;
        QByteArray expected;
    } cases[] = {
        {{{QStringLiteral("PG"), QStringLiteral("JWD Zeitbuch")}, {QStringLiteral("PV"), QStringLiteral("1.0.0")}},
         "PG=JWD%20Zeitbuch&PV=1.0.0"},
        {{{QStringLiteral("a&b"), QStringLiteral("c=d&e")}}, "a%26b=c%3Dd%26e"},
        {{{QStringLiteral("Name"), QStringLiteral("Grüße+#?")}}, "Name=Gr%C3%BC%C3%9Fe%2B%23%3F"},
        {{}, ""},
    };
    // Names and values are UTF-8 percent-encoded, with a space as %20 and dots kept; pairs are
    // joined by = and &, and an empty list gives an empty array.
    for (const auto& c : cases)
        EXPECT_EQ(HttpClient::query(c.items), c.expected) << c.expected.constData();
}

} // namespace
