/*
 * Builds a task-style message dialog from Options and answers the number of the chosen button. The
 * helpers below turn Options into captions, result numbers and the default and cancel numbers, and
 * both the constructor and ask() use them, so the scripted and interactive paths number buttons
 * the same way. ask() first describes the dialog as a UserDoor prompt. In scripted mode it maps
 * the queued caption back to a number; otherwise it builds the dialog and runs it with exec().
 * reject() sends Esc and the close box to the cancel number.
 */
#include "platform/widgets/TaskDialog.h"

#include <QApplication>
#include <QCommandLinkButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/system/ShellOpen.h"
#include "platform/widgets/LightMarkup.h"
#include "platform/widgets/PromptKind.h"
#include "platform/widgets/UserDoor.h"

namespace {

QStringList captionsOf(const TaskDialog::Options& options)
{
    // With no custom buttons, one "OK" caption takes their place.
    return options.buttons.isEmpty() ? QStringList{QStringLiteral("OK")} : options.buttons;
}

int numberAt(const TaskDialog::Options& options, qsizetype index)
{
    // Without custom buttons every index answers ResultOk (1); with them index i answers 100 + i,
    // so {"Save", "Discard", "Cancel"} answer 100, 101 and 102.
    return options.buttons.isEmpty() ? TaskDialog::ResultOk
                                     : TaskDialog::FirstCustomButton + static_cast<int>(index);
}

int cancelNumber(const TaskDialog::Options& options)
{
    // When cancelButton is 0 the last button cancels: 102 in the three-button example, and
    // ResultOk when there are no custom buttons, so Esc then answers OK.
    return options.cancelButton != 0 ? options.cancelButton
                                     : numberAt(options, captionsOf(options).size() - 1);
}

int defaultNumber(const TaskDialog::Options& options)
{
    // When defaultButton is 0 the first button is the default: 100 with custom buttons, ResultOk
    // without.
    return options.defaultButton != 0 ? options.defaultButton : numberAt(options, 0);
}

QString titleOf(const TaskDialog::Options& options)
{
    return options.title.isEmpty() ? QGuiApplication::applicationDisplayName() : options.title;
}

// The kind a task dialog records at the user door and the picture it shows.
struct IconLook {
    QLatin1String kind;
    QStyle::StandardPixmap pixmap;
};

IconLook lookOf(TaskDialog::Icon icon)
{
    // Icon::None falls through to the information kind at the user door, although the constructor
    // shows no picture for it.
    switch (icon) {
    case TaskDialog::Icon::Warning:
        return {PromptKind::TaskWarning, QStyle::SP_MessageBoxWarning};
    case TaskDialog::Icon::Error:
        return {PromptKind::TaskError, QStyle::SP_MessageBoxCritical};
    case TaskDialog::Icon::Question:
        return {PromptKind::TaskQuestion, QStyle::SP_MessageBoxQuestion};
    case TaskDialog::Icon::None:
    case TaskDialog::Icon::Information:
        break;
    }
    return {PromptKind::TaskInformation, QStyle::SP_MessageBoxInformation};
}

} // namespace

// The cancel number is fixed once here; reject() answers it.
TaskDialog::TaskDialog(const Options& options, QWidget* parent)
    : QDialog(parent)
    , m_cancelResult(cancelNumber(options))
{
    setWindowTitle(titleOf(options));

    auto* panel = new QWidget(this);
    panel->setAutoFillBackground(true);
    // The panel is painted in the Base colour so that it stands apart from the footer below it.
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, white.color(QPalette::Base));
    panel->setPalette(white);

    m_icon = new QLabel(panel);
    m_icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    // Icon::None leaves the label without a pixmap; the label stays in the layout.
    if (options.icon != Icon::None)
        m_icon->setPixmap(style()->standardIcon(lookOf(options.icon).pixmap).pixmap(32, 32));

    // The instruction is shown as plain text and is hidden when empty.
    m_instruction = new QLabel(options.instruction, panel);
    m_instruction->setTextFormat(Qt::PlainText);
    m_instruction->setWordWrap(true);
    QFont big = m_instruction->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_instruction->setFont(big);
    QPalette blue = m_instruction->palette();
    blue.setColor(QPalette::WindowText, QColor(0x00, 0x33, 0x99));
    m_instruction->setPalette(blue);
    m_instruction->setVisible(!options.instruction.isEmpty());

    m_content = new QLabel(LightMarkup::toHtml(options.content), panel);
    m_content->setTextFormat(Qt::RichText);
    m_content->setWordWrap(true);
    // Qt does not open links itself; each activated link goes to ShellOpen::openUrl.
    m_content->setOpenExternalLinks(false);
    connect(m_content, &QLabel::linkActivated, this, [](const QString& link) { ShellOpen::openUrl(link); });
    m_content->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::TextSelectableByMouse);
    m_content->setMinimumWidth(380);
    m_content->setVisible(!options.content.isEmpty());

    auto* texts = new QVBoxLayout;
    texts->setSpacing(12);
    texts->addWidget(m_instruction);
    texts->addWidget(m_content);

    auto* footer = new QWidget(this);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(16, 10, 16, 10);
    row->addStretch();

    const QStringList captions = captionsOf(options);
    const int defaultResult = defaultNumber(options);
    for (qsizetype i = 0; i < captions.size(); ++i) {
        const int number = numberAt(options, i);
        QPushButton* button = nullptr;
        // Command links are stacked in the text column under the content, and the footer is then
        // hidden.
        if (options.commandLinks) {
            button = new QCommandLinkButton(captions.at(i), panel);
            texts->addWidget(button);
        } else {
            button = new QPushButton(captions.at(i), footer);
            button->setMinimumWidth(88);
            row->addWidget(button);
        }
        button->setAutoDefault(true);
        // If defaultButton matches no button's number, no button becomes the default and m_default
        // stays null.
        if (number == defaultResult) {
            button->setDefault(true);
            m_default = button;
        }
        // done(number) ends exec() with the button's number, which is what ask() returns.
        connect(button, &QPushButton::clicked, this, [this, number] { done(number); });
        m_buttons.append(button);
    }
    footer->setVisible(!options.commandLinks);

    auto* body = new QHBoxLayout(panel);
    body->setContentsMargins(16, 16, 20, 16);
    body->setSpacing(14);
    body->addWidget(m_icon, 0, Qt::AlignTop);
    body->addLayout(texts, 1);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(panel, 1);
    root->addWidget(footer);
    // SetFixedSize keeps the dialog at the size of its contents, so the user cannot resize it.
    root->setSizeConstraint(QLayout::SetFixedSize);

}

int TaskDialog::ask(const Options& options, QWidget* owner)
{
    const QStringList captions = captionsOf(options);
    const int cancel = cancelNumber(options);
    QString cancelCaption;
    // The cancel caption is found by number; if cancelButton matches no button, it stays empty.
    for (qsizetype i = 0; i < captions.size(); ++i) {
        if (numberAt(options, i) == cancel)
            cancelCaption = captions.at(i);
    }

    UserDoor::Prompt prompt;
    prompt.kind = lookOf(options.icon).kind;
    prompt.title = titleOf(options);
    prompt.text = options.instruction;
    prompt.detail = options.content;
    prompt.buttons = captions;
    prompt.cancelAnswer = cancelCaption;
    const QVariant answer = UserDoor::ask(prompt);
    if (UserDoor::scripted()) {
        const qsizetype index = captions.indexOf(answer.toString());
        // A queued answer that matches no caption answers the cancel number.
        return index >= 0 ? numberAt(options, index) : cancel;
    }

    // Without an owner the dialog is parented to the active window.
    TaskDialog dialog(options, owner ? owner : QApplication::activeWindow());
    return dialog.exec();
}

void TaskDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Focus moves to the default button each time the dialog is shown.
    if (m_default)
        m_default->setFocus(Qt::OtherFocusReason);
}

void TaskDialog::reject()
{
    done(m_cancelResult);
}
