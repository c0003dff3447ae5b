#pragma once

#include <QDialog>

class QPushButton;
class QTextBrowser;

// Shows a formatted text stored as a program resource (":/DBDATA/<name>"), read only: no
// caret, no selection, vertical scrolling only, zoom with Ctrl and the mouse wheel. The text
// fills the window's width like an A4 page with one-inch side margins zoomed to page width.
// " Schließen" and Esc close it with OK, the close box without.
class TfrmQXRTFMessageWPT : public QDialog {
    Q_OBJECT
public:
    // Larger resources are not ours: refused before they are read.
    static constexpr qint64 maxResourceBytes = 4 * 1024 * 1024;

    explicit TfrmQXRTFMessageWPT(QWidget* parent = nullptr);

    // Shows the resource's text modally; true when closed with OK. A resource that is not there
    // is reported and gives false without showing the window.
    bool execute(const QString& ARTFResName, const QString& ATitel);
    // The caption (program name, " - " and the title or " Hinweis") and the text; false, with a
    // German message, when there is no such resource.
    bool load(const QString& ARTFResName, const QString& ATitel);
    // The print dialog, then the text printed under the title "JWD Text".
    void btPrintClick();

    QTextBrowser* wpt1 = nullptr;
    QPushButton* btPrint = nullptr;
    QPushButton* btClose = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void fitPageWidth();
};
