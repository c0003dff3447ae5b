#pragma once

#include <QWidget>

class QLabel;

// The wait window that long operations show: no title bar, a black frame,
// "Bitte warten!" and the caller's text. It stays on top and takes no focus.
class TfrmQXWaitInfo : public QWidget {
    Q_OBJECT
public:
    explicit TfrmQXWaitInfo(QWidget* parent = nullptr);

    QLabel* lbText = nullptr;
};

// The one wait window while it is shown, else none.
extern TfrmQXWaitInfo* frmQXWaitInfo;

// Shows the wait window with text s (reusing a shown one) and paints it at once,
// before the caller's work keeps the event loop from running.
void ShowWaitInfo(const QString& s);
// Closes and frees the wait window when one is shown.
void HideWaitInfo();
// Changes the text of a shown wait window; does nothing without one.
void WaitInfoSetText(const QString& s);
