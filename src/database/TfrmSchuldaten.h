#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

// Edits the school master data of QXSchuleObj on five pages and saves them; on OK it also gives
// the report card its place (Ausstellungsort) and two dates.
class TfrmSchuldaten : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSchuldaten(QWidget* parent = nullptr);

    // Fills the dialog from QXSchuleObj, shows it and, on OK, writes back and saves. True only
    // when OK was chosen and the data were saved; a failed save is reported.
    // Scripted answer: a map of control names to values (edits, lists, grid rows "sgTermine/<row>"),
    // applied edits first, then lists; "button" names the button pressed.
    bool execute();

    // Takes the dialog's data back and saves them; a refused date or a failed save is reported,
    // and the records keep what they held.
    bool btOKClick();
    void cbBundeslandChange();
    void eSchuljahrSelect();
    void btTerminAddClick();
    void btTerminDeleteClick();
    void btAuswahlSchulformClick();

    QTabWidget* pages = nullptr;
    QComboBox* cbBundesland = nullptr;
    QLabel* lbBundesland = nullptr;
    QLineEdit* eSchulformen = nullptr;
    QComboBox* cbLeitungTitel = nullptr;
    QLineEdit* eLeitungName = nullptr;
    QPlainTextEdit* mPostanschrift = nullptr;
    QComboBox* eSchuljahr = nullptr;
    QComboBox* eHalbjahr = nullptr;
    QTableWidget* sgTermine = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;

protected:
    void accept() override;
    // Del or Backspace released in the grid empties the date of the current row.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* hauptdatenPage();
    QWidget* zusatzdatenPage();
    QWidget* briefePage();
    QWidget* auswahldatenPage();
    QWidget* terminePage();
    QLineEdit* edit(const char* name, int typingLimit = 0);
    QComboBox* editableBox(const char* name, const QStringList& items);

    void fill();
    void takeBack();
    void SetTermineGrid();
    void SaveTermineGrid();
    void clearDateOfCurrentRow();
    bool answerScripted(const QVariant& answer);

    QString FSchuljahr;
};
