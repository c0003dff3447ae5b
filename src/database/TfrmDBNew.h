#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the name of a new database. The caller may preset eDBNeuName and reads it
// after OK; the name is then trimmed, safe as a folder name and no existing database.
class TfrmDBNew : public QDialog {
    Q_OBJECT
public:
    explicit TfrmDBNew(QWidget* parent = nullptr);

    // True for OK with a non-empty name. Scripted answer: the text the user leaves in
    // the edit before pressing OK; anything that is not a non-empty text cancels.
    bool execute();

    // The name in the edit; valid after execute() answered true.
    QString DBName() const;

    void eDBNeuNameEdited(const QString& text);
    void eDBNeuNameChange();
    // Checks the final name; a refused name shows why and keeps the dialog open.
    bool btnOKClick();

    // The data folder that the new database goes into; empty: the program's data folder.
    QString FaDir;

    QLabel* lbHeading = nullptr;
    QLabel* lbName = nullptr;
    QLineEdit* eDBNeuName = nullptr;
    QLabel* lbInfo = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    QString dataDir() const;

    QString m_lastText;
};
