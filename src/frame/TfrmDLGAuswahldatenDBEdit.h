#pragma once

#include <QDialog>
#include <QString>

class QAction;
class QLabel;
class QMouseEvent;
class QMenu;
class QPushButton;
class QTableWidget;
class QToolButton;

// Keeps the selection list of one category as a grid of codes and texts. Closing saves a
// changed list, replacing the whole category; the grid's row numbers become the positions.
// A row is moved by dragging its first cell; Enter goes on to the next cell, Ins inserts a
// row below the current one and Ctrl+Del deletes the current row.
class TfrmDLGAuswahldatenDBEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDLGAuswahldatenDBEdit(QWidget* parent = nullptr);

    // True for "Schließen" and Esc, false for the close box; changes are saved either way.
    // At the user door it is "form:TfrmDLGAuswahldatenDBEdit"; a scripted answer is a list of
    // steps: "row:<n>" (current data row, from 1), "cell:<row>:<column>=<text>", "add", "delete",
    // "sortKZ", "sortBezeichnung", "clear", "print", and "Schließen", "Esc" or "closebox" (the
    // list's end is the close box).
    bool execute(const QString& AKategorie, const QString& ABezeichung);

    void LoadList();
    // False when the list could not be stored whole; the user has been told which lines.
    bool SaveList();
    void btAddClick();
    void btDeleteClick();
    void pmnuSortKZClick();
    void pmnuSortBezeichnungClick();
    void mnuListeDeleteClick();
    void pmnuPrintDatenblattClick();
    bool modified() const { return FModified; }

    QLabel* lbBezeichnung = nullptr;
    QLabel* lbKategorie = nullptr;
    QTableWidget* sgDaten = nullptr;
    QPushButton* btAdd = nullptr;
    QPushButton* btDelete = nullptr;
    QToolButton* btTools = nullptr;
    QPushButton* btClose = nullptr;
    QMenu* pmnuTools = nullptr;
    QAction* pmnuVorgabedaten = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetModified(bool value) { FModified = value; }
    void sortBy(int column);
    void setRow(int row, const QString& code, const QString& text);
    bool gridKey(const QKeyEvent* event);
    bool rowDrag(const QMouseEvent* event);
    void moveRow(int from, int to);
    // Column 1, then column 2, then the next row; the last cell stays.
    void goToNextCell();
    int runScripted(const QVariant& answer);

    QString FKategorie;
    bool FModified = false;
    bool closedByBox_ = false;
    int dragRow_ = -1; // the row being dragged by its first cell
};
