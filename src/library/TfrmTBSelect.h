#pragma once

#include <QDialog>
#include <QRect>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
class TQXTextbausteine;

// The pick list: modules of one collection, filtered by area and rating; one is taken by a
// double click, several by ticking them in column "M".
class TfrmTBSelect : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTBSelect(TQXTextbausteine& collection, QWidget* parent = nullptr);
    ~TfrmTBSelect() override;

    // Fills the list and shows it; true when it closes with OK and a module is ticked, the
    // codes then in aTBCode. At the user door it is "form:TfrmTBSelect"; a scripted answer is
    // a list of steps: "tick:<code>", "dblclick:<code>", "Wertung:<digit>", "Bereich:<text>",
    // "Sammlung:<number>", and "OK" or "Esc" to close (the list's end cancels).
    bool execute();
    // The ticked codes from top to bottom joined by "+"; their text cells go to the recent list.
    QString GetTBCode();

    void FillList();
    void cbSammlungChange();
    void cbBereichChange();
    void cbTBWertungChange();
    void digitReleased(int digit);
    void setTicked(int row, bool ticked);
    bool isTicked(int row) const;
    void sgDblClick(int row);
    void btHelpClick();
    int rowOfCode(const QString& code) const;

    QString aTBCode;

    QComboBox* cbSammlung = nullptr;
    QLabel* lbBereich = nullptr;
    QComboBox* cbBereich = nullptr;
    QComboBox* cbTBWertung = nullptr;
    QTableWidget* sgTB = nullptr;
    QPushButton* btHelp = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;

    // The bounds the last pick list had when it closed in this run; empty before.
    static QRect lastBounds;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void fillBoxes();
    void loadRows();
    void addRow(int id, const QString& code, const QString& text, bool formatted, const QString& bereich,
                int wertung, bool marked);
    void fitRows();
    void stretchTextColumn();
    void selectRating(int index);
    QString chosenArea() const;
    bool runScripted(const QVariant& answer);

    TQXTextbausteine& tb;
};
