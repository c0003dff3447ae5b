#pragma once

#include <QDialog>

#include "platform/dataset/SQLiteFile.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the password of an SQLite file. Holds the test connection that found out that the
// file needs one; it never creates a file.
class TfrmQXPasswordGetSQLite : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQXPasswordGetSQLite(QWidget* parent = nullptr);

    // The typed password after "Weiter"; "***Cancel***" after "Abbrechen" or the close box.
    // The caption becomes AProgramm; the file-name part of AFile is shown.
    QString execute(const QString& AProgramm, const QString& AFile);

    static QString cancelText() { return QStringLiteral("***Cancel***"); }

    SQLiteFile DBConnectionTest;
    QString Password;

    QLabel* lbSchuljahr = nullptr;
    QLabel* lbTitle = nullptr;
    QLineEdit* edPassword = nullptr;
    QLabel* lbFileName = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    QString FProgramName;
    QString FFileName;
};
