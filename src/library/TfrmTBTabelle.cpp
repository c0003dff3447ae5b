/*
 * Shows the modules of one shared TQXTextbausteine collection in a three-column grid, filtered by
 * collection number, area and rating. Each command (insert, edit, copy, delete, star, import,
 * export, print) goes to that collection object, then the grid is rebuilt. The combo boxes and the
 * collection share the state ASammlungID, ABereich and AWertung. ShowTBListe copies the boxes into
 * that state, queries and fills the grid, and SetAuswahlBoxen copies the state back into the
 * boxes. FTBID follows the selected row through the ID kept in column 0. Row heights are refit
 * whenever the text column's width changes, and execute() is the entry point that prepares the
 * dialog and then runs it.
 */
#include "library/TfrmTBTabelle.h"

#include "frame/PanelDialog.h"
#include "frame/QXFile.h"
#include "frame/QXMessageDlg.h"
#include "frame/QXMessageText.h"
#include "frame/QXProg.h"
#include "frame/QXQuestionDlg.h"
#include "frame/QXText.h"
#include "library/TBFormat.h"
#include "library/ShowRTFHinweis.h"
#include "library/TBTabelleDelegate.h"
#include "library/TBTabelleIcons.h"
#include "library/TQXTextbausteine.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/LightMarkup.h"
#include "platform/widgets/StockIcons.h"
#include "platform/widgets/UserDoor.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// First entry of the area box; ShowTBListe and btPrintClick store it as an empty ABereich rather
// than as this text.
const QString Alle = QStringLiteral("<alle>");
// Caption of the second button in every question askQuestion shows.
const QString Abbrechen = QStringLiteral("Abbrechen");

// Appended to both questions that delete a whole collection, after the sentence naming what is
// deleted.
const QString ZweiSaetze = QStringLiteral(
    "Sie können danach neue Bausteine eingeben oder über \"Datei>Textbausteine importieren\" Bausteine aus "
    "einer Textbausteindatei einlesen.<br><br>"
    "Wenn Sie die aktuelle Bausteinsammlung erhalten möchten, können Sie diese vorher über "
    "\"Datei>Textbausteine exportieren\" in eine eigene Textbausteindatei speichern.");

// Appended to the questions that act on every starred module (move and delete).
const QString MarkHinweis = QStringLiteral(
    "<br><br>Hinweis:<br>In der Textbausteintabelle können Sie beliebige Bausteine durch Klick auf den gelben "
    "Stern markieren.");

// Reads a collection number from the box text. A text that is not an integer gives 1, so "3" gives
// 3 and "" gives 1; a signed text such as "-2" gives -2.
int numberOr1(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok ? n : 1;
}

// Counts newlines plus one, so "" gives 1 and "a\nb" gives 2; fitRows uses it for the code and
// area columns.
int lineCount(const QString& text)
{
    return int(text.count(QLatin1Char('\n'))) + 1;
}

// Takes the icon from the desktop theme, and falls back to the style's standard pixmap when the
// theme lacks it.
QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

// One module as the grid lists it.
struct ListRow {
    // Stored under Qt::UserRole in the code cell, where takeSelectedRow reads it back into FTBID.
    int id;
    QString code;
    QString text;
    QString format;
    QString bereich;
    int wertung;
    // Becomes the star in the area column when true.
    bool mark;
};

} // namespace

TfrmTBTabelle::TfrmTBTabelle(TQXTextbausteine& collection, QWidget* parent)
    : QDialog(parent)
    , collection_(collection)
{
    setObjectName(QStringLiteral("frmTBTabelle"));
    setWindowTitle(QStringLiteral("Textbausteinsammlung bearbeiten"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setMinimumSize(700, 250);
    resize(900, 600);
    // Start folder of the import file dialog; each chosen file's folder replaces it.
    FInitialDir = GetMyDocumentsDir();

    // Actions come first because the menus, the context menu and the tool buttons reuse them; the
    // delete menu's lambda reads cbBereich only when the menu opens, after createToolPanel has
    // built it.
    createActions();
    createMenus();
    createToolPanel();
    createGrid();
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    lbStatus = new QLabel(StatusBar);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    StatusBar->addWidget(lbStatus, 1);

    // The zero stretch after the grid takes the free space when ShowTBListe hides an empty grid,
    // so the status bar stays at the bottom.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(mainMenu);
    layout->addWidget(pnTop);
    layout->addWidget(sgTB, 1);
    layout->addStretch(0);
    layout->addWidget(StatusBar);
}

void TfrmTBTabelle::createActions()
{
    // Each action is owned by the dialog and added to it, which lets its shortcut work anywhere in
    // the window.
    auto action = [this](const char* name, const QString& text, const QIcon& icon, void (TfrmTBTabelle::*slot)()) {
        auto* a = new QAction(icon, text, this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        addAction(a);
        return a;
    };
    acTBInsert = action("acTBInsert", QStringLiteral("Neuen Textbaustein einfügen"),
                        themeIcon("document-new", QStyle::SP_FileIcon), &TfrmTBTabelle::acTBInsertExecute);
    acTBEdit = action("acTBEdit", QStringLiteral("Textbaustein ändern"), StockIcons::icon(StockIcons::EditRecord),
                      &TfrmTBTabelle::acTBEditExecute);
    acTBDelete = action("acTBDelete", QStringLiteral("Textbaustein löschen"),
                        themeIcon("edit-delete", QStyle::SP_TrashIcon), &TfrmTBTabelle::acTBDeleteExecute);
    // Delete runs the confirming path of deleteSelected.
    acTBDelete->setShortcut(QKeySequence(Qt::Key_Delete));
    acTBCopy = action("acTBCopy", QStringLiteral("Textbaustein kopieren"),
                      TBTabelleIcons::copy(), &TfrmTBTabelle::acTBCopyExecute);
}

void TfrmTBTabelle::createMenus()
{
    mainMenu = new QMenuBar(this);
    mainMenu->setObjectName(QStringLiteral("mainMenu"));
    // Unlike the helper above, these actions belong to their menu and have no icon or shortcut.
    auto item = [this](QMenu* menu, const char* name, const QString& text, void (TfrmTBTabelle::*slot)()) {
        QAction* a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };

    mnuDatei = mainMenu->addMenu(QStringLiteral("Datei"));
    mnuImport = mnuDatei->addMenu(QStringLiteral("Textbausteine importieren"));
    mnuImportDatei = item(mnuImport, "mnuImportDatei", QStringLiteral("Textbausteine aus Textbausteindatei importieren..."),
                          &TfrmTBTabelle::mnuImportDateiClick);
    mnuImportTabelle = item(mnuImport, "mnuImportTabelle", QStringLiteral("Textbausteine aus Tabelle einfügen..."),
                            &TfrmTBTabelle::mnuImportTabelleClick);
    mnuImportJWD = item(mnuImport, "mnuImportJWD", QStringLiteral("Textbausteine aus anderen JWD-Programmen"),
                        &TfrmTBTabelle::mnuImportJWDClick);
    mnuImportMuster = item(mnuImport, "mnuImportMuster", QStringLiteral("Mustertextbausteinsammlung importieren..."),
                           &TfrmTBTabelle::mnuImportMusterClick);
    mnuExport = item(mnuDatei, "mnuExport", QStringLiteral("Textbausteine exportieren...."), &TfrmTBTabelle::mnuExportClick);
    // Caption is set in prepare from the collection's group term.
    mnuGruppeRename = item(mnuDatei, "mnuGruppeRename", QString(), &TfrmTBTabelle::mnuGruppeRenameClick);
    mnuTBVerschieben = item(mnuDatei, "mnuTBVerschieben", QStringLiteral("Textbausteine verschieben..."),
                            &TfrmTBTabelle::mnuTBVerschiebenClick);
    mnuTBDelete = mnuDatei->addMenu(QStringLiteral("Textbausteine löschen"));
    mnuTBDeleteAll = item(mnuTBDelete, "mnuTBDeleteAll", QStringLiteral("Komplette Textbausteinsammlung löschen"),
                          &TfrmTBTabelle::mnuTBDeleteAllClick);
    // Caption is set in prepare from the collection's group term.
    mnuTBDeleteGruppe = item(mnuTBDelete, "mnuTBDeleteGruppe", QString(), &TfrmTBTabelle::mnuTBDeleteGruppeClick);
    mnuTBDeleteMark = item(mnuTBDelete, "mnuTBDeleteMark",
                           QStringLiteral("Alle mit gelbem Stern markierten Bausteine löschen"),
                           &TfrmTBTabelle::mnuTBDeleteMarkClick);
    // The area delete is enabled only while a real area is shown, since index 0 is the "<alle>"
    // entry; this is checked each time the menu opens.
    connect(mnuTBDelete, &QMenu::aboutToShow, this,
            [this] { mnuTBDeleteGruppe->setEnabled(cbBereich->currentIndex() > 0); });
    mnuDatei->addSeparator();
    mnuPrint = item(mnuDatei, "mnuPrint", QStringLiteral("Textbausteinliste drucken..."), &TfrmTBTabelle::btPrintClick);
    mnuDatei->addSeparator();
    mnuBeenden = mnuDatei->addAction(QStringLiteral("Beenden"));
    mnuBeenden->setObjectName(QStringLiteral("mnuBeenden"));
    connect(mnuBeenden, &QAction::triggered, this, &QDialog::reject);

    mnuBearbeiten = mainMenu->addMenu(QStringLiteral("Bearbeiten"));
    mnuBearbeiten->addAction(acTBInsert);
    // A separate action with its own caption that forwards to acTBEdit and copies its enabled
    // state on every change.
    mnuTBEdit = mnuBearbeiten->addAction(acTBEdit->icon(), QStringLiteral("Textbaustein bearbeiten"));
    mnuTBEdit->setObjectName(QStringLiteral("mnuTBEdit"));
    connect(mnuTBEdit, &QAction::triggered, acTBEdit, &QAction::trigger);
    connect(acTBEdit, &QAction::changed, mnuTBEdit, [this] { mnuTBEdit->setEnabled(acTBEdit->isEnabled()); });
    mnuBearbeiten->addAction(acTBCopy);
    mnuBearbeiten->addAction(acTBDelete);

    // A menu-bar entry without a submenu; it triggers directly.
    mnuHilfe = mainMenu->addAction(QStringLiteral("Hilfe"));
    mnuHilfe->setObjectName(QStringLiteral("mnuHilfe"));
    connect(mnuHilfe, &QAction::triggered, this, &TfrmTBTabelle::mnuHilfeClick);

    // The grid's context menu shares the four actions, so it follows their enabled state.
    pmnuTB = new QMenu(this);
    pmnuTB->setObjectName(QStringLiteral("pmnuTB"));
    pmnuTB->addActions({acTBInsert, acTBEdit, acTBCopy, acTBDelete});
}

// A tool button that runs an action under a caption of its own and follows its enabled state.
void TfrmTBTabelle::bindButton(QToolButton* button, QAction* action)
{
    button->setIcon(action->icon());
    button->setToolTip(action->text());
    connect(button, &QToolButton::clicked, action, &QAction::trigger);
    // The button reads the action's enabled flag again on every change notification.
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
}

void TfrmTBTabelle::createToolPanel()
{
    pnTop = PanelDialog::whitePanel(this);
    pnTop->setFrameShape(QFrame::NoFrame);
    auto tool = [this](const char* name, const QString& text) {
        auto* button = new QToolButton(pnTop);
        button->setObjectName(QString::fromLatin1(name));
        button->setText(text);
        button->setAutoRaise(true);
        button->setIconSize(QSize(20, 20));
        // A tool without a caption shows only its icon.
        button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        return button;
    };
    btTBNew = tool("btTBNew", QStringLiteral(" Neu"));
    bindButton(btTBNew, acTBInsert);
    btTBEdit = tool("btTBEdit", QStringLiteral(" Bearbeiten"));
    bindButton(btTBEdit, acTBEdit);
    // Not bound through bindButton: setListEnabled and applyReadOnly set its enabled state
    // directly, and a click calls the copy handler without going through the action.
    btTBCopy = tool("btTBCopy", QString());
    btTBCopy->setIcon(acTBCopy->icon());
    btTBCopy->setToolTip(acTBCopy->text());
    connect(btTBCopy, &QToolButton::clicked, this, &TfrmTBTabelle::acTBCopyExecute);
    // This button has no click connection; the event filter handles its mouse release so the Ctrl
    // modifier can be read.
    btTBDelete = tool("btTBDelete", QString());
    btTBDelete->setIcon(acTBDelete->icon());
    btTBDelete->setToolTip(QStringLiteral("Textbaustein löschen\n"
                                          "Mit gedrückter Strg-Taste wird ohne Rückfrage gelöscht.\n"
                                          "Die Entf-Taste löscht ebenfalls."));
    btTBDelete->installEventFilter(this);
    btPrint = tool("btPrint", QString());
    btPrint->setIcon(StockIcons::icon(StockIcons::Print));
    btPrint->setToolTip(QStringLiteral("Textbausteinliste drucken"));
    connect(btPrint, &QToolButton::clicked, this, &TfrmTBTabelle::btPrintClick);
    btTBMarkieren = tool("btTBMarkieren", QString());
    btTBMarkieren->setIcon(TBTabelleIcons::star());
    btTBMarkieren->setToolTip(QStringLiteral("Textbaustein markieren"));
    connect(btTBMarkieren, &QToolButton::clicked, this, &TfrmTBTabelle::btTBMarkierenClick);

    lbSammlung = new QLabel(QStringLiteral("Bausteinsammlung "), pnTop);
    lbSammlung->setObjectName(QStringLiteral("lbSammlung"));
    auto box = [this](const char* name) {
        auto* combo = new QComboBox(pnTop);
        combo->setObjectName(QString::fromLatin1(name));
        combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return combo;
    };
    cbSammlung = box("cbSammlung");
    cbSammlung->setToolTip(QStringLiteral("Auswahl Bausteinsammlung (Nr)"));
    cbSammlung->setMinimumWidth(60);
    cbBereich = box("cbBereich");
    cbBereich->setMinimumWidth(140);
    // The event filter makes Enter in this box reload the list.
    cbBereich->installEventFilter(this);
    cbTBWertung = box("cbTBWertung");
    // Items 0 to 9 put each rating at its own index, which ShowTBListe and gridKey rely on when
    // they use the index as the rating.
    for (int n = 0; n <= 9; ++n)
        cbTBWertung->addItem(QString::number(n));
    cbTBWertung->setToolTip(QStringLiteral("0 = alle\n1..9  = gut...schlecht\nDirekte Auswahl mit den Tasten 0 bis 9"));
    // activated comes only from user choices, so setting the index from code does not rerun the
    // handlers.
    connect(cbSammlung, &QComboBox::activated, this, &TfrmTBTabelle::cbSammlungChange);
    connect(cbBereich, &QComboBox::activated, this, &TfrmTBTabelle::cbBereichChange);
    connect(cbTBWertung, &QComboBox::activated, this, &TfrmTBTabelle::cbTBWertungChange);

    auto* row = new QHBoxLayout(pnTop);
    row->setContentsMargins(4, 3, 5, 3);
    row->setSpacing(2);
    for (QToolButton* button : {btTBNew, btTBEdit, btTBCopy, btTBDelete, btPrint, btTBMarkieren})
        row->addWidget(button);
    row->addStretch(1);
    row->addWidget(lbSammlung);
    row->addWidget(cbSammlung);
    row->addSpacing(5);
    row->addWidget(cbBereich);
    row->addSpacing(5);
    row->addWidget(cbTBWertung);
}

void TfrmTBTabelle::createGrid()
{
    // Columns: code, text, and area with rating and star.
    sgTB = new QTableWidget(0, 3, this);
    sgTB->setObjectName(QStringLiteral("sgTB"));
    QFont font = sgTB->font();
    font.setKerning(false); // the fitted lines are measured character by character
    sgTB->setFont(font);
    // The delegate draws the text column and computes row heights for fitRows. setRow stores the
    // star on the column-2 item while btTBMarkierenClick reads TBTabelleDelegate::MarkColumn, so
    // the two must name the same column.
    textDelegate_ = new TBTabelleDelegate(font, sgTB);
    sgTB->setItemDelegateForColumn(1, textDelegate_);
    sgTB->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgTB->setSelectionMode(QAbstractItemView::SingleSelection);
    // No editing in place; changes go through the collection's edit dialog.
    sgTB->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgTB->setWordWrap(true);
    sgTB->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    sgTB->verticalHeader()->hide();
    sgTB->verticalHeader()->setDefaultSectionSize(TBTabelleDelegate::MinRowHeight);
    sgTB->verticalHeader()->setMinimumSectionSize(TBTabelleDelegate::MinRowHeight);
    // Fixed mode, so only fitRows sets row heights.
    sgTB->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView* header = sgTB->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    header->setHighlightSections(false);
    // A change of any column width schedules a deferred refit of the rows.
    connect(header, &QHeaderView::sectionResized, this, &TfrmTBTabelle::refitLater);
    sgTB->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(sgTB, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmnuTB->popup(sgTB->viewport()->mapToGlobal(pos)); });
    // Selection changes and clicks both refresh FTBID; a click covers clicking the row that is
    // already selected.
    connect(sgTB, &QTableWidget::itemSelectionChanged, this, &TfrmTBTabelle::takeSelectedRow);
    connect(sgTB, &QTableWidget::cellClicked, this, &TfrmTBTabelle::takeSelectedRow);
    connect(sgTB, &QTableWidget::cellDoubleClicked, this, &TfrmTBTabelle::acTBEditExecute);
    // Grid keys go to gridKey; viewport resizes catch scroll bars appearing or vanishing.
    sgTB->installEventFilter(this);
    sgTB->viewport()->installEventFilter(this);
}

bool TfrmTBTabelle::execute()
{
    // prepare fills the boxes and grid before the prompt reads the status text.
    prepare();
    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmTBTabelle");
    prompt.title = windowTitle();
    prompt.text = lbStatus->text();
    UserDoor::ask(prompt);
    // In a scripted run the dialog is never shown and counts as rejected, so execute returns
    // false.
    if ((UserDoor::scripted() ? int(QDialog::Rejected) : exec()) != QDialog::Accepted)
        return false;
    // Only an accepted dialog refreshes the collection's lists here.
    tb().SetSammlungen();
    tb().SetFachbereiche();
    return true;
}

void TfrmTBTabelle::prepare()
{
    // Activates the layout so the grid has its real width before ShowTBListe fits columns and
    // rows.
    layout()->activate();
    if (readOnly())
        setWindowTitle(QStringLiteral("Textbausteine") + QStringLiteral("  (schreibgeschützt)"));
    // The sample file is looked for in the program folder, and its import item is visible only
    // when that file exists.
    FMusterbausteindatei = AddBackslash(QXProgObj ? QXProgObj->ProgDir() : QString())
        + QStringLiteral("Mustertextbausteine.qxtbs");
    mnuImportMuster->setVisible(QFileInfo(FMusterbausteindatei).isFile());
    const QString& gruppe = tb().Gruppenbezeichnung;
    cbBereich->setToolTip(QStringLiteral("Auswahl ") + gruppe);
    mnuGruppeRename->setText(gruppe + QStringLiteral(" umbenennen..."));
    mnuTBDeleteGruppe->setText(gruppe + QStringLiteral(" löschen..."));
    // The collection and area lists are reloaded before SetAuswahlBoxen fills the boxes from them.
    tb().SetSammlungen();
    tb().SetFachbereiche();
    SetAuswahlBoxen();
    ShowTBListe();
    // Runs after ShowTBListe so that setListEnabled cannot enable anything it disables.
    applyReadOnly();
}

bool TfrmTBTabelle::readOnly() const
{
    // Without a program object the dialog is writable.
    return QXProgObj && QXProgObj->ReadOnly;
}

bool TfrmTBTabelle::writeGate() const
{
    // Read-only blocks every change; otherwise the program's admin password check decides, and it
    // runs again on each call. Without a program object changes pass.
    return !readOnly() && (!QXProgObj || QXProgObj->CheckPWAdmin());
}

// The controls that change modules stay disabled while read-only, also after a reload.
void TfrmTBTabelle::applyReadOnly()
{
    if (!readOnly())
        return;
    // mnuGruppeRename and mnuTBVerschieben are plain QActions and can be disabled like the others.
    for (QAction* action : {acTBInsert, acTBEdit, acTBDelete, acTBCopy, mnuGruppeRename, mnuTBVerschieben})
        action->setEnabled(false);
    for (QWidget* widget : std::initializer_list<QWidget*>{btTBNew, btTBEdit, btTBDelete, btTBCopy, btTBMarkieren})
        widget->setEnabled(false);
    for (QMenu* menu : {mnuTBDelete, mnuImport, mnuBearbeiten})
        menu->setEnabled(false);
    mnuImportDatei->setEnabled(false);
}

void TfrmTBTabelle::SetAuswahlBoxen()
{
    TQXTextbausteine& t = tb();
    {
        const QSignalBlocker quiet(cbSammlung);
        QStringList items = t.Sammlungen;
        // "1" is always offered, so an empty collection list still leaves one choice.
        if (!items.contains(QStringLiteral("1")))
            items.prepend(QStringLiteral("1"));
        cbSammlung->clear();
        cbSammlung->addItems(items);
        // A collection number not in the list falls back to index 0. For example, lists {"2","5"}
        // with ASammlungID 3 give items "1","2","5" and show "1"; ASammlungID itself stays 3 until
        // ShowTBListe reads the box.
        cbSammlung->setCurrentIndex(std::max(0, cbSammlung->findText(QString::number(t.ASammlungID))));
    }
    {
        const QSignalBlocker quiet(cbBereich);
        cbBereich->clear();
        cbBereich->addItem(Alle);
        cbBereich->addItems(t.Bereiche);
        // An empty ABereich, or one not found, selects "<alle>". MatchFixedString compares without
        // regard to case.
        const int found = t.ABereich.isEmpty() ? 0 : cbBereich->findText(t.ABereich, Qt::MatchFixedString);
        cbBereich->setCurrentIndex(std::max(0, found));
    }
    const QSignalBlocker quiet(cbTBWertung);
    // An unknown rating falls back to 0.
    cbTBWertung->setCurrentIndex(std::max(0, cbTBWertung->findText(QString::number(t.AWertung))));
}

void TfrmTBTabelle::ShowTBListe()
{
    TQXTextbausteine& t = tb();
    // The filter state is taken from the boxes first, so the query lists what the boxes show.
    t.ASammlungID = numberOr1(cbSammlung->currentText());
    t.AWertung = std::max(0, cbTBWertung->currentIndex());
    t.ABereich = cbBereich->currentText() == Alle ? QString() : cbBereich->currentText();

    QList<ListRow> rows;
    try {
        t.QY.setForwardOnly(true);
        // The guard switches forward-only off again on every way out of the try block, throws
        // included.
        const auto closeQuery = qScopeGuard([&t] { t.QY.setForwardOnly(false); }); // closes it
        t.openModuleList(true);
        if (t.QY.isActive()) {
            // Fields are looked up once; the references yield the current record's values on each
            // pass of the loop.
            Field& id = t.QY.fieldByName(QStringLiteral("ID"));
            Field& kz = t.QY.fieldByName(QStringLiteral("KZ"));
            Field& text = t.QY.fieldByName(QStringLiteral("Text"));
            Field& format = t.QY.fieldByName(QStringLiteral("Format"));
            Field& bereich = t.QY.fieldByName(QStringLiteral("Fachbereich"));
            Field& wertung = t.QY.fieldByName(QStringLiteral("Wertung"));
            Field& mark = t.QY.fieldByName(QStringLiteral("M"));
            for (t.QY.first(); !t.QY.eof(); t.QY.next())
                rows.append({id.asInteger(), kz.asString(), text.asString(), format.asString(), bereich.asString(),
                             wertung.asInteger(), mark.asBoolean()});
        }
    } catch (const EngineError& error) {
        // After a query error the grid is rebuilt empty and the error text is shown.
        rows.clear();
        QXMessageDlg(this, QStringLiteral("Fehler beim Zugriff auf die Textbausteine"), error.message(),
                     QStringLiteral("E"));
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor and painting guards undo their changes when the method ends, in reverse order.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    sgTB->setUpdatesEnabled(false);
    const auto paint = qScopeGuard([this] { sgTB->setUpdatesEnabled(true); });
    {
        // Blocking signals keeps itemSelectionChanged from reaching takeSelectedRow while the rows
        // are half filled.
        const QSignalBlocker quiet(sgTB);
        sgTB->clearContents();
        sgTB->setRowCount(int(rows.size()));
        // Headers are set on every reload because the third one is the collection's group term.
        sgTB->setHorizontalHeaderLabels({QStringLiteral("Kürzel"), QStringLiteral("Text"), t.Gruppenbezeichnung});
        for (int r = 0; r < rows.size(); ++r) {
            const ListRow& row = rows.at(r);
            setRow(r, row.id, row.code, row.text, row.format, row.bereich, row.wertung, row.mark);
        }
    }
    const int count = int(rows.size());
    setListEnabled(count > 0);
    // The boxes are filled again from the collection state after the query.
    SetAuswahlBoxen();
    lbStatus->setText(QXText::CountText(count, QStringLiteral(" Textbaustein"), QStringLiteral(" Textbausteine"))
                      + QStringLiteral("     [") + QStringLiteral("Bausteinsammlung Nr. ")
                      + QString::number(t.ASammlungID) + QStringLiteral("]") + QStringLiteral("   ")
                      + (QXProgObj ? QXProgObj->PName : QString()));
    // Column widths come first, because fitRows measures wrapped text at the text column's width.
    // The sectionResized signals from the new widths also schedule refitLater, which refits again
    // if the stretched column ends up wider or narrower.
    fitColumns();
    fitRows();
    // An empty list hides the grid, and the stretch below it fills the space.
    sgTB->setVisible(count > 0);
    if (count > 0) {
        selectRow(0);
        sgTB->setFocus();
    } else {
        // With no rows, no module is selected.
        FTBID = -1;
    }
}

void TfrmTBTabelle::setRow(int row, int id, const QString& code, const QString& text, const QString& format,
                           const QString& bereich, int wertung, bool mark)
{
    auto* codeItem = new QTableWidgetItem(code);
    // The module ID rides on the code cell and is read back by takeSelectedRow.
    codeItem->setData(Qt::UserRole, id);
    sgTB->setItem(row, 0, codeItem);
    sgTB->setItem(row, 1,
                  new QTableWidgetItem(IsFormattedModule(format, text) ? QStringLiteral("[Textblock]  ") + code : text));
    auto* areaItem =
        new QTableWidgetItem(wertung != 0 ? bereich + QLatin1Char('.') + QString::number(wertung) : bereich);
    areaItem->setTextAlignment(Qt::AlignCenter);
    if (mark)
        areaItem->setData(TBTabelleDelegate::MarkRole, TBTabelleDelegate::MarkValue);
    sgTB->setItem(row, 2, areaItem);
}

void TfrmTBTabelle::setListEnabled(bool hasRows)
{
    // Editing needs rows and a writable dialog; printing needs only rows.
    const bool write = hasRows && !readOnly();
    acTBEdit->setEnabled(write);
    acTBDelete->setEnabled(write);
    btTBDelete->setEnabled(write);
    btTBCopy->setEnabled(write);
    btPrint->setEnabled(hasRows);
    mnuPrint->setEnabled(hasRows);
    // The star follows the delete button.
    btTBMarkieren->setEnabled(btTBDelete->isEnabled());
}

// Columns 0 and 2 as wide as their widest text; column 1 takes the rest.
void TfrmTBTabelle::fitColumns()
{
    const QFontMetrics cell(sgTB->font());
    const QFontMetrics head(sgTB->horizontalHeader()->font());
    // Padding per column: twice the focus frame margin plus one, plus 12; for example a margin of
    // 2 gives 18 pixels.
    const int padding = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 12;
    for (int column : {0, 2}) {
        const QTableWidgetItem* header = sgTB->horizontalHeaderItem(column);
        // The header text counts too, so a short column is never narrower than its caption.
        int width = head.horizontalAdvance(header ? header->text() : QString()) + padding;
        for (int row = 0; row < sgTB->rowCount(); ++row)
            width = std::max(width, cell.horizontalAdvance(sgTB->item(row, column)->text()) + padding);
        // Capped at 400 pixels, so a long code or area cannot take the text column's space.
        sgTB->setColumnWidth(column, std::min(width, 400));
    }
}

// Every row as high as its wrapped text, or its line breaks in the other columns, need.
void TfrmTBTabelle::fitRows()
{
    const int width = sgTB->columnWidth(1);
    // Remembered so that resizeEvent and refitLater refit only when this width really changes.
    fittedWidth_ = width;
    // The previous painting state is restored, because ShowTBListe calls this with updates already
    // off.
    const bool painting = sgTB->updatesEnabled();
    sgTB->setUpdatesEnabled(false);
    const auto paint = qScopeGuard([this, painting] { sgTB->setUpdatesEnabled(painting); });
    const int lineHeight = QFontMetrics(sgTB->font()).lineSpacing();
    QHeaderView* rows = sgTB->verticalHeader();
    for (int row = 0; row < sgTB->rowCount(); ++row) {
        int height = textDelegate_->rowHeight(sgTB->item(row, 1)->text(), width);
        for (int column : {0, 2})
            height = std::max(height, lineCount(sgTB->item(row, column)->text()) * lineHeight + 4);
        rows->resizeSection(row, height);
    }
}

int TfrmTBTabelle::currentDataRow() const
{
    const QList<QTableWidgetItem*> selected = sgTB->selectedItems();
    // The grid selects single rows, so the first selected item gives the row; no selection gives
    // -1.
    return selected.isEmpty() ? -1 : selected.first()->row();
}

void TfrmTBTabelle::takeSelectedRow()
{
    const int row = currentDataRow();
    const int id = row >= 0 && sgTB->item(row, 0) ? sgTB->item(row, 0)->data(Qt::UserRole).toInt() : 0;
    // An ID of 0, or no row, leaves FTBID at -1, which means no module.
    FTBID = id != 0 ? id : -1;
}

bool TfrmTBTabelle::hasModuleRow() const
{
    return currentDataRow() >= 0 && FTBID >= 0;
}

void TfrmTBTabelle::selectRow(int row)
{
    if (row < 0 || row >= sgTB->rowCount())
        return;
    // Sets the current cell as well as the selection, so keyboard navigation continues from this
    // row, and refreshes FTBID without waiting for a signal.
    sgTB->setCurrentCell(row, 0);
    sgTB->selectRow(row);
    takeSelectedRow();
}

void TfrmTBTabelle::reselectRow(int row)
{
    // A row that no longer exists after the reload leaves ShowTBListe's choice of row 0. For
    // example, after deleting row 4 of 5, row 0 stays selected.
    if (row >= 0 && row < sgTB->rowCount())
        selectRow(row);
}

void TfrmTBTabelle::selectCode(const QString& code)
{
    for (int row = 0; row < sgTB->rowCount(); ++row) {
        // The first row whose code matches exactly is chosen and scrolled into view; with no
        // match, row 0 from the reload stays selected.
        if (sgTB->item(row, 0)->text() == code) {
            selectRow(row);
            sgTB->scrollToItem(sgTB->item(row, 0));
            return;
        }
    }
}

int TfrmTBTabelle::shownSammlung() const
{
    return numberOr1(cbSammlung->currentText());
}

// The commands that change a whole collection act on the one shown, whatever another window
// left in the collection's state.
void TfrmTBTabelle::syncShownSammlung()
{
    // The areas are reloaded only when the collection number really changes.
    if (tb().ASammlungID != shownSammlung()) {
        tb().ASammlungID = shownSammlung();
        tb().SetFachbereiche();
    }
}

// A negative collection number (a foreign file can bring one) is deleted as that one collection;
// DeleteAll would take it for "every collection".
void TfrmTBTabelle::deleteShownSammlung()
{
    TQXTextbausteine& t = tb();
    if (t.ASammlungID >= 0) {
        t.DeleteAll(t.ASammlungID);
        return;
    }
    // This path reloads both lists here, before adoptShownSammlung reads them.
    t.DeleteBausteineSammlung(t.ASammlungID, true);
    t.SetSammlungen();
    t.SetFachbereiche();
}

// The boxes follow the collection's state; the areas are those of the collection then shown.
void TfrmTBTabelle::adoptShownSammlung()
{
    // The first pass fills the collection box from the current list; if the shown collection is
    // gone, the box falls back to index 0. That number becomes ASammlungID, its areas are loaded,
    // and the second pass fills the area box with them. For example, after collection 3 is
    // deleted, the box shows "1" and ASammlungID becomes 1.
    SetAuswahlBoxen();
    tb().ASammlungID = shownSammlung();
    tb().SetFachbereiche();
    SetAuswahlBoxen();
}

// After a window of the collection that may change its current collection, area or rating
// (import, export, list print): show what it left.
void TfrmTBTabelle::followCollection()
{
    // Both lists are reloaded because the window may have added or removed collections and areas.
    tb().SetSammlungen();
    tb().SetFachbereiche();
    adoptShownSammlung();
    ShowTBListe();
}

void TfrmTBTabelle::acTBInsertExecute()
{
    if (!writeGate())
        return;
    TQXTextbausteine& t = tb();
    // The selected module, or FTBID -1 when none, is loaded, and its code and text are cleared, so
    // the new module starts with whatever else that load left.
    takeSelectedRow();
    t.ABausteinLoadID(FTBID);
    t.ABaustein.Code.clear();
    t.ABaustein.Text.clear();
    if (!t.DLGTBEdit(-1, false, this))
        return;
    // The list switches to the new module's collection, so the added module can be shown and
    // selected by its code.
    t.ASammlungID = t.ABaustein.SammlungID;
    t.SetSammlungen();
    SetAuswahlBoxen();
    ShowTBListe();
    selectCode(t.ABaustein.Code);
}

void TfrmTBTabelle::acTBCopyExecute()
{
    if (readOnly())
        return;
    takeSelectedRow();
    if (!hasModuleRow() || !writeGate())
        return;
    TQXTextbausteine& t = tb();
    t.ABausteinLoadID(FTBID);
    if (!t.DLGTBEdit(-99, false, this))
        return;
    // The lists are reloaded only when the module went to a collection number the box does not yet
    // know.
    if (!t.Sammlungen.contains(QString::number(t.ABaustein.SammlungID))) {
        t.SetSammlungen();
        SetAuswahlBoxen();
    }
    ShowTBListe();
    selectCode(t.ABaustein.Code);
}

void TfrmTBTabelle::acTBEditExecute()
{
    if (readOnly())
        return;
    // The row is taken before the reload so the same position can be selected again.
    const int row = currentDataRow();
    takeSelectedRow();
    if (FTBID < 0 || !writeGate())
        return;
    TQXTextbausteine& t = tb();
    t.ABausteinLoadID(FTBID);
    if (!t.DLGTBEdit(FTBID, false, this))
        return;
    if (!t.Sammlungen.contains(QString::number(t.ABaustein.SammlungID))) {
        t.SetSammlungen();
        SetAuswahlBoxen();
    }
    ShowTBListe();
    reselectRow(row);
}

// The question composed in QXMessageText; true for its action button.
bool TfrmTBTabelle::askQuestion(const QString& instruction, const QString& button)
{
    // Callers put the question text into QXMessageText first; only the first button, result 1,
    // counts as yes.
    return QXQuestionDlg(this, instruction, QXMessageText, button, Abbrechen) == 1;
}

bool TfrmTBTabelle::confirmDelete(const QString& code)
{
    // The code is escaped because the text is shown as markup.
    QXMessageText = QStringLiteral("Baustein <B>") + QLatin1Char('"') + LightMarkup::escape(code) + QLatin1Char('"')
        + QStringLiteral("</B><BR>") + QStringLiteral("wird aus der Bausteinsammlung Nr. ")
        + QString::number(tb().ASammlungID) + QStringLiteral(" gelöscht.");
    return askQuestion(QStringLiteral("Textbaustein löschen"), QStringLiteral("Textbaustein löschen"));
}

void TfrmTBTabelle::deleteSelected(bool ask)
{
    if (readOnly())
        return;
    const int row = currentDataRow();
    takeSelectedRow();
    if (!hasModuleRow() || !writeGate())
        return;
    TQXTextbausteine& t = tb();
    t.ABausteinLoadID(FTBID);
    // With ask false, as with a Ctrl click, the module is deleted without a question.
    if (ask && !confirmDelete(t.ABaustein.Code))
        return;
    t.DeleteBaustein(FTBID);
    ShowTBListe();
    reselectRow(row);
}

void TfrmTBTabelle::acTBDeleteExecute()
{
    deleteSelected(true);
}

void TfrmTBTabelle::btTBDeleteMouseUp(Qt::KeyboardModifiers modifiers)
{
    // Ctrl held at release skips the confirmation.
    deleteSelected(!(modifiers & Qt::ControlModifier));
}

void TfrmTBTabelle::btTBMarkierenClick()
{
    if (readOnly())
        return;
    const int row = currentDataRow();
    takeSelectedRow();
    if (row < 0 || FTBID < 0)
        return;
    QTableWidgetItem* markItem = sgTB->item(row, TBTabelleDelegate::MarkColumn);
    // The current state is read from the grid cell, not from the collection.
    const bool marked = markItem->data(TBTabelleDelegate::MarkRole).toInt() == TBTabelleDelegate::MarkValue;
    // The store is written first, and the star changes only if that succeeds.
    if (!tb().BausteinMarkID(FTBID, !marked))
        return; // the star keeps showing what is stored
    // An empty QVariant removes the star.
    markItem->setData(TBTabelleDelegate::MarkRole, marked ? QVariant() : QVariant(TBTabelleDelegate::MarkValue));
    // Repaints, since the delegate draws the star from the item data.
    sgTB->viewport()->update();
}

void TfrmTBTabelle::mnuImportDateiClick()
{
    if (!writeGate())
        return;
    const QString file = Ask::openFileName(
        this, QStringLiteral("Textbausteindatei importieren"), FInitialDir,
        QStringLiteral("Textbausteine (*.qxtbs *.tbs *.db *.dbf);;JWD Textbausteindatei (*.qxtbs);;"
                       "Textbausteindatei (*.tbs);;DBF-Datei (*.dbf);;SQLite-Datei (*.db);;Alle Dateien (*)"));
    if (file.isEmpty())
        return;
    // The folder is remembered even when the chosen path turns out not to be a file.
    FInitialDir = AddBackslash(QFileInfo(file).absolutePath());
    if (!QFileInfo(file).isFile())
        return;
    tb().ImportFile(file, this);
    followCollection();
}

void TfrmTBTabelle::mnuImportTabelleClick()
{
    if (!writeGate())
        return;
    syncShownSammlung();
    tb().DLGImportTabelle(this);
    followCollection();
}

void TfrmTBTabelle::mnuImportJWDClick()
{
    QXMessageDlg(
        this, QStringLiteral("Textbausteine aus anderen JWD Programmen"),
        QStringLiteral("Die JWD-Programme verwenden ein einheitliches Textbausteinformat. Bausteine lassen sich "
                       "damit leicht austauschen.<br><br>In jedem Programm können Sie die Bausteinsammlung über "
                       "Datei>Textbausteine>exportieren\" in eine Textbausteindatei (Dateiendung *.qxtbs oder "
                       "*.tbs) speichern.<br><br>Über \"Datei>Textbausteine importieren\" können Sie diese Dateien "
                       "in anderen Programmen direkt einlesen.<br><br>- JWD Textarium<br>- JWD Zensurio<br>"
                       "- JWD Bahnweiser<br>- JWD Klassarium<br>- JWD Kollegio<br><br>")
            + QStringLiteral("(weitere JWD-Programme bei ") + QString::fromLatin1(MakerHomePage)
            + QStringLiteral(")"),
        QStringLiteral("I"));
}

void TfrmTBTabelle::mnuImportMusterClick()
{
    if (readOnly() || !QFileInfo(FMusterbausteindatei).isFile())
        return;
    tb().ImportFile(FMusterbausteindatei, this);
    followCollection();
}

void TfrmTBTabelle::mnuExportClick()
{
    // Export is not gated, so it works read-only; it still acts on the shown collection.
    syncShownSammlung();
    tb().ExportFile(this);
    followCollection();
}

void TfrmTBTabelle::mnuGruppeRenameClick()
{
    if (!writeGate())
        return;
    syncShownSammlung();
    tb().DLGBereichRename(cbBereich->currentText(), QString(), this);
    SetAuswahlBoxen();
    ShowTBListe();
}

void TfrmTBTabelle::mnuTBVerschiebenClick()
{
    if (!writeGate())
        return;
    syncShownSammlung();
    // The question is asked before the area name; cancelling or entering an empty name changes
    // nothing.
    QXMessageText = QStringLiteral("<b>Möchten Sie alle mit einem gelben Stern markierten Bausteine einem anderen "
                                   "Fachbereich zuordnen?</b>")
        + MarkHinweis;
    const QString title = QStringLiteral("Textbausteine in anderen Fachbereich verschieben");
    if (!askQuestion(title, QStringLiteral("Markierte Textbausteine verschieben")))
        return;
    const std::optional<QString> bereich = Ask::inputText(this, title, QStringLiteral("Neuer Fachbereich (Kürzel)"));
    if (!bereich || bereich->isEmpty())
        return;
    tb().BausteinMoveFachbereichMark(*bereich);
    ShowTBListe();
}

void TfrmTBTabelle::mnuTBDeleteAllClick()
{
    if (!writeGate())
        return;
    syncShownSammlung();
    // The number is taken after syncShownSammlung, so the question names the collection that is
    // deleted.
    const QString n = QString::number(tb().ASammlungID);
    QXMessageText = QStringLiteral("<b>Bausteinsammlung Nr. ") + n + QStringLiteral("</b><br><br>")
        + QStringLiteral("<b>Durch Ausführen dieser Funktion wird die komplette Bausteinsammlung Nr. ") + n
        + QStringLiteral(" gelöscht.</b><br><br>") + ZweiSaetze;
    if (!askQuestion(QStringLiteral("Alle Textbausteine löschen"), QStringLiteral("Alle Textbausteine löschen")))
        return;
    deleteShownSammlung();
    adoptShownSammlung();
    ShowTBListe();
}

void TfrmTBTabelle::mnuTBDeleteGruppeClick()
{
    if (!writeGate())
        return;
    syncShownSammlung();
    const QString bereich = cbBereich->currentText();
    // The "<alle>" entry, compared in upper case, or an empty text takes the branch that deletes
    // the whole shown collection; any other area deletes only that area.
    if (!bereich.isEmpty() && bereich.toUpper() != QLatin1String("<ALLE>")) {
        QXMessageText = QStringLiteral("Alle Textbausteine der Gruppe <B>") + QLatin1Char('"')
            + LightMarkup::escape(bereich) + QLatin1Char('"') + QStringLiteral("</B> werden gelöscht.");
        if (!askQuestion(QStringLiteral("Textbausteingruppe löschen"), QStringLiteral("Textbausteine löschen")))
            return;
        tb().DeleteBausteinFachbereich(tb().ASammlungID, bereich);
    } else {
        QXMessageText =
            QStringLiteral("Durch Ausführen dieser Funktion wird die komplette Textbausteinsammlung gelöscht.<br><br>")
            + ZweiSaetze;
        if (!askQuestion(QStringLiteral("Alle Textbausteine löschen"), QStringLiteral("Alle Textbausteine löschen")))
            return;
        deleteShownSammlung();
    }
    adoptShownSammlung();
    ShowTBListe();
}

void TfrmTBTabelle::mnuTBDeleteMarkClick()
{
    if (!writeGate())
        return;
    QXMessageText =
        QStringLiteral("<b>Möchten Sie alle mit einem gelben Stern markierten Bausteine löschen?</b>") + MarkHinweis;
    if (!askQuestion(QStringLiteral("Mrkierte Textbausteine löschen"), QStringLiteral("Textbausteine löschen")))
        return;
    // The grid is reloaded only when something was deleted.
    if (tb().DeleteBausteinAllMark() > 0)
        ShowTBListe();
}

void TfrmTBTabelle::btPrintClick()
{
    syncShownSammlung();
    // The print reads the area from the collection state, so the shown area is stored first.
    tb().ABereich = cbBereich->currentText() == Alle ? QString() : cbBereich->currentText();
    tb().PrintTBListe();
    followCollection();
}

void TfrmTBTabelle::mnuHilfeClick()
{
    ShowRTFHinweis(QStringLiteral("RFT_InfoTextbausteine"), QStringLiteral(" Hilfe"), this);
}

void TfrmTBTabelle::cbSammlungChange()
{
    // The areas of the newly chosen collection are loaded before the boxes are filled, so an area
    // the new collection lacks falls back to "<alle>".
    tb().ASammlungID = shownSammlung();
    tb().SetFachbereiche();
    SetAuswahlBoxen();
    ShowTBListe();
}

void TfrmTBTabelle::cbBereichChange()
{
    ShowTBListe();
}

void TfrmTBTabelle::cbTBWertungChange()
{
    ShowTBListe();
}

// A digit chooses that rating; any other character, Enter included, edits the selected module.
bool TfrmTBTabelle::gridKey(const QKeyEvent* key)
{
    const QString text = key->text();
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Keys without printable text, such as arrows or Delete, are left to the grid's own handling.
    if (!enter && (text.isEmpty() || !text.at(0).isPrint()))
        return false;
    if (!enter && text.size() == 1 && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9')) {
        // A digit is its own index, so '7' selects rating 7 and reloads the list.
        cbTBWertung->setCurrentIndex(text.at(0).unicode() - '0');
        ShowTBListe();
    } else {
        acTBEditExecute();
    }
    // A handled key is consumed, so the grid's keyboard search never sees it.
    return true;
}

void TfrmTBTabelle::refitLater()
{
    // Deferred to the event loop so the header has finished resizing; rows are refit only when the
    // text column's width differs from the last fit.
    QTimer::singleShot(0, this, [this] {
        if (sgTB->columnWidth(1) != fittedWidth_)
            fitRows();
    });
}

// The layout has placed the boxes and the grid by now; the text column may have a new width.
void TfrmTBTabelle::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    if (sgTB->columnWidth(1) != fittedWidth_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        fitRows();
        QApplication::restoreOverrideCursor();
    }
}

bool TfrmTBTabelle::eventFilter(QObject* watched, QEvent* event)
{
    // Every key pressed in the grid goes through gridKey, which lets non-printable keys pass.
    if (watched == sgTB && event->type() == QEvent::KeyPress)
        return gridKey(static_cast<QKeyEvent*>(event));
    if (watched == cbBereich && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ShowTBListe();
            return true;
        }
    }
    // A scroll bar that comes or goes changes the text column's width after the view has seen
    // its new size.
    if (watched == sgTB->viewport() && event->type() == QEvent::Resize)
        refitLater();
    if (watched == btTBDelete && event->type() == QEvent::MouseButtonRelease) {
        // The release of any mouse button is consumed here; the button is raised by hand because
        // its clicked signal is never reached.
        QToolButton* button = btTBDelete;
        button->setDown(false);
        btTBDeleteMouseUp(static_cast<QMouseEvent*>(event)->modifiers());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
