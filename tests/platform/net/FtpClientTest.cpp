#include <gtest/gtest.h>

#include "platform/net/FtpClient.h"
#include "support/FtpTestServer.h"
#include "support/TempDir.h"

#include <QDir>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

FtpClient::Settings settingsFor(const FtpTestServer& server)
{
    FtpClient::Settings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = server.port();
    s.user = QString::fromLatin1(FtpTestServer::User);
    s.password = QString::fromLatin1(FtpTestServer::Password);
    s.connectTimeoutMs = 5000;
    s.stallTimeoutS = 10;
    return s;
}

QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    // Line ends and NUL that a text transfer would change.
    return bytes + QByteArray("\r\n\n\r\0\x1a", 6);
}

class FtpClientTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.started()) << "pyftpdlib did not start"; }

    FtpTestServer server;
    TempDir local;
};

TEST_F(FtpClientTest, UploadsIntoLoginRelativeAndAbsoluteFolders)
{
    struct Case {
        const char* folder;
        const char* serverFolder; // below the server's root
    };
    const Case cases[] = {
        {"", "login/"},
        {"web/kalender", "login/web/kalender/"},
        {"/oeffentlich", "oeffentlich/"},
        {"/oeffentlich/../login/./web", "login/web/"},
        {"Kalender 2024 #Ä%20&", "login/Kalender 2024 #Ä%20&/"},
    };
    for (const Case& c : cases)
        QDir(server.home()).mkpath(QString::fromUtf8(c.serverFolder));
    const QString text = local.write(QStringLiteral("kalender.htm"), "<p>Sch\xC3\xBC" "lerfest</p>\r\nZeile 2\r\n");

    for (const Case& c : cases) {
        FtpClient client(settingsFor(server));
        ASSERT_TRUE(client.connectToHost()) << client.errorText().toStdString();
        EXPECT_EQ(client.loginFolder(), QStringLiteral("/login"));
        ASSERT_TRUE(client.changeFolder(QString::fromUtf8(c.folder))) << c.folder << client.errorText().toStdString();
        ASSERT_TRUE(client.upload(text, QStringLiteral("kalender.htm"), FtpClient::Mode::Ascii)) << c.folder;
        QStringList listing;
        ASSERT_TRUE(client.list(listing));
        EXPECT_TRUE(listing.filter(QStringLiteral("kalender.htm")).size() == 1) << c.folder;
        client.quit();
        EXPECT_FALSE(client.isConnected());
        // Sent as text, the server may store its own line ends.
        EXPECT_EQ(server.fileContent(QString::fromUtf8(c.serverFolder) + QStringLiteral("kalender.htm")).replace('\r', ""),
                  QByteArray("<p>Sch\xC3\xBC" "lerfest</p>\nZeile 2\n"))
            << c.folder;
    }
}

TEST_F(FtpClientTest, BinaryFileArrivesByteForByteAndReplacesTheOldOne)
{
    for (const bool passive : {true, false}) {
        const QByteArray longer = randomBytes(300000);
        const QByteArray shorter = randomBytes(1000);
        FtpClient::Settings s = settingsFor(server);
        s.passive = passive;
        FtpClient client(s);
        ASSERT_TRUE(client.connectToHost());
        for (const QByteArray& content : {longer, shorter}) {
            const QString file = local.write(QStringLiteral("kalender.db"), content);
            ASSERT_TRUE(client.upload(file, QStringLiteral("kalender.db"), FtpClient::Mode::Binary))
                << passive << client.errorText().toStdString();
            EXPECT_EQ(server.fileContent(QStringLiteral("login/kalender.db")), content) << passive;
        }
    }
}

TEST_F(FtpClientTest, RefusalsLeaveAClearMessage)
{
    FtpClient::Settings wrong = settingsFor(server);
    wrong.password = QStringLiteral("falsch");
    FtpClient denied(wrong);
    EXPECT_FALSE(denied.connectToHost());
    EXPECT_FALSE(denied.isConnected());
    EXPECT_TRUE(denied.errorText().contains(QStringLiteral("Anmeldung abgelehnt"))) << denied.errorText().toStdString();

    FtpClient client(settingsFor(server));
    ASSERT_TRUE(client.connectToHost());
    EXPECT_FALSE(client.changeFolder(QStringLiteral("fehlt")));
    EXPECT_TRUE(client.errorText().contains(QStringLiteral("„fehlt“ ist auf dem Server nicht vorhanden")));
    EXPECT_TRUE(client.isConnected());
    EXPECT_EQ(client.currentFolder(), QStringLiteral("/login"));

    const QString file = local.write(QStringLiteral("a.txt"), "a");
    for (const QString& name : {QStringLiteral("../a.txt"), QStringLiteral("a\r\nDELE b"), QString()}) {
        EXPECT_FALSE(client.upload(file, name, FtpClient::Mode::Ascii));
        EXPECT_TRUE(client.errorText().startsWith(QStringLiteral("Ungültiger Dateiname")));
    }
    EXPECT_FALSE(client.changeFolder(QStringLiteral("x\r\nRMD login")));
    EXPECT_FALSE(client.upload(local.file(QStringLiteral("fehlt.txt")), QStringLiteral("fehlt.txt"),
                               FtpClient::Mode::Ascii));
    EXPECT_TRUE(client.errorText().contains(QStringLiteral("kann nicht gelesen werden")));
    EXPECT_TRUE(QDir(server.home() + QStringLiteral("login")).entryList(QDir::Files).isEmpty());

    FtpClient::Settings badHost = settingsFor(server);
    badHost.host = QStringLiteral("127.0.0.1/x@evil");
    FtpClient refused(badHost);
    EXPECT_FALSE(refused.connectToHost());
    EXPECT_TRUE(refused.errorText().startsWith(QStringLiteral("Ungültiger Servername")));

    badHost.host = QStringLiteral("127.0.0.1:0");
    FtpClient badPort(badHost);
    EXPECT_FALSE(badPort.connectToHost());
    EXPECT_FALSE(badPort.isConnected());
    EXPECT_TRUE(badPort.errorText().startsWith(QStringLiteral("Ungültige Portnummer „0“"))) << badPort.errorText().toStdString();
}

// The port in the server address wins over the default port of the settings.
TEST(FtpClientAddress, ThePortOfTheServerAddressIsUsed)
{
    FtpTestServer v4;
    FtpTestServer v6(0, FtpTestServer::Fault::None, {}, QStringLiteral("::1"));
    ASSERT_TRUE(v4.started());
    ASSERT_TRUE(v6.started()) << "no IPv6 loopback";
    TempDir local;
    const QByteArray content = randomBytes(5000);
    const QString file = local.write(QStringLiteral("kalender.db"), content);
    const struct {
        const FtpTestServer& server;
        const char* host;
    } cases[] = {
        {v4, "127.0.0.1:%1"},
        {v4, "ftp://127.0.0.1:%1/"},
        {v6, "[::1]:%1"},
    };
    for (const auto& c : cases) {
        FtpClient::Settings s = settingsFor(c.server);
        s.host = QString::fromLatin1(c.host).arg(c.server.port());
        s.port = 21;
        FtpClient client(s);
        ASSERT_TRUE(client.connectToHost()) << c.host << " " << client.errorText().toStdString();
        const QString name = QString::number(&c - cases) + QStringLiteral(".db");
        ASSERT_TRUE(client.upload(file, name, FtpClient::Mode::Binary)) << c.host;
        EXPECT_EQ(c.server.fileContent(QStringLiteral("login/") + name), content) << c.host;
    }
}

TEST_F(FtpClientTest, ServerGoneFailsAndEndsTheConnection)
{
    const QString file = local.write(QStringLiteral("kalender.db"), randomBytes(1000));
    FtpClient client(settingsFor(server));
    ASSERT_TRUE(client.connectToHost());
    bool lastState = true;
    client.onConnectionChanged = [&](bool on) { lastState = on; };
    server.stop();

    EXPECT_FALSE(client.upload(file, QStringLiteral("kalender.db"), FtpClient::Mode::Binary));
    EXPECT_FALSE(client.isConnected());
    EXPECT_FALSE(lastState);
    EXPECT_FALSE(client.errorText().isEmpty());

    EXPECT_FALSE(client.connectToHost());
    EXPECT_TRUE(client.errorText().startsWith(QStringLiteral("Keine Verbindung zum Server"))) << client.errorText().toStdString();
}

TEST_F(FtpClientTest, SilentServerTimesOut)
{
    // The kernel accepts the connection, but no greeting ever comes.
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(silent, 0);
    const auto closeSocket = qScopeGuard([silent] { ::close(silent); });
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(silent, 4), 0);
    ASSERT_EQ(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length), 0);
    FtpClient::Settings s = settingsFor(server);
    s.port = ntohs(address.sin_port);
    s.connectTimeoutMs = 500;
    s.stallTimeoutS = 1;
    FtpClient client(s);
    EXPECT_FALSE(client.connectToHost());
    EXPECT_TRUE(client.errorText().startsWith(QStringLiteral("Zeitüberschreitung"))) << client.errorText().toStdString();
}

TEST(FtpClientCancel, CancelFromAnotherThreadStopsTheUpload)
{
    FtpTestServer slow(50000);
    ASSERT_TRUE(slow.started());
    TempDir local;
    const QString file = local.write(QStringLiteral("kalender.db"), randomBytes(2000000));
    FtpClient client(settingsFor(slow));
    ASSERT_TRUE(client.connectToHost());
    std::atomic<bool> sending{false};
    client.onProgress = [&](qint64 done, qint64) {
        if (done > 0)
            sending = true;
    };
    std::thread user([&] {
        while (!sending)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        client.cancel();
    });
    const bool ok = client.upload(file, QStringLiteral("kalender.db"), FtpClient::Mode::Binary);
    user.join();
    EXPECT_FALSE(ok);
    EXPECT_EQ(client.errorText(), QStringLiteral("Die Übertragung wurde abgebrochen."));
    EXPECT_FALSE(client.isConnected());

    // A new connection clears the cancel.
    ASSERT_TRUE(client.connectToHost());
    const QString small = local.write(QStringLiteral("klein.txt"), "x");
    EXPECT_TRUE(client.upload(small, QStringLiteral("klein.txt"), FtpClient::Mode::Ascii));
}

} // namespace
