/*
 * Asks for the name of a new database and checks it before the dialog closes. Each user edit goes
 * through DBNameRules::afterUserEdit, which may rewrite the text and the cursor. Each text change
 * stores the text in m_lastText and sets whether OK is enabled. OK checks the name against the
 * data folder; on success it puts the final form of the name in the edit and accepts. execute()
 * either shows the dialog modally or, under UserDoor scripting, types the scripted answer and
 * presses OK itself.
 */
#include "database/TfrmDBNew.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "database/DBNameRules.h"
#include "frame/QXMessageTitle.h"
#include "frame/QXProg.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/UserDoor.h"

TfrmDBNew::TfrmDBNew(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDBNew"));
    setWindowTitle(QStringLiteral("Neue Zeitbuch anlegen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    lbHeading = new QLabel(QStringLiteral("Neue Zeitbuch anlegen"), this);
    lbHeading->setObjectName(QStringLiteral("lbHeading"));
    QFont heading = lbHeading->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.5);
    heading.setBold(true);
    lbHeading->setFont(heading);

    lbName = new QLabel(QStringLiteral("Bezeichnung (max. 40 Zeichen)"), this);
    lbName->setObjectName(QStringLiteral("lbName"));
    eDBNeuName = new QLineEdit(this);
    eDBNeuName->setObjectName(QStringLiteral("eDBNeuName"));
    eDBNeuName->setMaxLength(40);
    eDBNeuName->setToolTip(QStringLiteral("Datenbankname\n\nunter diesem Namen wird die Datenbankdatei auf der "
                                          "Festplatte gespeichert\n(max 25 Zeichen)"));
    lbName->setBuddy(eDBNeuName);

    lbInfo = new QLabel(this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setTextFormat(Qt::PlainText);
    lbInfo->setWordWrap(true);
    lbInfo->setText(QStringLiteral("Für jede Zeitbuch wird eine eigene Datenbank angelegt und unter der angegebenen "
                                   "Bezeichung gespeichert. \n\nSie können beliebig viele Zeitbuchen anlegen.\n\n"
                                   "Über \"Datei>Zeitbuch auswählen\" können Sie jederzeit zwischen den einzelnen "
                                   "Zeitbuchen wechseln."));

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    // OK stays disabled until the first text change lets DBNameRules::okEnabled decide.
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    // textEdited fires only for user input, so the setText in eDBNeuNameEdited does not call it
    // again; textChanged fires for setText too, which keeps m_lastText and OK up to date after a
    // rewrite.
    connect(eDBNeuName, &QLineEdit::textEdited, this, &TfrmDBNew::eDBNeuNameEdited);
    connect(eDBNeuName, &QLineEdit::textChanged, this, &TfrmDBNew::eDBNeuNameChange);
    // OK goes through btnOKClick so that a refused name leaves the dialog open instead of
    // accepting.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (btnOKClick())
            accept();
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addWidget(lbHeading);
    layout->addSpacing(8);
    layout->addWidget(lbName);
    layout->addWidget(eDBNeuName);
    layout->addSpacing(8);
    layout->addWidget(lbInfo);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    // The dialog takes the layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString TfrmDBNew::DBName() const
{
    return eDBNeuName->text();
}

void TfrmDBNew::eDBNeuNameEdited(const QString& text)
{
    // The rules see the previous text stored by eDBNeuNameChange, the new text and the cursor, and
    // return the text and cursor to keep.
    const DBNameRules::Edit edit = DBNameRules::afterUserEdit(m_lastText, text, eDBNeuName->cursorPosition());
    if (edit.text != text) {
        // setText is called only when the rules changed something; it moves the cursor to the end,
        // so the rule's cursor is restored right after.
        eDBNeuName->setText(edit.text);
        eDBNeuName->setCursorPosition(edit.cursor);
    }
}

void TfrmDBNew::eDBNeuNameChange()
{
    m_lastText = eDBNeuName->text();
    btnOK->setEnabled(DBNameRules::okEnabled(m_lastText));
}

bool TfrmDBNew::btnOKClick()
{
    // dataDir() is FaDir when set, otherwise the program's data folder.
    const QString error = DBNameRules::nameError(eDBNeuName->text(), dataDir());
    if (!error.isEmpty()) {
        Ask::warning(this, QXMessageTitle(), error);
        eDBNeuName->setFocus();
        return false;
    }
    // DBName() reads this final form after OK.
    eDBNeuName->setText(DBNameRules::finalName(eDBNeuName->text()));
    return true;
}

bool TfrmDBNew::execute()
{
    eDBNeuName->setFocus();

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmDBNew");
    prompt.title = windowTitle();
    prompt.text = lbName->text();
    prompt.detail = eDBNeuName->text();
    prompt.buttons = {QStringLiteral("OK"), btnCancel->text()};
    // The prompt describes the dialog to UserDoor on every call; its answer is used only when
    // scripted.
    const QVariant answer = UserDoor::ask(prompt);
    bool ok = false;
    if (!UserDoor::scripted()) {
        ok = exec() == QDialog::Accepted;
    } else if (answer.typeId() == QMetaType::QString && !answer.toString().isEmpty()) {
        // As if the user typed or pasted the answer over the preset.
        const QString typed = answer.toString().left(eDBNeuName->maxLength());
        // setText fires textChanged, which updates m_lastText and OK's enabled state before the
        // next line reads it.
        eDBNeuName->setText(DBNameRules::afterUserEdit(m_lastText, typed, 0).text);
        // btnOKClick runs only when OK is enabled, as a disabled button could not be pressed.
        ok = btnOK->isEnabled() && btnOKClick();
    }
    // An accepted but empty name still counts as cancelled.
    return ok && !eDBNeuName->text().isEmpty();
}

QString TfrmDBNew::dataDir() const
{
    // An empty FaDir is returned when QXProgObj does not exist.
    if (!FaDir.isEmpty() || !QXProgObj)
        return FaDir;
    return QXProgObj->DataDir();
}
