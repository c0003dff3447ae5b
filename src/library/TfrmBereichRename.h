#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TQXTextbausteine;

// Asks for the old and the new name of a subject area of the collection.
class TfrmBereichRename : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBereichRename(TQXTextbausteine& collection, QWidget* parent = nullptr);

    // Shows the dialog for the area AOldName; on "Ausführen" keeps both names trimmed and gives
    // true. Scripted answer (form:TfrmBereichRename): true confirms as shown, a QVariantMap
    // types its texts into "eBezeichnungAlt" and "eBezeichnungNeu" and confirms; either only
    // while "Ausführen" is enabled. Anything else cancels.
    bool execute(const QString& AOldName);

    // "Ausführen" only for a real area, a new name and a change.
    void UpdateButtons();
    // Picking an old name starts the new one afresh.
    void eBezeichnungAltClick();

    QString BezeichnungAlt;
    QString BezeichnungNeu;

    QLabel* lbTitel = nullptr;
    QComboBox* eBezeichnungAlt = nullptr;
    QLineEdit* eBezeichnungNeu = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    TQXTextbausteine& collection_;
};
