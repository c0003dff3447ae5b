#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The program-information dialog: program name, version, the maker's web address
// and the copyright.
class TfrmQXPInfoFRM : public QDialog {
    Q_OBJECT
public:
    // aTitle replaces the program name when it is not empty; portable adds " (P)".
    TfrmQXPInfoFRM(const QString& aTitle, bool portable, QWidget* parent = nullptr);

    // Shows the dialog modally (through the user door) for the running program.
    static void Execute(const QString& aTitle);

    QLabel* ProgramIcon = nullptr;
    QLabel* lbtitle = nullptr;
    QLabel* lbVersion = nullptr;
    QLabel* lbInternet = nullptr;
    QLabel* lbCopyright = nullptr;
    QPushButton* btOK = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lbInternetClick();
};
