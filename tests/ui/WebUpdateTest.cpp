/*
 * Tests the update control file format, version comparison, path prefix expansion, and the check,
 * download and install steps of WebUpdate against a local HTTP test server. The helpers build
 * control lines whose declared size and SHA-256 digest match given content, so a test can serve
 * content that differs from what it declares. The fixture installs an old program in one temporary
 * folder and points the config at the server, at a folder for temporary downloads and at a save
 * folder. The WebUpdate tests call check(), download() and install() in that order and assert that
 * the program keeps its content whenever a step fails.
 */
#include <gtest/gtest.h>

#include "platform/net/HttpClient.h"
#include "support/HttpTestServer.h"
#include "support/TempDir.h"
#include "ui/UpdateControl.h"
#include "ui/WebUpdate.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace {

QByteArray sha256Hex(const QByteArray& content)
{
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
}

QByteArray fileLine(const QByteArray& name, const QByteArray& target, const QByteArray& content)
{
    // For name "p", target "{APP}/p" and content "x", this gives "Datei=p|{APP}/p|1|" followed by
    // the 64 hex digits of the SHA-256 digest of "x" and a newline.
    return "Datei=" + name + '|' + target + '|' + QByteArray::number(content.size()) + '|' + sha256Hex(content) + '\n';
}

QByteArray readAll(const QString& fileName)
{
    QFile file(fileName);
    // A file that cannot be opened yields "<fehlt>", so a missing file never compares equal to
    // expected content, not even to empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<fehlt>");
}

TEST(UpdateControl, ReadsTheControlFile)
{
    // The leading "; Update" line must be skipped for parsing to succeed.
    const QByteArray text = "; Update\nWebUpdate 1\nVersion=1.2.10\n" + fileLine("zeitbuch-1.2.10", "{APP}/zeitbuch", "abc")
        + fileLine("Hilfe.pdf", "{parentappdir}/Handbuch/Hilfe.pdf", "pdf") + "Neu=Erste Zeile\nNeu=Zweite Zeile\n";
    UpdateControl control;
    QString reason;
    ASSERT_TRUE(UpdateControl::parse(text, control, &reason)) << reason.toStdString();
    EXPECT_EQ(control.version, QStringLiteral("1.2.10"));
    ASSERT_EQ(control.files.size(), 2);
    EXPECT_EQ(control.files[0].name, QStringLiteral("zeitbuch-1.2.10"));
    EXPECT_EQ(control.files[0].target, QStringLiteral("{APP}/zeitbuch"));
    EXPECT_EQ(control.files[0].size, 3);
    // The control file carries the digest in hex, while the parsed sha256 holds the raw bytes, so
    // it is compared with the raw hash.
    EXPECT_EQ(control.files[0].sha256, QCryptographicHash::hash("abc", QCryptographicHash::Sha256));
    EXPECT_EQ(control.news, QStringList({QStringLiteral("Erste Zeile"), QStringLiteral("Zweite Zeile")}));
    // The total is the sum of the declared sizes: 3 bytes for "abc" plus 3 for "pdf".
    EXPECT_EQ(control.totalSize(), 6);
}

TEST(UpdateControl, RefusesDamagedControlFiles)
{
    const QByteArray good = fileLine("p", "{APP}/p", "x");
    const QByteArray hash = sha256Hex("x");
    // In the not-UTF-8 case the literal is split after \xdf because a hex escape takes every
    // following hex digit, and "e" would otherwise join it.
    const struct {
        const char* what;
        QByteArray text;
    } cases[] = {
        {"empty", ""},
        {"no signature", "Version=2.0\n" + good},
        {"other format", "WebUpdate 2\nVersion=2.0\n" + good},
        {"no version", "WebUpdate 1\n" + good},
        {"version with letters", "WebUpdate 1\nVersion=2.0beta\n" + good},
        {"short digest", "WebUpdate 1\nVersion=2.0\nDatei=p|{APP}/p|1|abcd\n"},
        {"size zero", "WebUpdate 1\nVersion=2.0\nDatei=p|{APP}/p|0|" + hash + "\n"},
        {"size too large", "WebUpdate 1\nVersion=2.0\nDatei=p|{APP}/p|99999999999|" + hash + "\n"},
        {"target outside", "WebUpdate 1\nVersion=2.0\nDatei=p|{APP}/../etc/p|1|" + hash + "\n"},
        {"target without prefix", "WebUpdate 1\nVersion=2.0\nDatei=p|/usr/bin/p|1|" + hash + "\n"},
        {"target with backslash", "WebUpdate 1\nVersion=2.0\nDatei=p|{APP}/..\\p|1|" + hash + "\n"},
        {"server name with path", "WebUpdate 1\nVersion=2.0\nDatei=../p|{APP}/p|1|" + hash + "\n"},
        {"server name with scheme", "WebUpdate 1\nVersion=2.0\nDatei=http://x/p|{APP}/p|1|" + hash + "\n"},
        {"too large", "WebUpdate 1\nVersion=2.0\n" + good + "Neu=" + QByteArray(70000, 'x') + "\n"},
        {"not UTF-8", "WebUpdate 1\nVersion=2.0\n" + good + "Neu=Gr\xfc\xdf" "e\n"},
    };
    for (const auto& c : cases) {
        UpdateControl control;
        QString reason;
        EXPECT_FALSE(UpdateControl::parse(c.text, control, &reason)) << c.what;
        // Every refusal must come with a reason text, not only a false result.
        EXPECT_FALSE(reason.isEmpty()) << c.what;
    }
}

TEST(UpdateControl, ComparesVersionsPartByPart)
{
    const struct {
        const char* a;
        const char* b;
        int order;
    } cases[] = {
        {"1.10", "1.9", 1}, {"1.2", "1.2.0", 0}, {"2.0.0", "10.0", -1}, {"1.0.1", "1.0.0", 1}, {"3", "3.0.0.0", 0},
    };
    for (const auto& c : cases) {
        bool ok = false;
        const int order = CompareVersions(QString::fromLatin1(c.a), QString::fromLatin1(c.b), &ok);
        EXPECT_TRUE(ok) << c.a;
        // Only the sign of the result is checked: (order > 0) - (order < 0) reduces it to -1, 0 or
        // 1. Parts compare as numbers, so 1.10 is above 1.9, and missing parts count as zero, so 3
        // equals 3.0.0.0.
        EXPECT_EQ((order > 0) - (order < 0), c.order) << c.a << " " << c.b;
    }
    // ok starts true, so the test shows that a part with letters actively sets it to false.
    bool ok = true;
    CompareVersions(QStringLiteral("1.x"), QStringLiteral("1.0"), &ok);
    EXPECT_FALSE(ok);
}

TEST(WebUpdateConvertPrefix, ReplacesTheFirstPrefixWithoutRegardToCase)
{
    const QString program = QStringLiteral("/opt/jwd/zeitbuch/zeitbuch");
    const struct {
        const char* path;
        const char* program;
        const char* expected;
    } cases[] = {
        {"{APP}/a", "/opt/jwd/zeitbuch/zeitbuch", "/opt/jwd/zeitbuch/a"},
        {"{APP}/a{APP}", "/opt/jwd/zeitbuch/zeitbuch", "/opt/jwd/zeitbuch/a{APP}"},
        {"{app}/a", "/opt/jwd/zeitbuch/zeitbuch", "/opt/jwd/zeitbuch/a"},
        {"{AppDir}/a", "/opt/jwd/zeitbuch/zeitbuch", "/opt/jwd/zeitbuch/a"},
        {"{PARENTAPPDIR}/Handbuch", "/opt/jwd/zeitbuch/zeitbuch", "/opt/jwd/Handbuch"},
        {"{APP}a", "/zeitbuch", "/a"},
        {"ohne", "/opt/jwd/zeitbuch/zeitbuch", "ohne"},
    };
    // {APP} and {AppDir} become the program's folder and {PARENTAPPDIR} the folder above it, in
    // any letter case. Only the first prefix is replaced, so "{APP}/a{APP}" keeps its second one.
    // For a program at the root, "{APP}a" becomes "/a" with no doubled slash.
    for (const auto& c : cases) {
        QString path = QString::fromLatin1(c.path);
        WebUpdate::WebUpdateConvertPrefix(path, QString::fromLatin1(c.program));
        EXPECT_EQ(path.toStdString(), c.expected) << c.path;
    }
}

// A server with an installed program "zeitbuch" of version 1.5.0 in a temporary folder.
class WebUpdateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.started());
        programFile = install.write(QStringLiteral("programm/zeitbuch"), "alte Version");
        config.controlUrl = QUrl(server.url(QStringLiteral("update/zeitbuch-update.txt")));
        config.programName = QStringLiteral("JWD Zeitbuch");
        config.currentVersion = QStringLiteral("1.5.0");
        config.programFile = programFile;
        config.tempDir = temp.path() + QStringLiteral("tmp");
        config.saveDir = temp.path() + QStringLiteral("Downloads");
    }

    // Serves content as zeitbuch-neu but declares the size and digest of declared, so passing two
    // different values makes the download fail its check. The version and target go into the
    // control file.
    void offer(const QByteArray& version, const QByteArray& content, const QByteArray& declared,
               const QByteArray& target = "{APP}/zeitbuch")
    {
        server.put(QStringLiteral("update/zeitbuch-neu"), content);
        server.put(QStringLiteral("update/zeitbuch-update.txt"),
                   "WebUpdate 1\nVersion=" + version + '\n' + fileLine("zeitbuch-neu", target, declared));
    }

    HttpTestServer server;
    TempDir install;
    TempDir temp;
    QString programFile;
    WebUpdate::Config config;
};

TEST_F(WebUpdateTest, CheckComparesTheServersVersionWithOurs)
{
    const struct {
        QByteArray control;
        WebUpdate::Check expected;
    } cases[] = {
        {"WebUpdate 1\nVersion=1.6\n" + fileLine("p", "{APP}/p", "x"), WebUpdate::Check::Newer},
        {"WebUpdate 1\nVersion=1.5.0\n" + fileLine("p", "{APP}/p", "x"), WebUpdate::Check::Same},
        {"WebUpdate 1\nVersion=1.4.9\n" + fileLine("p", "{APP}/p", "x"), WebUpdate::Check::Older},
        {"<html>Wartungsarbeiten</html>", WebUpdate::Check::Damaged},
        {"WebUpdate 1\nVersion=1.6\nDatei=p|{APP}/p|1|kaputt\n", WebUpdate::Check::Damaged},
        {"WebUpdate 1\nVersion=1.6\nNeu=Bald mehr\n", WebUpdate::Check::NoFiles},
        {"WebUpdate 1\nVersion=1.5.0\n", WebUpdate::Check::NoFiles},
    };
    // A control file without a Datei line gives NoFiles even at the same version 1.5.0, so the
    // file list is judged before the version. HTML and a malformed digest both give Damaged.
    for (const auto& c : cases) {
        server.put(QStringLiteral("update/zeitbuch-update.txt"), c.control);
        HttpClient http;
        WebUpdate update(config);
        EXPECT_EQ(update.check(http), c.expected) << c.control.constData();
    }
}

TEST_F(WebUpdateTest, CheckTellsAMissingControlFileFromAnUnreachableServer)
{
    HttpClient http;
    WebUpdate update(config);
    // The server is up but nothing has been put yet, so the request is answered without a control
    // file.
    EXPECT_EQ(update.check(http), WebUpdate::Check::NotFound);
    // After stop() no server answers, which the same WebUpdate reports as Unreachable and
    // describes in its error text.
    server.stop();
    EXPECT_EQ(update.check(http), WebUpdate::Check::Unreachable);
    EXPECT_TRUE(update.errorText().startsWith(QStringLiteral("Keine Verbindung zum Server"))) << update.errorText().toStdString();
}

TEST_F(WebUpdateTest, ARefusedRedirectIsReportedAndReplacesNothing)
{
    offer("1.6.0", "neue Version", "neue Version");
    // Both redirects leave http and https: the control file points to ftp and the program file to
    // a local file.
    server.redirect(QStringLiteral("update/zeitbuch-update.txt"), QStringLiteral("ftp://127.0.0.1/update.txt"));
    server.redirect(QStringLiteral("update/zeitbuch-neu"), QStringLiteral("file:///etc/passwd"));
    const QString refused = QStringLiteral("Der Server leitet die Anfrage auf die Adresse „%1“ weiter. Dieser "
                                           "Weiterleitung folgt das Programm nicht; es folgt nur gültigen http- und "
                                           "https-Adressen.");
    HttpClient http;
    WebUpdate update(config);
    // A refused redirect of the control file counts as Unreachable, with the target named in the
    // error text.
    EXPECT_EQ(update.check(http), WebUpdate::Check::Unreachable);
    EXPECT_EQ(update.errorText(), refused.arg(QStringLiteral("ftp://127.0.0.1/update.txt")));

    server.put(QStringLiteral("update/direkt.txt"),
               "WebUpdate 1\nVersion=1.6.0\n" + fileLine("zeitbuch-neu", "{APP}/zeitbuch", "neue Version"));
    // The second WebUpdate reads a control file that is not redirected, so the check passes and
    // only the download meets the refused redirect.
    config.controlUrl = QUrl(server.url(QStringLiteral("update/direkt.txt")));
    WebUpdate direct(config);
    ASSERT_EQ(direct.check(http), WebUpdate::Check::Newer) << direct.errorText().toStdString();
    EXPECT_FALSE(direct.download(http));
    EXPECT_EQ(direct.errorText(), refused.arg(QStringLiteral("file:///etc/passwd")));
    // install() after a failed download must fail and leave both the program and the Update folder
    // below tempDir without new content.
    EXPECT_EQ(direct.install(), WebUpdate::Install::Failed);
    EXPECT_EQ(readAll(programFile), "alte Version");
    EXPECT_TRUE(QDir(config.tempDir + QStringLiteral("/Update")).isEmpty());
}

TEST_F(WebUpdateTest, CheckedDownloadReplacesTheProgramAndReportsTheUpdate)
{
    offer("1.6.0", "neue Version", "neue Version");
    HttpClient http;
    WebUpdate update(config);
    ASSERT_EQ(update.check(http), WebUpdate::Check::Newer);
    ASSERT_TRUE(update.download(http)) << update.errorText().toStdString();
    // download() only fills tempDir/Update. The program changes only in install(), which then
    // removes that folder.
    EXPECT_EQ(readAll(programFile), "alte Version") << "nothing replaced before the install";
    EXPECT_TRUE(QDir(config.tempDir + QStringLiteral("/Update")).exists());
    ASSERT_EQ(update.install(), WebUpdate::Install::Replaced) << update.errorText().toStdString();
    EXPECT_EQ(readAll(programFile), "neue Version");
    EXPECT_FALSE(QDir(config.tempDir + QStringLiteral("/Update")).exists());

    update.sendUpdateInfo(http);
    // The report goes to download_update.php beside the control file. It carries the program name,
    // with its space encoded as %20, and the version before the update, 1.5.0.
    EXPECT_TRUE(server.requests().contains(QStringLiteral("/update/download_update.php?PG=JWD%20Zeitbuch&PV=1.5.0")))
        << server.requests().join(QLatin1Char(' ')).toStdString();
}

TEST_F(WebUpdateTest, DownloadThatDoesNotMatchIsRefusedAndNothingIsReplaced)
{
    const struct {
        const char* what;
        QByteArray served;
        QByteArray declared;
    } cases[] = {
        {"other content, same size", "neue Versiom", "neue Version"},
        {"shorter", "neue", "neue Version"},
        {"longer", "neue Version und mehr", "neue Version"},
    };
    // "neue Version" is 12 bytes. "neue Versiom" has the same size and fails only on the digest,
    // while "neue" (4 bytes) and "neue Version und mehr" (21 bytes) fail on the size.
    for (const auto& c : cases) {
        offer("1.6.0", c.served, c.declared);
        HttpClient http;
        WebUpdate update(config);
        ASSERT_EQ(update.check(http), WebUpdate::Check::Newer) << c.what;
        EXPECT_FALSE(update.download(http)) << c.what;
        EXPECT_FALSE(update.errorText().isEmpty()) << c.what;
        EXPECT_EQ(update.install(), WebUpdate::Install::Failed) << c.what;
        EXPECT_EQ(readAll(programFile), "alte Version") << c.what;
        EXPECT_TRUE(QDir(config.tempDir + QStringLiteral("/Update")).isEmpty()) << c.what;
    }
}

TEST_F(WebUpdateTest, WithoutATemporaryFolderNothingIsDownloadedAndNoFolderOfTheWorkingDirectoryRemoved)
{
    offer("1.6.0", "neue Version", "neue Version");
    config.tempDir.clear();
    // With tempDir empty, a relative Update folder would land in the working directory. The test
    // therefore gives that directory its own Update folder with a file that must survive.
    const QString kept = temp.write(QStringLiteral("arbeit/Update/eigen.txt"), "bleibt");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(temp.path() + QStringLiteral("arbeit")));
    HttpClient http;
    WebUpdate update(config);
    ASSERT_EQ(update.check(http), WebUpdate::Check::Newer);
    EXPECT_FALSE(update.download(http));
    // The working directory is restored right after the download, before the checks, so later
    // tests do not run inside temp.
    QDir::setCurrent(before);
    EXPECT_EQ(update.errorText(),
              QStringLiteral("Das Programm hat keinen eigenen Ordner für temporäre Dateien."));
    EXPECT_EQ(readAll(kept), "bleibt");
    EXPECT_EQ(readAll(programFile), "alte Version");
}

TEST_F(WebUpdateTest, CancelledDownloadLeavesTheProgramAsItWas)
{
    offer("1.6.0", "neue Version", "neue Version");
    HttpClient http;
    WebUpdate update(config);
    ASSERT_EQ(update.check(http), WebUpdate::Check::Newer);
    // Cancelling before download() is enough for the download to fail with the cancel message.
    http.cancel();
    EXPECT_FALSE(update.download(http));
    EXPECT_EQ(update.errorText(), QStringLiteral("Die Übertragung wurde abgebrochen."));
    EXPECT_EQ(update.install(), WebUpdate::Install::Failed);
    EXPECT_EQ(readAll(programFile), "alte Version");
}

TEST_F(WebUpdateTest, ProgramFolderNotWritableSavesTheNewVersionElsewhere)
{
    // "gesperrt" is a file, so nothing can be placed below it.
    install.write(QStringLiteral("programm/gesperrt"), "");
    // The target lies below "gesperrt", so it cannot be written inside the program folder.
    offer("1.6.0", "neue Version", "neue Version", "{APP}/gesperrt/zeitbuch");
    HttpClient http;
    WebUpdate update(config);
    ASSERT_EQ(update.check(http), WebUpdate::Check::Newer);
    ASSERT_TRUE(update.download(http));
    // install() falls back to Saved. The new file goes below saveDir, into a folder named after
    // programName and the new version, and keeps its path below {APP}, here gesperrt/zeitbuch.
    ASSERT_EQ(update.install(), WebUpdate::Install::Saved) << update.errorText().toStdString();
    EXPECT_EQ(update.savedFolder(), config.saveDir + QStringLiteral("/JWD Zeitbuch Update 1.6.0"));
    EXPECT_EQ(readAll(update.savedFolder() + QStringLiteral("/gesperrt/zeitbuch")), "neue Version");
    EXPECT_EQ(readAll(programFile), "alte Version");
}

} // namespace
