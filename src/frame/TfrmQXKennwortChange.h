#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a new password twice; "Speichern" is enabled only while both entries agree.
class TfrmQXKennwortChange : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQXKennwortChange(QWidget* parent = nullptr);

    // Answers the new password, or an empty text when the user cancelled.
    // Scripted answers: a text (typed into both edits) or a list of the two entries.
    QString execute();

    void edPasswordChange();

    QString ProgramName;
    QString DatabaseName;

    QLabel* lbSchuljahr = nullptr;
    QLabel* lbTitle = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* edPassword = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* edPasswordWDH = nullptr;
    QLabel* lbDataBase = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
