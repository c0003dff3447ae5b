/*
 * Drives the FTP upload dialog against a local test FTP server. The tests check which of the three
 * calendar files (HTML, PHP, database) arrive whole, which message the user sees, and whether the
 * dialog closes or stays open for another try. Before each test the fixture fills the global
 * Zeitbuch settings with the server's login and writes the three files into a temporary folder;
 * prepare then hands their paths and the server's port to a dialog. A test either runs execute
 * with a queued "Übertragen" answer, or shows the dialog and clicks btUpload itself, then reads
 * the messages that UserDoor recorded.
 */
#include <gtest/gtest.h>

#include "database/TQXZeitbuch.h"
#include "platform/widgets/StatusPanels.h"
#include "platform/widgets/UserDoor.h"
#include "publish/TfrmFTPTransfer.h"
#include "support/FtpTestServer.h"
#include "support/ShownMessages.h"
#include "support/TempDir.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

namespace {

// Returns random content of the given length followed by CR, LF and a NUL byte, so the result is
// three bytes longer than size: 200000 gives 200003. Any text-mode translation or cut at a NUL
// would change it.
QByteArray randomBytes(int size)
{
    // Qt::Uninitialized skips zero filling, because the loop overwrites every byte anyway.
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& b : bytes)
        b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    // The explicit length 3 keeps the trailing NUL, which the literal constructor without a length
    // would stop before.
    return bytes + QByteArray("\r\n\0", 3);
}

// Collects the row texts of a list widget from top to bottom; an empty widget gives an empty list.
QStringList lines(const QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// The settings of an open database pointing at a local server, and the three calendar files.
class FtpTransferTest : public ::testing::Test {
protected:
    // Runs before each test and is also called by hand inside loops, to restore the settings and
    // rewrite the files that an earlier try changed or removed.
    void SetUp() override
    {
        // Clears what UserDoor has recorded, so prompts from an earlier test are not counted here.
        UserDoor::clear();
        QXZeitbuchInitialization();
        QXZeitbuchObj->FTPHost = QStringLiteral("127.0.0.1");
        QXZeitbuchObj->FTPID = QString::fromLatin1(FtpTestServer::User);
        QXZeitbuchObj->FTPPassword = QString::fromLatin1(FtpTestServer::Password);
        QXZeitbuchObj->FTPPassiv = true;
        // An empty host directory means the upload goes into the login folder, as the first case
        // of the upload test shows.
        QXZeitbuchObj->FTPHostDir.clear();
        // Each write returns the path of the file it wrote; the PHP and HTML files use CRLF
        // endings.
        html = files.write(QStringLiteral("kalender.htm"), "<html><body>Schulfest &amp; mehr</body></html>\r\n");
        php = files.write(QStringLiteral("kalender.php"), "<?php echo 'Kalender'; ?>\r\n");
        // The content is kept so the tests can compare what the server stored byte for byte.
        dbContent = randomBytes(200000);
        db = files.write(QStringLiteral("kalender.db"), dbContent);
    }

    void TearDown() override
    {
        // Mirrors the initialization in SetUp so the next test starts from fresh settings.
        QXZeitbuchFinalization();
        UserDoor::clear();
    }

    // Host and login come from the global settings, while the file paths and the port are fields
    // of the dialog; the port must be the test server's because it does not listen on 21.
    void prepare(TfrmFTPTransfer& dialog, const FtpTestServer& server) const
    {
        dialog.UploadFileHTML = html;
        dialog.UploadFilePHP = php;
        dialog.UploadFileDB = db;
        dialog.FTPPort = server.port();
    }

    // Presses "Übertragen" in the shown dialog; the message texts shown since the last clear.
    QStringList pressUpload(TfrmFTPTransfer& dialog, const FtpTestServer& server) const
    {
        prepare(dialog, server);
        // showAccessData fills the host and login labels and decides whether btUpload is enabled,
        // so it has to run before the click.
        dialog.showAccessData();
        dialog.show();
        dialog.btUpload->click();
        return shownMessageTexts();
    }

    // A failed try: reported with reason, and the dialog stays open for the next.
    static void expectFailureKeptOpen(const QStringList& shown, const TfrmFTPTransfer& dialog, const QString& reason)
    {
        // Exactly one message: the failure itself, with no success message before or after it.
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().startsWith(QStringLiteral("Fehler beim Übertragen der Datei.")))
            << shown.first().toStdString();
        EXPECT_TRUE(shown.first().contains(reason)) << shown.first().toStdString();
        // Visible and with the button still enabled, the user can correct the settings and press
        // again.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.btUpload->isEnabled());
    }

    TempDir files;
    QString html;
    QString php;
    QString db;
    QByteArray dbContent;
};

// The upload is enabled only when both host and user name are set; otherwise the host label shows
// the placeholder, while the ID label always shows the user name as typed.
TEST_F(FtpTransferTest, UploadNeedsServerAndUserName)
{
    struct Case {
        const char* host;
        const char* id;
        bool enabled;
        const char* hostText;
    };
    const Case cases[] = {
        {"", "", false, "<keine Zugangsdaten angegeben>"},
        {"ftp.schule.de", "", false, "<keine Zugangsdaten angegeben>"},
        {"", "lehrer", false, "<keine Zugangsdaten angegeben>"},
        {"ftp.schule.de", "lehrer", true, "ftp.schule.de"},
    };
    for (const Case& c : cases) {
        QXZeitbuchObj->FTPHost = QString::fromLatin1(c.host);
        QXZeitbuchObj->FTPID = QString::fromLatin1(c.id);
        TfrmFTPTransfer dialog;
        dialog.showAccessData();
        EXPECT_EQ(dialog.btUpload->isEnabled(), c.enabled) << c.host << "/" << c.id;
        EXPECT_EQ(dialog.lbHost->text(), QString::fromLatin1(c.hostText));
        EXPECT_EQ(dialog.lbID->text(), QString::fromLatin1(c.id));
    }
}

// For each folder setting, a 300000-byte old kalender.db is placed first, larger than the new
// 200003-byte file, so a copy that was only overwritten in front would keep a tail and fail the
// comparison.
TEST_F(FtpTransferTest, UploadsTheThreeFilesReplacingOldCopies)
{
    FtpTestServer server;
    ASSERT_TRUE(server.started());
    struct Case {
        const char* setting;
        const char* serverFolder;
    };
    // An empty setting maps to the login folder and a relative path to a folder below it, while a
    // leading slash ("/www") maps to a folder beside the login folder under the server home.
    const Case cases[] = {{"", "login/"}, {"homepage/termine", "login/homepage/termine/"}, {"/www", "www/"}};
    for (const Case& c : cases) {
        const QString folder = server.home() + QString::fromUtf8(c.serverFolder);
        // Creates the target folder beforehand, since a missing folder is reported as a failure.
        QDir().mkpath(folder);
        TempDir old;
        QFile::copy(old.write(QStringLiteral("alt"), QByteArray(300000, 'x')), folder + QStringLiteral("kalender.db"));

        // Cleared per case, so the message check sees only this case's messages.
        UserDoor::clear();
        QXZeitbuchObj->FTPHostDir = QString::fromUtf8(c.setting);
        TfrmFTPTransfer dialog;
        prepare(dialog, server);
        UserDoor::queueAnswer(QStringLiteral("Übertragen"));
        dialog.execute();

        EXPECT_EQ(shownMessageTexts(), QStringList{QStringLiteral("Die Daten wurden übertragen.")}) << c.setting;
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(server.fileContent(QString::fromUtf8(c.serverFolder) + QStringLiteral("kalender.db")), dbContent);
        // Carriage returns are removed before comparing, so the check passes whether or not the
        // transfer kept CRLF line endings.
        EXPECT_EQ(server.fileContent(QString::fromUtf8(c.serverFolder) + QStringLiteral("kalender.php")).replace('\r', ""),
                  QByteArray("<?php echo 'Kalender'; ?>\n"));
        EXPECT_FALSE(server.fileContent(QString::fromUtf8(c.serverFolder) + QStringLiteral("kalender.htm")).isEmpty());
        // After the upload the server listing shows exactly three "kalender." entries, so the old
        // copy was replaced, not kept beside the new one.
        EXPECT_EQ(lines(dialog.DirectoryListBox).filter(QStringLiteral("kalender.")).size(), 3) << c.setting;
        // Panel 1 reports the closed connection and panel 0 keeps the program name.
        EXPECT_EQ(dialog.StatusBar->panelText(1), QStringLiteral("Verbindung getrennt."));
        EXPECT_EQ(dialog.StatusBar->panelText(0), QStringLiteral("JWD Zeitbuch"));
    }
}

TEST_F(FtpTransferTest, AFailedTryKeepsTheDialogOpenForTheNext)
{
    FtpTestServer server;
    ASSERT_TRUE(server.started());
    struct Try {
        const char* name;
        std::function<void()> arrange;
        const char* reason;
    };
    const Try tries[] = {
        {"wrong password", [] { QXZeitbuchObj->FTPPassword = QStringLiteral("falsch"); }, "Anmeldung abgelehnt"},
        {"missing folder", [] { QXZeitbuchObj->FTPHostDir = QStringLiteral("gibtsnicht"); },
         "„gibtsnicht“ ist auf dem Server nicht vorhanden"},
        {"missing file", [this] { QFile::remove(db); }, "kalender.db fehlt"},
    };
    for (const Try& t : tries) {
        // Restores the password, the folder and the removed database file, so each try breaks only
        // the one thing its arrange step sets.
        SetUp();
        UserDoor::clear();
        t.arrange();
        TfrmFTPTransfer dialog;
        SCOPED_TRACE(t.name);
        expectFailureKeptOpen(pressUpload(dialog, server), dialog, QString::fromUtf8(t.reason));
        // In none of the three failures does kalender.db reach the login folder.
        EXPECT_FALSE(QFile::exists(server.home() + QStringLiteral("login/kalender.db"))) << t.name;
        // Closes the shown dialog before it goes out of scope and the next try builds a new one.
        dialog.close();
    }

    // Put right, the same dialog succeeds on the next try.
    SetUp();
    UserDoor::clear();
    QXZeitbuchObj->FTPPassword = QStringLiteral("falsch");
    TfrmFTPTransfer dialog;
    prepare(dialog, server);
    dialog.showAccessData();
    dialog.show();
    dialog.btUpload->click();
    // The second click can only succeed if the dialog reads the password from the settings at each
    // click instead of keeping the first value.
    QXZeitbuchObj->FTPPassword = QString::fromLatin1(FtpTestServer::Password);
    dialog.btUpload->click();
    // Takes the last message, because the first click's failure message is recorded too.
    EXPECT_EQ(shownMessageTexts().last(), QStringLiteral("Die Daten wurden übertragen."));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(server.fileContent(QStringLiteral("login/kalender.db")), dbContent);
}

// The server setting may carry the port; a bad one is reported and the dialog stays open.
TEST_F(FtpTransferTest, AServerAddressWithPortIsUsed)
{
    FtpTestServer server;
    ASSERT_TRUE(server.started());
    const QString port = QString::number(server.port());
    for (const QString& host : {QStringLiteral("127.0.0.1:") + port, QStringLiteral("ftp://127.0.0.1:%1/").arg(port)}) {
        SCOPED_TRACE(host.toStdString());
        UserDoor::clear();
        // Removes the file left by the earlier address, so the content check proves this address's
        // upload.
        QFile::remove(server.home() + QStringLiteral("login/kalender.db"));
        QXZeitbuchObj->FTPHost = host;
        TfrmFTPTransfer dialog;
        prepare(dialog, server);
        // FTPPort is set to 21 on purpose: the upload succeeds only if the port in the address
        // takes precedence over this field.
        dialog.FTPPort = 21;
        UserDoor::queueAnswer(QStringLiteral("Übertragen"));
        dialog.execute();
        EXPECT_EQ(shownMessageTexts(), QStringList{QStringLiteral("Die Daten wurden übertragen.")});
        EXPECT_EQ(server.fileContent(QStringLiteral("login/kalender.db")), dbContent);
    }

    // The cases are a port above 65535, port 0, and a port that is not a number; only the first
    // case checks the full message text.
    const std::pair<const char*, const char*> bad[] = {
        {"127.0.0.1:70000", "Ungültige Portnummer „70000“ in der Serveradresse „127.0.0.1:70000“."},
        {"127.0.0.1:0", "Ungültige Portnummer „0“"},
        {"ftp.schule.de:abc", "Ungültige Portnummer „abc“"},
    };
    for (const auto& [host, reason] : bad) {
        SCOPED_TRACE(host);
        UserDoor::clear();
        QXZeitbuchObj->FTPHost = QString::fromUtf8(host);
        TfrmFTPTransfer dialog;
        expectFailureKeptOpen(pressUpload(dialog, server), dialog, QString::fromUtf8(reason));
        dialog.close();
    }
}

// A server that loses part of a file or refuses one of the three: the failure is reported
// naming that file, never as a success, and the dialog stays open for another try.
TEST_F(FtpTransferTest, AFileTheServerDidNotKeepWholeIsReportedNotSuccess)
{
    using Fault = FtpTestServer::Fault;
    struct Case {
        Fault fault;
        const char* file;
        const char* reason;
    };
    const Case cases[] = {
        {Fault::KeepsHalf, "kalender.htm", "„kalender.htm“ ist nicht vollständig"},
        {Fault::KeepsHalf, "kalender.php", "„kalender.php“ ist nicht vollständig"},
        {Fault::KeepsHalf, "kalender.db", "„kalender.db“ ist nicht vollständig"},
        {Fault::Refuses, "kalender.htm", "„kalender.htm“ nicht angenommen"},
        {Fault::Refuses, "kalender.php", "„kalender.php“ nicht angenommen"},
        {Fault::Refuses, "kalender.db", "„kalender.db“ nicht angenommen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // Builds a new server per case, set to apply the given fault to the named file.
        FtpTestServer server(0, c.fault, QString::fromLatin1(c.file));
        ASSERT_TRUE(server.started());
        UserDoor::clear();
        TfrmFTPTransfer dialog;
        expectFailureKeptOpen(pressUpload(dialog, server), dialog, QString::fromUtf8(c.reason));
        dialog.close();
    }
}

TEST_F(FtpTransferTest, ServerGoneIsReportedNotSuccess)
{
    FtpTestServer server;
    ASSERT_TRUE(server.started());
    TfrmFTPTransfer dialog;
    prepare(dialog, server);
    // The server is stopped after prepare, so the port is still known but nothing listens on it.
    server.stop();
    UserDoor::queueAnswer(QStringLiteral("Übertragen"));
    dialog.execute();
    const QStringList shown = shownMessageTexts();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().contains(QStringLiteral("Keine Verbindung zum Server"))) << shown.first().toStdString();
}

TEST_F(FtpTransferTest, CancelStopsTheRunningTransferAndCloses)
{
    // A slow server and a 3000000-byte database file keep the transfer running long enough to
    // cancel it midway.
    FtpTestServer slow(100000);
    ASSERT_TRUE(slow.started());
    dbContent = randomBytes(3000000);
    // Overwrites the database file at the same path, so prepare still hands over that path while
    // dbContent matches the new file.
    files.write(QStringLiteral("kalender.db"), dbContent);
    TfrmFTPTransfer dialog;
    prepare(dialog, slow);
    // Watches the debug log; once the last row announces the database transfer, Cancel is clicked
    // 300 ms later, while that file is still being sent.
    QObject::connect(dialog.DebugListBox->model(), &QAbstractItemModel::rowsInserted, &dialog, [&dialog] {
        const QString last = dialog.DebugListBox->item(dialog.DebugListBox->count() - 1)->text();
        if (last.startsWith(QStringLiteral("Übertrage kalender.db")))
            QTimer::singleShot(300, dialog.btnCancel, &QPushButton::click);
    });
    UserDoor::queueAnswer(QStringLiteral("Übertragen"));
    dialog.execute();

    // A cancel shows no message box; it is only written to the debug log.
    EXPECT_TRUE(shownMessageTexts().isEmpty()) << shownMessageTexts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lines(dialog.DebugListBox).contains(QStringLiteral("Die Übertragung wurde abgebrochen.")));
    EXPECT_FALSE(dialog.isVisible());
    // The server holds fewer bytes than were in the file, so the transfer really stopped partway.
    EXPECT_LT(slow.fileContent(QStringLiteral("login/kalender.db")).size(), dbContent.size());
}

TEST_F(FtpTransferTest, CancelBeforeUploadClosesWithoutConnecting)
{
    TfrmFTPTransfer dialog;
    // Answers the dialog with "Abbrechen" instead of pressing upload.
    UserDoor::queueAnswer(QStringLiteral("Abbrechen"));
    dialog.execute();
    EXPECT_FALSE(dialog.isVisible());
    // An empty debug log shows that no connection was attempted.
    EXPECT_EQ(dialog.DebugListBox->count(), 0);
    EXPECT_TRUE(shownMessageTexts().isEmpty());
}

} // namespace
