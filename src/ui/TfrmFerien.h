#pragma once

#include <QDialog>

class QPushButton;
class QSpinBox;
class QTableWidget;

// "Feiertage": the dates and weekdays of the public holidays and the feast and remembrance days
// of one year. Changing the year refreshes the list at once.
class TfrmFerien : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFerien(QWidget* parent = nullptr);

    // Shows the current year modally; true when closed with "Schließen".
    bool Execute();
    void ShowHolidays(int year);

    QSpinBox* adJahr = nullptr;
    QTableWidget* sg = nullptr;
    QPushButton* btClose = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void adJahrChange(int year);
};
