#pragma once

#include <QMainWindow>

#include <functional>

#include "ui/MainCommands.h"

class QAction;
class QLabel;
class QMenu;
class QTableView;
class QToolButton;
class EventListModel;
class RibbonBar;
class RibbonGroup;
class RibbonPage;
class StatusPanels;

// The main window: the ribbon with its tool bars and the "Datei" menu, the title panel, the
// period panel and the event list, and the status bar. It lives for the whole run; closing it
// closes the database, saves the program-wide settings and the placement and ends the program.
// The data module dmData, the program object and the settings objects must exist.
class TfrmMain : public QMainWindow {
    Q_OBJECT
  public:
    // programPasswordRefused: the start-up already refused the program password.
    explicit TfrmMain(bool programPasswordRefused = false, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The program password was refused at start or here: the window has closed itself,
    // opened no database, and the program ends without entering the message loop.
    bool ProgramRefused() const { return FProgramRefused; }
    // A first start (no database chosen, none in the data folder) goes straight to the
    // database selection, which creates the sample database there.
    static bool IsFirstStart(const QString& aFileName, const QString& dataDir, bool dbOpen);
    void OfferFirstDatabase();
    // Ends the run as "Beenden" does, but asks nothing: an edit in progress is dropped, no
    // backup is offered; the database closes and the settings are written.
    void EndWithoutQuestions();

    // Caption, status bar, labels and which controls show, from the current state.
    void UpdateStatus();
    // The row count of the status bar; follows every change of the list's rows.
    void UpdateCount();

    QAction* action(MainCommands::Id id) const;

    RibbonBar* AdvToolBarPager = nullptr;
    RibbonPage* pgStart = nullptr;
    RibbonPage* pgZusatz = nullptr;
    RibbonPage* pgHilfe = nullptr;
    RibbonGroup* tbZeitbuch = nullptr;
    RibbonGroup* tbEreignisse = nullptr;
    RibbonGroup* tbDrucken = nullptr;
    RibbonGroup* tbUebersichten = nullptr;
    RibbonGroup* tbDatenaustausch = nullptr;
    RibbonGroup* tbInstallation = nullptr;
    RibbonGroup* tbHilfen = nullptr;
    QMenu* mnuMainMenu = nullptr;
    QMenu* pmnuHomepage = nullptr;
    QMenu* pmnuJWDHilfe = nullptr;

    QAction* mnuMainMenuItems0 = nullptr; // "Zeitbuch öffnen..."
    QAction* mnuMainMenuItems1 = nullptr; // "Datensicherung"
    QAction* mnuMainMenuItems2 = nullptr; // "Beenden"
    QAction* btOpen = nullptr;
    QAction* btOptions = nullptr;
    QAction* btDaten = nullptr;
    QAction* btFilter = nullptr;
    QAction* btPrint = nullptr;
    QAction* btUEGruppen = nullptr;
    QAction* AdvToolBarButton3 = nullptr; // "Export"
    QAction* AdvToolBarButton4 = nullptr; // "Import"
    QAction* btHomepage = nullptr;
    QAction* pmnuHomepageClipboard = nullptr;
    QAction* pmnuHomepageFTP = nullptr;
    QAction* btUpdates = nullptr;
    QAction* AdvToolBarButton9 = nullptr; // "Desktopsymbol"
    QAction* btJWDHilfe = nullptr;
    QAction* pmnuJWDInternetseite = nullptr;
    QAction* pmnuJWDHilfeSeite = nullptr;
    QAction* pmnuFernwartung = nullptr;
    QAction* pmnuDownloadAnleitung = nullptr;
    QAction* AdvToolBarButton7 = nullptr; // "Info"
    QAction* acHelp = nullptr;            // the ribbon's help button
    QAction* acSearch = nullptr;
    QAction* acEMail = nullptr;
    QAction* acImportData = nullptr; // "Datenimport", placed on no tool bar or menu

    QWidget* pnTitle = nullptr;
    QLabel* lbProgName = nullptr;
    QLabel* lbDBBezeichnung = nullptr;
    QWidget* pnKalender = nullptr;
    QToolButton* btAlle = nullptr;
    QToolButton* btHeute = nullptr;
    QToolButton* btWoche = nullptr;
    QToolButton* btMonat = nullptr;
    QToolButton* btQuartal = nullptr;
    QToolButton* btHalbjahr = nullptr;
    QToolButton* btSchuljahr = nullptr;
    QTableView* dbgDaten = nullptr;
    EventListModel* dbgDatenModel = nullptr;
    StatusPanels* StatusBar = nullptr;

    // The list's context menu.
    QMenu* mnuMarkData = nullptr;
    QAction* mnu2Mark = nullptr;
    QAction* mnu2DSMarkAll = nullptr;
    QAction* mnu2MarkDelete = nullptr;
    QAction* mnu2OnlyShowMarked = nullptr;
    QAction* mnu2DeleteFilter = nullptr;
    QAction* mnu2DBRefresh = nullptr;

    void btOpenClick();
    void btBackupClick();
    void btPrintClick();
    void btOptionsClick();
    void btUEGruppenClick();
    void btUpdatesClick();
    void AdvToolBarButton3Click(); // "Export"
    void AdvToolBarButton4Click(); // "Import"
    void pmnuHomepageClipboardClick();
    void pmnuHomepageFTPClick();
    void mnuMainMenuItems2Click();
    void AdvToolBarButton9Click();
    void pmnuJWDInternetseiteClick();
    void pmnuFernwartungClick();
    void AdvToolBarButton7Click();
    void AdvToolBarPagerHelpClick();
    void StatusBarPanelClick(int index);
    void acImportDataExecute();

    // The event list. Every command that changes what the list shows refreshes the status bar.
    void btAlleClick(); // every period button; tells them apart by the sender
    void btDatenClick();
    void btFilterClick();
    void btFilterMouseUp(Qt::MouseButton button);
    void mnu2MarkClick();
    void mnu2DSMarkAllClick();
    void mnu2MarkDeleteClick();
    void mnu2OnlyShowMarkedClick();
    void mnu2DeleteFilterClick();
    void mnu2DBRefreshClick();
    void dbgDatenClickCell(int column, int row); // row 0 is the header
    void dbgDatenKeyDown(int key);

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FormCreate();
    bool FormCloseQuery();
    void FormClose();

    void createActions();
    void createRibbon();
    QWidget* createTitlePanel();
    QWidget* createListArea();
    QWidget* createPeriodPanel(QWidget* parent);
    void createListView(QWidget* parent);
    void createListMenu();
    void fitListColumns();
    // Repaints the list on the table's current row and refreshes the status bar.
    void listChanged();
    void applyListFilter(const QString& filter);
    // Gives the shown list the keyboard focus on the current event, so Enter opens the sheet.
    void focusList();
    void createStatusBar();
    void applyCommandStates(bool dbOpen);
    // Takes what the event sheet's editors hold and saves a changed pending event (an
    // unchanged one is dropped), as moving would. False when the save failed: its message
    // has been shown and the edit is kept, so the caller must stop.
    bool savePendingEdit();
    // Runs a command on the event table; an error is shown and ends it quietly.
    bool runOnTable(const std::function<void()>& action);

    QAction* newAction(MainCommands::Id id, const QString& caption);

    bool FProgramRefused = false;
    bool FClosed = false;
    QList<QPair<MainCommands::Id, QAction*>> FActions;
};

// The main window of the run; set by the program entry.
extern TfrmMain* frmMain;
