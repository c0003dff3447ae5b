/*
 * Tests the dialog that renames an area and the collection method that runs it. The first test
 * drives the dialog's boxes directly and checks when OK is enabled. The other two tests go through
 * DLGBereichRename with queued UserDoor answers on rows made with the fixture's insert. They
 * compare the rows, the area list and the chosen area afterwards, including when the rename fails
 * because the table file is gone.
 */
#include "QStringPrinter.h"
#include "support/Shots.h"
#include "TextbausteineFixture.h"

#include "library/TfrmBereichRename.h"
#include "platform/widgets/UserDoor.h"
#include "support/ShownMessages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using BereichRenameTest = TextbausteineFixture;

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

TEST_F(BereichRenameTest, AusfuehrenOnlyForARealAreaAndADifferentNewName)
{
    tb().Bereiche = {u("Deutsch"), u("Mathe")};
    tb().Gruppenbezeichnung = u("Fach");
    TfrmBereichRename dialog(tb());
    // With no queued answer the dialog counts as cancelled, but its fields are still set up from
    // the arguments for the checks below.
    EXPECT_FALSE(dialog.execute(u("Mathe"))); // nothing queued: cancelled
    EXPECT_EQ(dialog.lbTitel->text(), u("Fach umbenennen"));
    EXPECT_EQ(dialog.eBezeichnungAlt->count(), 2);
    EXPECT_EQ(dialog.eBezeichnungAlt->currentText(), u("Mathe"));
    EXPECT_EQ(dialog.BezeichnungAlt, u("Mathe"));
    EXPECT_EQ(dialog.windowTitle(), u(" Textbausteinsammlung"));

    const struct {
        const char* oldName;
        const char* newName;
        bool enabled;
    } cases[] = {
        {"Mathe", "", false},
        {"Mathe", "Mathe", false},
        {"Mathe", "Mathematik", true},
        {"Mathe", "mathe", true}, // the case alone is a change
        {"<alle>", "Neu", false},
        {"<Alle>", "Neu", true},
        {"", "Neu", true},
        {"Mathe", "   ", false},      // blanks alone would store an empty name
        {"Mathe", " Mathe ", false},  // stored trimmed, this is no change
        {" Mathe", "Mathe", false},
    };
    for (const auto& c : cases) {
        dialog.eBezeichnungAlt->setCurrentText(u(c.oldName));
        dialog.eBezeichnungNeu->setText(u(c.newName));
        EXPECT_EQ(dialog.btnOK->isEnabled(), c.enabled) << c.oldName << " / " << c.newName;
        // Whichever box changes last, the rule is the same.
        dialog.eBezeichnungNeu->setText(QString());
        dialog.eBezeichnungNeu->setText(u(c.newName));
        dialog.eBezeichnungAlt->setCurrentText(u(c.oldName));
        EXPECT_EQ(dialog.btnOK->isEnabled(), c.enabled) << c.oldName << " / " << c.newName;
    }

    dialog.eBezeichnungAlt->setCurrentText(u("Mathe"));
    dialog.eBezeichnungNeu->setText(u("Mathematik"));
    shoot(&dialog, u("bereich-rename"));

    dialog.eBezeichnungAlt->setCurrentIndex(0);
    // Picking an old name from the list empties the new name, so OK turns off again.
    emit dialog.eBezeichnungAlt->activated(0); // picked from the list
    EXPECT_TRUE(dialog.eBezeichnungNeu->text().isEmpty());
    EXPECT_FALSE(dialog.btnOK->isEnabled());
}

TEST_F(BereichRenameTest, DLGBereichRenameRenamesTheAreaInTheCurrentCollectionOnly)
{
    const struct {
        const char* name;
        QVariant answer;
        const char* newArgument;
        QStringList modules;   // "SammlungID|KZ|Text|Fachbereich" afterwards
        QStringList bereiche;
        const char* aBereich;
    } cases[] = {
        {"renamed, trimmed", QVariantMap{{u("eBezeichnungNeu"), u("  Mathematik ")}}, "",
         {u("1|A|a|Mathematik"), u("1|B|b|Deutsch"), u("2|C|c|Mathe"), u("1|D|d|Mathematik")},
         {u("Deutsch"), u("Mathematik")}, "Mathematik"},
        {"another old area typed", QVariantMap{{u("eBezeichnungAlt"), u("Deutsch")}, {u("eBezeichnungNeu"), u("Sprache")}},
         "", {u("1|A|a|Mathe"), u("1|B|b|Sprache"), u("2|C|c|Mathe"), u("1|D|d|Mathe")}, {u("Mathe"), u("Sprache")},
         "Sprache"},
        {"cancelled", QVariant(), "Vorgabe", {u("1|A|a|Mathe"), u("1|B|b|Deutsch"), u("2|C|c|Mathe"), u("1|D|d|Mathe")},
         {u("Deutsch"), u("Mathe")}, "Vorgabe"},
        {"confirmed while disabled", true, "", {u("1|A|a|Mathe"), u("1|B|b|Deutsch"), u("2|C|c|Mathe"), u("1|D|d|Mathe")},
         {u("Deutsch"), u("Mathe")}, ""},
    };
    for (const auto& c : cases) {
        // Each case starts from four rows, three of them "Mathe", where D is in collection 1 and C
        // in collection 2. Only collection 1's rows are renamed, and C keeps "Mathe".
        tb().DeleteAll(-1);
        insert(1, u("A"), u("a"), u("Mathe"));
        insert(1, u("B"), u("b"), u("Deutsch"));
        insert(2, u("C"), u("c"), u("Mathe"));
        insert(1, u("D"), u("d"), u("Mathe"));
        tb().ASammlungID = 1;
        tb().SetFachbereiche();
        tb().ABereich = u("Mathe");
        UserDoor::clear();
        // A map fills dialog fields before it is confirmed. true confirms as the dialog stands,
        // and an invalid QVariant queues nothing, which cancels.
        if (c.answer.isValid())
            UserDoor::queueAnswer(c.answer);
        tb().DLGBereichRename(u("Mathe"), u(c.newArgument), nullptr);
        ASSERT_EQ(UserDoor::shown().size(), 1) << c.name;
        EXPECT_EQ(UserDoor::shown().first().kind, u("form:TfrmBereichRename")) << c.name;
        EXPECT_EQ(UserDoor::shown().first().text, u("Fachbereich umbenennen")) << c.name;
        EXPECT_EQ(modules(), c.modules) << c.name;
        EXPECT_EQ(tb().Bereiche, c.bereiche) << c.name;
        // After a rename the chosen area is the new name. When nothing is renamed it takes the
        // newArgument, "Vorgabe" when cancelled and "" when confirmed while disabled.
        EXPECT_EQ(tb().ABereich, u(c.aBereich)) << c.name;
        EXPECT_FALSE(tb().QY.isActive()) << c.name;
    }
}

TEST_F(BereichRenameTest, AFailedRenameIsReportedAndKeepsTheOldArea)
{
    insert(1, u("A"), u("a"), u("Mathe"));
    tb().SetFachbereiche();
    // Removing the table makes the rename fail in the engine after the dialog has been confirmed.
    removeTable();
    UserDoor::queueAnswer(QVariantMap{{u("eBezeichnungNeu"), u("Mathematik")}});
    tb().DLGBereichRename(u("Mathe"), QString(), nullptr);
    // The failure is reported once, and the chosen area stays "Mathe".
    EXPECT_EQ(shownMessageTexts(), QStringList{u("Fehler beim Zugriff auf die Textbausteine")});
    EXPECT_EQ(tb().ABereich, u("Mathe"));
}

} // namespace
