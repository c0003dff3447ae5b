// The commands of the event list: periods, filter, marks, sorting and the event sheet.
#include "ui/TfrmMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QTableView>

#include "database/TdmData.h"
#include "database/TQXZeitbuch.h"
#include "frame/QXProg.h"
#include "frame/QXSound.h"
#include "platform/dataset/SilentAbort.h"
#include "platform/system/Clock.h"
#include "platform/widgets/Ask.h"
#include "ui/EventListColumns.h"
#include "ui/EventListModel.h"
#include "ui/ListFilterText.h"
#include "ui/ListPeriodButtons.h"
#include "ui/TfrmDBFilter.h"
#include "ui/TfrmDatenblatt.h"

namespace {

// Name of the event table's mark field; the bulk reset in mnu2MarkDeleteClick writes the same
// column by name in SQL.
const char* const MarkField = "M";

void systemBeep()
{
    QXMessageSound(QString());
}

// Engine errors give their own message; any other exception its what() text, read in the local
// 8-bit encoding.
QString errorText(const std::exception& error)
{
    if (const auto* engine = dynamic_cast<const EngineError*>(&error))
        return engine->message();
    return QString::fromLocal8Bit(error.what());
}

} // namespace

// Sets the list filter and refreshes an open table in one runOnTable step; listChanged runs even
// when that step fails, so the grid shows whatever state the table kept.
void TfrmMain::applyListFilter(const QString& filter)
{
    runOnTable([&filter] {
        dmData->setDBFilter(filter);
        if (dmData->tbDaten.isActive())
            dmData->tbDaten.refresh();
    });
    listChanged();
}

// Shared slot of all period buttons: the sender gives the button and its period property the
// period, from which setListPeriod builds the filter for today's date. Nothing happens without a
// sending button or a Zeitbuch object, or when a pending edit cannot be saved.
void TfrmMain::btAlleClick()
{
    const auto* button = qobject_cast<const QAbstractButton*>(sender());
    if (!button || !QXZeitbuchObj || !savePendingEdit())
        return;
    const auto period = static_cast<Period>(button->property("period").toInt());
    runOnTable([period] { dmData->setDBFilter(setListPeriod(*QXZeitbuchObj, period, Clock::today())); });
    listChanged();
}

void TfrmMain::btDatenClick()
{
    if (frmDatenblatt && dmData->tbDaten.isActive())
        frmDatenblatt->execute();
}

// Opens the filter dialog after saving any pending edit; the filter changes only on OK, but the
// grid is re-synced either way.
void TfrmMain::btFilterClick()
{
    if (!dmData->tbDaten.isActive() || !savePendingEdit())
        return;
    TfrmDBFilter dialog(this);
    if (dialog.execute())
        runOnTable([&dialog] { dmData->setDBFilter(dialog.Filter); });
    listChanged();
}

// A right-button release on the ribbon's filter button clears a set filter; with no filter set
// there is nothing to do.
void TfrmMain::btFilterMouseUp(Qt::MouseButton button)
{
    if (button != Qt::RightButton || dmData->DBFilter().isEmpty())
        return;
    runOnTable([] { dmData->setDBFilter(QString()); });
    listChanged();
}

void TfrmMain::mnu2MarkClick()
{
    Table& table = dmData->tbDaten;
    // An empty list has no event to mark; an edit would start a new one.
    if (!table.isActive() || table.isEmpty())
        return;
    // Tells the failure path whether the open edit belongs to the event sheet or was started here.
    const bool wasEditing = table.isEditing();
    Field& mark = table.fieldByName(QLatin1String(MarkField));
    bool before = false;
    try {
        table.edit();
        // Read after edit() so the toggle works from the record's value in the edit.
        before = mark.asBoolean();
        mark.setAsBoolean(!before);
        table.post();
        systemBeep();
    } catch (const std::exception&) {
        // Nothing of the failed mark stays pending; an edit of the event sheet keeps its changes.
        try {
            if (wasEditing)
                mark.setAsBoolean(before);
            else
                table.cancel();
        } catch (const std::exception&) {
        }
        Ask::error(this, QString(), QStringLiteral("Problem: Ereignis konnte nicht markiert werden."));
    }
    listChanged();
}

void TfrmMain::mnu2DSMarkAllClick()
{
    Table& table = dmData->tbDaten;
    if (!table.isActive())
        return;
    if (!Ask::yesNo(this, QStringLiteral("JWD Zeitbuch"),
                    QStringLiteral("Möchten Sie alle Ereignisse in der aktuellen Liste markieren?\n\n"
                                   "(falls der Datenfilter gesetzt ist, werden nur die gefilterten "
                                   "Ereignisse markiert)")))
        return;
    // The sheet's edit is saved on its own: a failure must not cancel it with the marks.
    if (!savePendingEdit())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QXProgObj->ShowWaitInfo(QString());
    // Detaches the grid while the cursor walks the list, so it does not follow each record;
    // enableControls below undoes it.
    table.disableControls();
    QString failure;
    try {
        Field& mark = table.fieldByName(QLatin1String(MarkField));
        // Walks the whole current, possibly filtered, list; a failure stops the walk, and marks
        // already posted stay saved.
        table.first();
        while (!table.eof()) {
            table.edit();
            mark.setAsBoolean(true);
            table.post();
            table.next();
        }
    } catch (const SilentAbort&) {
        table.cancel(); // the handler has told why the mark was not saved
    } catch (const std::exception& error) {
        failure = errorText(error);
        table.cancel();
    }
    table.enableControls();
    systemBeep();
    QXProgObj->HideWaitInfo();
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty())
        Ask::error(this, QString(), failure);
    // Reloads the table so the marks show, whether or not the walk finished.
    runOnTable([&table] { table.refresh(); });
    listChanged();
}

void TfrmMain::mnu2MarkDeleteClick()
{
    Table& table = dmData->tbDaten;
    if (!table.isActive())
        return;
    systemBeep();
    if (!Ask::yesNo(this, QStringLiteral("JWD Zeitbuch"), QStringLiteral("Möchten Sie alle Markierungen [M] entfernen?")))
        return;
    // An edit of the sheet that cannot be saved is kept, and so are the marks.
    if (!savePendingEdit())
        return;
    try {
        Query& qy = dmData->Qy;
        qy.close();
        qy.clearSql();
        // Clears M in every row of the table at once, regardless of the list filter.
        qy.addSql(QStringLiteral("Update zeitbuch SET M=False"));
        qy.execSql();
        // The filter is cleared only after the update succeeded.
        dmData->setDBFilter(QString());
    } catch (const std::exception&) {
        Ask::error(this, QString(), QStringLiteral("Problem: Markierungen konnten nicht entfernt werden."));
    }
    runOnTable([&table] { table.refresh(); });
    listChanged();
}

void TfrmMain::mnu2OnlyShowMarkedClick()
{
    applyListFilter(ListFilterText::markFilterText());
}

void TfrmMain::mnu2DeleteFilterClick()
{
    applyListFilter(QString());
}

void TfrmMain::mnu2DBRefreshClick()
{
    if (dmData->tbDaten.isActive())
        runOnTable([] { dmData->tbDaten.refresh(); });
    listChanged();
}

// Only row 0, the header, sorts: its caption selects the table index. The beep and re-sync follow
// only when runOnTable succeeded.
void TfrmMain::dbgDatenClickCell(int column, int row)
{
    if (row != 0 || !dmData->tbDaten.isActive())
        return;
    const QString header = dbgDatenModel->headerData(column, Qt::Horizontal).toString();
    if (!runOnTable([&header] { dmData->tbDaten.setIndexName(EventListColumns::IndexForHeader(header)); }))
        return;
    systemBeep();
    listChanged();
}

// Opens the event sheet for the same three keys that eventFilter forwards.
void TfrmMain::dbgDatenKeyDown(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
        btDatenClick();
}
