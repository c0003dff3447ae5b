// The event list of the main window: the period panel, the grid and its context menu.
#include "ui/TfrmMain.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

#include "database/TdmData.h"
#include "platform/widgets/RibbonBar.h"
#include "platform/widgets/RibbonButton.h"
#include "ui/EventListColumns.h"
#include "ui/EventListIcons.h"
#include "ui/EventListModel.h"
#include "ui/ListPeriodButtons.h"

namespace {

// Background of the period panel; it is set through the palette with autoFillBackground, so the
// panel's style sheet only has to style the buttons.
const QColor PeriodGrey(0x6f, 0x78, 0x83);
// Dynamic property that carries each period button's Period as an int; btAlleClick reads it back
// by the literal name "period", so the two must stay equal.
const char* const PeriodProperty = "period";

// Builds one period button from its spec; the fixed width of 60 fits the 65-pixel panel less its
// side margins of 2 and 3.
QToolButton* periodButton(const PeriodButton& spec, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(spec.name);
    button->setText(spec.caption);
    button->setToolTip(spec.hint);
    button->setIcon(EventListIcons::period(spec.period));
    button->setIconSize(QSize(26, 26));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFixedSize(60, 47);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    button->setProperty(PeriodProperty, static_cast<int>(spec.period));
    return button;
}

} // namespace

// Puts the period panel beside the grid; only the grid has stretch factor 1, so it takes all width
// beyond the panel's 65 pixels. createListView must run before the grid is added, as it creates
// dbgDaten.
QWidget* TfrmMain::createListArea()
{
    auto* area = new QWidget(this);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(createPeriodPanel(area));
    createListView(area);
    row->addWidget(dbgDaten, 1);
    createListMenu();
    return area;
}

QWidget* TfrmMain::createPeriodPanel(QWidget* parent)
{
    pnKalender = new QWidget(parent);
    pnKalender->setObjectName(QStringLiteral("pnKalender"));
    pnKalender->setFixedWidth(65);
    pnKalender->setAutoFillBackground(true);
    QPalette pal = pnKalender->palette();
    pal.setColor(QPalette::Window, PeriodGrey);
    pnKalender->setPalette(pal);
    pnKalender->setStyleSheet(QStringLiteral(
        "QToolButton { color: white; font-size: 11px; border: 1px solid transparent; border-radius: 3px; }"
        "QToolButton:hover { background: rgba(255, 255, 255, 45); border-color: rgba(255, 255, 255, 90); }"
        "QToolButton:pressed { background: rgba(0, 0, 0, 45); }"));

    auto* column = new QVBoxLayout(pnKalender);
    column->setContentsMargins(2, 6, 3, 6);
    column->setSpacing(4);
    // Pairs by position with periodButtons(): the i-th spec fills the i-th member. The loop stops
    // at the shorter list, so surplus specs get no button and surplus members are not assigned
    // here.
    QToolButton** members[] = {&btAlle, &btHeute, &btWoche, &btMonat, &btQuartal, &btHalbjahr, &btSchuljahr};
    const QList<PeriodButton> specs = periodButtons();
    for (qsizetype i = 0; i < specs.size() && i < qsizetype(std::size(members)); ++i) {
        QToolButton* button = periodButton(specs.at(i), pnKalender);
        *members[i] = button;
        connect(button, &QToolButton::clicked, this, &TfrmMain::btAlleClick);
        column->addWidget(button);
    }
    column->addStretch(1);
    return pnKalender;
}

void TfrmMain::createListView(QWidget* parent)
{
    dbgDaten = new QTableView(parent);
    dbgDaten->setObjectName(QStringLiteral("dbgDaten"));
    // The model reads dmData->tbDaten and is parented to the grid, so it is deleted with it.
    dbgDatenModel = new EventListModel(&dmData->tbDaten, dbgDaten);
    dbgDaten->setModel(dbgDatenModel);
    dbgDaten->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgDaten->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgDaten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgDaten->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgDaten->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    dbgDaten->setAlternatingRowColors(true);
    dbgDaten->setWordWrap(false);
    dbgDaten->setIconSize(QSize(16, 16));
    dbgDaten->verticalHeader()->hide();
    dbgDaten->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    dbgDaten->verticalHeader()->setDefaultSectionSize(30);
    QHeaderView* header = dbgDaten->horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignCenter);
    fitListColumns();
    for (int column = 0; column < EventListColumns::Count; ++column)
        dbgDaten->setColumnHidden(column, EventListColumns::isHidden(column));
    dbgDaten->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter take Return, Enter and Space before the table view handles them.
    dbgDaten->installEventFilter(this);

    // The list's row is the event table's cursor.
    connect(dbgDaten->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                // Skips invalid indexes and the row the model already has, which also ends the
                // echo from the model's handler below. If runOnTable refuses the move, listChanged
                // is queued to put the view back once this change has finished.
                if (!current.isValid() || current.row() == dbgDatenModel->currentRow())
                    return;
                // Leaving an event that cannot be saved keeps the list on it.
                if (!runOnTable([this, &current] { dbgDatenModel->setCurrentRow(current.row()); }))
                    QMetaObject::invokeMethod(this, &TfrmMain::listChanged, Qt::QueuedConnection);
            });
    // Follows the table cursor in the view; the equality check keeps the two handlers from calling
    // each other again. A row of -1 leaves the view alone.
    connect(dbgDatenModel, &TableModel::currentRowChanged, this, [this](int current) {
        if (current >= 0 && dbgDaten->currentIndex().row() != current)
            dbgDaten->setCurrentIndex(dbgDatenModel->index(current, 0));
    });
    // A header click sorts by that column; row 0 is the only row dbgDatenClickCell acts on.
    connect(header, &QHeaderView::sectionClicked, this, [this](int column) { dbgDatenClickCell(column, 0); });
    connect(dbgDaten, &QTableView::doubleClicked, this, [this] { btDatenClick(); });
    // The request position is in viewport coordinates, hence the viewport's mapToGlobal.
    connect(dbgDaten, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { mnuMarkData->popup(dbgDaten->viewport()->mapToGlobal(pos)); });
}

// The widths of the layout, widened where the desktop's font needs more room.
void TfrmMain::fitListColumns()
{
    const QFontMetrics body(dbgDaten->font());
    const QFontMetrics head(dbgDaten->horizontalHeader()->font());
    for (int column = 0; column < EventListColumns::Count; ++column) {
        const EventListColumns::Column& spec = EventListColumns::at(column);
        // Each text gets 14 pixels of padding, and a column takes the largest of its layout width,
        // header and widest sample: width 80 with a header measuring 90 gives 104.
        const int needed = qMax(head.horizontalAdvance(QString::fromUtf8(spec.header)) + 14,
                                body.horizontalAdvance(QString::fromUtf8(spec.widest)) + 14);
        dbgDaten->setColumnWidth(column, qMax(spec.width, needed));
    }
    // The stretched column fills whatever width is left, overriding the width set for it above.
    dbgDaten->horizontalHeader()->setSectionResizeMode(EventListColumns::Stretched, QHeaderView::Stretch);
}

// Builds the grid's context menu: six actions in three groups split by separators, each wired to
// its own mnu2 slot.
void TfrmMain::createListMenu()
{
    mnuMarkData = new QMenu(this);
    mnuMarkData->setObjectName(QStringLiteral("mnuMarkData"));
    mnu2Mark = mnuMarkData->addAction(QStringLiteral("Markierung [M] für Ereignis setzen/entfernen"));
    mnu2Mark->setIcon(EventListIcons::mark());
    mnu2DSMarkAll = mnuMarkData->addAction(QStringLiteral("Alle Ereignisse markieren [M]"));
    mnu2MarkDelete = mnuMarkData->addAction(QStringLiteral("Alle Markierungen [M] entfernen"));
    mnuMarkData->addSeparator();
    mnu2OnlyShowMarked = mnuMarkData->addAction(QStringLiteral("Nur markierte Ereignisse anzeigen [M]"));
    mnu2DeleteFilter = mnuMarkData->addAction(QStringLiteral("Datenfilter entfernen"));
    mnuMarkData->addSeparator();
    mnu2DBRefresh = mnuMarkData->addAction(QStringLiteral("Anzeige aktualisieren"));
    connect(mnu2Mark, &QAction::triggered, this, &TfrmMain::mnu2MarkClick);
    connect(mnu2DSMarkAll, &QAction::triggered, this, &TfrmMain::mnu2DSMarkAllClick);
    connect(mnu2MarkDelete, &QAction::triggered, this, &TfrmMain::mnu2MarkDeleteClick);
    connect(mnu2OnlyShowMarked, &QAction::triggered, this, &TfrmMain::mnu2OnlyShowMarkedClick);
    connect(mnu2DeleteFilter, &QAction::triggered, this, &TfrmMain::mnu2DeleteFilterClick);
    connect(mnu2DBRefresh, &QAction::triggered, this, &TfrmMain::mnu2DBRefreshClick);
}

// Watches two objects. On the grid, Return, Enter and Space are consumed and go to
// dbgDatenKeyDown; on the ribbon's filter button a mouse release is only observed and then passed
// on, so the button still handles it.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dbgDaten && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            dbgDatenKeyDown(key);
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease && watched == AdvToolBarPager->buttonFor(btFilter))
        btFilterMouseUp(static_cast<QMouseEvent*>(event)->button());
    return QMainWindow::eventFilter(watched, event);
}

// Puts the grid back in line with the table after a command: selects and scrolls to the model's
// current row, if it has one, repaints the viewport and updates the status.
void TfrmMain::listChanged()
{
    const int current = dbgDatenModel->currentRow();
    if (current >= 0) {
        const QModelIndex index = dbgDatenModel->index(current, 0);
        dbgDaten->setCurrentIndex(index);
        dbgDaten->scrollTo(index);
    }
    dbgDaten->viewport()->update();
    UpdateStatus();
}
