#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks twice for a new password. "OK" is enabled while both entries agree (also both
// empty); Enter cancels.
class TfrmQXPasswordSet : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQXPasswordSet(QWidget* parent = nullptr);

    // True for OK; FPassword then holds the entry. Scripted answer: a non-empty text (typed
    // into both edits) or a list of the two entries; anything else cancels.
    bool execute(const QString& ATitel);

    void edPassword2Change();

    QString Password() const { return FPassword; }

    QString FPassword;

    QLabel* lbTitel = nullptr;
    QLabel* lbPassword = nullptr;
    QLineEdit* edPassword = nullptr;
    QLabel* lbPassword2 = nullptr;
    QLineEdit* edPassword2 = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
