/*
 * Fills the text-module fixture with sample modules in several groups, including a two-line one
 * and a formatted one. It then shows each dialog at a fixed place and saves what lies on screen as
 * a PNG. The edit dialog is also shown with its placeholder menu opened three levels deep.
 */
#include "TextbausteineFixture.h"
#include "Utf8Text.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "library/TfrmTBEditEx.h"
#include "library/TfrmTBNummer.h"
#include "library/TfrmTBSelect.h"

// Pictures of the three dialogs for looking at them; only when ZB_SHOTS names a folder.
namespace {

class PickShotsTest : public TextbausteineFixture {
protected:
    void SetUp() override
    {
        TextbausteineFixture::SetUp();
        folder = qEnvironmentVariable("ZB_SHOTS");
        // The folder is created before any picture is saved, so a failed save points to the write
        // itself.
        if (!folder.isEmpty())
            QDir().mkpath(folder);
    }

    // The windows as they lie on the screen, each drawn at its place, later ones on top.
    void save(const QList<QWidget*>& windows, const QString& name)
    {
        // Each window is waited on until exposed and pending events are processed before grabbing,
        // so the pictures show the painted state.
        for (QWidget* window : windows) {
            window->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        QCoreApplication::processEvents();
        // The canvas is the union of all window rectangles. For example, a dialog at (200,60) of
        // 400×300 and a menu at (500,100) of 200×100 give a union from (200,60) to (700,360), a
        // canvas of 500×300.
        QRect all;
        for (QWidget* window : windows)
            all |= window->geometry();
        QPixmap canvas(all.size());
        canvas.fill(Qt::darkGray);
        QPainter painter(&canvas);
        for (QWidget* window : windows)
            painter.drawPixmap(window->geometry().topLeft() - all.topLeft(), window->grab());
        painter.end();
        ASSERT_TRUE(canvas.save(folder + QLatin1Char('/') + name));
    }

    QString folder;
};

TEST_F(PickShotsTest, Dialogs)
{
    // Without a folder the test passes without checking anything.
    if (folder.isEmpty())
        return;
    tb().AddTBString(u("A1"), u("<Er/Sie> hat im vergangenen Halbjahr stets aufmerksam und mit großem Eifer am "
                                "Unterricht teilgenommen."),
                     u("Deutsch"), 1);
    tb().AddTBString(u("A2"), u("<Er/Sie> arbeitet selbständig.\nDie Hausaufgaben sind vollständig."), u("Deutsch"), 2);
    tb().AddTBString(u("M1"), u("Im Fach Mathematik zeigt <Er/Sie> gute Leistungen."), u("Mathe"), 0);
    insert(1, u("M2"), u("Die Rechenfertigkeiten sind sicher."), u("Mathe"), true);
    tb().AddTBString(u("R1"), u("{\\rtf1\\ansi formatiert}"), u("Zeugnis"), 0);
    tb().AddTBString(u("V"), u("<Schülervorname> wird in die Klasse <SchülerNeueStufe> versetzt."), QString(), 0);
    tb().SetSammlungen();
    tb().SetFachbereiche();

    TfrmTBSelect select(tb());
    select.setGeometry(20, 20, 640, 560);
    // Ticking the two-line module A2 makes a checked row appear in the picture.
    select.setTicked(select.rowOfCode(u("A2")), true);
    save({&select}, u("pick-list.png"));
    select.hide();

    TfrmTBNummer entry(1);
    entry.execute();
    entry.edTBCode->setText(u("A1+M1"));
    save({&entry}, u("code-entry.png"));
    entry.hide();

    // The edit dialog opens on the module with code A1 in collection 1, which is loaded into
    // ABaustein first.
    tb().ABausteinLoadID(tb().GetBausteinIDFromCode(u("A1"), 1));
    TfrmTBEditEx edit(tb());
    edit.Execute(tb().ABaustein.ID, false);
    edit.move(200, 60);
    edit.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&edit));
    // Once the button fills the menu, the first action's submenu is popped up at its item's right
    // edge, and then the first entry's submenu at its own, so three menu levels are visible
    // together.
    edit.btVariablenClick();
    QMenu* entryMenu = edit.pmnuVariablen->actions().first()->menu();
    QAction* entryAction = edit.pmnuVariablen->actions().first();
    edit.pmnuVariablen->setActiveAction(entryAction);
    entryMenu->popup(edit.pmnuVariablen->mapToGlobal(edit.pmnuVariablen->actionGeometry(entryAction).topRight()));
    QAction* schueler = entryMenu->actions().first();
    entryMenu->setActiveAction(schueler);
    schueler->menu()->popup(entryMenu->mapToGlobal(entryMenu->actionGeometry(schueler).topRight()));
    // Later windows are drawn on top, so the menus are listed after the dialog, innermost last.
    save({&edit, edit.pmnuVariablen, entryMenu, schueler->menu()}, u("edit-variables-menu.png"));
    // The menus are hidden innermost first, so the last picture shows the dialog alone.
    schueler->menu()->hide();
    entryMenu->hide();
    edit.pmnuVariablen->hide();
    save({&edit}, u("edit-dialog.png"));
}

} // namespace
