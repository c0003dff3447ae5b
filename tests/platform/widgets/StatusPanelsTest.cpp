/*
 * Tests StatusPanels, a row of panels addressed by index and added in order. A panel is a
 * plain-text label, or a button when added with addButtonPanel, as index 2 is in the fixture. The
 * tests cover reading and writing texts, widths that grow for long text, clicks reported with the
 * panel's index, and highlighting, which only button panels take.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QSignalSpy>
#include <QTest>

#include "platform/widgets/StatusPanels.h"

namespace {

class StatusFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar.addPanel(80, Qt::AlignCenter, QStringLiteral("Datum"));
        bar.addPanel(100, Qt::AlignCenter, QStringLiteral("Einträge"));
        bar.addButtonPanel(100, QStringLiteral("Filter"));
        bar.addPanel(0, Qt::AlignLeft, QStringLiteral("Hinweis"));
        bar.resize(700, bar.sizeHint().height());
        bar.show();
    }

    StatusPanels bar;
};

TEST_F(StatusFixture, TextsByIndex)
{
    ASSERT_EQ(bar.panelCount(), 4);
    EXPECT_EQ(bar.panelText(0), QStringLiteral("Datum"));
    EXPECT_EQ(bar.panelText(2), QStringLiteral("Filter"));

    // Leading blanks are stored and returned unchanged.
    bar.setPanelText(1, QStringLiteral(" 12 Einträge"));
    bar.setPanelText(2, QStringLiteral("Filter EIN"));
    bar.setPanelText(3, QStringLiteral("    Schreibschutz EIN"));
    EXPECT_EQ(bar.panelText(1), QStringLiteral(" 12 Einträge"));
    EXPECT_EQ(bar.panelText(2), QStringLiteral("Filter EIN"));
    EXPECT_EQ(bar.panelText(3), QStringLiteral("    Schreibschutz EIN"));

    // Indices outside 0..3 are ignored on write and read back as an empty string.
    bar.setPanelText(4, QStringLiteral("nirgends"));
    bar.setPanelText(-1, QStringLiteral("nirgends"));
    EXPECT_EQ(bar.panelText(4), QString());
    EXPECT_EQ(bar.panelText(-1), QString());

    // Markup is shown as typed, never interpreted.
    bar.setPanelText(0, QStringLiteral("<b>fett</b>"));
    // The first QLabel child is taken as panel 0's label; plain-text format keeps "<b>" literal.
    EXPECT_EQ(bar.findChildren<QLabel*>().first()->textFormat(), Qt::PlainText);
}

// The width given to addPanel is a minimum: text longer than it widens the panel enough to show
// all of it.
TEST_F(StatusFixture, PanelsKeepTheirWidthAndGrowForLongText)
{
    QWidget* first = bar.findChildren<QLabel*>().first();
    bar.layout()->activate();
    EXPECT_GE(first->width(), 80);

    const QString longText = QStringLiteral(" 25.12.2024   KW  52 und noch etwas mehr");
    bar.setPanelText(0, longText);
    bar.layout()->activate();
    EXPECT_GE(first->width(), first->fontMetrics().horizontalAdvance(longText));
}

TEST_F(StatusFixture, ButtonPanelClicksAndHighlight)
{
    // Label panels and out-of-range indices have no button.
    EXPECT_EQ(bar.panelButton(0), nullptr);
    EXPECT_EQ(bar.panelButton(9), nullptr);
    QAbstractButton* button = bar.panelButton(2);
    ASSERT_NE(button, nullptr);

    // One click yields panelClicked with index 2, and the button's own clicked signal still fires.
    QSignalSpy panelClicked(&bar, &StatusPanels::panelClicked);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(panelClicked.count(), 1);
    EXPECT_EQ(panelClicked.at(0).at(0).toInt(), 2);
    EXPECT_EQ(clicked.count(), 1);

    EXPECT_FALSE(bar.isPanelHighlighted(2));
    bar.setPanelHighlighted(2, true);
    EXPECT_TRUE(bar.isPanelHighlighted(2));
    // Highlighting a label panel is ignored.
    bar.setPanelHighlighted(1, true);
    EXPECT_FALSE(bar.isPanelHighlighted(1));

    // The highlighted button shows its colour.
    bar.setHighlightColor(QColor(200, 0, 0));
    // The grabbed face is sampled near its left edge at mid-height, where the highlight colour's
    // red of 200 must show.
    const QImage face = button->grab().toImage();
    EXPECT_EQ(face.pixelColor(face.width() / 8, face.height() / 2).red(), 200);
}

} // namespace
