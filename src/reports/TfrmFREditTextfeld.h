#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;

// Changes the text of one clicked text object of the prepared pages. Line breaks of the text
// are kept as lines of the memo.
class TfrmFREditTextfeld : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmFREditTextfeld(const QString& objectName, const QString& text, QWidget* parent = nullptr);

    // Shows the dialog with the caret at the end of the text; true for OK. Scripted answer:
    // a text, which becomes the memo's text, and OK; anything else cancels.
    bool execute();

    // The memo's text, its lines joined by line feeds.
    QString text() const;

    QLabel* lbTextfeld = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
};
