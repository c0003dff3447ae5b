/*
 * Builds the main window's widgets: the commands as actions, the ribbon with its pages, groups and
 * drop-down menus, the blue title panel, the list area and the status bar. Each action is made by
 * newAction, which pairs it with a MainCommands::Id in FActions. action() looks an action up by
 * that id, and applyCommandStates walks every pair to set visibility and availability from
 * MainCommands::StateOf. The constructor's order matters: actions exist before the ribbon places
 * them, and every widget exists before FormCreate runs. The status bar follows the event table's
 * notifier, so the row count changes with the rows.
 */
#include "ui/TfrmMain.h"

#include <QAction>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

#include "database/TdmData.h"
#include "frame/DialogLook.h"
#include "platform/dataset/DatasetNotifier.h"
#include "platform/widgets/RibbonBar.h"
#include "platform/widgets/StatusPanels.h"
#include "platform/widgets/StockIcons.h"

// Global pointer to the run's main window; the destructor resets it only when it still points at
// that window.
TfrmMain* frmMain = nullptr;

using MainCommands::Id;

namespace {

// Fill colour of the title panel, behind the white title labels.
const QColor TitleBlue(0, 128, 192);

// Makes a white Arial label on the title panel; PlainText shows database designations literally,
// never as rich text or markup.
QLabel* titleLabel(const QString& text, int pixelSize, bool bold, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), pixelSize, bold));
    DialogLook::setTextColour(label, Qt::white);
    return label;
}

// The size of the first start, before any placement is stored: room for every list column
// without covering a small screen.
QSize defaultWindowSize(const QSize& least)
{
    QSize size(1100, 750);
    // Capped at 90 % of the primary screen's free area. Example: 1280x760 free gives 1152x684, so
    // the bound gives 1100x684. Without a primary screen the size stays 1100x750.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    // Never below the window's minimum: on a 500x300 free area the cap gives 450x270, which grows
    // to 580x270.
    return size.expandedTo(least);
}

} // namespace

// Order matters: createActions fills the action pointers that createRibbon places, and FormCreate
// needs the status bar, list and title labels that the earlier calls build.
TfrmMain::TfrmMain(bool programPasswordRefused, QWidget* parent)
    : QMainWindow(parent), FProgramRefused(programPasswordRefused)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("JWD Zeitbuch"));
    createActions();
    createRibbon();

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(createTitlePanel());
    // Stretch 1 gives the list area all height left over by the 40-pixel title panel.
    column->addWidget(createListArea(), 1);
    setCentralWidget(central);
    createStatusBar();

    // Set before the resize, because defaultWindowSize expands to this minimum.
    setMinimumSize(580, 250);
    resize(defaultWindowSize(minimumSize()));
    // Runs last: it loads the stored placement over the default size, checks the program password
    // and may close the window, opens the database and calls UpdateStatus, which touches the
    // status bar, list and period panel.
    FormCreate();
}

// Clears the global only if it still names this window, so a later window is not cut off.
TfrmMain::~TfrmMain()
{
    if (frmMain == this)
        frmMain = nullptr;
}

// The window owns the action as its parent, and registering it in FActions puts it under
// applyCommandStates. With a duplicate id, action() finds only the first one registered.
QAction* TfrmMain::newAction(Id id, const QString& caption)
{
    auto* action = new QAction(caption, this);
    FActions.append({id, action});
    return action;
}

// Linear search of FActions; the first action with the id wins, and an id never registered gives
// nullptr.
QAction* TfrmMain::action(Id id) const
{
    for (const auto& entry : FActions) {
        if (entry.first == id)
            return entry.second;
    }
    return nullptr;
}

void TfrmMain::createActions()
{
    // The three "Datei" menu entries; the first shares btOpenClick with the ribbon's "Öffnen".
    mnuMainMenuItems0 = newAction(Id::MenuOpen, QStringLiteral("Zeitbuch öffnen..."));
    mnuMainMenuItems0->setIcon(StockIcons::icon(StockIcons::Open));
    mnuMainMenuItems1 = newAction(Id::MenuBackup, QStringLiteral("Datensicherung"));
    mnuMainMenuItems1->setIcon(StockIcons::icon(StockIcons::Backup));
    mnuMainMenuItems2 = newAction(Id::MenuExit, QStringLiteral("Beenden"));
    mnuMainMenuItems2->setIcon(StockIcons::icon(StockIcons::Exit));

    // Ribbon actions carry a hint with a title and a longer description.
    btOpen = newAction(Id::Open, QStringLiteral("Öffnen"));
    btOpen->setIcon(StockIcons::icon(StockIcons::Open));
    RibbonBar::setHint(btOpen, QStringLiteral("Zeitbuch öffnen"),
                       QStringLiteral("Zeitbuch zum Bearbeiten auswählen oder neue Zeitbuch anlegen"));
    btOptions = newAction(Id::Options, QStringLiteral("Einstellungen"));
    btOptions->setIcon(StockIcons::icon(StockIcons::Settings));
    RibbonBar::setHint(btOptions, QStringLiteral("Einstellungen"),
                       QStringLiteral("Programm- und Zeitbucheinstellungen"));
    btDaten = newAction(Id::Daten, QStringLiteral("Daten"));
    btDaten->setIcon(StockIcons::icon(StockIcons::EditRecord));
    RibbonBar::setHint(btDaten, QStringLiteral("Ereignis"),
                       QStringLiteral("Daten der Ereignisse eingeben, ansehen oder ändern"));
    btFilter = newAction(Id::Filter, QStringLiteral("Filter"));
    btFilter->setIcon(StockIcons::icon(StockIcons::Filter));
    RibbonBar::setHint(btFilter, QStringLiteral("Datenfilter"),
                       QStringLiteral("Nur Ereignisse mit ausgewählten Eigenschaften anzeigen"));
    btPrint = newAction(Id::Print, QStringLiteral("Drucken"));
    btPrint->setIcon(StockIcons::icon(StockIcons::Print));
    RibbonBar::setHint(btPrint, QStringLiteral("Drucken"), QStringLiteral("Listen und Formulare drucken"));

    // "Feiertage" gets an icon but no hint.
    btUEGruppen = newAction(Id::Holidays, QStringLiteral("Feiertage"));
    btUEGruppen->setIcon(StockIcons::icon(StockIcons::Calendar));
    AdvToolBarButton3 = newAction(Id::Export, QStringLiteral("Export"));
    AdvToolBarButton3->setIcon(StockIcons::icon(StockIcons::Export));
    RibbonBar::setHint(AdvToolBarButton3, QStringLiteral("Export Daten"),
                       QStringLiteral("Ausgewählte Zeitbuchdaten werden in eine Datendatei gespeichert."));
    AdvToolBarButton4 = newAction(Id::Import, QStringLiteral("Import"));
    AdvToolBarButton4->setIcon(StockIcons::icon(StockIcons::Import));
    RibbonBar::setHint(
        AdvToolBarButton4, QStringLiteral("Import Daten"),
        QStringLiteral(
            "Zeitbuchdaten werden aus einer XML-Datendatei in die aktuelle Zeitbuch eingelesen.\n\n"
            "Datenübernahme von Daten, die auf verschiedenen Rechnern eingegeben wurden."));
    btHomepage = newAction(Id::Homepage, QStringLiteral("Homepage"));
    btHomepage->setIcon(StockIcons::icon(StockIcons::Globe));
    RibbonBar::setHint(btHomepage, QStringLiteral("Kalender für Homepage"),
                       QStringLiteral("Kalender für die Homepage erzeugen"));
    // Entries of the "Homepage" drop-down menu; they have no icons.
    pmnuHomepageClipboard =
        newAction(Id::HomepageClipboard, QStringLiteral("Kalender für Homepage in Zwischenablage kopieren"));
    pmnuHomepageFTP = newAction(Id::HomepageFTP, QStringLiteral("Kalender per FTP zur Homepage übertragen"));

    btUpdates = newAction(Id::Updates, QStringLiteral("Updates"));
    btUpdates->setIcon(StockIcons::icon(StockIcons::Update));
    RibbonBar::setHint(btUpdates, QStringLiteral("Softwareupdates"),
                       QStringLiteral("Softwareupdates im Internet suchen und automatisch installieren"));
    AdvToolBarButton9 = newAction(Id::DesktopIcon, QStringLiteral("Desktopsymbol"));
    AdvToolBarButton9->setIcon(StockIcons::icon(StockIcons::Desktop));
    RibbonBar::setHint(
        AdvToolBarButton9, QStringLiteral("Desktopsymbol anlegen"),
        QStringLiteral("Programmsymbol zum schnellen Starten des Programms auf Desktop anlegen"));
    btJWDHilfe = newAction(Id::Help, QStringLiteral("JWD Hilfe"));
    btJWDHilfe->setIcon(StockIcons::icon(StockIcons::Help));
    RibbonBar::setHint(btJWDHilfe, QStringLiteral("Brelom Software Hilfen"), QString());
    pmnuJWDInternetseite = newAction(Id::HelpInternet, QStringLiteral("Brelom Software Internetseite..."));
    pmnuJWDHilfeSeite = newAction(Id::HelpSite, QStringLiteral("Brelom Software Hilfe-Seite..."));
    pmnuFernwartung = newAction(Id::RemoteSupport, QStringLiteral("Hilfe per Fernwartung..."));
    pmnuDownloadAnleitung =
        newAction(Id::HelpManual, QStringLiteral("JWD Zeitbuch Anleitung herunterladen..."));
    AdvToolBarButton7 = newAction(Id::Info, QStringLiteral("Info"));
    AdvToolBarButton7->setIcon(StockIcons::icon(StockIcons::Info));
    RibbonBar::setHint(AdvToolBarButton7, QStringLiteral("Programminfo"),
                       QStringLiteral("Programminfo und Versionsnummer anzeigen"));
    // Placed by createRibbon as the ribbon's help button; its handler switches to the "Hilfe"
    // page.
    acHelp = newAction(Id::HelpButton, QStringLiteral("Info"));
    acHelp->setIcon(StockIcons::icon(StockIcons::Help));
    acHelp->setToolTip(QStringLiteral("Info"));

    // Executed by the event sheet; without a handler they stay unavailable.
    acSearch = newAction(Id::Search, QStringLiteral("Suchen"));
    acSearch->setShortcut(QKeySequence(Qt::Key_F7));
    acEMail = newAction(Id::EMail, QStringLiteral("E-Mail"));
    // These two sit on no tool bar or menu, so they are added to the window for the F7 shortcut to
    // work while it has focus.
    addAction(acSearch);
    addAction(acEMail);
    // The predecessor import stays reachable through its action alone, as it always was.
    acImportData = newAction(Id::ImportData, QStringLiteral("Datenimport"));

    // Several actions share a handler: menu and ribbon "Öffnen" both call btOpenClick.
    connect(mnuMainMenuItems0, &QAction::triggered, this, &TfrmMain::btOpenClick);
    connect(mnuMainMenuItems1, &QAction::triggered, this, &TfrmMain::btBackupClick);
    connect(mnuMainMenuItems2, &QAction::triggered, this, &TfrmMain::mnuMainMenuItems2Click);
    connect(btOpen, &QAction::triggered, this, &TfrmMain::btOpenClick);
    connect(btDaten, &QAction::triggered, this, &TfrmMain::btDatenClick);
    connect(btFilter, &QAction::triggered, this, &TfrmMain::btFilterClick);
    connect(btPrint, &QAction::triggered, this, &TfrmMain::btPrintClick);
    connect(btOptions, &QAction::triggered, this, &TfrmMain::btOptionsClick);
    connect(btUEGruppen, &QAction::triggered, this, &TfrmMain::btUEGruppenClick);
    connect(btUpdates, &QAction::triggered, this, &TfrmMain::btUpdatesClick);
    connect(AdvToolBarButton3, &QAction::triggered, this, &TfrmMain::AdvToolBarButton3Click);
    connect(AdvToolBarButton4, &QAction::triggered, this, &TfrmMain::AdvToolBarButton4Click);
    connect(pmnuHomepageClipboard, &QAction::triggered, this, &TfrmMain::pmnuHomepageClipboardClick);
    connect(pmnuHomepageFTP, &QAction::triggered, this, &TfrmMain::pmnuHomepageFTPClick);
    connect(AdvToolBarButton9, &QAction::triggered, this, &TfrmMain::AdvToolBarButton9Click);
    // All three help-site entries share one handler, which tells them apart by sender().
    connect(pmnuJWDInternetseite, &QAction::triggered, this, &TfrmMain::pmnuJWDInternetseiteClick);
    connect(pmnuJWDHilfeSeite, &QAction::triggered, this, &TfrmMain::pmnuJWDInternetseiteClick);
    connect(pmnuDownloadAnleitung, &QAction::triggered, this, &TfrmMain::pmnuJWDInternetseiteClick);
    connect(pmnuFernwartung, &QAction::triggered, this, &TfrmMain::pmnuFernwartungClick);
    connect(AdvToolBarButton7, &QAction::triggered, this, &TfrmMain::AdvToolBarButton7Click);
    connect(acHelp, &QAction::triggered, this, &TfrmMain::AdvToolBarPagerHelpClick);
    // The connections use this window as context, so they end when the window is destroyed.
    connect(acImportData, &QAction::triggered, this, &TfrmMain::acImportDataExecute);
}

void TfrmMain::createRibbon()
{
    // The ribbon is owned by the window and replaces the menu bar at the end of this method.
    AdvToolBarPager = new RibbonBar(this);
    // The ribbon's application menu "Datei" holds the three menu actions.
    mnuMainMenu = new QMenu(QStringLiteral("Datei"), this);
    mnuMainMenu->addAction(mnuMainMenuItems0);
    mnuMainMenu->addAction(mnuMainMenuItems1);
    mnuMainMenu->addAction(mnuMainMenuItems2);
    AdvToolBarPager->setApplicationMenu(mnuMainMenu);
    AdvToolBarPager->setHelpAction(acHelp);

    // Drop-down menus for the "Homepage" and "JWD Hilfe" large buttons.
    pmnuHomepage = new QMenu(this);
    pmnuHomepage->addAction(pmnuHomepageClipboard);
    pmnuHomepage->addAction(pmnuHomepageFTP);
    pmnuJWDHilfe = new QMenu(this);
    pmnuJWDHilfe->addAction(pmnuJWDInternetseite);
    pmnuJWDHilfe->addAction(pmnuJWDHilfeSeite);
    pmnuJWDHilfe->addAction(pmnuFernwartung);
    pmnuJWDHilfe->addSeparator();
    pmnuJWDHilfe->addAction(pmnuDownloadAnleitung);

    // Pages in order: Start is page 0, Zusatz 1 and Hilfe 2; AdvToolBarPagerHelpClick relies on
    // index 2 being "Hilfe".
    pgStart = AdvToolBarPager->addPage(QStringLiteral("Start"));
    tbZeitbuch = pgStart->addGroup(QStringLiteral("Zeitbuch"));
    tbZeitbuch->addLargeAction(btOpen);
    tbZeitbuch->addLargeAction(btOptions);
    tbEreignisse = pgStart->addGroup(QStringLiteral("Ereignisse"));
    tbEreignisse->addLargeAction(btDaten);
    // Releasing the right mouse button over "Filter" removes the list's filter.
    tbEreignisse->addLargeAction(btFilter)->installEventFilter(this);
    tbDrucken = pgStart->addGroup(QStringLiteral("Drucken"));
    tbDrucken->addLargeAction(btPrint);

    pgZusatz = AdvToolBarPager->addPage(QStringLiteral("Zusatz"));
    tbUebersichten = pgZusatz->addGroup(QStringLiteral("Übersichten"));
    tbUebersichten->addLargeAction(btUEGruppen);
    tbDatenaustausch = pgZusatz->addGroup(QStringLiteral("Datenaustausch"));
    tbDatenaustausch->addLargeAction(AdvToolBarButton3);
    tbDatenaustausch->addLargeAction(AdvToolBarButton4);
    // "Homepage" is a large button with its drop-down menu.
    tbDatenaustausch->addLargeAction(btHomepage, pmnuHomepage);

    pgHilfe = AdvToolBarPager->addPage(QStringLiteral("Hilfe"));
    tbInstallation = pgHilfe->addGroup(QStringLiteral("Installation"));
    tbInstallation->addLargeAction(btUpdates);
    tbInstallation->addLargeAction(AdvToolBarButton9);
    tbHilfen = pgHilfe->addGroup(QStringLiteral("Hilfen zum Programm"));
    tbHilfen->addLargeAction(btJWDHilfe, pmnuJWDHilfe);
    tbHilfen->addLargeAction(AdvToolBarButton7);

    // The window opens on the "Start" page.
    AdvToolBarPager->setCurrentPage(0);
    setMenuWidget(AdvToolBarPager);
}

QWidget* TfrmMain::createTitlePanel()
{
    // Fixed 40 pixels high, so the list below takes all changes in height.
    pnTitle = new QWidget(this);
    pnTitle->setObjectName(QStringLiteral("pnTitle"));
    pnTitle->setFixedHeight(40);
    DialogLook::setFill(pnTitle, TitleBlue);

    auto* row = new QHBoxLayout(pnTitle);
    // The list title keeps 10 pixels from the right edge at every width.
    row->setContentsMargins(10, 0, 10, 0);
    // Program name at 21 pixels, normal weight; the list title beside it is 16 pixels and bold.
    lbProgName = titleLabel(QStringLiteral("JWD Zeitbuch"), 21, false, pnTitle);
    // Placeholder text; UpdateStatus writes the real list title.
    lbDBBezeichnung = titleLabel(QStringLiteral("Alle Einträge"), 16, true, pnTitle);
    lbDBBezeichnung->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(lbProgName);
    // The stretch pushes the list title against the right margin.
    row->addStretch(1);
    row->addWidget(lbDBBezeichnung);
    return pnTitle;
}

void TfrmMain::createStatusBar()
{
    // Panel indexes used elsewhere: 0 date, 1 row count, 2 the filter button, 3 the hint.
    StatusBar = new StatusPanels(this);
    StatusBar->addPanel(80, Qt::AlignCenter, QStringLiteral("Datum"));
    StatusBar->addPanel(100, Qt::AlignCenter, QStringLiteral("Einträge"));
    StatusBar->addButtonPanel(100, QStringLiteral("Filter"));
    StatusBar->addPanel(0, Qt::AlignLeft, QStringLiteral("Hinweis"));
    // StatusBarPanelClick acts only on index 2, the filter button.
    connect(StatusBar, &StatusPanels::panelClicked, this, &TfrmMain::StatusBarPanelClick);
    setStatusBar(StatusBar);
    // A save, delete, duplicate or import changes the rows: the count follows at once.
    const DatasetNotifier* rows = dmData->tbDaten.notifier();
    // Reset, removal and state changes all refresh only the count panel, not the whole status.
    connect(rows, &DatasetNotifier::rowsReset, this, &TfrmMain::UpdateCount);
    connect(rows, &DatasetNotifier::rowRemoved, this, &TfrmMain::UpdateCount);
    connect(rows, &DatasetNotifier::stateChanged, this, &TfrmMain::UpdateCount);
}

void TfrmMain::applyCommandStates(bool dbOpen)
{
    // UpdateStatus passes view.workControlsVisible here; FormCreate passes false after a refused
    // password.
    for (const auto& [id, action] : FActions) {
        const MainCommands::State state = MainCommands::StateOf(id, dbOpen);
        action->setVisible(state.visible);
        action->setEnabled(state.enabled);
    }
    // Whole groups hide without an open database; Zeitbuch, Installation and Hilfen stay shown
    // whatever the state.
    tbEreignisse->setVisible(dbOpen);
    tbDrucken->setVisible(dbOpen);
    tbUebersichten->setVisible(dbOpen);
    tbDatenaustausch->setVisible(dbOpen);
}
