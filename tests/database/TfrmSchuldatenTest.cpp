/*
 * Runs the school-data dialog against a school file written into the fixture's database folder,
 * with the clock fixed to 15 March 2024. Each test queues one answer map through UserDoor, naming
 * widgets by object name plus a "button" caption, then calls execute. It checks the dialog's
 * fields, the bytes or keys of the file, and the loaded school and report-card objects. SetUp must
 * create both objects before writeIni, because writeIni points QXSchuleObj at the file and reloads
 * it.
 */
#include <gtest/gtest.h>

#include "database/TQXSchule.h"
#include "database/TQXZeugnis.h"
#include "database/TfrmSchuldaten.h"
#include "frame/Qxdate.h"
#include "frame/StoreFixture.h"
#include "platform/system/Clock.h"
#include "platform/system/IniFile.h"
#include "platform/widgets/UserDoor.h"
#include "support/AsOtherUser.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace {

// Turns a calendar date into the TDateTime form the loaded objects hold, so stored dates can be
// compared directly.
TDateTime day(int y, int m, int d)
{
    return DateTimeValue::fromDate(QDate(y, m, d));
}

// The "button" answer picks a button by its exact caption, so the OK caption must keep its
// ampersand.
const QString OK = QStringLiteral("&OK");
const QString Abbrechen = QStringLiteral("Abbrechen");
// Row of sgTermine holding the enrolment date; answers address it as "sgTermine/4", and column 0
// carries its label.
constexpr int EinschulungRow = 4;

// Today is 15 March 2024; the school's file lies in the database folder and holds 2023/2024
// (second half-year) and the dates of 2022/2023.
class SchuldatenDialogTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
        Qxdate::initialize();
        QXZeugnisInitialization();
        QXSchuleInitialization();
        writeIni("[SCHULE]\r\nSchulname1=GS Süd\r\nOrt=Musterstadt\r\nSchuljahr=2023/2024\r\nHalbjahr=2\r\n"
                 "Bundesland=NI\r\nSchulformen=GS\r\n"
                 "[TERMINE_SJ2023]\r\nEinschulung=26.08.2023\r\nZeugnisausgabeHJ2=03.07.2024\r\n"
                 "[TERMINE_SJ2022]\r\nEinschulung=01.09.2022\r\n");
    }
    // Tears down in the reverse order of SetUp, finalizing the objects before the clock is
    // released.
    void TearDown() override
    {
        QXSchuleFinalization();
        QXZeugnisFinalization();
        Clock::reset();
        StoreFixture::TearDown();
    }

    QString iniFile() const { return dbDir() + "schule.ini"; }

    // Writes the given bytes as they are, CRLF line ends included, then reloads QXSchuleObj from
    // them so the next dialog sees exactly this content. A failed open ends only this helper, not
    // the test.
    void writeIni(const QByteArray& content)
    {
        QFile file(iniFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        QXSchuleObj->datafile = iniFile();
        QXSchuleObj->LoadData();
    }

    QByteArray iniBytes() const
    {
        QFile file(iniFile());
        // A file that cannot be opened yields empty bytes, which the before/after comparisons
        // would still catch.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QString stored(const char* section, const char* key) const
    {
        // The default "?" makes a missing key distinguishable from one stored empty.
        return IniFile(iniFile()).ReadString(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("?"));
    }

    bool run(TfrmSchuldaten& dialog, const QVariantMap& answer)
    {
        UserDoor::queueAnswer(answer);
        return dialog.execute();
    }

    static QString text(TfrmSchuldaten& dialog, const char* name)
    {
        return dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
    }
};

// A leading "Frau" or "Herr" word goes to the title combo and the rest to the name field.
// "Herrmann" is not split, and a lone "Dr." stays in the name. Pressing OK without edits keeps the
// stored value; choosing "Herr" with "Schulz" is saved joined by a space.
TEST_F(SchuldatenDialogTest, HeadOfSchoolTitle)
{
    const struct {
        const char* stored;
        const char* titel;
        const char* name;
    } cases[] = {
        {"Frau Dr. Meier", "Frau", "Dr. Meier"},
        {"Herr Weber", "Herr", "Weber"},
        {"Herrmann Weber", "", "Herrmann Weber"},
        {"Dr. Meier", "", "Dr. Meier"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        QXSchuleObj->LeitungName = QString::fromUtf8(c.stored);
        TfrmSchuldaten dialog;
        ASSERT_TRUE(run(dialog, {{"button", OK}})) << c.stored;
        EXPECT_EQ(dialog.cbLeitungTitel->currentText(), QString::fromUtf8(c.titel)) << c.stored;
        EXPECT_EQ(dialog.eLeitungName->text(), QString::fromUtf8(c.name)) << c.stored;
        EXPECT_EQ(QXSchuleObj->LeitungName, QString::fromUtf8(c.stored)) << "stored unchanged on OK";
    }
    TfrmSchuldaten dialog;
    ASSERT_TRUE(run(dialog, {{"cbLeitungTitel", "Herr"}, {"LeitungName", "Schulz"}, {"button", OK}}));
    EXPECT_EQ(stored("SCHULE", "LeitungName"), QStringLiteral("Herr Schulz"));
}

// Switching eSchuljahr to 2022/2023 refills the dates from that year's section (01.09.2022)
// without discarding the typed school name. The loaded object's Schuljahr follows the switch even
// though the dialog is cancelled.
TEST_F(SchuldatenDialogTest, AnotherSchoolYearKeepsTypedEditsAndShowsItsDates)
{
    TfrmSchuldaten dialog;
    EXPECT_FALSE(run(dialog, {{"schulname1", "Getippt"}, {"eSchuljahr", "2022/2023"}, {"button", Abbrechen}}));
    EXPECT_EQ(text(dialog, "schulname1"), QStringLiteral("Getippt"));
    EXPECT_EQ(dialog.sgTermine->item(EinschulungRow, 1)->text(), QStringLiteral("01.09.2022"));
    EXPECT_EQ(dialog.sgTermine->item(EinschulungRow, 0)->text(), QStringLiteral("Einschulung"));
    EXPECT_EQ(QXSchuleObj->Schuljahr, QStringLiteral("2022/2023"));
}

TEST_F(SchuldatenDialogTest, CancelLeavesTheFileByteIdentical)
{
    const QByteArray before = iniBytes();
    TfrmSchuldaten dialog;
    EXPECT_FALSE(run(dialog, {{"schulname1", "Anders"}, {"sgTermine/4", "1.9.2023"}, {"button", Abbrechen}}));
    EXPECT_EQ(iniBytes(), before);
    EXPECT_EQ(QXSchuleObj->schulname1, QStringLiteral("GS Süd"));
}

// Invalid StufeVon "x" is saved as 1, and "2. Halbjahr" as 2. The shorthand "3.9" takes the
// clock's year, giving 03.09.2024 under the current school year's section. Row 8 sets both the
// issue date in TERMINE and the report card's date, whose place is taken from Ort.
TEST_F(SchuldatenDialogTest, OkWritesTheSectionsAndTheReportCard)
{
    TfrmSchuldaten dialog;
    ASSERT_TRUE(run(dialog, {{"schulname1", "GS Nord"},
                             {"StufeVon", "x"},
                             {"eHalbjahr", "2. Halbjahr"},
                             {"sgTermine/4", "3.9"}, // shorthand: this year
                             {"sgTermine/8", "4.7.2024"},
                             {"button", OK}}));
    EXPECT_EQ(stored("SCHULE", "Schulname1"), QStringLiteral("GS Nord"));
    EXPECT_EQ(stored("SCHULE", "StufeVon"), QStringLiteral("1"));
    EXPECT_EQ(stored("SCHULE", "Schuljahr"), QStringLiteral("2023/2024"));
    EXPECT_EQ(stored("SCHULE", "Halbjahr"), QStringLiteral("2"));
    EXPECT_EQ(stored("TERMINE_SJ2023", "Einschulung"), QStringLiteral("03.09.2024"));
    EXPECT_EQ(stored("TERMINE", "DatZeugnisausgabe"), QStringLiteral("04.07.2024"));
    EXPECT_EQ(stored("Zeugnis", "DNotenFormat"), QStringLiteral("1"));
    EXPECT_EQ(QXSchuleObj->DatEinschulung, day(2024, 9, 3));
    EXPECT_EQ(QXZeugnisObj->Ausstellungsort, QStringLiteral("Musterstadt"));
    EXPECT_EQ(QXZeugnisObj->Ausstellungsdatum, day(2024, 7, 4));
}

TEST_F(SchuldatenDialogTest, ADateThatIsNoneIsRefused)
{
    const QByteArray before = iniBytes();
    TfrmSchuldaten dialog;
    // 31 February does not exist, so OK shows a message naming the invalid date and execute
    // returns false with the file untouched.
    EXPECT_FALSE(run(dialog, {{"sgTermine/4", "31.2.2024"}, {"button", OK}}));
    EXPECT_TRUE(UserDoor::lastShown().text.contains(QStringLiteral("kein gültiges Datum")));
    EXPECT_EQ(iniBytes(), before);
}

TEST_F(SchuldatenDialogTest, SchoolFormPick)
{
    const auto pick = [](const QStringList& steps) {
        TfrmSchuldaten dialog;
        // The first answer opens the school-form picker and then cancels the main dialog; the
        // second, a list of steps, drives the picker itself.
        UserDoor::queueAnswer(QVariantMap{{"btAuswahlSchulform", true}, {"button", Abbrechen}});
        UserDoor::queueAnswer(steps);
        dialog.execute();
        return dialog.eSchulformen->text();
    };
    // An empty list answers "{EMPTY}", which puts the stored forms back.
    EXPECT_EQ(pick({"OK"}), QStringLiteral("GS"));

    store().AuswahldatenImportFromStringList({QStringLiteral("GS=Grundschule"), QStringLiteral("HS=Hauptschule"),
                                              QStringLiteral("RS=Realschule")},
                                             QStringLiteral("SCHULFORM"), 40);
    // With three forms imported, clicking HS and RS adds them to the already ticked GS, while Esc
    // keeps only GS.
    EXPECT_EQ(pick({"click:HS", "click:RS", "OK"}), QStringLiteral("GS,HS,RS")) << "several forms may be ticked";
    EXPECT_EQ(pick({"Esc"}), QStringLiteral("GS"));
}

TEST_F(SchuldatenDialogTest, ValuesOutsideTheListsAreKeptWhole)
{
    // Every value here lies outside the dialog's choice lists. The test expects each one shown and
    // written back unchanged, with the state code still resolved to its name.
    writeIni("[SCHULE]\r\nSchuljahr=1999/2000\r\nHalbjahr=1\r\nBundesland=CH\r\nSchulformen=GS,HS,RS,FÖS\r\n");
    TfrmSchuldaten dialog;
    ASSERT_TRUE(run(dialog, {{"button", OK}}));
    EXPECT_EQ(dialog.eSchulformen->text(), QStringLiteral("GS,HS,RS,FÖS"));
    EXPECT_EQ(dialog.cbBundesland->currentText(), QStringLiteral("CH"));
    EXPECT_EQ(dialog.lbBundesland->text(), QStringLiteral("Schweiz"));
    EXPECT_NE(dialog.eSchuljahr->findText(QStringLiteral("2024/2025")), -1) << "the year after today's";
    EXPECT_EQ(stored("SCHULE", "Schulformen"), QStringLiteral("GS,HS,RS,FÖS"));
    EXPECT_EQ(stored("SCHULE", "Bundesland"), QStringLiteral("CH"));
    EXPECT_EQ(stored("SCHULE", "Schuljahr"), QStringLiteral("1999/2000"));
}

TEST_F(SchuldatenDialogTest, TypingIsLimitedButShorteningAnOverlongTextWorks)
{
    QXSchuleObj->schulformen = QStringLiteral("GS,HS,RS,FÖS");
    TfrmSchuldaten dialog;
    run(dialog, {{"button", Abbrechen}});
    QLineEdit* edit = dialog.eSchulformen;
    // The validator checks by length. At 12 characters the current text is already over the limit:
    // adding one is refused, while removing one or going down to 8 is accepted.
    int pos = 0;
    QString longer = edit->text() + QLatin1Char('X');
    EXPECT_EQ(edit->validator()->validate(longer, pos), QValidator::Invalid);
    QString shorter = edit->text().chopped(1);
    EXPECT_EQ(edit->validator()->validate(shorter, pos), QValidator::Acceptable);
    QString eight = QStringLiteral("GS,HS,RS");
    EXPECT_EQ(edit->validator()->validate(eight, pos), QValidator::Acceptable);
}

TEST_F(SchuldatenDialogTest, ASaveThatFailsIsReportedAndNothingChanges)
{
    // The file is copied into a folder other users can reach, and then the folder and file are
    // made read-only for everyone. The dialog run as the other user therefore cannot write the
    // file.
    const TempDir shared(TempDir::Reach::OtherUsers);
    const QString ini = shared.file(QStringLiteral("schule.ini"));
    ASSERT_TRUE(QFile::copy(iniFile(), ini));
    QXSchuleObj->datafile = ini;
    QFile::setPermissions(shared.path(),
                          QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(ini, QFile::ReadOwner | QFile::ReadOther);
    // The other user's run reports its checks back as one bool, which is asserted only after the
    // owner's write permission is restored, so the temporary folder can still be removed.
    const bool reported = runAsOtherUser([&] {
        TfrmSchuldaten dialog;
        const bool saved = run(dialog, {{"schulname1", "Neu"}, {"button", OK}});
        return !saved && UserDoor::lastShown().text == QStringLiteral("Schuldaten nicht gespeichert")
            && QXSchuleObj->schulname1 == QStringLiteral("GS Süd");
    });
    QFile::setPermissions(shared.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(reported);
}

} // namespace
