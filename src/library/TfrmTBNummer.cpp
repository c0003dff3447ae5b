/*
 * Asks for one or more text-module codes of a collection in a single field. Typed separator keys
 * become "+", which joins several codes. Real key presses (eventFilter) and scripted answers
 * (execute) both go through typeKey, so the two behave alike. OK is enabled only while the field
 * is not empty.
 */
#include "library/TfrmTBNummer.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "frame/PanelDialog.h"
#include "platform/widgets/UserDoor.h"

TfrmTBNummer::TfrmTBNummer(int sammlungID, QWidget* parent)
    : QDialog(parent)
    , FSammlungID(sammlungID)
{
    setObjectName(QStringLiteral("frmTBNummer"));
    setWindowTitle(QStringLiteral("Textbaustein einfügen"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lbSammlungID = new QLabel(this);
    lbSammlungID->setObjectName(QStringLiteral("lbSammlungID"));
    auto* prompt = new QLabel(QStringLiteral("Bitte Textbaustein-Kürzel eingeben"), this);
    edTBCode = new QLineEdit(this);
    edTBCode->setObjectName(QStringLiteral("edTBCode"));
    edTBCode->setMinimumWidth(300);
    edTBCode->installEventFilter(this);
    lbHinweis = new QLabel(QStringLiteral("(mehrere Textbausteine durch \"+\"  verbinden)"), this);
    lbHinweis->setObjectName(QStringLiteral("lbHinweis"));

    auto* panel = new QWidget(this);
    auto* fields = new QVBoxLayout(panel);
    fields->setContentsMargins(4, 2, 4, 6);
    fields->addWidget(lbSammlungID);
    fields->addSpacing(6);
    fields->addWidget(prompt);
    fields->addWidget(edTBCode);
    fields->addWidget(lbHinweis);
    const PanelDialog::Buttons buttons = PanelDialog::layOut(this, panel, QStringLiteral("&OK"));
    btnOK = buttons.ok;
    btnCancel = buttons.cancel;
    connect(edTBCode, &QLineEdit::textChanged, this, [this](const QString& text) { btnOK->setEnabled(!text.isEmpty()); });
}

bool TfrmTBNummer::execute()
{
    // Resets any earlier result, so the result() check in the scripted loop only sees an
    // acceptance made during this run.
    setResult(QDialog::Rejected);
    edTBCode->clear();
    btnOK->setEnabled(false);
    edTBCode->setFocus();
    lbSammlungID->setText(QStringLiteral("Bausteinsammlung Nr. ") + QString::number(FSammlungID));
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmTBNummer");
    prompt.title = windowTitle();
    prompt.text = lbSammlungID->text();
    prompt.detail = lbHinweis->text();
    prompt.buttons = {btnOK->text(), btnCancel->text()};
    const QVariant answer = UserDoor::ask(prompt);
    if (!UserDoor::scripted())
        return exec() == QDialog::Accepted;
    // An answer that is not a string is treated as a cancel.
    if (answer.typeId() != QMetaType::QString)
        return false;
    // Each character is handled as a key press. For example, "ab,c" becomes "ab+c", and with no
    // Enter the loop ends and returns true because the field is not empty.
    for (const QChar key : answer.toString()) {
        if (!typeKey(key))
            edTBCode->insert(QString(key));
        if (result() == QDialog::Accepted)
            return true;
    }
    return btnOK->isEnabled();
}

// Separators become "+"; Enter confirms. Enter goes to the enabled default button first, so
// only on an empty field does it reach the field and add its "+".
bool TfrmTBNummer::typeKey(QChar key)
{
    const ushort code = key.unicode();
    // Code 13 is what eventFilter passes for Return and Enter. On an empty field the "+" is
    // inserted first, which enables OK, so "" followed by Enter accepts with "+".
    if (code == 13) {
        if (!btnOK->isEnabled())
            edTBCode->insert(QStringLiteral("+"));
        done(QDialog::Accepted);
        return true;
    }
    // Code 9 (Tab, as eventFilter maps it) lies in the first range, so Tab joins codes instead of
    // moving the focus.
    if ((code >= 44 && code <= 47) || (code >= 9 && code <= 42)) {
        edTBCode->insert(QStringLiteral("+"));
        return true;
    }
    return false;
}

bool TfrmTBNummer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edTBCode && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Shift is allowed, but a key held with Ctrl, Alt or Meta always goes to the field
        // unchanged.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        QChar typed;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            typed = QChar(13);
        else if (key->key() == Qt::Key_Tab)
            typed = QChar(9);
        else if (key->text().size() == 1)
            typed = key->text().at(0);
        // Keys that typeKey does not take reach the line edit as usual.
        if (plain && !typed.isNull() && typeKey(typed))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}
