#pragma once

#include "library/TQXTextbaustein.h"

#include <QDialog>
#include <QList>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;
class TQXTextbausteine;

// Quick entry of text modules in a table: typed in or pasted from a spreadsheet, then added to
// the current collection with "Übernehmen". The columns can be dragged into the order of the
// pasted table; they are found by their headers wherever they stand.
class TfrmTBImportTabelle : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTBImportTabelle(TQXTextbausteine& collection, QWidget* parent = nullptr);

    // Shows the window modally until "Fertig". Scripted answer (form:TfrmTBImportTabelle): a
    // list of steps, "cell:<row>:<column>=<text>" (typed into the cell at that place, both from
    // 0), "paste", "Bereich" (the area of the first module for all) and "Übernehmen"; each
    // command asks its own question at the user door. The list's end is "Fertig".
    void Execute();

    void btnPasteClick();           // "Einfügen aus Zwischenablage" and its menu twin
    void mnuBereichFuerAlleClick(); // "Bereich 1. Baustein für alle eintragen"
    void btnOKClick();              // "Übernehmen"
    void btnHelpClick();

    // Finds the columns by their headers; a header matching none leaves the positions as they were.
    void LocateColumns();
    // Puts a tab-separated table into the grid from the current cell on, adding rows as needed.
    // False, with a message and the grid unchanged, when the text is beyond the limits.
    bool PasteTable(const QString& text);

    // The cell in the given row at the given place from the left, as the user sees it.
    QString cellText(int row, int column) const;
    // Sets a cell as if the user had typed it, so the area rule below applies.
    void typeCell(int row, int column, const QString& text);

    // Stores the cell being edited and moves on to the next one, past the row's end to the next
    // row; the last cell adds a row.
    void advance();

    const QString& newCode() const { return NewCode; }

    // Places of the columns from the left, as LocateColumns found them last.
    int colCode = 0;
    int colBereich = 1;
    int colText = 2;
    int colWertung = 3;

    QLabel* lbInfo = nullptr;
    QTableWidget* sg = nullptr;
    QPushButton* btnPaste = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnFertig = nullptr;
    QMenu* pmnuGrid = nullptr;
    QAction* mnuBereichFuerAlle = nullptr;
    QAction* mnuPaste = nullptr;

    static constexpr int StartRows = 100;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGrid();
    QList<TQXTextbaustein> tableModules(QList<int>* rows) const;
    void sgItemChanged(QTableWidgetItem* item);
    void setCell(int row, int column, const QString& text);
    void commitEdit();
    bool rowKey(int key, Qt::KeyboardModifiers modifiers);
    void runScripted(const QVariant& answer);

    TQXTextbausteine& collection_;
    // The area last typed into the second column; carried into a row whose first column is typed.
    QString NewCode;
    bool filling_ = false; // cells set by the window itself, not typed
};
