#pragma once

#include <QDialog>
#include <QString>

class QAction;
class QComboBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QResizeEvent;
class QStatusBar;
class QTableWidget;
class QToolButton;
class TBTabelleDelegate;
class TQXTextbausteine;

// The table window of a text-module collection: lists the modules of one collection, filtered
// by area and rating, and offers every command on them.
// Commands that change modules pass the administrator gate and refuse while the program is
// read-only; every command acts on the collection the window shows.
class TfrmTBTabelle : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTBTabelle(TQXTextbausteine& collection, QWidget* parent = nullptr);

    // Prepares the window and shows it modally; at the user door it is "form:TfrmTBTabelle",
    // which a scripted run closes at once. False: no command closes the window with OK.
    bool execute();
    // Everything execute does before the window is shown.
    void prepare();

    void SetAuswahlBoxen();
    void ShowTBListe();

    // The commands.
    void acTBInsertExecute();
    void acTBCopyExecute();
    void acTBEditExecute();
    void acTBDeleteExecute();
    void btTBDeleteMouseUp(Qt::KeyboardModifiers modifiers);
    void btTBMarkierenClick();
    void mnuImportDateiClick();
    void mnuImportTabelleClick();
    void mnuImportJWDClick();
    void mnuImportMusterClick();
    void mnuExportClick();
    void mnuGruppeRenameClick();
    void mnuTBVerschiebenClick();
    void mnuTBDeleteAllClick();
    void mnuTBDeleteGruppeClick();
    void mnuTBDeleteMarkClick();
    void btPrintClick();
    void mnuHilfeClick();

    // A choice in the boxes.
    void cbSammlungChange();
    void cbBereichChange();
    void cbTBWertungChange();

    int selectedTBID() const { return FTBID; }
    QString musterbausteindatei() const { return FMusterbausteindatei; }
    QString initialDir() const { return FInitialDir; }

    QMenuBar* mainMenu = nullptr;
    QMenu* mnuDatei = nullptr;
    QMenu* mnuImport = nullptr;
    QAction* mnuImportDatei = nullptr;
    QAction* mnuImportTabelle = nullptr;
    QAction* mnuImportJWD = nullptr;
    QAction* mnuImportMuster = nullptr;
    QAction* mnuExport = nullptr;
    QAction* mnuGruppeRename = nullptr;
    QAction* mnuTBVerschieben = nullptr;
    QMenu* mnuTBDelete = nullptr;
    QAction* mnuTBDeleteAll = nullptr;
    QAction* mnuTBDeleteGruppe = nullptr;
    QAction* mnuTBDeleteMark = nullptr;
    QAction* mnuPrint = nullptr;
    QAction* mnuBeenden = nullptr;
    QMenu* mnuBearbeiten = nullptr;
    QAction* mnuHilfe = nullptr;
    QMenu* pmnuTB = nullptr; // the grid's context menu

    QAction* acTBInsert = nullptr;
    QAction* acTBEdit = nullptr;
    QAction* acTBDelete = nullptr;
    QAction* acTBCopy = nullptr;
    QAction* mnuTBEdit = nullptr; // "Textbaustein bearbeiten": runs acTBEdit

    QFrame* pnTop = nullptr;
    QToolButton* btTBNew = nullptr;
    QToolButton* btTBEdit = nullptr;
    QToolButton* btTBCopy = nullptr;
    QToolButton* btTBDelete = nullptr;
    QToolButton* btPrint = nullptr;
    QToolButton* btTBMarkieren = nullptr;
    QLabel* lbSammlung = nullptr;
    QComboBox* cbSammlung = nullptr;
    QComboBox* cbBereich = nullptr;
    QComboBox* cbTBWertung = nullptr;
    QTableWidget* sgTB = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* lbStatus = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolPanel();
    void createGrid();
    void setRow(int row, int id, const QString& code, const QString& text, const QString& format,
                const QString& bereich, int wertung, bool mark);
    void fitColumns();
    void fitRows();
    void refitLater(); // once the view has taken its new size
    void setListEnabled(bool hasRows);
    void applyReadOnly();

    bool readOnly() const;
    bool writeGate() const; // not read-only and past the administrator gate
    int currentDataRow() const;
    void takeSelectedRow();
    bool hasModuleRow() const;
    void selectRow(int row);
    void selectCode(const QString& code);
    void reselectRow(int row);
    int shownSammlung() const;
    void syncShownSammlung();
    void deleteShownSammlung();
    void followCollection();
    bool askQuestion(const QString& instruction, const QString& button);
    bool confirmDelete(const QString& code);
    void deleteSelected(bool ask);
    bool gridKey(const QKeyEvent* key);

    TQXTextbausteine& tb() const { return collection_; }
    void adoptShownSammlung();
    void bindButton(QToolButton* button, QAction* action);

    TQXTextbausteine& collection_;
    TBTabelleDelegate* textDelegate_ = nullptr;
    int fittedWidth_ = -1;
    int FTBID = -1;
    QString FMusterbausteindatei;
    QString FInitialDir;
};
