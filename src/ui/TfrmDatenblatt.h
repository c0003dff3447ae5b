#pragma once

#include <QList>
#include <QWidget>

#include <functional>
#include <utility>

class DataSource;
class Dataset;
class DBNavigator;
class DocumentsPage;
class Field;
class FieldLink;
class NullableDateEdit;
class NullableEdit;
class NullableTimeEdit;
class QAction;
class QCheckBox;
class QComboBox;
class QDropEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabBar;
class QTabWidget;
class QToolButton;

// The event sheet: the one non-modal editing window. Its editors are bound to the current
// row of the data module's event table tbDaten, the cursor that the main window's list
// shares, so moving in one moves the other. Page "Ereignis" holds the event's fields, page
// "Bilder / Dokumente" its document folder. Closing only hides it. dmData must exist for
// the sheet's whole life; create it once, hidden, after the main window.
class TfrmDatenblatt : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmDatenblatt(QWidget* parent = nullptr);
    ~TfrmDatenblatt() override;

    // Loads the category list into the category box, shows the sheet (or brings it to the
    // front) and refreshes it. Always true.
    bool execute();

    // Handlers, named as on the form.
    // Sees every key of the window first; true when the key goes on to the focused control.
    bool FormKeyDown(QKeyEvent* event);
    void dbNavBtnInsert();
    void btToolsClick();
    // One handler for both duplicates; sender tells "gleiches" from "anderes Datum".
    void mnuCopyGDatumClick(QObject* sender);
    void tabHJChange(int index);
    void pgcChange();
    void btCloseClick();
    void btSearchClick();
    void btEmailClick();

    // Takes text typed into an editor but not yet written to the row.
    void commitEditors();

    DataSource* dsDaten = nullptr;

    QTabWidget* pgc = nullptr;
    QWidget* tbsEreignis = nullptr;
    DocumentsPage* tbsDokumente = nullptr;
    QLineEdit* dbEreignis = nullptr;
    NullableDateEdit* dbStartDate = nullptr;
    NullableTimeEdit* dbStartTime = nullptr;
    NullableDateEdit* dbEndDate = nullptr;
    NullableTimeEdit* dbEndTime = nullptr;
    QLabel* lbSTag = nullptr;
    QLabel* lbETag = nullptr;
    QLabel* lbKW = nullptr;
    QLabel* lbBeschreibung = nullptr;
    QPlainTextEdit* dbBemerkung = nullptr;
    QPlainTextEdit* dbText = nullptr;
    QTabBar* tabHJ = nullptr;
    QComboBox* dbKategorie = nullptr;
    QComboBox* dbOrt = nullptr;
    QCheckBox* dbInternet = nullptr;
    QCheckBox* dbMark = nullptr;
    QWidget* pnBottom = nullptr;
    QToolButton* btTools = nullptr;
    DBNavigator* dbNav = nullptr;
    QPushButton* btClose = nullptr;
    QPushButton* btSearch = nullptr;
    QMenu* pmnuTools = nullptr;
    QAction* mnuCopyGDatum = nullptr;
    QAction* mnuCopyNDatum = nullptr;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void createControls();
    QWidget* createEventPage();
    QWidget* createTopPanel();
    QWidget* createTextArea();
    QWidget* createFieldsPanel();
    QWidget* createBottomPanel();
    void createToolsMenu();
    void createNavigator();
    void bindEditors();

    bool filterKey(QWidget* receiver, QKeyEvent* event);
    bool filterDrop(QWidget* receiver, QDropEvent* event);

    void UpdateSheet();
    void showDateLabels();
    void dsDatenDataChange(Field* field);
    // False when the window must stay open (a save that failed keeps the edit).
    bool FormClose();
    bool CheckKey() const;
    // Saves the pending row; false (message shown) when that failed.
    bool postRow();
    // False, with a message naming the field and the focus in it, while a date or time
    // field holds text that reads as no value: saving would lose what was typed there.
    bool entriesReadable();
    // The first date or time field holding such text, with its name; {nullptr, nullptr} when none.
    std::pair<NullableEdit*, const char*> unreadableEntry() const;
    // Saves a new, unsaved row before a file is stored for it.
    bool saveNewEvent();
    void centreOverOwner();

    QList<FieldLink*> FLinks;
    // The event table's own before-post rules, run after the sheet's check.
    std::function<void(Dataset&)> FRulesBeforePost;
    bool FForwarding = false;
    bool FShownBefore = false;
};

// The event sheet of the run; created hidden by the program entry.
extern TfrmDatenblatt* frmDatenblatt;
