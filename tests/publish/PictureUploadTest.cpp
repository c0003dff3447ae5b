/*
 * Drives the FTP picture upload through its options dialog against a local test FTP server, and
 * checks the stored settings, the sanitising of the folder name and the messages shown. The
 * fixture writes three pictures into a local album folder, some in nested subfolders. prepare sets
 * the access data on the shared QXFtpObj, queues the folder name and runs the dialog; publish
 * clicks the button and returns the last shown message. The pictures land flat in the new server
 * folder under their file names alone, so the content check also shows that the bytes arrive
 * unchanged.
 */
#include <gtest/gtest.h>

#include "frame/ProgFixture.h"
#include "platform/system/UserKey.h"
#include "platform/widgets/UserDoor.h"
#include "publish/TQXFtp.h"
#include "publish/TfrmQXFTPOptions.h"
#include "publish/TfrmWebCopyProgress.h"
#include "support/FtpTestServer.h"
#include "support/ShownMessages.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

namespace {

// Types text key by key; QTest's key clicks know ASCII only.
void typeInto(QWidget* widget, const QString& text)
{
    // Each character goes out as a key press with key code 0 and the character as its text, so the
    // dialog's key filter sees non-ASCII letters as well.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
    }
}

// Compared against the shown messages; ConnectError is also the start of the longer port errors.
const QString Done = QStringLiteral("Datenübertragung abgeschlossen.");
const QString ConnectError = QStringLiteral("Fehler beim Verbindungsaufbau. Bitte kontrollieren Sie die Zugangsdaten.");
const QString TransferError = QStringLiteral("Fehler bei der Datenübertragung");

class PictureUploadTest : public ProgFixture {
protected:
    // QXFtp is initialized after the program fixture and finalized before it in TearDown, in
    // reverse order.
    void SetUp() override
    {
        ProgFixture::SetUp();
        QXFtpInitialization();
        // bild1.jpg ends in CR, LF, NUL and 0x1A, and bild2 has bare and CRLF line ends, so a
        // transfer that changed line ends or stopped early would not match.
        pictures = {
            {QStringLiteral("bild1.jpg"), QByteArray(70000, '\xd8') + QByteArray("\r\n\0\x1a", 4)},
            {QStringLiteral("klasse 5a/bild2.jpg"), QByteArray("JPEG\r\nmit Zeilenende\n")},
            {QStringLiteral("klasse 5a/tiefer/bild3.png"), QByteArray(1234, '\x89')},
        };
        for (const auto& [name, content] : pictures)
            local.write(QStringLiteral("album/") + name, content);
    }

    void TearDown() override
    {
        QXFtpFinalization();
        ProgFixture::TearDown();
    }

    // The dialog with the test server's access data and the folder name typed in.
    void prepare(TfrmQXFTPOptions& dialog, const FtpTestServer& server, const QString& subDir,
                 const QString& folder = QStringLiteral("Sommerfest_2024")) const
    {
        // The access data goes into the shared QXFtpObj, which the dialog is expected to show. The
        // port is set on the dialog itself, and the queued answer fills eUploadDir while execute
        // runs.
        QXFtpObj->FTPHost = QStringLiteral("127.0.0.1");
        QXFtpObj->FTPSubDir = subDir;
        QXFtpObj->FTPUserID = QString::fromLatin1(FtpTestServer::User);
        QXFtpObj->FTPPassword = QString::fromLatin1(FtpTestServer::Password);
        dialog.FTPPort = server.port();
        UserDoor::queueAnswer(QVariantMap{{QStringLiteral("eUploadDir"), folder}});
        dialog.execute(local.path() + QStringLiteral("album"));
    }

    QString publish(TfrmQXFTPOptions& dialog) const
    {
        // Clears any queued answers before the click, so the upload and its messages run without
        // scripted input. An empty result means no message was shown.
        UserDoor::clear();
        dialog.btPublishClick();
        const QStringList texts = shownMessageTexts();
        return texts.isEmpty() ? QString() : texts.last();
    }

    TempDir local;
    QList<std::pair<QString, QByteArray>> pictures;
};

} // namespace

// Worked examples: an empty folder or "/" becomes "/", a single name gains a slash on both sides,
// and a path with an inner slash gains only a trailing slash.
TEST_F(PictureUploadTest, BaseFolderRule)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", "/"},           {"bilder", "/bilder/"},        {"web/bilder", "web/bilder/"},
        {"/bilder", "/bilder/"}, {"web/bilder/", "web/bilder/"}, {"/", "/"},
    };
    for (const auto& [folder, expected] : cases)
        EXPECT_EQ(TQXFtp::BaseFolder(QString::fromUtf8(folder)), QString::fromUtf8(expected)) << folder;
}

// The 28 characters in all each become an underscore whether typed or pasted, so a pasted
// "../../etc" cannot reach a parent folder. Letters, digits and the other symbols shown pass
// unchanged, and a tab key passes through the filter.
TEST_F(PictureUploadTest, FolderNameKeepsNoPathOrUrlCharactersTypedOrPasted)
{
    struct Case {
        const char* name;
        QString text;
        bool paste;
        QString expected;
    };
    const QString all = QStringLiteral(" \"#$%&*+,./:;<>?\\{}~§ÄÖÜßäöü");
    const Case cases[] = {
        {"typed", QStringLiteral("Sommer fest 2024!"), false, QStringLiteral("Sommer_fest_2024!")},
        {"all typed", all, false, QString(28, QLatin1Char('_'))},
        {"pasted parent folder", QStringLiteral("../../etc"), true, QStringLiteral("______etc")},
        {"pasted umlauts", QStringLiteral("Schülerfest Köln"), true, QStringLiteral("Sch_lerfest_K_ln")},
        {"others pass", QStringLiteral("a-b_c(1)[2]!'=^"), false, QStringLiteral("a-b_c(1)[2]!'=^")},
    };
    // Guards the 28 underscores expected in the "all typed" case.
    EXPECT_EQ(all.size(), 28);
    EXPECT_EQ(TfrmQXFTPOptions::eUploadDirKeyPress(QLatin1Char('\t')), QLatin1Char('\t'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmQXFTPOptions dialog;
        if (c.paste) {
            QApplication::clipboard()->setText(c.text);
            dialog.eUploadDir->paste();
        } else {
            typeInto(dialog.eUploadDir, c.text);
        }
        EXPECT_EQ(dialog.eUploadDir->text(), c.expected);
    }
}

// A saved dialog trims the host, turns the folder into the base-folder form and stores passive
// mode as "0". It writes exactly these three keys, never the user ID or password. A dialog closed
// with the close box changes nothing, and a freshly loaded object therefore has empty login
// fields.
TEST_F(PictureUploadTest, ClosingStoresServerFolderAndPassiveModeButNoLoginData)
{
    const auto key = [] { return UserKey::open(QXProgObj->RegKeyUser + QStringLiteral("/FTP")); };
    QXFtpObj->LoadData();
    EXPECT_TRUE(QXFtpObj->FTPPassive); // the default

    UserDoor::queueAnswer(QVariantMap{{"eFTPHost", " ftp.schule.de "}, {"eFTPSubDir", "bilder"},
                                      {"eFTPUserID", "lehrer"}, {"eFTPPassword", "geheim"}, {"eFTPPassive", false}});
    QXFtpObj->DLGFTPOptions(local.path());
    EXPECT_EQ(key()->allKeys(), (QStringList{"FTPHOST", "FTPPASSIV", "FTPSUBDIR"}));
    EXPECT_EQ(key()->value("FTPHOST").toString(), "ftp.schule.de");
    EXPECT_EQ(key()->value("FTPSUBDIR").toString(), "/bilder/");
    EXPECT_EQ(key()->value("FTPPASSIV").toString(), "0");

    // The close box keeps the stored values.
    UserDoor::queueAnswer(QVariantMap{{"eFTPHost", "anders.de"}});
    UserDoor::queueAnswer(false);
    UserDoor::clear();
    QXFtpObj->DLGFTPOptions(local.path());
    EXPECT_EQ(key()->value("FTPHOST").toString(), "ftp.schule.de");

    TQXFtp fresh;
    fresh.LoadData();
    EXPECT_EQ(fresh.FTPHost, "ftp.schule.de");
    EXPECT_EQ(fresh.FTPSubDir, "/bilder/");
    EXPECT_FALSE(fresh.FTPPassive);
    EXPECT_TRUE(fresh.FTPUserID.isEmpty());
    EXPECT_TRUE(fresh.FTPPassword.isEmpty());
}

// Each case adds the base folder to the folder name, which is trimmed of its spaces.
// "homepage/bilder" keeps no leading slash, and the expected path places it under login/. Each
// folder must hold exactly the three pictures, without their local subfolders.
TEST_F(PictureUploadTest, UploadsEveryFileIntoTheNewFolder)
{
    FtpTestServer server;
    ASSERT_TRUE(server.started());
    struct Case {
        const char* subDir;
        bool passive;
        const char* serverFolder;
    };
    const Case cases[] = {
        {"", true, "Sommerfest_2024/"},
        {"bilder", false, "bilder/Sommerfest_2024/"},
        {"homepage/bilder", true, "login/homepage/bilder/Sommerfest_2024/"},
        {"/www/", false, "www/Sommerfest_2024/"},
    };
    QDir(server.home()).mkpath(QStringLiteral("bilder"));
    QDir(server.home()).mkpath(QStringLiteral("login/homepage/bilder"));
    QDir(server.home()).mkpath(QStringLiteral("www"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subDir);
        TfrmQXFTPOptions dialog;
        prepare(dialog, server, QString::fromUtf8(c.subDir), QStringLiteral(" Sommerfest_2024 "));
        dialog.eFTPPassive->setChecked(c.passive);
        EXPECT_EQ(publish(dialog), Done);
        for (const auto& [name, content] : pictures)
            EXPECT_EQ(server.fileContent(QString::fromUtf8(c.serverFolder) + QFileInfo(name).fileName()), content)
                << name.toStdString();
        EXPECT_EQ(QDir(server.home() + QString::fromUtf8(c.serverFolder)).entryList(QDir::Files).size(), 3);
    }
}

// A wrong password gives the connect error. A directory already sitting where bild1.jpg should go
// gives the transfer error. An empty album still creates the folder and reports completion. After
// all cases Album must exist, and a stopped server gives the connect error again.
TEST_F(PictureUploadTest, FailuresAreReportedAndAnEmptyFolderStillGetsItsFolder)
{
    FtpTestServer server;
    ASSERT_TRUE(server.started());
    struct Case {
        const char* name;
        std::function<void(TfrmQXFTPOptions&)> arrange;
        QString message; // the start of the last message
    };
    const Case cases[] = {
        {"wrong password", [](TfrmQXFTPOptions& d) { d.eFTPPassword->setText(QStringLiteral("falsch")); }, ConnectError},
        {"file refused",
         [&server](TfrmQXFTPOptions&) { QDir(server.home()).mkpath(QStringLiteral("Album/bild1.jpg")); },
         TransferError},
        {"empty folder",
         [this](TfrmQXFTPOptions&) {
             for (const auto& [name, content] : pictures)
                 QFile::remove(local.path() + QStringLiteral("album/") + name);
         },
         Done},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TfrmQXFTPOptions dialog;
        prepare(dialog, server, QString(), QStringLiteral("Album"));
        c.arrange(dialog);
        const QString message = publish(dialog);
        EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
        // Only the case expecting completion may show the exact completion message.
        EXPECT_EQ(message == Done, c.message == Done);
    }
    EXPECT_TRUE(QDir(server.home() + QStringLiteral("Album")).exists());

    server.stop();
    TfrmQXFTPOptions dialog;
    prepare(dialog, server, QString(), QStringLiteral("Album"));
    EXPECT_TRUE(publish(dialog).startsWith(ConnectError));
}

TEST_F(PictureUploadTest, TheServerMayCarryItsPort)
{
    FtpTestServer server;
    ASSERT_TRUE(server.started());
    const QString port = QString::number(server.port());
    const struct {
        QString host;
        QString folder;
        QString message;
    } cases[] = {
        {QStringLiteral("127.0.0.1:") + port, QStringLiteral("MitPort"), Done},
        {QStringLiteral("ftp://127.0.0.1:%1/").arg(port), QStringLiteral("AlsAdresse"), Done},
        {QStringLiteral("127.0.0.1:70000"), QStringLiteral("Fehler"),
         ConnectError + QStringLiteral("\r\n\r\nUngültige Portnummer „70000“ in der Serveradresse „127.0.0.1:70000“. Der "
                                       "Port ist eine Zahl von 1 bis 65535.")},
        {QStringLiteral("127.0.0.1:zwei"), QStringLiteral("Fehler"),
         ConnectError + QStringLiteral("\r\n\r\nUngültige Portnummer „zwei“ in der Serveradresse „127.0.0.1:zwei“. Der "
                                       "Port ist eine Zahl von 1 bis 65535.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host.toStdString());
        TfrmQXFTPOptions dialog;
        prepare(dialog, server, QString(), c.folder);
        dialog.FTPPort = 21;
        dialog.eFTPHost->setText(c.host);
        EXPECT_EQ(publish(dialog), c.message);
        EXPECT_EQ(QXFtpObj->FTPHost, c.host);
    }
    EXPECT_EQ(server.fileContent(QStringLiteral("MitPort/bild1.jpg")), pictures.first().second);
    EXPECT_EQ(server.fileContent(QStringLiteral("AlsAdresse/bild1.jpg")), pictures.first().second);
    EXPECT_FALSE(QDir(server.home() + QStringLiteral("Fehler")).exists());
}

// After 800 ms the timer clicks Cancel in whichever progress window is visible. Publishing must
// then show no message at all, and the large file must not arrive complete.
TEST_F(PictureUploadTest, CancelStopsTheUploadWithoutSayingItIsComplete)
{
    FtpTestServer server(20000);
    ASSERT_TRUE(server.started());
    local.write(QStringLiteral("album/gross.jpg"), QByteArray(400000, 'g'));
    TfrmQXFTPOptions dialog;
    prepare(dialog, server, QString(), QStringLiteral("Abbruch"));
    QTimer::singleShot(800, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* progress = qobject_cast<TfrmWebCopyProgress*>(w); progress && progress->isVisible())
                progress->btCancel->click();
        }
    });
    EXPECT_EQ(publish(dialog), QString());
    EXPECT_NE(server.fileContent(QStringLiteral("Abbruch/gross.jpg")).size(), 400000);
}

// Without a host, or with a folder name of only spaces, nothing is uploaded: a message is shown
// and focus moves to the field to fill in. The dialog is shown and made active so that focus can
// be read.
TEST_F(PictureUploadTest, NoUploadWithoutServerOrFolderName)
{
    struct Case {
        const char* host;
        const char* folder;
        const char* message;
        const char* focus;
    };
    const Case cases[] = {
        {"", "Album", "Bitte kontrollieren Sie die Zugangsdaten.", "eFTPHost"},
        {"127.0.0.1", "  ", "Bitte geben Sie zunächst einen Namen für den neuen Bilderordner ein.", "eUploadDir"},
    };
    for (const Case& c : cases) {
        TfrmQXFTPOptions dialog;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        dialog.eFTPHost->setText(QString::fromUtf8(c.host));
        dialog.eUploadDir->setText(QString::fromUtf8(c.folder));
        EXPECT_EQ(publish(dialog), QString::fromUtf8(c.message));
        EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
                  QString::fromUtf8(c.focus));
    }
}
