/*
 * Drives the update dialog and its wizard against a local HTTP test server, on which each test
 * first places the control file and the download it needs. configure() points a dialog's Config at
 * that server, at version 1.0.0 and at the fixture's program file. SetUp fills that file with
 * "alt", so every test can tell whether an install replaced it. Answers for the dialog's buttons
 * are queued through UserDoor before execute() runs.
 */
#include <gtest/gtest.h>

#include "frame/ProgFixture.h"
#include "frame/QXProg.h"
#include "platform/widgets/UserDoor.h"
#include "support/HttpTestServer.h"
#include "ui/TfrmUpdateWizard.h"
#include "ui/TfrmUpdates.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QPushButton>

namespace {

class TfrmUpdatesTest : public ProgFixture {
protected:
    void SetUp() override
    {
        ProgFixture::SetUp();
        // ASSERT in SetUp stops the test before its body runs when the server did not start.
        ASSERT_TRUE(server.started());
        programFile = temp.write(QStringLiteral("programm/zeitbuch"), "alt");
    }

    void configure(TfrmUpdates& dialog)
    {
        dialog.Config.controlUrl = QUrl(server.url(QStringLiteral("zeitbuch-update.txt")));
        dialog.Config.currentVersion = QStringLiteral("1.0.0");
        dialog.Config.programFile = programFile;
        dialog.Config.tempDir = temp.path() + QStringLiteral("tmp");
    }

    HttpTestServer server;
    QString programFile;
};

TEST_F(TfrmUpdatesTest, ShowsOwnVersionAndClosesOnlyWithSchliessen)
{
    TfrmUpdates dialog;
    UserDoor::queueAnswer(QStringLiteral(" Schließen"));
    EXPECT_TRUE(dialog.execute());
    EXPECT_EQ(dialog.windowTitle(), QXProgObj->PName);
    EXPECT_EQ(dialog.lbAktuelleVersion->text(), QStringLiteral("eigene Version:    ") + QXProgObj->PVersion);
    dialog.show();
    // reject() is what QDialog runs on Escape; the dialog must stay visible afterwards, so only
    // the Schließen answer closes it.
    dialog.reject();
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(TfrmUpdatesTest, UpdateRunReplacesTheProgramAndAsksForTheRestart)
{
    const QByteArray content = "neu";
    server.put(QStringLiteral("zeitbuch-neu"), content);
    // The declared size 3 is the byte length of "neu", and the digest is that of the served
    // content, so the download passes both checks. {APP}/zeitbuch resolves next to the program
    // file, which is therefore the file that gets replaced.
    server.put(QStringLiteral("zeitbuch-update.txt"),
               "WebUpdate 1\nVersion=1.1.0\nDatei=zeitbuch-neu|{APP}/zeitbuch|3|"
                   + QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex() + "\nNeu=Mehr Vorlagen\n");
    TfrmUpdates dialog;
    configure(dialog);
    UserDoor::queueAnswer(QStringLiteral(" Updates suchen"));
    UserDoor::queueAnswer(QStringLiteral("Neu starten"));
    dialog.execute();
    EXPECT_TRUE(dialog.RestartRequested());
    EXPECT_TRUE(dialog.btProgrammUpdate->isEnabled());
    QFile file(programFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), content);
}

TEST_F(TfrmUpdatesTest, NoNewVersionLeavesTheProgramAlone)
{
    // Version 1.0.0 equals the configured current version, so no download happens. The 64
    // characters give the digest field the hex length of a SHA-256 digest, so the line itself
    // parses.
    server.put(QStringLiteral("zeitbuch-update.txt"), "WebUpdate 1\nVersion=1.0.0\nDatei=x|{APP}/zeitbuch|1|"
                                                          + QByteArray(64, 'a') + "\n");
    TfrmUpdates dialog;
    configure(dialog);
    UserDoor::queueAnswer(QStringLiteral(" Updates suchen"));
    UserDoor::queueAnswer(QStringLiteral("Neu starten"));
    dialog.execute();
    EXPECT_FALSE(dialog.RestartRequested());
    QFile file(programFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "alt");
}

// Each answer of the server gets its own heading on the wizard, and only "Verlassen" goes on.
TEST_F(TfrmUpdatesTest, WizardNamesWhatTheServerAnswered)
{
    const QByteArray file = "Datei=x|{APP}/zeitbuch|1|" + QByteArray(64, 'a') + "\n";
    const struct {
        const char* what;
        QByteArray control; // empty: no control file on the server yet
        const char* heading;
    } cases[] = {
        {"missing", "", "Kein Update vorhanden auf Server ..."},
        {"no files", "WebUpdate 1\nVersion=1.1.0\nNeu=Bald mehr\n", "Auf dem Server wurden keine Dateien gefunden"},
        {"same version", "WebUpdate 1\nVersion=1.0.0\n" + file, "Keine neue Version verfügbar."},
        {"damaged", "WebUpdate 1\nVersion=1.1.0\nDatei=x\n", "Kein Update vorhanden auf Server ..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The missing case must stay first: it puts nothing, and it finds no control file only
        // because no earlier case has put one.
        if (!c.control.isEmpty())
            server.put(QStringLiteral("zeitbuch-update.txt"), c.control);
        TfrmUpdates dialog;
        configure(dialog);
        // The wizard is built from the dialog's Config, so it uses the same server and program
        // file. The heading is read right after btStartClick(), so the check has to be complete
        // when that call returns.
        TfrmUpdateWizard wizard(dialog.Config);
        wizard.btStartClick();
        EXPECT_EQ(wizard.lbHeading->text(), QString::fromUtf8(c.heading));
        // isVisibleTo is used because the wizard itself is never shown, which would make
        // isVisible() false for all its buttons.
        EXPECT_TRUE(wizard.btExit->isVisibleTo(&wizard));
        EXPECT_FALSE(wizard.btNext->isVisibleTo(&wizard));
    }
    QFile program(programFile);
    ASSERT_TRUE(program.open(QIODevice::ReadOnly));
    EXPECT_EQ(program.readAll(), "alt");
}

} // namespace
