#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Password prompt of the program and administrator gates. The close box cancels.
class TfrmQXGetKennwort : public QDialog {
    Q_OBJECT
public:
    explicit TfrmQXGetKennwort(QWidget* parent = nullptr);

    // Answers the typed password, or an empty text when the dialog was not confirmed.
    QString execute(const QString& aTitel, const QString& aText);

    QLabel* lbText = nullptr;
    QLabel* lbTitel = nullptr;
    QLineEdit* ePW = nullptr;
    QPushButton* btnOK = nullptr;
};
