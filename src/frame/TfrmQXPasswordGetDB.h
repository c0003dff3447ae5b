#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the password of an encrypted database.
class TfrmQXPasswordGetDB : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQXPasswordGetDB(QWidget* parent = nullptr);

    // Answers the typed password, or an empty text when the user cancelled.
    QString execute();

    QString ProgramName;
    QString DatabaseName;
    // When set, the password asked for is the one the database had in this backup file.
    QString BackupFile;
    // The password typed before did not fit: the prompt says so.
    bool Refused = false;

    QLabel* lbSchuljahr = nullptr;
    QLabel* lbTitle = nullptr;
    QLineEdit* edPassword = nullptr;
    QLabel* lbDataBase = nullptr;
    QLabel* lbRefused = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
