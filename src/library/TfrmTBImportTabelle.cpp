/*
 * Lets the user fill a grid of text modules (code, area, text and rating, one module per row) by
 * typing or by pasting a spreadsheet table from the clipboard, then stores the filled rows into
 * the collection. The columns can be dragged into another order, so colCode, colBereich, colText
 * and colWertung hold visual places from the left. LocateColumns sets those places from the header
 * titles, and cellText and typeCell turn a place into the model's logical column. Every action
 * first commits a cell that is still being edited, so its text is counted. The filling_ flag
 * separates cells the window sets itself from typed ones, so only typed cells trigger the area
 * rule in sgItemChanged.
 */
#include "library/TfrmTBImportTabelle.h"

#include "frame/PanelDialog.h"
#include "frame/QXMessageDlg.h"
#include "frame/QXQuestionDlg.h"
#include "library/ClipboardTable.h"
#include "library/ConvertPlatzhalter.h"
#include "library/TQXTextbausteine.h"
#include "library/TextModuleImportFile.h"
#include "platform/widgets/UserDoor.h"

#include <QAction>
#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

constexpr int ColumnCount = 4;

// Enter in a cell's editor stores the cell and hands on to the window, which moves to the next
// cell; the row keys work while a cell is edited, too.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(std::function<bool(QKeyEvent*)> rowKey, std::function<void()> advance, QObject* parent)
        : QStyledItemDelegate(parent), rowKey_(std::move(rowKey)), advance_(std::move(advance))
    {
    }

    // commitData must come before closeEditor: closing first destroys the editor and loses the
    // typed text. NoHint keeps the view from moving on by itself, because advance chooses the next
    // cell.
    void finish(QWidget* editor)
    {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

protected:
    // The base delegate installs this filter on each editor it creates, so these keys are seen
    // while a cell is edited. Down is kept out, so while editing it never adds a row. Insert and
    // Ctrl+Delete are still handled by rowKey, and every other key goes on to the default
    // handling.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                advance_();
                return true;
            }
            if (key->key() != Qt::Key_Down && rowKey_(key))
                return true;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    std::function<bool(QKeyEvent*)> rowKey_;
    std::function<void()> advance_;
};

// The German literals in this file are UTF-8, so they are decoded here rather than read as
// Latin-1.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TfrmTBImportTabelle::TfrmTBImportTabelle(TQXTextbausteine& collection, QWidget* parent)
    : QDialog(parent), collection_(collection)
{
    setObjectName(QStringLiteral("frmTBImportTabelle"));
    setWindowTitle(QStringLiteral("Datenimport - Textbausteine aus Tabelle einfügen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setMinimumSize(620, 300);

    QFrame* panel = PanelDialog::whitePanel(this);
    lbInfo = new QLabel(text("Hier können Sie Textbausteine, die mit anderen Programmen erfasst wurden und in "
                             "Tabellenform vorliegen, durch Kopieren über die Windows-Zwischenablage einfügen und "
                             "dann in die Textbausteinsammlung übernehmen."),
                        panel);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setWordWrap(true);
    auto* inside = new QVBoxLayout(panel);
    inside->setContentsMargins(12, 10, 12, 10);
    inside->addWidget(lbInfo);

    // Must come before the layout and the connections below, which use sg.
    buildGrid();

    btnPaste = new QPushButton(text("Einfügen aus Zwischenablage"), this);
    btnPaste->setObjectName(QStringLiteral("btnPaste"));
    btnHelp = new QPushButton(QStringLiteral("Hilfe"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnOK = new QPushButton(text("Übernehmen"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnFertig = new QPushButton(QStringLiteral("Fertig"), this);
    btnFertig->setObjectName(QStringLiteral("btnFertig"));
    // Only "Übernehmen" may react to Enter as the dialog's default button.
    for (QPushButton* button : {btnPaste, btnHelp, btnFertig})
        button->setAutoDefault(false);

    pmnuGrid = new QMenu(this);
    mnuBereichFuerAlle = pmnuGrid->addAction(text("Bereich 1. Baustein für alle eintragen"));
    mnuPaste = pmnuGrid->addAction(text("Daten aus Zwischenablage einfügen"));

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnPaste);
    bottom->addWidget(btnHelp);
    bottom->addStretch(1);
    bottom->addWidget(btnOK);
    bottom->addWidget(btnFertig);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(panel);
    layout->addWidget(sg, 1);
    layout->addLayout(bottom);
    resize(760, 480);

    connect(btnPaste, &QPushButton::clicked, this, &TfrmTBImportTabelle::btnPasteClick);
    connect(mnuPaste, &QAction::triggered, this, &TfrmTBImportTabelle::btnPasteClick);
    connect(mnuBereichFuerAlle, &QAction::triggered, this, &TfrmTBImportTabelle::mnuBereichFuerAlleClick);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmTBImportTabelle::btnHelpClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmTBImportTabelle::btnOKClick);
    connect(btnFertig, &QPushButton::clicked, this, &QDialog::reject);
    // The view reports this position in viewport coordinates, so it is mapped from the viewport
    // and not from sg.
    connect(sg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmnuGrid->popup(sg->viewport()->mapToGlobal(pos)); });
    // itemChanged also fires for text the window sets itself; sgItemChanged uses filling_ to tell
    // those apart.
    connect(sg, &QTableWidget::itemChanged, this, &TfrmTBImportTabelle::sgItemChanged);
}

void TfrmTBImportTabelle::buildGrid()
{
    sg = new QTableWidget(StartRows, ColumnCount, this);
    sg->setObjectName(QStringLiteral("sg"));
    sg->setHorizontalHeaderLabels({text("Kürzel"), collection_.Gruppenbezeichnung, QStringLiteral("Text"),
                                   QStringLiteral("Wertung")});
    sg->verticalHeader()->hide();
    sg->verticalHeader()->setDefaultSectionSize(22);
    QHeaderView* header = sg->horizontalHeader();
    header->setSectionsMovable(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Index 2 is the logical Text section, so it keeps stretching wherever it is dragged.
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    sg->setColumnWidth(0, 90);
    sg->setColumnWidth(1, 140);
    sg->setColumnWidth(3, 70);
    sg->setSelectionMode(QAbstractItemView::SingleSelection);
    sg->setEditTriggers(QAbstractItemView::AllEditTriggers);
    sg->setTabKeyNavigation(true);
    sg->setWordWrap(false);
    sg->setContextMenuPolicy(Qt::CustomContextMenu);
    // The delegate gets the same row keys and Enter handling as the grid's own filter below, so
    // keys act the same inside and outside an editor.
    sg->setItemDelegate(new GridDelegate([this](QKeyEvent* key) { return rowKey(key->key(), key->modifiers()); },
                                         [this] { advance(); }, sg));
    sg->installEventFilter(this);
}

void TfrmTBImportTabelle::Execute()
{
    // Places go back to the default order. The group title is set again because the collection's
    // Gruppenbezeichnung may have changed since the grid was built, and LocateColumns matches
    // against it.
    colCode = 0;
    colBereich = 1;
    colText = 2;
    colWertung = 3;
    sg->horizontalHeaderItem(1)->setText(collection_.Gruppenbezeichnung);

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmTBImportTabelle");
    prompt.title = windowTitle();
    prompt.text = lbInfo->text();
    prompt.buttons = {btnOK->text(), btnFertig->text()};
    prompt.cancelAnswer = QVariantList();
    const QVariant answer = UserDoor::ask(prompt);
    // In interactive use the answer is not used and the modal window runs. An empty list (the
    // cancel answer) runs no steps and only closes.
    if (!UserDoor::scripted()) {
        exec();
        return;
    }
    runScripted(answer);
}

void TfrmTBImportTabelle::runScripted(const QVariant& answer)
{
    // The guard closes the window when the steps end, so the end of the list acts as "Fertig".
    const auto done = qScopeGuard([this] { reject(); });
    for (const QVariant& step : answer.toList()) {
        const QString command = step.toString();
        if (command.startsWith(QStringLiteral("cell:"))) {
            // For "cell:2:1=a=b" the place is "cell:2:1", giving row 2 and place 1. The value is
            // everything after the first "=", here "a=b". typeCell is used so the area rule
            // applies as when typing. Unknown steps are skipped.
            const QString place = command.section(QLatin1Char('='), 0, 0);
            typeCell(place.section(QLatin1Char(':'), 1, 1).toInt(), place.section(QLatin1Char(':'), 2, 2).toInt(),
                     command.section(QLatin1Char('='), 1));
        } else if (command == QStringLiteral("paste")) {
            btnPasteClick();
        } else if (command == QStringLiteral("Bereich")) {
            mnuBereichFuerAlleClick();
        } else if (command == btnOK->text()) {
            btnOKClick();
        }
    }
}

// Walks the visual places and reads the title of the logical section shown there. If Text was
// dragged to the front, place 0 reads "Text" and colText becomes 0. If two headers carry the same
// title, the one further right wins.
void TfrmTBImportTabelle::LocateColumns()
{
    const QHeaderView* header = sg->horizontalHeader();
    for (int place = 0; place < sg->columnCount(); ++place) {
        const QTableWidgetItem* item = sg->horizontalHeaderItem(header->logicalIndex(place));
        const QString title = item ? item->text() : QString();
        if (title == text("Kürzel"))
            colCode = place;
        else if (title == collection_.Gruppenbezeichnung)
            colBereich = place;
        else if (title == QStringLiteral("Text"))
            colText = place;
        else if (title == QStringLiteral("Wertung"))
            colWertung = place;
    }
}

QString TfrmTBImportTabelle::cellText(int row, int column) const
{
    const QTableWidgetItem* item = sg->item(row, sg->horizontalHeader()->logicalIndex(column));
    return item ? item->text() : QString();
}

// The guard clears filling_ even when typeCell returns early, so later typing is seen again.
void TfrmTBImportTabelle::setCell(int row, int column, const QString& value)
{
    filling_ = true;
    const auto typed = qScopeGuard([this] { filling_ = false; });
    typeCell(row, column, value);
}

void TfrmTBImportTabelle::typeCell(int row, int column, const QString& value)
{
    const int logical = sg->horizontalHeader()->logicalIndex(column);
    // A row or place outside the grid is ignored without a message.
    if (row < 0 || row >= sg->rowCount() || logical < 0)
        return;
    if (QTableWidgetItem* item = sg->item(row, logical))
        item->setText(value);
    else
        sg->setItem(row, logical, new QTableWidgetItem(value));
}

// The first two places from the left, whatever columns stand there: an area typed into the
// second is carried into each row whose first cell is typed next.
void TfrmTBImportTabelle::sgItemChanged(QTableWidgetItem* item)
{
    if (filling_)
        return;
    // Example: typing "Deutsch" at place 1 stores it. Typing "D1" at place 0 of row 5 then writes
    // "Deutsch" to place 1 of row 5. That write goes through setCell, so it does not change
    // NewCode again.
    const int place = sg->horizontalHeader()->visualIndex(item->column());
    if (place == 1)
        NewCode = item->text();
    else if (place == 0 && !item->text().isEmpty() && !NewCode.isEmpty())
        setCell(item->row(), 1, NewCode);
}

void TfrmTBImportTabelle::commitEdit()
{
    // The grid holds no widgets of its own, so a widget at the current cell is its editor.
    if (QWidget* editor = sg->indexWidget(sg->currentIndex()))
        static_cast<GridDelegate*>(sg->itemDelegate())->finish(editor);
}

void TfrmTBImportTabelle::advance()
{
    // The open editor is stored before the current cell moves away from it.
    commitEdit();
    const QHeaderView* header = sg->horizontalHeader();
    // With no current cell this starts at row 0, place -1, and so lands on row 0, place 0. From
    // the last place of row 3 it goes to place 0 of row 4, inserting row 4 when it does not exist
    // yet.
    int row = std::max(sg->currentRow(), 0);
    int place = sg->currentColumn() < 0 ? -1 : header->visualIndex(sg->currentColumn());
    if (++place >= sg->columnCount()) {
        place = 0;
        if (++row >= sg->rowCount())
            sg->insertRow(row);
    }
    sg->setCurrentCell(row, header->logicalIndex(place));
}

// Arrow-down in the last row adds a row, Insert puts an empty row above the current one and
// Ctrl+Delete removes the current row. True when the key was used up here.
bool TfrmTBImportTabelle::rowKey(int key, Qt::KeyboardModifiers modifiers)
{
    const int row = sg->currentRow();
    if (key == Qt::Key_Down && modifiers == Qt::NoModifier) {
        // False is returned even after adding a row, so the view still moves the cursor down into
        // it.
        if (row == sg->rowCount() - 1)
            sg->insertRow(sg->rowCount());
        return false;
    }
    if (key == Qt::Key_Insert && modifiers == Qt::NoModifier) {
        // The pending edit is stored first, so its text stays in its own row when rows shift.
        commitEdit();
        // With no current row the empty row goes to the top.
        sg->insertRow(std::max(row, 0));
        return true;
    }
    if (key == Qt::Key_Delete && modifiers == Qt::ControlModifier && row >= 0) {
        commitEdit();
        sg->removeRow(row);
        // The grid is never left without rows.
        if (sg->rowCount() == 0)
            sg->insertRow(0);
        return true;
    }
    return false;
}

bool TfrmTBImportTabelle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == sg && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Outside an editor, Enter moves on instead of starting to edit the cell.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            advance();
            return true;
        }
        if (rowKey(key->key(), key->modifiers()))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

bool TfrmTBImportTabelle::PasteTable(const QString& clipboardText)
{
    const ClipboardTable::Result table = ClipboardTable::parse(clipboardText);
    if (!table.ok()) {
        QXMessageDlg(this, text("Einfügen aus der Zwischenablage nicht möglich"), table.error, QStringLiteral("W"));
        return false;
    }
    commitEdit();
    const QHeaderView* header = sg->horizontalHeader();
    // Pasting starts at the current cell, or at row 0 and place 0 when there is none. Example:
    // from row 98, place 2, a table of 5 rows by 3 cells grows the grid to 103 rows. Only the
    // first two cells of each row fit, at places 2 and 3.
    const int firstRow = std::max(sg->currentRow(), 0);
    const int firstPlace = sg->currentColumn() < 0 ? 0 : header->visualIndex(sg->currentColumn());
    const qsizetype needed = firstRow + table.rows.size();
    if (needed > sg->rowCount())
        sg->setRowCount(static_cast<int>(needed));
    for (qsizetype r = 0; r < table.rows.size(); ++r) {
        const QStringList& cells = table.rows.at(r);
        // Columns beyond the grid's last have no meaning here and are left out.
        for (qsizetype c = 0; c < cells.size() && firstPlace + c < sg->columnCount(); ++c)
            setCell(firstRow + static_cast<int>(r), firstPlace + static_cast<int>(c), cells.at(c));
    }
    return true;
}

void TfrmTBImportTabelle::btnPasteClick()
{
    commitEdit();
    const int answer = QXQuestionDlg(
        this, text("Textbausteine aus Zwischenablage einfügen"),
        text("Über diese Funktion lassen sich Textbausteine, die in Tabellenform vorliegen über die "
             "Windows-Zwischenablage aus anderen Programmen übernehmen.Dazu müssen Sie die anderen Bausteine in "
             "einem Tabellenkalkulationsprogramm öffnen, dort alle Bausteine markieren und in die Zwischenablabe "
             "kopieren.Nach Klick auf \"Einfügen\" werden sie an dieser Stellen aus der Zwischenablage "
             "übernommen.<br><br>Die Reihenfolge und Anzahl der Tabellenspalten muss in beiden Programmen "
             "übereinstimmen.Die Spaltenreihenfolge können Sie im Schnelleingabefenster durch Verschieben mit "
             "gedrückter Maustaste ändern."),
        text("Inhalt aus Zwischenablage übernehmen"), QStringLiteral("Abbrechen"));
    // Only the first button (1) goes on.
    if (answer != 1)
        return;
    // Run before pasting, so colText follows the current order of the columns.
    LocateColumns();
    if (!PasteTable(QGuiApplication::clipboard()->text()))
        return;
    // Every Text cell in the grid is converted, not only the pasted ones.
    for (int row = 0; row < sg->rowCount(); ++row) {
        const QString cell = cellText(row, colText);
        if (!cell.isEmpty())
            setCell(row, colText, ConvertPlatzhalter(cell));
    }
}

void TfrmTBImportTabelle::mnuBereichFuerAlleClick()
{
    commitEdit();
    LocateColumns();
    // The area is read from the first grid row, even when it is empty. It is then written into
    // every row with text, the first row included, so an empty area clears them all.
    const QString bereich = cellText(0, colBereich);
    const int answer = QXQuestionDlg(
        this, text("Bereich [") + bereich + text("] für alle eintragen"),
        text("Alle Bausteine werden dem Bereich zugeordnet, der beim 1. Baustein eingetragen ist."),
        text("Bereich für alle eintragen"), QStringLiteral("Abbrechen"));
    if (answer != 1)
        return;
    for (int row = 0; row < sg->rowCount(); ++row) {
        if (!cellText(row, colText).isEmpty())
            setCell(row, colBereich, bereich);
    }
}

void TfrmTBImportTabelle::btnOKClick()
{
    commitEdit();
    const int answer = QXQuestionDlg(
        this, text("Textbausteine übernehmen"),
        text("Die in dieser Tabelle eingetragenen Textbausteine werden in die eigene Textbausteinsammlung "
             "übernommen.<br><br>Falls Bausteine mit gleichem Kürzel darin bereits vorhanden sind, werden diese "
             "aktualisiert. Neue Bausteine werden zusätzlich eingefügt."),
        text("Übernehmen"), QStringLiteral("Abbrechen"));
    if (answer != 1)
        return;
    LocateColumns();
    QList<int> rows; // the grid row of each module
    // Without any row that has both a code and a text, nothing is stored and no message is shown.
    const QList<TQXTextbaustein> modules = tableModules(&rows);
    if (modules.isEmpty())
        return;
    // Typed modules are stored unmarked, an updated one too.
    const TextModuleImportFile::Outcome outcome =
        TextModuleImportFile::store(collection_, modules, {0, 0, QString(), false});
    TextModuleImportFile::show(outcome);
    // The user sees where it went wrong: the first row refused, or the first of all when nothing was stored.
    if (outcome.failed || !outcome.refused.isEmpty()) {
        // Entries in refused are positions in modules, and rows turns them back into grid rows.
        // When the store failed, modules is not empty here, so rows.at(0) exists.
        const qsizetype first =
            outcome.refused.isEmpty() ? 0 : *std::min_element(outcome.refused.begin(), outcome.refused.end());
        // colCode is a visual place and is turned into the logical column for setCurrentCell.
        sg->setCurrentCell(rows.at(first), sg->horizontalHeader()->logicalIndex(colCode));
    }
}

// The rows with code and text as modules of the current collection, in grid order; rows gets
// the grid row of each.
QList<TQXTextbaustein> TfrmTBImportTabelle::tableModules(QList<int>* rows) const
{
    QList<TQXTextbaustein> modules;
    for (int row = 0; row < sg->rowCount(); ++row) {
        TQXTextbaustein module;
        // The code is trimmed but the text is not, so a text made only of spaces still counts.
        module.Code = cellText(row, colCode).trimmed();
        module.Text = ConvertPlatzhalter(cellText(row, colText));
        if (module.Code.isEmpty() || module.Text.isEmpty())
            continue;
        bool isNumber = false;
        // A rating that is not a whole number is stored as 0. " 2 " gives 2, and "gut" gives 0.
        const int wertung = cellText(row, colWertung).trimmed().toInt(&isNumber);
        // Each module goes to the collection's current ASammlungID and AGruppeID.
        module.SammlungID = collection_.ASammlungID;
        module.GruppeID = collection_.AGruppeID;
        module.Bereich = cellText(row, colBereich).trimmed();
        module.Wertung = isNumber ? wertung : 0;
        modules.append(module);
        // rows must not be null, because it receives one entry per module in the same order.
        rows->append(row);
    }
    return modules;
}

void TfrmTBImportTabelle::btnHelpClick()
{
    QXMessageDlg(
        this, QStringLiteral("Textbaustein-Schnelleingabe"),
        text("In diesem Fenster können Sie neue Textbausteine direkt in eine leere Tabelle eintragen und damit die "
             "Eingabe beschleunigen.<br><br>Nach Betätigen der ENTER-Taste springt der Cursor sofort ins nächste "
             "Feld.<br><br>Über die rechte Maustaste lässt sich innerhalb der Tabelle ein Menü mit zusätzlichen "
             "Funktionen einblenden.<br><br>Durch Kopieren und Einfügen über die Windows-Zwischenablage lassen sich "
             "Bausteine, die in Tabellenform vorliegen aus anderen Programmen übernehmen. (z.B. aus "
             "Excel-Tabellen)<br><br>Die Reihenfolge der Tabellenspalten lässt sich durch verschieben bei "
             "gedrückter Maustaste verschieben (evtl. notwendig vor Einfügen)<br><br>Die Spalten \"Kürzel\" und "
             "\"Text\" müssen eingetragen werden, alle anderen sind freiwillig<br><br>Am Ende lassen sich die neuen "
             "Bausteine durch Klick auf \"Übernehmen\" in die eigene Bausteinsammlung übernehmen."),
        QStringLiteral("I"));
}
