/*
 * Tests the help dialog TfrmHilfeFernwartung. It shows the program name and version, plus a
 * contact kept in the HILFE settings category. The flag QXProgObj->DBOpen decides whether the
 * contact edits and the print button can be used. Only closing with "Schließen" while that flag is
 * set writes the contact back. The start button launches the first of two candidate executables
 * through LaunchRecorder; it reports a missing program or a failed launch. The download button
 * opens a page on the maker's site.
 */
#include <gtest/gtest.h>

#include "frame/StoreFixture.h"

#include "platform/widgets/PromptKind.h"
#include "support/LaunchRecorder.h"
#include "support/ShownMessages.h"
#include "ui/TfrmHilfeFernwartung.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class HilfeFernwartungTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        // These values appear in lbProg and, after "Version " and a second space, in lbVersion.
        QXProgObj->PName = QStringLiteral("JWD Zeitbuch");
        QXProgObj->PVersion = QStringLiteral("2.5.1");
    }

    // The contact as the store keeps it, "Name=VS" in name order.
    QStringList contact() { return rows("SELECT Name, VS FROM Einstellungen WHERE Kategorie = 'HILFE' ORDER BY Name"); }

    // In the order name, phone, e-mail, customer number, matching the stored keys Betreuer,
    // Telefon, E-Mail and Service-Nr.
    QStringList editTexts(const TfrmHilfeFernwartung& dialog)
    {
        return {dialog.eName->text(), dialog.eTelefon->text(), dialog.eMail->text(), dialog.eKundenNr->text()};
    }

    QString firstCandidate() const { return temp.path() + "Fernwartung/TeamviewerQS.exe"; }
    QString secondCandidate() const { return progDir() + "TeamviewerQS.exe"; }
};

// The contact edits and the print button follow the gate; only "Schließen" writes, and only
// what the gate let the user change.
TEST_F(HilfeFernwartungTest, ContactFollowsTheGateAndOnlySchliessenWritesIt)
{
    // A bool answer presses "Schließen" (true) or the close box (false) unchanged. A map types
    // into the named edits first.
    struct Case {
        const char* name;
        bool gate;
        QVariant answer;
        QStringList shown; // the edits after the dialog
        QStringList stored;
    };
    const QVariantMap typed{{"eName", "Herr Neu"}, {"eMail", "hilfe@schule.de"}};
    // Rows come back as "Name|VS", sorted by name.
    const QStringList before{"Betreuer|Frau Berg", "Telefon|0711 12345"};
    // With the gate closed, the edits stay empty and typed text is never written. With it open,
    // "Schließen" writes all four keys, including the empty E-Mail and Service-Nr. The close box
    // writes nothing, even after values were shown.
    const Case cases[] = {
        {"gate closed, Schließen", false, true, {"", "", "", ""}, before},
        {"gate closed, typed", false, typed, {"", "", "", ""}, before},
        {"gate open, Schließen", true, true, {"Frau Berg", "0711 12345", "", ""},
         {"Betreuer|Frau Berg", "E-Mail|", "Service-Nr|", "Telefon|0711 12345"}},
        {"gate open, typed", true, typed, {"Herr Neu", "0711 12345", "hilfe@schule.de", ""},
         {"Betreuer|Herr Neu", "E-Mail|hilfe@schule.de", "Service-Nr|", "Telefon|0711 12345"}},
        {"gate open, close box", true, false, {"Frau Berg", "0711 12345", "", ""}, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is cleared and reseeded with the gate open. Only the dialog itself runs under
        // c.gate.
        QXProgObj->DBOpen = true;
        Query clear(&database);
        clear.setSql("DELETE FROM Einstellungen WHERE Kategorie = 'HILFE'");
        clear.execSql();
        store().WriteDBString("HILFE", "Betreuer", "Frau Berg");
        store().WriteDBString("HILFE", "Telefon", "0711 12345");
        QXProgObj->DBOpen = c.gate;
        UserDoor::clear();
        UserDoor::queueAnswer(c.answer);

        TfrmHilfeFernwartung dialog;
        dialog.execute();

        EXPECT_EQ(UserDoor::lastShown().kind, QStringLiteral("form:TfrmHilfeFernwartung"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral(" Hilfe"));
        EXPECT_EQ(dialog.lbProg->text(), QStringLiteral("JWD Zeitbuch"));
        EXPECT_EQ(dialog.lbVersion->text(), QStringLiteral("Version  2.5.1"));
        // The start button is expected to be disabled in every case here.
        EXPECT_FALSE(dialog.btStart->isEnabled());
        EXPECT_EQ(dialog.btPrintEinstellungen->isVisibleTo(&dialog), c.gate);
        EXPECT_EQ(editTexts(dialog), c.shown);
        for (const QLineEdit* edit : {dialog.eName, dialog.eTelefon, dialog.eMail, dialog.eKundenNr})
            EXPECT_EQ(edit->isEnabled(), c.gate) << edit->objectName().toStdString();
        // The gate is reopened before reading back, so the read runs under the same condition as
        // the seeding.
        QXProgObj->DBOpen = true;
        EXPECT_EQ(contact(), c.stored);
        // No message box may appear in any case.
        EXPECT_TRUE(shownMessageTexts().isEmpty()) << shownMessageTexts().join('|').toStdString();
    }
}

// "Starten" runs the program above the program folder first, the one in the program folder
// second; without either it says where to get it and starts nothing.
TEST_F(HilfeFernwartungTest, StartRunsTheFirstCandidateFoundOrSaysWhereToGetIt)
{
    enum class Place { None, First, Second };
    struct Case {
        const char* name;
        bool first;
        bool second;
        bool firstIsFolder;
        Place started;
    };
    // The first candidate wins when both exist. A directory at the first path does not count, so
    // the second is used.
    const Case cases[] = {
        {"none", false, false, false, Place::None},
        {"above the program folder", true, false, false, Place::First},
        {"program folder", false, true, false, Place::Second},
        {"both", true, true, false, Place::First},
        {"a folder of that name above", true, true, true, Place::Second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both candidates are removed, and the folders recreated, so each case starts with neither
        // present.
        QDir(temp.path() + "Fernwartung").removeRecursively();
        QFile::remove(secondCandidate());
        QDir().mkpath(temp.path() + "Fernwartung");
        QDir().mkpath(progDir());
        if (c.firstIsFolder)
            QDir().mkpath(firstCandidate());
        else if (c.first)
            QFile(firstCandidate()).open(QIODevice::WriteOnly);
        if (c.second)
            QFile(secondCandidate()).open(QIODevice::WriteOnly);
        UserDoor::clear();
        LaunchRecorder recorder;

        TfrmHilfeFernwartung dialog;
        // The slot is called directly.
        dialog.btStartClick();

        if (c.started == Place::None) {
            EXPECT_TRUE(recorder.calls().isEmpty());
            const UserDoor::Prompt shown = UserDoor::lastShown();
            EXPECT_EQ(shown.kind, PromptKind::TaskInformation);
            EXPECT_EQ(shown.text, QStringLiteral("Fernwartungsprogramm nicht gefunden"));
            EXPECT_EQ(shown.detail, QStringLiteral("Das Fernwartungsprogramm wurde auf Ihren Rechner nicht "
                                                   "gefunden.<BR><BR>Bitte installieren Sie JWD Zeitbuch neu oder "
                                                   "laden Sie das Fernwartungsprogramm von ")
                                        + QString::fromLatin1(MakerHomePage) + QStringLiteral(" herunter."));
            continue;
        }
        // Exactly one launch, of the expected path, and no prompt at all.
        const QString expected = c.started == Place::First ? firstCandidate() : secondCandidate();
        EXPECT_EQ(recorder.opened(), QStringList{expected});
        EXPECT_TRUE(UserDoor::shown().isEmpty());
    }
}

TEST_F(HilfeFernwartungTest, AStartThatFailsIsReported)
{
    QDir().mkpath(progDir());
    QFile(secondCandidate()).open(QIODevice::WriteOnly);
    // The recorder reports every launch as failed, so the existing second candidate is tried once
    // and then reported.
    LaunchRecorder recorder(ExternalLauncher::Result::Failed);
    TfrmHilfeFernwartung dialog;
    dialog.btStartClick();
    EXPECT_EQ(recorder.calls().size(), 1);
    EXPECT_EQ(shownMessageTexts(),
              QStringList{QStringLiteral("Kann Programm : ") + secondCandidate() + QStringLiteral(" nicht starten !!! ")});
}

TEST_F(HilfeFernwartungTest, DownloadOpensTheMakersPage)
{
    TfrmHilfeFernwartung dialog;
    dialog.btDownload->click();
    // Launches are read from the fixture's own recorder, as no local recorder is created here.
    const QStringList opened = launches.opened();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith(QString::fromLatin1(MakerHomePage))) << opened[0].toStdString();
    EXPECT_EQ(opened[0], TfrmHilfeFernwartung::DownloadPage());
    EXPECT_TRUE(UserDoor::shown().isEmpty());
}

} // namespace
