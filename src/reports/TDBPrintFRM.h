#pragma once

#include <QDialog>
#include <QString>
#include <QVariant>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The print dialog: the reports under their groups in a tree that stays expanded. Only a
// report (a leaf) can be printed; Enter closes the dialog without printing.
class TDBPrintFRM : public QDialog {
    Q_OBJECT
  public:
    explicit TDBPrintFRM(QWidget* parent = nullptr);

    // Clears Formular and Preview and shows the dialog; true exactly when it was closed with
    // OK on a report. Scripted answer: the text of a node, which is then chosen and printed
    // with "&Drucken" when it is a report; anything else cancels.
    bool execute();

    // The chosen report's name; empty while a group or nothing is chosen. Enables "&Drucken"
    // and "&Vorschau" exactly when it is not empty.
    QString Formular() const { return FFormular; }
    void setFormular(const QString& value);
    // True when closed by a double click on a report or by "&Vorschau".
    bool Preview() const { return FPreview; }

    // The node becomes the choice: its text for a report, empty for a group or none.
    void tvFormuChanging(QTreeWidgetItem* node);
    void tvFormuDblClick();
    void btPreviewClick();
    void btPrintClick();

    QTreeWidget* tvFormu = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btPreview = nullptr;
    QPushButton* btnClose = nullptr;

  private:
    void fillTree();
    bool chooseScripted(const QVariant& answer);

    QString FFormular;
    bool FPreview = false;
};
