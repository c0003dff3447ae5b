/*
 * A dialog for editing one category's list of code and label pairs in a three-column grid whose
 * first column is a drag handle. execute loads the category's entries from the options store and
 * shows the dialog modally, or plays back scripted steps instead. When anything changed, it then
 * writes the list back, deleting the category's rows and inserting the grid's rows in one
 * transaction. Each editing path marks the list modified through SetModified. closedByBox_ tells a
 * close by the title-bar box apart from "Schließen". An event filter on the grid and its viewport
 * routes keys and handle drags.
 */
#include "frame/TfrmDLGAuswahldatenDBEdit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

#include "frame/DialogLook.h"
#include "frame/QXEinstellungen.h"
#include "frame/QXProg.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/EngineError.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/UserDoor.h"

namespace {

// Column 0 holds no text and serves only as the handle for dragging a row.
constexpr int HandleColumn = 0;

// Enter in a cell's editor takes the text and goes on to the next cell.
class EnterGoesOn : public QStyledItemDelegate {
public:
    EnterGoesOn(std::function<void()> next, QObject* parent) : QStyledItemDelegate(parent), next_(std::move(next)) {}

protected:
    // The delegate receives the editors' events. It commits before closing, so the typed text
    // reaches the item, and itemChanged marks the list modified, before the cursor moves on.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                next_();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    std::function<void()> next_;
};

} // namespace

TfrmDLGAuswahldatenDBEdit::TfrmDLGAuswahldatenDBEdit(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDLGAuswahldatenDBEdit"));
    setWindowTitle(QStringLiteral("Liste mit Auswahldaten bearbeiten"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setMinimumSize(580, 450);

    auto* pnTop = new QWidget(this);
    pnTop->setObjectName(QStringLiteral("pnTop"));
    DialogLook::setFill(pnTop, Qt::gray);
    lbBezeichnung = new QLabel(pnTop);
    lbBezeichnung->setObjectName(QStringLiteral("lbBezeichnung"));
    lbKategorie = new QLabel(pnTop);
    lbKategorie->setObjectName(QStringLiteral("lbKategorie"));
    // Both labels are bold, 13 pixels high and white on the gray panel.
    for (QLabel* label : {lbBezeichnung, lbKategorie}) {
        label->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 13, true));
        DialogLook::setTextColour(label, Qt::white);
    }
    auto* top = new QHBoxLayout(pnTop);
    top->addWidget(lbBezeichnung);
    top->addStretch(1);
    top->addWidget(lbKategorie);

    sgDaten = new QTableWidget(0, 3, this);
    sgDaten->setObjectName(QStringLiteral("sgDaten"));
    sgDaten->setHorizontalHeaderLabels({QStringLiteral("-"), QStringLiteral("Kürzel"), QStringLiteral("Bezeichnung")});
    sgDaten->verticalHeader()->hide();
    sgDaten->verticalHeader()->setDefaultSectionSize(20);
    sgDaten->setColumnWidth(0, 13);
    sgDaten->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    sgDaten->setColumnWidth(1, 74);
    sgDaten->horizontalHeader()->setStretchLastSection(true);
    sgDaten->setContextMenuPolicy(Qt::CustomContextMenu);
    // The grid owns the delegate; goToNextCell runs after each Enter in an editor.
    sgDaten->setItemDelegate(new EnterGoesOn([this] { goToNextCell(); }, sgDaten));
    sgDaten->installEventFilter(this);
    // Keys go to the grid itself, but mouse events arrive at its viewport, so both are filtered.
    // Mouse tracking delivers moves with no button held, so the hand cursor can show while
    // hovering over a handle.
    sgDaten->viewport()->installEventFilter(this);
    sgDaten->viewport()->setMouseTracking(true);

    btAdd = new QPushButton(QStringLiteral("+"), this);
    btAdd->setObjectName(QStringLiteral("btAdd"));
    btAdd->setToolTip(QStringLiteral("Neuen Eintrag unterhalb der aktuellen Zeile einfügen"));
    btDelete = new QPushButton(QStringLiteral("-"), this);
    btDelete->setObjectName(QStringLiteral("btDelete"));
    btDelete->setToolTip(QStringLiteral("Aktuellen Eintrag löschen"));
    btTools = new QToolButton(this);
    btTools->setObjectName(QStringLiteral("btTools"));
    btTools->setText(QStringLiteral("..."));
    btTools->setToolTip(QStringLiteral("Zusätzliche Funktionen aufrufen"));
    btClose = new QPushButton(QStringLiteral("Schließen"), this);
    btClose->setObjectName(QStringLiteral("btClose"));
    for (QPushButton* button : {btAdd, btDelete, btClose})
        button->setAutoDefault(false);

    pmnuTools = new QMenu(this);
    connect(pmnuTools->addAction(QStringLiteral("Liste sortieren nach Kürzel")), &QAction::triggered, this,
            &TfrmDLGAuswahldatenDBEdit::pmnuSortKZClick);
    connect(pmnuTools->addAction(QStringLiteral("Liste sortieren nach Bezeichnung")), &QAction::triggered, this,
            &TfrmDLGAuswahldatenDBEdit::pmnuSortBezeichnungClick);
    pmnuTools->addSeparator();
    connect(pmnuTools->addAction(QStringLiteral("Komplette Liste löschen")), &QAction::triggered, this,
            &TfrmDLGAuswahldatenDBEdit::mnuListeDeleteClick);
    pmnuVorgabedaten = pmnuTools->addAction(QStringLiteral("Vorgabedaten laden"));
    pmnuVorgabedaten->setEnabled(false);
    pmnuTools->addSeparator();
    connect(pmnuTools->addAction(QStringLiteral("Liste drucken")), &QAction::triggered, this,
            &TfrmDLGAuswahldatenDBEdit::pmnuPrintDatenblattClick);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btAdd);
    bottom->addWidget(btDelete);
    bottom->addWidget(btTools);
    bottom->addStretch(1);
    bottom->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->addWidget(pnTop);
    layout->addWidget(sgDaten, 1);
    layout->addLayout(bottom);

    connect(btAdd, &QPushButton::clicked, this, &TfrmDLGAuswahldatenDBEdit::btAddClick);
    connect(btDelete, &QPushButton::clicked, this, &TfrmDLGAuswahldatenDBEdit::btDeleteClick);
    connect(btTools, &QToolButton::clicked, this, [this] {
        // Opens the menu above the button: the y offset is the menu's height plus 20 upward.
        pmnuTools->popup(btTools->mapToGlobal(QPoint(20, -pmnuTools->sizeHint().height() - 20)));
    });
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(sgDaten, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmnuTools->popup(sgDaten->viewport()->mapToGlobal(pos)); });
    // Any item change marks the list modified, including items that setRow creates. LoadList
    // blocks signals so that loading does not.
    connect(sgDaten, &QTableWidget::itemChanged, this, [this] { SetModified(true); });
}

bool TfrmDLGAuswahldatenDBEdit::execute(const QString& AKategorie, const QString& ABezeichung)
{
    FKategorie = AKategorie;
    lbBezeichnung->setText(ABezeichung);
    lbKategorie->setText(AKategorie);
    LoadList();
    closedByBox_ = false;

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmDLGAuswahldatenDBEdit");
    prompt.title = windowTitle();
    prompt.text = AKategorie;
    prompt.buttons = {btClose->text()};
    const QVariant answer = UserDoor::ask(prompt);
    // In a scripted run the window is never shown; the steps act on the grid directly.
    const int result = UserDoor::scripted() ? runScripted(answer) : exec();
    // The list is saved after either path, also after a close by the close box; any failure is
    // reported inside SaveList.
    if (FModified)
        SaveList();
    // True only for "Schließen" or Esc; a close by the close box gives false even though the
    // changes were saved.
    return result == QDialog::Accepted && !closedByBox_;
}

void TfrmDLGAuswahldatenDBEdit::setRow(int row, const QString& code, const QString& text)
{
    // setItem replaces the cell's item, so calling this on an existing row resets all three cells.
    sgDaten->setItem(row, 0, new QTableWidgetItem);
    // Only enabled, so the handle cell can be neither selected nor edited.
    sgDaten->item(row, 0)->setFlags(Qt::ItemIsEnabled);
    sgDaten->setItem(row, 1, new QTableWidgetItem(code));
    sgDaten->setItem(row, 2, new QTableWidgetItem(text));
}

void TfrmDLGAuswahldatenDBEdit::LoadList()
{
    // Blocks itemChanged while filling, so a fresh load does not count as a change.
    const QSignalBlocker quiet(sgDaten);
    sgDaten->setRowCount(0);
    const QList<TQXOptions::Entry> entries =
        QXOptionsObj ? QXOptionsObj->ListEntries(FKategorie) : QList<TQXOptions::Entry>();
    // At least one row: a category with no entries shows one empty line to type into.
    sgDaten->setRowCount(std::max(1, int(entries.size())));
    for (int row = 0; row < sgDaten->rowCount(); ++row)
        setRow(row, row < entries.size() ? entries.at(row).name : QString(),
               row < entries.size() ? entries.at(row).text : QString());
    sgDaten->setFocus();
    SetModified(false);
}

bool TfrmDLGAuswahldatenDBEdit::SaveList()
{
    if (!QXOptionsObj)
        return false;
    TQXOptions& store = *QXOptionsObj;
    QList<TQXOptions::ListRow> rows;
    for (int row = 0; row < sgDaten->rowCount(); ++row) {
        const QString code = sgDaten->item(row, 1) ? sgDaten->item(row, 1)->text() : QString();
        const QString text = sgDaten->item(row, 2) ? sgDaten->item(row, 2)->text() : QString();
        // Rows with an empty code are dropped. pos keeps the grid position, so gaps can occur:
        // codes in rows 0 and 2 are stored with pos 1 and 3.
        if (code.isEmpty())
            continue;
        TQXOptions::ListRow entry;
        entry.line = code + QStringLiteral(" = ") + text;
        entry.name = code;
        entry.text = text;
        entry.pos = row + 1;
        entry.withStatistik = false;
        rows.append(entry);
    }
    // The guard runs on every return below, including the error path. It closes the query, hides
    // the wait window and clears the modified flag.
    const auto done = qScopeGuard([this, &store] {
        store.QY.close();
        if (QXProgObj)
            QXProgObj->HideWaitInfo();
        SetModified(false);
    });
    Database* database = store.QY.database();
    QStringList failed;
    try {
        if (!database)
            throw EngineError(EngineError::NotConnected, QStringLiteral("Die Datenbank ist nicht geöffnet."));
        database->startTransaction();
        store.QY.close();
        store.QY.clearSql();
        store.QY.addSql(QStringLiteral("DELETE FROM Einstellungen WHERE Kategorie=:Kategorie"));
        store.QY.paramByName(QStringLiteral("Kategorie")).setAsString(FKategorie);
        // The delete and the inserts share one transaction; an EngineError anywhere rolls the
        // category back to its previous rows.
        store.QY.execSql();
        // Lines InsertListRows could not store do not abort the transaction; they are reported
        // after the commit.
        failed = store.InsertListRows(FKategorie, rows);
        database->commit();
    } catch (const EngineError& error) {
        if (database)
            database->rollback();
        Ask::error(this, QStringLiteral("Auswahldaten"),
                   QStringLiteral("Die Liste „%1“ konnte nicht gespeichert werden; sie bleibt, wie sie war.\n\n%2")
                       .arg(FKategorie, error.message()));
        return false;
    }
    TQXOptions::ReportLinesNotStored(FKategorie, failed);
    return failed.isEmpty();
}

void TfrmDLGAuswahldatenDBEdit::btAddClick()
{
    // With no current row, currentRow is -1 and the new row goes to index 0; with current row 2 it
    // goes to index 3.
    const int row = std::max(0, sgDaten->currentRow() + 1);
    sgDaten->insertRow(row);
    setRow(row, QString(), QString());
    sgDaten->setCurrentCell(row, 1);
    SetModified(true);
}

void TfrmDLGAuswahldatenDBEdit::btDeleteClick()
{
    const int row = sgDaten->currentRow() < 0 ? 0 : sgDaten->currentRow();
    // The grid is never emptied: its single row is blanked instead of removed.
    if (sgDaten->rowCount() <= 1)
        setRow(0, QString(), QString());
    else
        sgDaten->removeRow(row);
    SetModified(true);
}

void TfrmDLGAuswahldatenDBEdit::sortBy(int column)
{
    // Sorts whole rows by that column's text, ascending; empty rows take part in the sort.
    sgDaten->sortItems(column, Qt::AscendingOrder);
    SetModified(true);
}

void TfrmDLGAuswahldatenDBEdit::pmnuSortKZClick()
{
    sortBy(1);
}

void TfrmDLGAuswahldatenDBEdit::pmnuSortBezeichnungClick()
{
    sortBy(2);
}

void TfrmDLGAuswahldatenDBEdit::mnuListeDeleteClick()
{
    if (!Ask::yesNo(this, QStringLiteral("Auswahldaten"), QStringLiteral("Möchten Sie die komplette Liste löschen?")))
        return;
    sgDaten->setRowCount(1);
    setRow(0, QString(), QString());
    sgDaten->setHorizontalHeaderLabels({QStringLiteral("-"), QStringLiteral("Kürzel"), QStringLiteral("Bezeichnung")});
    SetModified(true);
}

void TfrmDLGAuswahldatenDBEdit::pmnuPrintDatenblattClick()
{
    // Saves first, so the printout reflects what is in the grid.
    if (FModified)
        SaveList();
    if (QXOptionsObj)
        QXOptionsObj->AuswahldatenPrint(FKategorie);
}

void TfrmDLGAuswahldatenDBEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        accept(); // Esc presses "Schließen"
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TfrmDLGAuswahldatenDBEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sgDaten && event->type() == QEvent::KeyPress)
        return gridKey(static_cast<QKeyEvent*>(event)) || QDialog::eventFilter(watched, event);
    if (watched == sgDaten->viewport()) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)
            return rowDrag(static_cast<QMouseEvent*>(event)) || QDialog::eventFilter(watched, event);
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmDLGAuswahldatenDBEdit::gridKey(const QKeyEvent* event)
{
    // The keypad flag is removed, so Enter on the numeric keypad counts as an unmodified Enter.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers != Qt::NoModifier)
            return false;
        goToNextCell();
        return true;
    case Qt::Key_Insert:
        if (modifiers != Qt::NoModifier)
            return false;
        btAddClick();
        return true;
    case Qt::Key_Delete:
        // Only Ctrl+Delete deletes a row; a plain Delete goes on to the grid.
        if (modifiers != Qt::ControlModifier)
            return false;
        btDeleteClick();
        return true;
    default:
        return false;
    }
}

bool TfrmDLGAuswahldatenDBEdit::rowDrag(const QMouseEvent* event)
{
    QWidget* viewport = sgDaten->viewport();
    const QPoint at = event->position().toPoint();
    const int row = sgDaten->rowAt(at.y());
    const bool onHandle = row >= 0 && sgDaten->columnAt(at.x()) == HandleColumn;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() != Qt::LeftButton || !onHandle)
            return false;
        // A left press on a handle starts the drag and is swallowed, so the grid does not start a
        // selection there.
        dragRow_ = row;
        viewport->setCursor(Qt::ClosedHandCursor);
        sgDaten->setCurrentCell(row, 1);
        return true;
    case QEvent::MouseMove:
        // Without a drag, the cursor shows an open hand while hovering over a handle and the
        // normal cursor elsewhere.
        if (dragRow_ < 0) {
            if (onHandle)
                viewport->setCursor(Qt::OpenHandCursor);
            else
                viewport->unsetCursor();
            return false;
        }
        return true;
    default: {
        // Only release events reach this branch. A release ends a drag only with the left button;
        // other buttons leave the drag running.
        if (dragRow_ < 0 || event->button() != Qt::LeftButton)
            return false;
        // Let go above or below the rows: the first or the last place.
        const int target = row >= 0 ? row : (at.y() < 0 ? 0 : sgDaten->rowCount() - 1);
        // dragRow_ goes back to -1 before the move, so a new drag can start.
        moveRow(std::exchange(dragRow_, -1), target);
        viewport->unsetCursor();
        return true;
    }
    }
}

void TfrmDLGAuswahldatenDBEdit::moveRow(int from, int to)
{
    // Out-of-range or equal indices are ignored, so a drop on the dragged row itself changes
    // nothing.
    if (from == to || from < 0 || to < 0 || from >= sgDaten->rowCount() || to >= sgDaten->rowCount())
        return;
    QList<QTableWidgetItem*> items;
    for (int column = 0; column < sgDaten->columnCount(); ++column)
        items.append(sgDaten->takeItem(from, column));
    sgDaten->removeRow(from);
    // to counts after the removal. Moving row 1 to row 3 in A B C D E gives A C D B E: the row
    // takes the place it was dropped on.
    sgDaten->insertRow(to);
    for (int column = 0; column < items.size(); ++column)
        sgDaten->setItem(to, column, items.at(column));
    sgDaten->setCurrentCell(to, 1);
    SetModified(true);
}

void TfrmDLGAuswahldatenDBEdit::goToNextCell()
{
    // With no current row, row 0 is used.
    const int row = std::max(0, sgDaten->currentRow());
    const int column = sgDaten->currentColumn();
    // From the handle column or none, the cursor goes to the code column; from the code column, to
    // the label. From the label it goes to the next row's code. On the last row's label it stays
    // put.
    if (column < 1)
        sgDaten->setCurrentCell(row, 1);
    else if (column == 1)
        sgDaten->setCurrentCell(row, 2);
    else if (row + 1 < sgDaten->rowCount())
        sgDaten->setCurrentCell(row + 1, 1);
}

void TfrmDLGAuswahldatenDBEdit::closeEvent(QCloseEvent* event)
{
    // Marks the window as closed by the close box, so execute returns false.
    closedByBox_ = true;
    QDialog::closeEvent(event);
}

int TfrmDLGAuswahldatenDBEdit::runScripted(const QVariant& answer)
{
    const QStringList steps =
        answer.typeId() == QMetaType::QStringList ? answer.toStringList() : QStringList{answer.toString()};
    for (const QString& step : steps) {
        // "Schließen" or "Esc" ends the run as accepted; any later steps are skipped.
        if (step == QStringLiteral("Schließen") || step == QLatin1String("Esc"))
            return QDialog::Accepted;
        if (step == QLatin1String("closebox"))
            break;
        if (step.startsWith(QLatin1String("row:"))) {
            // Rows are counted from 1: "row:3" selects index 2, in the code column.
            sgDaten->setCurrentCell(step.mid(4).toInt() - 1, 1);
        } else if (step.startsWith(QLatin1String("cell:"))) {
            // "cell:2:1=AB" writes AB into row index 1, column 1 (the code). The text runs to the
            // end of the step, so "cell:1:2=a=b" writes "a=b".
            const QString place = step.mid(5).section(QLatin1Char('='), 0, 0);
            const int row = place.section(QLatin1Char(':'), 0, 0).toInt() - 1;
            const int column = place.section(QLatin1Char(':'), 1, 1).toInt();
            if (row >= 0 && row < sgDaten->rowCount() && column >= 1 && column <= 2)
                sgDaten->item(row, column)->setText(step.section(QLatin1Char('='), 1));
        } else if (step == QLatin1String("add")) {
            btAddClick();
        } else if (step == QLatin1String("delete")) {
            btDeleteClick();
        } else if (step == QLatin1String("sortKZ")) {
            pmnuSortKZClick();
        } else if (step == QLatin1String("sortBezeichnung")) {
            pmnuSortBezeichnungClick();
        } else if (step == QLatin1String("clear")) {
            mnuListeDeleteClick();
        } else if (step == QLatin1String("print")) {
            pmnuPrintDatenblattClick();
        }
    }
    // Steps that run out without "Schließen" or "Esc", or that stop at "closebox", end as a close
    // by the close box.
    closedByBox_ = true;
    return QDialog::Rejected;
}
