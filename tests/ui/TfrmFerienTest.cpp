/*
 * Tests HolidayTable::rows, which gives 27 named days for a year in a fixed order that is not
 * calendar order, and the TfrmFerien dialog that shows them. The dialog takes its year from a spin
 * box limited to 1910–2100 and starts at the current year. The fixture fixes the clock at 5 Mar
 * 2024, so that year is 2024. It also puts UserDoor into scripted mode.
 */
#include <gtest/gtest.h>

#include "platform/system/Clock.h"
#include "platform/widgets/UserDoor.h"
#include "ui/HolidayTable.h"
#include "ui/TfrmFerien.h"

#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

namespace {

// kNames[i] is the expected name of row i in every year. Tag der dt. Einheit comes before
// Fronleichnam, and Muttertag follows it, regardless of their dates.
const QStringList kNames = {
    QStringLiteral("Neujahr"),          QStringLiteral("Hl. 3 Könige"),     QStringLiteral("Rosenmontag"),
    QStringLiteral("Fastnacht"),        QStringLiteral("Aschermittwoch"),   QStringLiteral("Karfreitag"),
    QStringLiteral("Ostersonntag"),     QStringLiteral("Christi Himmelfahrt"), QStringLiteral("Pfingstsonntag"),
    QStringLiteral("Tag der dt. Einheit"), QStringLiteral("Fronleichnam"),  QStringLiteral("Muttertag"),
    QStringLiteral("Erntedanktag"),     QStringLiteral("Reformationstag"),  QStringLiteral("Allerheiligen"),
    QStringLiteral("Volkstrauertag"),   QStringLiteral("Buß- und Bettag"),  QStringLiteral("Totensonntag"),
    QStringLiteral("Nikolaus"),         QStringLiteral("1. Advent"),        QStringLiteral("2. Advent"),
    QStringLiteral("3. Advent"),        QStringLiteral("4. Advent"),        QStringLiteral("Heiligabend"),
    QStringLiteral("1. Weihnachtstag"), QStringLiteral("2. Weihnachtstag"), QStringLiteral("Silvester"),
};

// Weekday and date of the 27 rows, in row order.
QString joined(const QList<HolidayTable::Row>& rows)
{
    // Each cell is the weekday abbreviation followed by "dd.mm.", e.g. "Di01.01.".
    QStringList cells;
    for (const HolidayTable::Row& row : rows)
        cells.append(row.weekday + row.date);
    return cells.join(QLatin1Char(' '));
}

TEST(HolidayTable, RowsOfTheYearInTheirFixedOrder)
{
    // In 2024, for example, Rosenmontag, Fastnacht and Aschermittwoch fall on three consecutive
    // days (12–14 Feb), and Karfreitag falls two days before Ostersonntag (29 and 31 Mar).
    const struct {
        int year;
        const char* cells;
    } cases[] = {
        // 2008: Mother's Day moves a week forward, as the second Sunday of May is Whit Sunday.
        {2008, "Di01.01. So06.01. Mo04.02. Di05.02. Mi06.02. Fr21.03. So23.03. Do01.05. So11.05. Fr03.10. "
               "Do22.05. So04.05. So05.10. Fr31.10. Sa01.11. So16.11. Mi19.11. So23.11. Sa06.12. So30.11. "
               "So07.12. So14.12. So21.12. Mi24.12. Do25.12. Fr26.12. Mi31.12."},
        {2024, "Mo01.01. Sa06.01. Mo12.02. Di13.02. Mi14.02. Fr29.03. So31.03. Do09.05. So19.05. Do03.10. "
               "Do30.05. So12.05. So06.10. Do31.10. Fr01.11. So17.11. Mi20.11. So24.11. Fr06.12. So01.12. "
               "So08.12. So15.12. So22.12. Di24.12. Mi25.12. Do26.12. Di31.12."},
        // 2100 is no leap year and has Easter on 28 March.
        {2100, "Fr01.01. Mi06.01. Mo08.02. Di09.02. Mi10.02. Fr26.03. So28.03. Do06.05. So16.05. So03.10. "
               "Do27.05. So09.05. So03.10. So31.10. Mo01.11. So14.11. Mi17.11. So21.11. Mo06.12. So28.11. "
               "So05.12. So12.12. So19.12. Fr24.12. Sa25.12. So26.12. Fr31.12."},
    };
    for (const auto& c : cases) {
        const QList<HolidayTable::Row> rows = HolidayTable::rows(c.year);
        // The size is asserted first, because the loop below indexes kNames by row.
        ASSERT_EQ(rows.size(), 27) << c.year;
        EXPECT_EQ(joined(rows).toStdString(), c.cells) << c.year;
        for (int i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].name, kNames[i]) << c.year << " row " << i;
    }
}

TEST(HolidayTable, YearsOutsideTheRangeGiveNothing)
{
    // 1909 and 2101 sit just outside the accepted range. The 2100 case above and the dialog's
    // limits show that both ends, 1910 and 2100, are inclusive.
    for (const int year : {0, 1909, 2101, -5})
        EXPECT_TRUE(HolidayTable::rows(year).isEmpty()) << year;
}

class TfrmFerienTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UserDoor::setScripted(true);
        UserDoor::clear();
        Clock::setFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    }
    void TearDown() override
    {
        // Restores the real clock so no later test sees the fixed date.
        Clock::reset();
        UserDoor::clear();
    }
};

TEST_F(TfrmFerienTest, ShowsTheCurrentYearAndFollowsTheYearBox)
{
    TfrmFerien dialog;
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.adJahr->value(), 2024);
    EXPECT_EQ(dialog.adJahr->minimum(), 1910);
    EXPECT_EQ(dialog.adJahr->maximum(), 2100);
    ASSERT_EQ(dialog.sg->rowCount(), 27);
    EXPECT_EQ(dialog.sg->horizontalHeaderItem(0)->text(), QStringLiteral("Tag"));
    EXPECT_EQ(dialog.sg->horizontalHeaderItem(1)->text(), QStringLiteral("Datum"));
    // Column 0 holds the weekday, column 1 the date and column 2 the name; row 2 is Rosenmontag,
    // 12.02. in 2024.
    EXPECT_EQ(dialog.sg->item(2, 1)->text(), QStringLiteral("12.02."));
    EXPECT_EQ(dialog.sg->item(2, 2)->text(), QStringLiteral("Rosenmontag"));

    // Changing the year refills the table. Row 11 (Muttertag) moves to Sunday 04.05. in 2008.
    dialog.adJahr->setValue(2008);
    EXPECT_EQ(dialog.sg->item(11, 1)->text(), QStringLiteral("04.05."));
    EXPECT_EQ(dialog.sg->item(11, 0)->text(), QStringLiteral("So"));
}

TEST_F(TfrmFerienTest, TypedNumbersOutsideTheRangeNeverReachTheList)
{
    TfrmFerien dialog;
    dialog.Execute();
    // The widget must be shown and focused for the simulated key presses to reach it.
    dialog.show();
    dialog.adJahr->setFocus();
    for (const char* typed : {"0", "99999", "1909"}) {
        // Selecting all makes the typed digits replace the current value instead of adding to it.
        dialog.adJahr->selectAll();
        QTest::keyClicks(dialog.adJahr, QString::fromLatin1(typed));
        QTest::keyClick(dialog.adJahr, Qt::Key_Enter);
        EXPECT_GE(dialog.adJahr->value(), 1910) << typed;
        EXPECT_LE(dialog.adJahr->value(), 2100) << typed;
        EXPECT_EQ(dialog.sg->rowCount(), 27) << typed;
        // Row 0 still reads 01.01., so the table was never emptied by an out-of-range year.
        EXPECT_EQ(dialog.sg->item(0, 1)->text(), QStringLiteral("01.01.")) << typed;
    }
}

} // namespace
