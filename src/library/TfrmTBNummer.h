#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The code entry: the user types one or more module codes joined by "+".
class TfrmTBNummer : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTBNummer(int sammlungID, QWidget* parent = nullptr);

    // Empties the field and shows the dialog; true when it closes with OK. The caller reads
    // the codes from edTBCode. At the user door it is "form:TfrmTBNummer"; a scripted answer
    // is a text typed key by key into the field (a "\r" is Enter), confirmed with OK when
    // that is enabled; anything that is not a text cancels.
    bool execute();

    // One typed character as the field takes it; false when it was not handled here.
    bool typeKey(QChar key);

    QLabel* lbSammlungID = nullptr;
    QLineEdit* edTBCode = nullptr;
    QLabel* lbHinweis = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int FSammlungID;
};
