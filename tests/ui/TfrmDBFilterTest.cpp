/*
 * Tests the filter dialog over ListFilterFixture's events. execute fills the category, place and
 * weekday boxes and sets the controls from the list state kept in QXZeitbuchObj's FL fields.
 * UserDoor answers with queued control values, and nothing queued counts as a cancelled dialog. OK
 * builds dialog.Filter and writes range, title, category and place back into that state; listed()
 * shows which events a filter keeps.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "database/TdmData.h"
#include "database/TQXZeitbuch.h"
#include "ListFilterFixture.h"
#include "platform/widgets/NullableDateEdit.h"
#include "ui/TfrmDBFilter.h"

namespace {

QStringList items(const QComboBox* combo)
{
    QStringList result;
    for (int i = 0; i < combo->count(); ++i)
        result.append(combo->itemText(i));
    return result;
}

TDateTime day(int year, int month, int dayOfMonth)
{
    return DateTimeValue::fromDate(QDate(year, month, dayOfMonth));
}

} // namespace

class TfrmDBFilterTest : public ListFilterFixture {
  protected:
    // The list state a week filter leaves behind: 4 to 10 March 2024, category "Feste", no place.
    void presetState()
    {
        QXZeitbuchObj->FLKategorie = QStringLiteral("Feste");
        QXZeitbuchObj->FLOrt.clear();
        QXZeitbuchObj->FLStartDatum = day(2024, 3, 4);
        QXZeitbuchObj->FLEndDatum = day(2024, 3, 10);
        QXZeitbuchObj->FLTitle = QStringLiteral("Woche    4.3. - 10.3.2024");
    }

    // One dialog per test, so a second execute in the same test shows what reopening keeps.
    TfrmDBFilter dialog;
};

TEST_F(TfrmDBFilterTest, OpensWithChoicesAndTheListStateAndCancelChangesNothing)
{
    presetState();
    // No answer is queued, so the dialog ends as cancelled and returns false.
    EXPECT_FALSE(dialog.execute());

    ASSERT_EQ(UserDoor::shown().size(), 1);
    EXPECT_EQ(UserDoor::lastShown().kind, QStringLiteral("form:TfrmDBFilter"));
    EXPECT_EQ(UserDoor::lastShown().title, QStringLiteral("JWD Zeitbuch"));
    // The choices come from the table in sorted order after "<alle>", with apostrophes, colons and
    // umlauts kept as stored.
    EXPECT_EQ(items(dialog.cbKategorie), (QStringList{"<alle>", "Ausflüge", "Feste", "Kunst 'modern'",
                                                      "Schule", "Schule:Konferenz", "Schulfest", "Sport"}));
    EXPECT_EQ(items(dialog.cbOrt), (QStringList{"<alle>", "Aula", "Kölner Dom", "Lehrerzimmer",
                                                "O'Brien's Garten", "Schulhof", "Turnhalle"}));
    EXPECT_EQ(items(dialog.cbWochentag),
              (QStringList{"<alle>", "Mo", "Di", "Mi", "Do", "Fr", "Sa", "So", "Mo-Fr", "Sa-So"}));
    EXPECT_EQ(dialog.cbKategorie->currentText(), QStringLiteral("Feste"));
    // An empty FLOrt leaves the place box blank rather than on "<alle>". The weekday is not part
    // of the list state, so its box has no current item.
    EXPECT_EQ(dialog.cbOrt->currentText(), QString());
    EXPECT_EQ(dialog.edStartDatum->lineEdit()->text(), QStringLiteral("04.03.2024"));
    EXPECT_EQ(dialog.edEndDatum->lineEdit()->text(), QStringLiteral("10.03.2024"));
    EXPECT_EQ(dialog.cbWochentag->currentIndex(), -1);
    EXPECT_FALSE(dialog.cbSchulnet->isVisibleTo(&dialog));

    EXPECT_EQ(dialog.Filter, QString());
    EXPECT_EQ(QXZeitbuchObj->FLKategorie, QStringLiteral("Feste"));
    EXPECT_EQ(QXZeitbuchObj->FLTitle, QStringLiteral("Woche    4.3. - 10.3.2024"));
    EXPECT_EQ(QXZeitbuchObj->FLStartDatum, day(2024, 3, 4));
}

TEST_F(TfrmDBFilterTest, OkBuildsTheFilterFromTheControlsAndWritesTheListState)
{
    presetState();
    // Typed dates go through the date entry: "0103" is 1 March of the current year.
    UserDoor::queueAnswer(QVariantMap{{"edStartDatum", "0103"},
                                      {"edEndDatum", "31.3.2024"},
                                      {"cbOrt", "Schulhof"},
                                      {"cbWochentag", "Sa-So"},
                                      {"edEreignis", "Fest"},
                                      {"cbMark", true}});
    ASSERT_TRUE(dialog.execute());
    // Worked through: the end date 31 March becomes the exclusive bound '2024-04-01', and "Sa-So"
    // becomes days 6 to 7. Category and place get a trailing '*', "Fest" is searched in lower
    // case, and the unanswered category "Feste" from the list state stays in.
    EXPECT_EQ(dialog.Filter, QStringLiteral("(TStart>='2024-03-01') AND (TStart<'2024-04-01')"
                                            " AND ((EXTRACT(DAYOFWEEK FROM StartDatum) BETWEEN 6 AND 7))"
                                            " AND (Kategorie='Feste*') AND (Ort='Schulhof*')"
                                            " AND ((Pos ('fest' IN LOWER(Ereignis))>0)) AND (M=True)"));
    EXPECT_EQ(listed(dialog.Filter), QStringList());
    // The title drops leading zeros from both dates.
    EXPECT_EQ(QXZeitbuchObj->FLTitle, QStringLiteral("1.3.2024 - 31.3.2024"));
    EXPECT_EQ(QXZeitbuchObj->FLStartDatum, day(2024, 3, 1));
    EXPECT_EQ(QXZeitbuchObj->FLEndDatum, day(2024, 3, 31));
    EXPECT_EQ(QXZeitbuchObj->FLKategorie, QStringLiteral("Feste"));
    EXPECT_EQ(QXZeitbuchObj->FLOrt, QStringLiteral("Schulhof"));

    // Reopened: range, category and place are kept; weekday, word and boxes are not.
    UserDoor::queueAnswer(QVariantMap{{"cbKategorie", "<alle>"}, {"cbInternet", true}});
    ASSERT_TRUE(dialog.execute());
    EXPECT_EQ(dialog.cbWochentag->currentIndex(), -1);
    EXPECT_EQ(dialog.edEreignis->text(), QString());
    EXPECT_FALSE(dialog.cbMark->isChecked());
    // "<alle>" drops the category term and empties FLKategorie; the kept range and place combine
    // with the new Internet box.
    EXPECT_EQ(dialog.Filter, QStringLiteral("(TStart>='2024-03-01') AND (TStart<'2024-04-01')"
                                            " AND (Ort='Schulhof*') AND (Internet=True)"));
    EXPECT_EQ(listed(dialog.Filter), QStringList{"Schulfest"});
    EXPECT_EQ(QXZeitbuchObj->FLKategorie, QString());
}

TEST_F(TfrmDBFilterTest, EmptiedDatesLeaveTheRangeOpen)
{
    presetState();
    UserDoor::queueAnswer(QVariantMap{{"edStartDatum", ""}, {"cbKategorie", ""}});
    ASSERT_TRUE(dialog.execute());
    // With the start emptied only the upper bound is left, 10 March plus one day. An empty
    // category adds no term, and FLStartDatum becomes 0.
    EXPECT_EQ(dialog.Filter, QStringLiteral("(TStart<'2024-03-11')"));
    EXPECT_EQ(QXZeitbuchObj->FLTitle, QStringLiteral("bis 10.3.2024"));
    EXPECT_EQ(QXZeitbuchObj->FLStartDatum, 0);
    EXPECT_EQ(listed(dialog.Filter),
              (QStringList{"Vortag", "Sommerfest", "FESTAKT", "Konferenz", "Schulfest", "Wochenende"}));
}

TEST_F(TfrmDBFilterTest, FilterLoeschenClearsEverything)
{
    presetState();
    QXZeitbuchObj->FLOrt = QStringLiteral("Aula");
    // btFilterDelete wins over the checked mark box: execute returns true with an empty filter.
    UserDoor::queueAnswer(QVariantMap{{"cbMark", true}, {"btFilterDelete", true}});
    ASSERT_TRUE(dialog.execute());
    EXPECT_EQ(dialog.Filter, QString());
    EXPECT_EQ(dialog.cbKategorie->currentText(), QStringLiteral("<alle>"));
    EXPECT_EQ(dialog.cbWochentag->currentText(), QStringLiteral("<alle>"));
    EXPECT_EQ(QXZeitbuchObj->FLTitle, QString());
    EXPECT_EQ(QXZeitbuchObj->FLKategorie, QString());
    EXPECT_EQ(QXZeitbuchObj->FLOrt, QString());
    EXPECT_EQ(QXZeitbuchObj->FLStartDatum, 0);
    EXPECT_EQ(QXZeitbuchObj->FLEndDatum, 0);
    // An empty filter keeps every event of the chronicle.
    EXPECT_EQ(listed(dialog.Filter).size(), ListFilterFixture::chronicle().size());
}

TEST_F(TfrmDBFilterTest, RefusedDateKeepsTheDialogOpen)
{
    presetState();
    UserDoor::queueAnswer(QVariantMap{{"edEndDatum", "31.2.2024"}, {"cbMark", true}});
    // 31.2.2024 is no date, so the field falls back to 10 March and the dialog does not end with
    // OK. Neither Filter nor the list state changes.
    EXPECT_FALSE(dialog.execute());
    EXPECT_EQ(dialog.edEndDatum->value(), QDate(2024, 3, 10));
    EXPECT_EQ(dialog.Filter, QString());
    EXPECT_EQ(QXZeitbuchObj->FLTitle, QStringLiteral("Woche    4.3. - 10.3.2024"));

    // The next OK takes the date the field shows again.
    EXPECT_TRUE(dialog.btnOKClick());
}

TEST_F(TfrmDBFilterTest, WithoutAnOpenTableTheBoxesOfferOnlyAll)
{
    // With the table closed there is nothing to collect choices from.
    dmData->DBClose();
    EXPECT_FALSE(dialog.execute());
    EXPECT_EQ(items(dialog.cbKategorie), QStringList{"<alle>"});
    EXPECT_EQ(items(dialog.cbOrt), QStringList{"<alle>"});
}
