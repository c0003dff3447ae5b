/*
 * Builds a fixed-size dialog with two masked edits and asks for a new password through execute.
 * execute either runs the dialog modally or, when UserDoor is scripted, types the scripted answer
 * into both edits. Both edits feed edPassword2Change, which keeps OK enabled only while the two
 * texts match, so the scripted path can read that button state as its verdict. A confirmed entry
 * is copied into FPassword; a cancelled one leaves FPassword as it was.
 */
#include "database/TfrmQXPasswordSet.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/QXMessageTitle.h"
#include "platform/widgets/UserDoor.h"

namespace {

// Each password edit masks its text, shows the hint as a tooltip and carries an object name so it
// can be found by name.
QLineEdit* passwordEdit(QWidget* parent, const QString& name, const QString& hint)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setToolTip(hint);
    edit->setMinimumWidth(200);
    return edit;
}

} // namespace

TfrmQXPasswordSet::TfrmQXPasswordSet(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQXPasswordSet"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    lbTitel = new QLabel(this);
    lbTitel->setObjectName(QStringLiteral("lbTitel"));
    lbTitel->setTextFormat(Qt::PlainText);
    QFont large = lbTitel->font();
    large.setPointSizeF(large.pointSizeF() * 1.6);
    lbTitel->setFont(large);
    QPalette navy = lbTitel->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lbTitel->setPalette(navy);

    lbPassword = new QLabel(QStringLiteral("Neues Kennwort"), this);
    edPassword = passwordEdit(this, QStringLiteral("edPassword"), QStringLiteral("hier das neue Kennwort eingeben"));
    lbPassword->setBuddy(edPassword);
    lbPassword2 = new QLabel(QStringLiteral("Wiederholung"), this);
    edPassword2 = passwordEdit(this, QStringLiteral("edPassword2"),
                               QStringLiteral("Bitte zur Sicherheit das neue Kennwort noch einmal wiederholen!"));
    lbPassword2->setBuddy(edPassword2);

    btOK = new QPushButton(QStringLiteral("&OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    // OK is neither default nor auto-default while Abbrechen is the default button, so Enter in an
    // edit rejects rather than accepting a password.
    btOK->setAutoDefault(false);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setDefault(true);

    // Both edits trigger the same check, so a change to either entry re-evaluates the match; the
    // setText calls on the scripted path fire it as well.
    connect(edPassword, &QLineEdit::textChanged, this, &TfrmQXPasswordSet::edPassword2Change);
    connect(edPassword2, &QLineEdit::textChanged, this, &TfrmQXPasswordSet::edPassword2Change);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(lbPassword, 0, 0);
    fields->addWidget(edPassword, 0, 1);
    fields->addWidget(lbPassword2, 1, 0);
    fields->addWidget(edPassword2, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(lbTitel);
    layout->addSpacing(8);
    layout->addLayout(fields);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The dialog takes the size its layout needs and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmQXPasswordSet::edPassword2Change()
{
    btOK->setEnabled(edPassword->text() == edPassword2->text());
}

bool TfrmQXPasswordSet::execute(const QString& ATitel)
{
    setWindowTitle(QXMessageTitle());
    lbTitel->setText(ATitel);
    // Clearing both edits drops any entry from an earlier showing; both are then empty and equal,
    // so OK starts enabled.
    edPassword->clear();
    edPassword2->clear();
    edPassword->setFocus();

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmQXPasswordSet");
    prompt.title = windowTitle();
    prompt.text = ATitel;
    prompt.buttons = {QStringLiteral("OK"), btnCancel->text()};
    prompt.cancelAnswer = false;
    const QVariant answer = UserDoor::ask(prompt);
    bool ok = false;
    // On the scripted path the match check decides instead of exec: a list {"abc", "abd"} leaves
    // OK disabled and returns false, while the text "abc" fills both edits and returns true.
    if (UserDoor::scripted()) {
        QStringList entries;
        if (answer.typeId() == QMetaType::QStringList)
            entries = answer.toStringList();
        else if (answer.typeId() == QMetaType::QString && !answer.toString().isEmpty())
            entries = {answer.toString(), answer.toString()};
        // A list of any other length, an empty text or a non-text answer leaves ok false.
        if (entries.size() == 2) {
            edPassword->setText(entries.at(0));
            edPassword2->setText(entries.at(1));
            ok = btOK->isEnabled();
        }
    } else {
        ok = exec() == QDialog::Accepted;
    }
    // FPassword is written only on success, so a cancel keeps the previous value.
    if (ok)
        FPassword = edPassword->text();
    return ok;
}
