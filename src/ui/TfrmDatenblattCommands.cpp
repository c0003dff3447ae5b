/*
 * Holds the sheet's key handling and commands. FormKeyDown maps function keys, Escape, Enter and
 * the page keys to table actions. Its return value decides whether the key then goes on to the
 * focused control. Saving and row changes run through DataActions::run, and most paths call
 * commitEditors first so that text still in an editor reaches the row before the table acts.
 * unreadableEntry and entriesReadable find a date or time field whose text reads as no value, and
 * they refuse the save with a message that names that field.
 */
#include "ui/TfrmDatenblatt.h"

#include "database/TdmData.h"
#include "platform/system/Clock.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/NullableDateEdit.h"
#include "platform/widgets/NullableTimeEdit.h"
#include "ui/DataActions.h"
#include "ui/FieldLink.h"
#include "ui/TfrmMain.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QToolButton>

namespace {

// True only for an open table that is neither inserting nor editing; F4 and F8 test it so they
// never start over a pending edit.
bool browsing(const Table& table)
{
    return table.isActive() && table.state() == DatasetState::Browse;
}

} // namespace

bool TfrmDatenblatt::FormKeyDown(QKeyEvent* event)
{
    // Any key held with Ctrl, Alt or Meta goes straight to the focused control.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return CheckKey();
    Table& table = dmData->tbDaten;
    switch (event->key()) {
    case Qt::Key_F4:
        if (browsing(table))
            DataActions::run(this, [&table] { table.insert(); });
        return true;
    case Qt::Key_F7:
        return true;
    case Qt::Key_F8:
        if (browsing(table))
            DataActions::run(this, [&table] { table.edit(); });
        return true;
    case Qt::Key_F9:
        // Typed text is written first and can put the table into editing; only then is there
        // something for F9 to save.
        commitEditors();
        if (table.isEditing())
            postRow();
        return true;
    case Qt::Key_Escape:
        // Escape closes the sheet only when nothing is pending; during an edit it is swallowed and
        // the edit stays.
        if (!table.isEditing())
            close();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QWidget* focus = focusWidget();
        // In the two memos, Enter reaches the control as a line break; in every other field it
        // moves focus on, like Tab.
        if (focus == dbBemerkung || focus == dbText)
            return CheckKey();
        focusNextChild();
        return true;
    }
    // Both move and are swallowed: passed on, a focused combo box would pick another entry
    // and so change the event just moved to.
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        commitEditors();
        if (table.isActive()) {
            // PageDown moves one row forward and PageUp one row back.
            const int step = event->key() == Qt::Key_PageDown ? 1 : -1;
            DataActions::run(this, [&table, step] { table.moveBy(step); });
        }
        return false;
    default:
        return CheckKey();
    }
}

bool TfrmDatenblatt::CheckKey() const
{
    // Every other key reaches the focused control: the editors take typed text, the memos Enter.
    return true;
}

void TfrmDatenblatt::commitEditors()
{
    for (FieldLink* link : std::as_const(FLinks))
        link->commit();
}

bool TfrmDatenblatt::postRow()
{
    // Returns false when the post threw; DataActions::run is left to report the failure.
    return DataActions::run(this, [] { dmData->tbDaten.post(); });
}

std::pair<NullableEdit*, const char*> TfrmDatenblatt::unreadableEntry() const
{
    // The fields are checked in tab order, so when several are bad, the first one is reported and
    // focused.
    const std::pair<NullableEdit*, const char*> entries[] = {
        {dbStartDate, "Beginn (Datum)"},
        {dbStartTime, "Beginn (Uhrzeit)"},
        {dbEndDate, "Ende (Datum)"},
        {dbEndTime, "Ende (Uhrzeit)"},
    };
    for (const auto& entry : entries) {
        if (!entry.first->unreadableText().isEmpty())
            return entry;
    }
    return {nullptr, nullptr};
}

bool TfrmDatenblatt::entriesReadable()
{
    const auto [entry, name] = unreadableEntry();
    if (!entry)
        return true;
    Ask::error(this, QString(),
               QStringLiteral("Im Feld „%1“ steht „%2“. Das %3.\n\n"
                              "Das Ereignis wurde nicht gespeichert. Bitte korrigieren Sie die Eingabe.")
                   .arg(QString::fromUtf8(name), entry->unreadableText().trimmed(), entry->refusalText()));
    // The focus and the selection let the user retype the refused text at once.
    entry->setFocus(Qt::OtherFocusReason);
    entry->lineEdit()->selectAll();
    return false;
}

bool TfrmDatenblatt::saveNewEvent()
{
    commitEditors();
    // Only a row being inserted is saved; a row in browse or edit state returns true and stays
    // untouched.
    if (dmData->tbDaten.state() != DatasetState::Insert)
        return true;
    return postRow();
}

void TfrmDatenblatt::dbNavBtnInsert()
{
    // When the insert fails, the focus and the sheet stay as they were.
    if (!DataActions::run(this, [] { dmData->tbDaten.insert(); }))
        return;
    dbStartDate->setFocus();
    UpdateSheet();
}

void TfrmDatenblatt::btToolsClick()
{
    // The menu opens 20 px right of the tool button's left edge, at the top of the bottom panel.
    const int left = btTools->mapTo(this, QPoint(0, 0)).x() + 20;
    pmnuTools->popup(mapToGlobal(QPoint(left, pnBottom->y())));
}

void TfrmDatenblatt::mnuCopyGDatumClick(QObject* sender)
{
    commitEditors();
    Table& table = dmData->tbDaten;
    if (!table.isActive())
        return;
    // All values are read before the insert, because the insert moves the table onto a new blank
    // row.
    const auto text = [&table](const char* name) {
        return table.fieldByName(QLatin1String(name)).asString();
    };
    // "anderes Datum" starts the copy on today's date, and "gleiches Datum" on the source's start
    // date. The times, end date and mark are not copied.
    const TDateTime date = sender == mnuCopyNDatum
                               ? DateTimeValue::fromDate(Clock::today())
                               : table.fieldByName(QStringLiteral("Startdatum")).asDateTime();
    const QString ereignis = text("Ereignis");
    const QString bemerkung = text("Bemerkung");
    const QString kurz = text("Text");
    const QString kategorie = text("Kategorie");
    const QString ort = text("Ort");
    const bool internet = table.fieldByName(QStringLiteral("Internet")).asBoolean();
    DataActions::run(this, [&] {
        table.insert();
        Field& start = table.fieldByName(QStringLiteral("Startdatum"));
        // A zero date, when the source has no start date, leaves the new start empty; dateOf drops
        // any time part.
        if (date == 0)
            start.clear();
        else
            start.setAsDateTime(DateTimeValue::dateOf(date));
        table.fieldByName(QStringLiteral("Ereignis")).setAsString(ereignis);
        table.fieldByName(QStringLiteral("Bemerkung")).setAsString(bemerkung);
        table.fieldByName(QStringLiteral("Text")).setAsString(kurz);
        table.fieldByName(QStringLiteral("Kategorie")).setAsString(kategorie);
        table.fieldByName(QStringLiteral("Ort")).setAsString(ort);
        table.fieldByName(QStringLiteral("Internet")).setAsBoolean(internet);
    });
    UpdateSheet();
}

void TfrmDatenblatt::tabHJChange(int index)
{
    // Tab 1 shows the short description (dbText); any other index shows dbBemerkung.
    dbBemerkung->setVisible(index != 1);
    dbText->setVisible(index == 1);
    lbBeschreibung->setText(index == 1 ? QStringLiteral("Kurzbeschreibung (für Listen und Tabellen)")
                                       : QStringLiteral("Beschreibung"));
}

void TfrmDatenblatt::btCloseClick()
{
    close();
}

void TfrmDatenblatt::btSearchClick()
{
    // The buttons only trigger the main window's actions, and only when that window and the action
    // exist.
    if (frmMain && frmMain->acSearch)
        frmMain->acSearch->trigger();
}

void TfrmDatenblatt::btEmailClick()
{
    if (frmMain && frmMain->acEMail)
        frmMain->acEMail->trigger();
}
