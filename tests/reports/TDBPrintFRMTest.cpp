/*
 * Tests the TDBPrintFRM print dialog, whose tree tvFormu holds report groups with their reports as
 * children. Only a report node selects a Formular and enables printing and preview; a group node
 * selects nothing. node finds an item by its exact text anywhere in the tree. UserDoor is cleared
 * before and after each test, so queued answers and shown prompts never carry over.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "platform/widgets/UserDoor.h"
#include "reports/TDBPrintFRM.h"

namespace {

// Returns the first match, or null when no item has that text.
QTreeWidgetItem* node(TDBPrintFRM& dialog, const QString& text)
{
    const QList<QTreeWidgetItem*> found =
        dialog.tvFormu->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

class PrintDialog : public ::testing::Test {
protected:
    void SetUp() override { UserDoor::clear(); }
    void TearDown() override { UserDoor::clear(); }
};

TEST_F(PrintDialog, TwoGroupsWithTheirReports)
{
    TDBPrintFRM dialog;
    QStringList tree;
    for (int i = 0; i < dialog.tvFormu->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* group = dialog.tvFormu->topLevelItem(i);
        tree.append(group->text(0));
        for (int j = 0; j < group->childCount(); ++j)
            tree.append(QStringLiteral("  ") + group->child(j)->text(0));
    }
    // Two groups in this order: five reports under Zeitbuch and three under the second group.
    EXPECT_EQ(tree, QStringList({"Zeitbuch", "  Zeitbuch - Form A", "  Zeitbuch - Form B", "  Zeitbuch - Form C",
                                 "  Zeitbuch nach Kategorien", "  Zeitbuch nach Orten", "Terminpläne und Listen",
                                 "  Terminplan", "  Terminplan - Form B", "  Terminplan - Form C"}));
    // The preview button is hidden and Close is the default button, which is why Return closes the
    // dialog without printing.
    EXPECT_FALSE(dialog.btPreview->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.btnClose->isDefault());
}

TEST_F(PrintDialog, OnlyAReportEnablesPrinting)
{
    TDBPrintFRM dialog;
    // Formular starts empty. The second and fourth cases show that choosing a group after a report
    // resets it to empty.
    dialog.setFormular(QString());
    const struct {
        const char* node;
        const char* formular;
    } cases[] = {
        {"Zeitbuch - Form B", "Zeitbuch - Form B"},
        {"Zeitbuch", ""},
        {"Terminplan - Form C", "Terminplan - Form C"},
        {"Terminpläne und Listen", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        dialog.tvFormu->setCurrentItem(node(dialog, QString::fromUtf8(c.node)));
        EXPECT_EQ(dialog.Formular(), QString::fromUtf8(c.formular));
        // Print and preview are enabled exactly when a report is chosen, that is, when the
        // expected Formular is not empty.
        EXPECT_EQ(dialog.btPrint->isEnabled(), *c.formular != '\0');
        EXPECT_EQ(dialog.btPreview->isEnabled(), *c.formular != '\0');
    }
}

TEST_F(PrintDialog, EnterClosesWithoutPrinting)
{
    TDBPrintFRM dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.tvFormu->setFocus();
    dialog.tvFormu->setCurrentItem(node(dialog, QStringLiteral("Zeitbuch - Form A")));
    // Return goes to the default button, Close, so even with a report chosen the dialog ends
    // rejected.
    QTest::keyClick(dialog.tvFormu, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(PrintDialog, DoubleClickActsOnReportsOnly)
{
    TDBPrintFRM dialog;
    dialog.show();
    dialog.tvFormu->setCurrentItem(node(dialog, QStringLiteral("Zeitbuch")));
    // A double-click on a group expands it and keeps the dialog open; on a report it accepts with
    // Preview set.
    dialog.tvFormuDblClick();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(node(dialog, QStringLiteral("Zeitbuch"))->isExpanded());

    dialog.tvFormu->setCurrentItem(node(dialog, QStringLiteral("Terminplan")));
    dialog.tvFormuDblClick();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.Preview());
    EXPECT_EQ(dialog.Formular(), QStringLiteral("Terminplan"));
}

TEST_F(PrintDialog, TreeStaysExpanded)
{
    TDBPrintFRM dialog;
    dialog.tvFormu->expandAll();
    QTreeWidgetItem* group = node(dialog, QStringLiteral("Terminpläne und Listen"));
    // The collapse is undone, so the group stays expanded.
    dialog.tvFormu->collapseItem(group);
    EXPECT_TRUE(group->isExpanded());
}

TEST_F(PrintDialog, ExecuteAnswersTheChosenReport)
{
    const struct {
        QVariant answer;
        bool ok;
        const char* formular;
    } cases[] = {
        {QStringLiteral("Zeitbuch nach Orten"), true, "Zeitbuch nach Orten"},
        {QStringLiteral("Zeitbuch"), false, ""},
        {QStringLiteral("Keine Liste"), false, ""},
        {QVariant(), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer.toString().toStdString());
        TDBPrintFRM dialog;
        UserDoor::queueAnswer(c.answer);
        EXPECT_EQ(dialog.execute(), c.ok);
        EXPECT_EQ(dialog.Formular(), QString::fromUtf8(c.formular));
        EXPECT_FALSE(dialog.Preview());
        EXPECT_EQ(UserDoor::lastShown().kind, QStringLiteral("form:TDBPrintFRM"));
        EXPECT_EQ(UserDoor::lastShown().title, QStringLiteral("Drucken"));
    }
}

} // namespace
