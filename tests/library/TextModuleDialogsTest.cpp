/*
 * Drives the text-module export and import dialogs through UserDoor, whose queued answers are
 * taken in the order the prompts appear. Each case queues the options form answer first and then
 * the save-file answer, calls execute, and checks what the combo boxes offered and which choices
 * the dialog kept. The last test fills both dialogs and saves screenshots of them.
 */
#include "support/Shots.h"
#include "TextbausteineFixture.h"

#include "library/TfrmDLGTBExport.h"
#include "library/TfrmDLGTBImport.h"
#include "platform/widgets/UserDoor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace {

using TextModuleDialogsTest = TextbausteineFixture;

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Collects the entries in display order so the whole list can be compared at once.
QStringList items(const QComboBox* combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list.append(combo->itemText(i));
    return list;
}

TEST_F(TextModuleDialogsTest, TheExportDialogOffersTheCollectionsAndAreasAndTakesTheChoices)
{
    tb().Sammlungen = QStringList({QStringLiteral("2"), QStringLiteral("5")});
    tb().Bereiche = QStringList({u("Deutsch"), u("Sport")});
    tb().Gruppenbezeichnung = u("Fach");
    // current is the collection preselected before the dialog opens. An empty answer map means
    // accepting the form as preset, so true is queued in its place.
    const struct {
        int current;
        QVariantMap answer;
        const char* proposed;
        int sammlung;
        const char* bereich;
        int wertung;
        bool mark;
    } cases[] = {
        {5, {}, "JWD_Textbausteine-5.qxtbs", 5, "Sport", 0, false},
        {7, {}, "JWD_Textbausteine.qxtbs", 0, "Sport", 0, false}, // no such collection: "<alle>"
        {1,
         {{QStringLiteral("cbSammlung"), QStringLiteral("2")},
          {QStringLiteral("cbFachbereich"), QStringLiteral("<alle>")},
          {QStringLiteral("cbWertung"), QStringLiteral("9")},
          {QStringLiteral("cbTBMark"), true}},
         "JWD_Textbausteine-2.qxtbs", 2, "<alle>", 9, true},
    };
    // Collection 5 exists, so it is preselected and appended to the proposed file name. Collection
    // 7 is not offered, so the form falls back to <alle> and the name carries no suffix.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed);
        // Drops prompts from the previous case so that lastShown refers to this run.
        UserDoor::clear();
        tb().ASammlungID = c.current;
        TfrmDLGTBExport dialog(tb());
        UserDoor::queueAnswer(c.answer.isEmpty() ? QVariant(true) : QVariant(c.answer));
        UserDoor::queueAnswer(temp.file(QStringLiteral("ziel")));
        ASSERT_TRUE(dialog.execute(u("Sport")));
        EXPECT_EQ(items(dialog.cbSammlung), QStringList({u("<alle>"), u("1"), u("2"), u("5")}));
        EXPECT_EQ(items(dialog.cbFachbereich), QStringList({u("<alle>"), u("Deutsch"), u("Sport")}));
        EXPECT_EQ(dialog.lbBereich->text(), u("Fach"));
        EXPECT_EQ(UserDoor::lastShown().kind, QStringLiteral("saveFile"));
        EXPECT_TRUE(UserDoor::lastShown().text.endsWith(u(c.proposed))) << UserDoor::lastShown().text.toStdString();
        EXPECT_EQ(dialog.ExportFile, temp.file(QStringLiteral("ziel.tbs"))); // without extension: ".tbs"
        EXPECT_EQ(dialog.SammlungID, c.sammlung);
        EXPECT_EQ(dialog.Fachbereich, u(c.bereich));
        EXPECT_EQ(dialog.Wertungsstufe, c.wertung);
        EXPECT_EQ(dialog.NurMarkierte, c.mark);
        // The star image must be hidden exactly when not only marked modules are wanted.
        EXPECT_EQ(dialog.imStern->isHidden(), !c.mark);
    }
}

TEST_F(TextModuleDialogsTest, TheExportDialogEndsWithoutAFileWhenTheSaveDialogIsCancelled)
{
    // false cancels the options form; true accepts it but leaves no save-file answer queued. Both
    // ways out must make execute return false and leave ExportFile empty.
    for (const QVariant& answer : {QVariant(false), QVariant(true)}) {
        TfrmDLGTBExport dialog(tb());
        UserDoor::queueAnswer(answer);
        EXPECT_FALSE(dialog.execute(QString())); // true: the save dialog is then cancelled
        EXPECT_EQ(dialog.ExportFile, QString());
    }
}

TEST_F(TextModuleDialogsTest, TheStarShowsExactlyWhileOnlyMarkedModulesAreWanted)
{
    TfrmDLGTBExport dialog(tb());
    // Shown first, because isVisible stays false for any widget whose window was never shown.
    dialog.show();
    EXPECT_FALSE(dialog.imStern->isVisible());
    dialog.cbTBMark->click();
    EXPECT_TRUE(dialog.imStern->isVisible());
    dialog.cbTBMark->click();
    EXPECT_FALSE(dialog.imStern->isVisible());
}

TEST_F(TextModuleDialogsTest, Screenshots)
{
    tb().Sammlungen = QStringList({QStringLiteral("1"), QStringLiteral("2")});
    tb().Bereiche = QStringList({u("Arbeitsverhalten"), u("Sozialverhalten")});
    TfrmDLGTBExport exportDialog(tb());
    UserDoor::queueAnswer(QVariantMap{{QStringLiteral("cbTBMark"), true}});
    UserDoor::queueAnswer(temp.file(QStringLiteral("x.qxtbs")));
    ASSERT_TRUE(exportDialog.execute(u("Sozialverhalten")));
    exportDialog.adjustSize();
    shoot(&exportDialog, QStringLiteral("TfrmDLGTBExport"));

    TfrmDLGTBImport importDialog(tb());
    UserDoor::queueAnswer(true);
    // A single accepted answer is enough here, since the import dialog is handed its file name
    // directly.
    ASSERT_TRUE(importDialog.execute(temp.file(QStringLiteral("JWD_Textbausteine-2.tbs"))));
    importDialog.adjustSize();
    shoot(&importDialog, QStringLiteral("TfrmDLGTBImport"));
}

} // namespace
