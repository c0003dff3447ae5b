#pragma once

#include <QDialog>
#include <QString>

class QAction;
class QMenu;
class QPushButton;
class QTableWidget;

// Ticks entries of a selection list and answers their codes, joined by ",".
class TfrmDLGAuswahldatenDBSelect : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDLGAuswahldatenDBSelect(QWidget* parent = nullptr);

    // The ticked codes in list order (single mode: the first only); "{EMPTY}" for an empty list;
    // AVorgabeKZ unchanged when cancelled. At the user door it is "form:TfrmDLGAuswahldatenDBSelect";
    // a scripted answer is a list of steps: "alle", "kein", "click:<code>", "dblclick:<code>",
    // "edit", "print", and "OK" or "Esc" to close (the list's end cancels).
    QString execute(const QString& AKategorie, const QString& AVorgabeKZ, bool AMehrfachauswahl);

    void LoadList();
    void sgClickCell(int row); // a click on a check box
    void sgDblClick(int row);
    void btAuswahlAlleClick();
    void btAuswahlKeinerClick();
    void pmnuEditClick();
    void pmnuPrintListeClick();
    bool isTicked(int row) const;
    QString result() const;

    QTableWidget* sg = nullptr;
    QPushButton* btAuswahlAlle = nullptr;
    QPushButton* btAuswahlKeiner = nullptr;
    QPushButton* btOK = nullptr;
    QMenu* pmnuTools = nullptr;
    QAction* pmnuEdit = nullptr;
    QAction* pmnuPrintListe = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setTicked(int row, bool ticked);
    bool runScripted(const QVariant& answer);
    int rowOfCode(const QString& code) const;

    QString FKategorie;
    QString FVorgabeKZ;
    int FAnzahl = 0;
    bool FMehrfachauswahl = false;
};
