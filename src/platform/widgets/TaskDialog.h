#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QLabel;

// A message window in the manner of a task dialog: a short instruction in large
// bold type, a content text in light markup (see LightMarkup), an icon by kind
// and either the common OK button or custom buttons numbered from 100.
class TaskDialog : public QDialog {
    Q_OBJECT
public:
    enum class Icon { None, Information, Warning, Error, Question };

    static constexpr int ResultOk = 1;
    static constexpr int FirstCustomButton = 100;

    struct Options {
        QString title;
        QString instruction;
        QString content;        // light markup
        Icon icon = Icon::Information;
        QStringList buttons;    // custom buttons, numbered 100, 101, ... in this order
        bool commandLinks = false;
        int defaultButton = 0;  // number of the default button; 0: the first button
        int cancelButton = 0;   // number that Esc and the close box answer; 0: the last button
    };

    explicit TaskDialog(const Options& options, QWidget* parent = nullptr);

    // Asks through the user door; in interactive use shows the dialog modally.
    // Answers the number of the chosen button (ResultOk for the common button).
    static int ask(const Options& options, QWidget* owner = nullptr);

    void reject() override;

    QLabel* instructionLabel() const { return m_instruction; }
    QLabel* contentLabel() const { return m_content; }
    QLabel* iconLabel() const { return m_icon; }
    const QList<QAbstractButton*>& buttons() const { return m_buttons; }
    QAbstractButton* defaultButton() const { return m_default; }
    int cancelResult() const { return m_cancelResult; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_instruction = nullptr;
    QLabel* m_content = nullptr;
    QLabel* m_icon = nullptr;
    QList<QAbstractButton*> m_buttons;
    QAbstractButton* m_default = nullptr;
    int m_cancelResult = ResultOk;
};
