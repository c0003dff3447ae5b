/*
 * Builds the parts the small dialogs share and runs them: a white framed panel, a heading label
 * and the button row under the panel, followed by a confirmation step that either shows the dialog
 * or takes a scripted answer. layOut installs the dialog's top-level vertical layout, so it is
 * called on a dialog that has none yet, and confirm comes after the panel is filled.
 */
#include "frame/PanelDialog.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/DialogLook.h"

namespace PanelDialog {

QFrame* whitePanel(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QStringLiteral("pnTop"));
    panel->setFrameShape(QFrame::Box);
    DialogLook::setFill(panel, Qt::white);
    return panel;
}

QLabel* heading(const QString& objectName, const QString& text, QWidget* panel)
{
    auto* label = new QLabel(text, panel);
    label->setObjectName(objectName);
    label->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 19, true));
    DialogLook::setTextColour(label, QColor(0, 0, 128));
    return label;
}

Buttons layOut(QDialog* dialog, QWidget* panel, const QString& okCaption, Size size)
{
    Buttons buttons;
    buttons.ok = new QPushButton(okCaption, dialog);
    buttons.ok->setObjectName(QStringLiteral("btnOK"));
    // ok is the default button and cancel has auto-default off, so Enter confirms and does not
    // cancel.
    buttons.ok->setDefault(true);
    buttons.cancel = new QPushButton(QStringLiteral("Abbrechen"), dialog);
    buttons.cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons.cancel->setAutoDefault(false);
    QObject::connect(buttons.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);

    buttons.row = new QHBoxLayout;
    buttons.row->addStretch(1);
    buttons.row->addWidget(buttons.ok);
    buttons.row->addWidget(buttons.cancel);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(8, 8, 8, 8);
    // Stretch 1 lets a Free panel take the extra height, while a Fixed layout gives the dialog the
    // size its contents need.
    layout->addWidget(panel, size == Size::Free ? 1 : 0);
    layout->addLayout(buttons.row);
    if (size == Size::Fixed)
        layout->setSizeConstraint(QLayout::SetFixedSize);
    return buttons;
}

bool confirm(QDialog* dialog, const UserDoor::Prompt& prompt, const QPushButton* ok,
             const std::function<void(const QVariantMap&)>& apply)
{
    // The door is asked first in every run; only a scripted run uses its answer.
    const QVariant answer = UserDoor::ask(prompt);
    if (!UserDoor::scripted())
        return dialog->exec() == QDialog::Accepted;
    // A map or true confirms only while ok is enabled, checked after any map was applied. False,
    // or an answer of any other type, cancels without applying anything.
    if (answer.typeId() == QMetaType::QVariantMap)
        apply(answer.toMap());
    else if (answer.typeId() != QMetaType::Bool || !answer.toBool())
        return false;
    return ok->isEnabled();
}

} // namespace PanelDialog
