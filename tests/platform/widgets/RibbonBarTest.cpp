/*
 * Tests RibbonBar: pages shown as tabs, each holding titled groups of RibbonButtons bound to
 * QActions. A button mirrors its action's enabled, visible, text and checked state. A button given
 * a menu opens that menu instead of triggering. The tests also cover page switching with its
 * signal, the optional application menu and help buttons, small buttons stacked in columns,
 * two-line captions and the rich-text hints used as tooltips. The fixture builds three pages the
 * way a main window would; the last page has no groups.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QLayout>
#include <QTabBar>
#include <QTextDocument>
#include <QTest>
#include <QToolButton>

#include "platform/widgets/RibbonBar.h"
#include "platform/widgets/StockIcons.h"

namespace {

// A ribbon shaped like the main window's: three pages with their groups.
class RibbonFixture : public ::testing::Test {
protected:
    // The actions and the menu are parented to the ribbon, so they are destroyed with it. The
    // ribbon is sized to its hint height and shown so that visibility and layout checks see
    // laid-out widgets.
    void SetUp() override
    {
        // The mnemonic '&' and the trailing dots are there so the caption check can see them
        // removed.
        open = new QAction(StockIcons::icon(StockIcons::Open), QStringLiteral("Ö&ffnen..."), &ribbon);
        settings = new QAction(StockIcons::icon(StockIcons::Settings), QStringLiteral("Einstellungen"), &ribbon);
        filter = new QAction(StockIcons::icon(StockIcons::Filter), QStringLiteral("Filter"), &ribbon);
        homepage = new QAction(StockIcons::icon(StockIcons::Globe), QStringLiteral("Homepage"), &ribbon);
        homepageMenu = new QMenu(&ribbon);
        homepageMenu->addAction(QStringLiteral("Kalender per FTP zur Homepage übertragen"));

        RibbonPage* start = ribbon.addPage(QStringLiteral("Start"));
        RibbonGroup* book = start->addGroup(QStringLiteral("Zeitbuch"));
        book->addLargeAction(open);
        book->addLargeAction(settings);
        start->addGroup(QStringLiteral("Ereignisse"))->addLargeAction(filter);
        // Passing a menu makes this a menu button; the menu test relies on it.
        ribbon.addPage(QStringLiteral("Zusatz"))
            ->addGroup(QStringLiteral("Datenaustausch"))
            ->addLargeAction(homepage, homepageMenu);
        ribbon.addPage(QStringLiteral("Hilfe"));
        ribbon.resize(800, ribbon.sizeHint().height());
        ribbon.show();
    }

    RibbonBar ribbon;
    QAction* open = nullptr;
    QAction* settings = nullptr;
    QAction* filter = nullptr;
    QAction* homepage = nullptr;
    QMenu* homepageMenu = nullptr;
};

TEST_F(RibbonFixture, BuildsPagesGroupsAndButtonsInOrder)
{
    ASSERT_EQ(ribbon.pageCount(), 3);
    EXPECT_EQ(ribbon.tabBar()->tabText(0), QStringLiteral("Start"));
    EXPECT_EQ(ribbon.tabBar()->tabText(1), QStringLiteral("Zusatz"));
    EXPECT_EQ(ribbon.tabBar()->tabText(2), QStringLiteral("Hilfe"));
    EXPECT_EQ(ribbon.currentPage(), 0);

    const auto& groups = ribbon.page(0)->groups();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0]->title(), QStringLiteral("Zeitbuch"));
    EXPECT_EQ(groups[1]->title(), QStringLiteral("Ereignisse"));
    ASSERT_EQ(groups[0]->buttons().size(), 2);
    EXPECT_EQ(groups[0]->buttons()[0], ribbon.buttonFor(open));
    // A button's parent widget is the group it was added to.
    EXPECT_EQ(ribbon.buttonFor(homepage)->parentWidget(), ribbon.page(1)->groups()[0]);
    // A page index past the end, or a null action, yields nullptr rather than failing.
    EXPECT_EQ(ribbon.page(3), nullptr);
    EXPECT_EQ(ribbon.buttonFor(nullptr), nullptr);

    // Captions drop the mnemonic and the trailing dots of a menu text.
    EXPECT_EQ(ribbon.buttonFor(open)->captionLines(), QStringList{QStringLiteral("Öffnen")});
    EXPECT_EQ(ribbon.buttonFor(open)->kind(), RibbonButton::Kind::Large);
}

// Buttons follow their action live. A disabled action's button swallows clicks, a hidden action
// hides its button, new text rebuilds the caption and the checked state is copied.
TEST_F(RibbonFixture, ButtonsFollowTheirActions)
{
    RibbonButton* button = ribbon.buttonFor(filter);
    QSignalSpy triggered(filter, &QAction::triggered);

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);

    filter->setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);
    filter->setEnabled(true);
    EXPECT_TRUE(button->isEnabled());

    settings->setVisible(false);
    EXPECT_TRUE(ribbon.buttonFor(settings)->isHidden());
    settings->setVisible(true);
    EXPECT_FALSE(ribbon.buttonFor(settings)->isHidden());

    filter->setText(QStringLiteral("Datenfilter"));
    EXPECT_EQ(button->captionLines(), QStringList{QStringLiteral("Datenfilter")});
    filter->setCheckable(true);
    filter->setChecked(true);
    EXPECT_TRUE(button->isChecked());
}

// InstantPopup means a click opens the menu at once; the action itself is not triggered.
TEST_F(RibbonFixture, MenuButtonOpensItsMenuInsteadOfTriggering)
{
    RibbonButton* button = ribbon.buttonFor(homepage);
    EXPECT_EQ(button->menu(), homepageMenu);
    EXPECT_EQ(button->popupMode(), QToolButton::InstantPopup);
}

TEST_F(RibbonFixture, CurrentPageSwitchesTheShownGroups)
{
    QSignalSpy changed(&ribbon, &RibbonBar::currentPageChanged);
    ribbon.setCurrentPage(2);
    EXPECT_EQ(ribbon.currentPage(), 2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    EXPECT_TRUE(ribbon.page(2)->isVisible());
    EXPECT_FALSE(ribbon.page(0)->isVisible());

    // Out-of-range indices (7 and -1) are ignored, and neither changes the page nor emits
    // currentPageChanged.
    ribbon.setCurrentPage(7);
    ribbon.setCurrentPage(-1);
    EXPECT_EQ(ribbon.currentPage(), 2);
    EXPECT_EQ(changed.count(), 1);
}

// The application button stays hidden until a menu is set, takes the menu's title as its text and
// hides again when the menu is cleared. The help button triggers the action it was given.
TEST_F(RibbonFixture, ApplicationMenuAndHelpButton)
{
    EXPECT_TRUE(ribbon.applicationButton()->isHidden());
    QMenu file(QStringLiteral("Datei"));
    file.addAction(QStringLiteral("Beenden"));
    ribbon.setApplicationMenu(&file);
    EXPECT_FALSE(ribbon.applicationButton()->isHidden());
    EXPECT_EQ(ribbon.applicationButton()->text(), QStringLiteral("Datei"));
    EXPECT_EQ(ribbon.applicationButton()->menu(), &file);
    ribbon.setApplicationMenu(nullptr);
    EXPECT_TRUE(ribbon.applicationButton()->isHidden());

    QAction help(StockIcons::icon(StockIcons::Help), QStringLiteral("Hilfe"));
    QSignalSpy triggered(&help, &QAction::triggered);
    ribbon.setHelpAction(&help);
    EXPECT_FALSE(ribbon.helpButton()->isHidden());
    QTest::mouseClick(ribbon.helpButton(), Qt::LeftButton);
    EXPECT_EQ(triggered.count(), 1);
}

TEST_F(RibbonFixture, SmallButtonsStackThreeToAColumn)
{
    RibbonGroup* group = ribbon.page(0)->addGroup(QStringLiteral("Klein"));
    QList<RibbonButton*> small;
    for (int i = 0; i < 4; ++i)
        small.append(group->addSmallAction(new QAction(QStringLiteral("Punkt %1").arg(i), group)));
    // The wider size gives the new group room. The layouts are activated from the outside in so
    // geometry is computed without an event-loop pass.
    ribbon.resize(1000, ribbon.sizeHint().height());
    ribbon.layout()->activate();
    ribbon.page(0)->layout()->activate();
    group->layout()->activate();

    EXPECT_EQ(small[0]->kind(), RibbonButton::Kind::Small);
    EXPECT_EQ(small[1]->x(), small[0]->x());
    EXPECT_EQ(small[2]->x(), small[0]->x());
    EXPECT_GT(small[1]->y(), small[0]->y());
    EXPECT_GT(small[2]->y(), small[1]->y());
    EXPECT_GT(small[3]->x(), small[0]->x());
    EXPECT_EQ(small[3]->y(), small[0]->y());
}

// A short caption or one without blanks stays on one line. "Kalender für die Homepage" splits at a
// blank into two lines, and the button must be at least as wide as each line.
TEST(RibbonButtonCaption, LongCaptionsWithBlanksBreakIntoTwoLines)
{
    struct Case {
        QString text;
        QStringList lines;
    };
    const QList<Case> cases = {
        {QStringLiteral("Daten"), {QStringLiteral("Daten")}},
        {QStringLiteral("Desktopsymbol"), {QStringLiteral("Desktopsymbol")}},
        {QStringLiteral("Kalender für die Homepage"), {QStringLiteral("Kalender für"), QStringLiteral("die Homepage")}},
    };
    for (const Case& c : cases) {
        QAction action(c.text);
        RibbonButton button(&action, RibbonButton::Kind::Large);
        EXPECT_EQ(button.captionLines(), c.lines) << c.text.toStdString();
        const QFontMetrics fm = button.fontMetrics();
        for (const QString& line : c.lines)
            EXPECT_GE(button.sizeHint().width(), fm.horizontalAdvance(line)) << line.toStdString();
    }
}

// hintHtml escapes both parts and turns "\n" into <br>. The title goes bold in a zero-margin
// paragraph and the text into a second one with a 4-pixel top margin. With no text only the title
// paragraph remains; with no title the text stands alone with zero margins, and "%1" is left
// untouched.
TEST(RibbonHint, TitleBoldOverEscapedText)
{
    struct Case {
        QString title;
        QString text;
        QString html;
    };
    const QList<Case> cases = {
        {QStringLiteral("Drucken"), QStringLiteral("Listen und Formulare drucken"),
         QStringLiteral("<p style='margin:0'><b>Drucken</b></p><p style='margin:4 0 0 0'>Listen und Formulare drucken</p>")},
        {QStringLiteral("A & <B>"), QStringLiteral("x < y\n\nzweite Zeile"),
         QStringLiteral("<p style='margin:0'><b>A &amp; &lt;B&gt;</b></p>"
                        "<p style='margin:4 0 0 0'>x &lt; y<br><br>zweite Zeile</p>")},
        {QStringLiteral("Nur Titel"), QString(), QStringLiteral("<p style='margin:0'><b>Nur Titel</b></p>")},
        {QString(), QStringLiteral("Nur Text %1"), QStringLiteral("<p style='margin:0 0 0 0'>Nur Text %1</p>")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RibbonBar::hintHtml(c.title, c.text), c.html) << c.title.toStdString();

    QAction action(QStringLiteral("Info"));
    RibbonButton button(&action, RibbonButton::Kind::Large);
    // setHint writes the action's tooltip; the button must mirror it as rich text.
    RibbonBar::setHint(&action, QStringLiteral("Programminfo"), QStringLiteral("Programminfo und Versionsnummer anzeigen"));
    EXPECT_EQ(button.toolTip(), action.toolTip());
    EXPECT_TRUE(Qt::mightBeRichText(button.toolTip()));
}

} // namespace
