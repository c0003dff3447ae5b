/*
 * Runs the event sheet window. The constructor builds the editors and binds them to the event
 * table. It connects a data source on that table to the sheet's refresh, and it wraps the table's
 * before-post and unwritten-input hooks so that unreadable date or time text blocks every save. An
 * application-wide event filter sends each key press and file drag aimed at a widget of this
 * window through filterKey or filterDrop before that widget sees it. UpdateSheet sets the caption
 * and points the documents page at the current row; it runs on data changes, page switches and
 * execute, and does nothing while the sheet is hidden. The destructor puts the table's hooks back.
 */
#include "ui/TfrmDatenblatt.h"

#include "database/DataSource.h"
#include "database/TdmData.h"
#include "database/TQXZeitbuch.h"
#include "frame/QXProg.h"
#include "frame/QXSound.h"
#include "platform/dataset/SilentAbort.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/ComboText.h"
#include "ui/DBNavigator.h"
#include "ui/DocumentsPage.h"
#include "ui/FieldLink.h"
#include "ui/TfrmMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

TfrmDatenblatt* frmDatenblatt = nullptr;

TfrmDatenblatt::TfrmDatenblatt(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmDatenblatt"));
    setWindowTitle(QStringLiteral("Ereignis"));
    createControls();
    bindEditors();
    setMinimumSize(800, 480);
    resize(800, 617);
    dsDaten = new DataSource(&dmData->tbDaten, this);
    connect(dsDaten, &DataSource::dataChange, this, &TfrmDatenblatt::dsDatenDataChange);
    connect(pgc, &QTabWidget::currentChanged, this, &TfrmDatenblatt::pgcChange);
    connect(tabHJ, &QTabBar::currentChanged, this, &TfrmDatenblatt::tabHJChange);
    // The documents page calls saveNewEvent before it stores a file, so a row that is still being
    // inserted is saved first.
    tbsDokumente->setSaveEventHandler([this] { return saveNewEvent(); });
    // Every save of the row, from the sheet, the list or a command, is refused while a date or
    // time field holds unreadable text. Such text counts as a change, so that leaving the row
    // saves rather than cancels it, and is refused the same way when it is the only change.
    Table& table = dmData->tbDaten;
    // The previous handler is kept so that the wrapper can chain to it and the destructor can
    // restore it.
    FRulesBeforePost = table.beforePost;
    table.beforePost = [this](Dataset& dataset) {
        // entriesReadable has already shown its message and focused the field, so the post is only
        // stopped here.
        if (!entriesReadable())
            throw SilentAbort();
        if (FRulesBeforePost)
            FRulesBeforePost(dataset);
    };
    table.holdsUnwrittenInput = [this](const Dataset&) { return unreadableEntry().first != nullptr; };
    setAcceptDrops(true);
    // Every key of the window reaches FormKeyDown before the focused control.
    qApp->installEventFilter(this);
}

TfrmDatenblatt::~TfrmDatenblatt()
{
    // The filter is removed first, so no key or drag is routed into a sheet that is being torn
    // down.
    qApp->removeEventFilter(this);
    // When dmData is already gone, the table hooks are left alone.
    if (dmData) {
        dmData->tbDaten.beforePost = FRulesBeforePost;
        dmData->tbDaten.holdsUnwrittenInput = nullptr;
    }
    // The global pointer is cleared only while it still names this sheet.
    if (frmDatenblatt == this)
        frmDatenblatt = nullptr;
}

bool TfrmDatenblatt::execute()
{
    // Typed text is written to the row before the category box is cleared, so clearing the box
    // cannot lose it.
    commitEditors();
    const QString shown = dbKategorie->currentText();
    dbKategorie->clear();
    if (QXZeitbuchObj)
        dbKategorie->addItems(QXZeitbuchObj->Kategos.items());
    // The text shown before the refill is put back, so a category that is not in the list still
    // stays in view.
    ComboText::show(dbKategorie, shown);
    if (isVisible()) {
        raise();
    } else {
        // Only the first showing centres the window; later showings keep the position the window
        // was left at.
        if (!FShownBefore)
            centreOverOwner();
        FShownBefore = true;
        show();
    }
    activateWindow();
    UpdateSheet();
    return true;
}

void TfrmDatenblatt::centreOverOwner()
{
    // The sheet is centred over its parent's window, or over frmMain without a parent; a hidden or
    // missing owner falls back to the screen's available area. Example: an owner frame at 100,100
    // sized 1000x800 has its centre at 600,500, so an 800x617 sheet moves to 200,192.
    QWidget* owner = parentWidget() ? parentWidget()->window() : frmMain;
    QRect area = owner && owner->isVisible() ? owner->frameGeometry() : QRect();
    if (!area.isValid() && screen())
        area = screen()->availableGeometry();
    if (area.isValid())
        move(area.center() - QPoint(width() / 2, height() / 2));
}

void TfrmDatenblatt::dsDatenDataChange(Field* field)
{
    Q_UNUSED(field);
    UpdateSheet();
}

void TfrmDatenblatt::pgcChange()
{
    UpdateSheet();
}

void TfrmDatenblatt::UpdateSheet()
{
    // While the sheet is hidden nothing is refreshed; execute calls this again after showing it.
    if (!isVisible())
        return;
    const Table& table = dmData->tbDaten;
    QString caption =
        table.state() == DatasetState::Insert ? QStringLiteral("Neuer Eintrag") : QStringLiteral("Ereignis");
    if (QXProgObj && QXProgObj->ReadOnly)
        caption += QStringLiteral(" (schreibgeschützt)");
    setWindowTitle(caption);

    // With an inactive or empty table, the documents page gets an empty ID and folder.
    const bool hasRow = table.isActive() && !table.isEmpty();
    const QString id = hasRow ? table.fieldByName(QStringLiteral("ID")).asString() : QString();
    tbsDokumente->setEvent(id, hasRow ? dmData->DBDir() : QString()); // refreshes itself when shown
}

void TfrmDatenblatt::closeEvent(QCloseEvent* event)
{
    if (FormClose())
        event->accept();
    else
        event->ignore();
}

bool TfrmDatenblatt::FormClose()
{
    // Typed text is written first, so an edit that exists only in an editor counts when isEditing
    // is asked.
    commitEditors();
    Table& table = dmData->tbDaten;
    if (table.isEditing()) {
        QXMessageSound(QString());
        if (Ask::yesNo(this, QStringLiteral("Datenbank"),
                       QStringLiteral("Möchten Sie die geänderten Daten speichern?"))) {
            // A failed save keeps the window open with the edit pending; answering No cancels the
            // edit.
            if (!postRow())
                return false;
        } else {
            table.cancel();
        }
    }
    // Each restoreOverrideCursor pops one level of the cursor stack, so the loop runs until none
    // is left.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    return true;
}

bool TfrmDatenblatt::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Key presses that filterKey re-sends carry FForwarding and pass unfiltered, so they are not
    // handled twice.
    const bool key = type == QEvent::KeyPress && !FForwarding;
    const bool drag = type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop;
    // Only events aimed at widgets inside this window are taken; everything else goes on
    // unchanged.
    if ((key || drag) && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this) {
        auto* widget = static_cast<QWidget*>(watched);
        if (key)
            return filterKey(widget, static_cast<QKeyEvent*>(event));
        return filterDrop(widget, static_cast<QDropEvent*>(event));
    }
    return QWidget::eventFilter(watched, event);
}

bool TfrmDatenblatt::filterKey(QWidget* receiver, QKeyEvent* event)
{
    // When FormKeyDown lets the key through, it is delivered straight to the receiver.
    if (FormKeyDown(event)) {
        // Delivered here, with its way up to the parents, so that it does not come back here.
        QScopedValueRollback<bool> forwarding(FForwarding, true);
        QCoreApplication::sendEvent(receiver, event);
    }
    // The original event is always consumed, so Qt never delivers it a second time.
    event->accept();
    return true;
}

bool TfrmDatenblatt::filterDrop(QWidget* receiver, QDropEvent* event)
{
    // Files dropped anywhere on the sheet go to the event's documents, never as text into an editor.
    if (receiver == this || receiver == tbsDokumente || tbsDokumente->isAncestorOf(receiver) ||
        !DocumentsPage::acceptsDrop(event->mimeData()))
        return false;
    // Enter and move events are only accepted, so the cursor shows that a drop is possible;
    // returning true keeps the editor from taking the file as text.
    if (event->type() == QEvent::Drop)
        dropEvent(event);
    else
        event->acceptProposedAction();
    return true;
}

void TfrmDatenblatt::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags over the sheet's own surface are not intercepted by the filter and are handled here.
    if (DocumentsPage::acceptsDrop(event->mimeData()))
        event->acceptProposedAction();
}

void TfrmDatenblatt::dragMoveEvent(QDragMoveEvent* event)
{
    if (DocumentsPage::acceptsDrop(event->mimeData()))
        event->acceptProposedAction();
}

void TfrmDatenblatt::dropEvent(QDropEvent* event)
{
    if (!DocumentsPage::acceptsDrop(event->mimeData()))
        return;
    event->acceptProposedAction();
    // Pending input reaches the row before the files are stored, because storing can save a new
    // row through saveNewEvent.
    commitEditors();
    tbsDokumente->dropUrls(event->mimeData()->urls());
}
