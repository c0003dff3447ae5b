/*
 * Builds the dialog that edits one clicked text object of the prepared report pages. The
 * constructor normalises line breaks and shows the object's name in its label. execute either runs
 * the dialog or, when scripted, takes the answer text as the new memo text, which text() then
 * returns.
 */
#include "reports/TfrmFREditTextfeld.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QVBoxLayout>

#include "platform/widgets/UserDoor.h"

TfrmFREditTextfeld::TfrmFREditTextfeld(const QString& objectName, const QString& text, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFREditTextfeld"));
    setWindowTitle(QStringLiteral(" Angeklickten Text ändern"));
    setMinimumSize(500, 260);

    QString shortName = objectName;
    // replace changes every "Memo" in the name, so "Memo12" is shown as "M12". The copy in
    // shortName leaves objectName untouched.
    lbTextfeld = new QLabel(QStringLiteral("Textfeld:  ") + shortName.replace(QStringLiteral("Memo"), QStringLiteral("M")), this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r"));
    // Both "\r\n" and a lone "\r" become "\n", so each line break shows as exactly one memo line.
    // A bare "\n" is kept as it is.
    Memo1->setPlainText(QString(text).replace(lineBreak, QStringLiteral("\n")));
    auto* note = new QLabel(
        QStringLiteral("Diese Änderung gilt nur für den nachfolgenden Druck und wird nicht dauerhaft gespeichert"), this);
    note->setWordWrap(true);

    auto* ok = new QPushButton(QStringLiteral("&OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbTextfeld);
    layout->addWidget(Memo1, 1);
    layout->addWidget(note);
    layout->addLayout(buttons);
}

QString TfrmFREditTextfeld::text() const
{
    return Memo1->toPlainText();
}

bool TfrmFREditTextfeld::execute()
{
    Memo1->setFocus();
    // The caret is moved to the end so that typing appends to the existing text.
    Memo1->moveCursor(QTextCursor::End);

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmFREditTextfeld");
    prompt.title = windowTitle();
    prompt.text = lbTextfeld->text();
    prompt.detail = text();
    prompt.buttons = {QStringLiteral("OK"), QStringLiteral("Abbrechen")};
    // The script sees the current label and text before it answers.
    prompt.cancelAnswer = false;
    const QVariant answer = UserDoor::ask(prompt);
    if (!UserDoor::scripted())
        return exec() == QDialog::Accepted;
    // Any answer that is not a string, including the false cancel answer, cancels without changing
    // the memo.
    if (answer.typeId() != QMetaType::QString)
        return false;
    Memo1->setPlainText(answer.toString());
    return true;
}
