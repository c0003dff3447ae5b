/*
 * Each function builds a UserDoor::Prompt with a kind, a title, a text and the answer that stands
 * for cancelling, and hands it to UserDoor::ask before anything is shown. When
 * UserDoor::scripted() is true, the function works from the answer ask returned and opens no
 * dialog. Otherwise it opens the real Qt dialog and builds its result from that. The message boxes
 * show their text as plain text, with every line break turned into "\n". The file choosers get
 * their start from FileDialogStart and note the folder that was chosen afterwards.
 */
#include "platform/widgets/Ask.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include "platform/widgets/FileDialogStart.h"
#include "platform/widgets/PromptKind.h"
#include "platform/widgets/UserDoor.h"

namespace {

// These captions are the buttons a script sees, and in yesNo the scripted text is compared against
// Yes.
constexpr QLatin1String Ok{"OK"};
constexpr QLatin1String Yes{"Ja"};
constexpr QLatin1String No{"Nein"};
constexpr QLatin1String Cancel{"Abbrechen"};

QString titleOr(const QString& title)
{
    return title.isEmpty() ? QGuiApplication::applicationDisplayName() : title;
}

// Plain boxes show their text as written; a bare carriage return breaks the line.
QString plainLines(QString text)
{
    // "\r\n" has to be replaced first: done the other way round, "a\r\nb" would become "a\n\nb"
    // and not "a\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

UserDoor::Prompt promptOf(QLatin1String kind, const QString& title, const QString& text)
{
    UserDoor::Prompt prompt;
    prompt.kind = kind;
    prompt.title = titleOr(title);
    prompt.text = text;
    return prompt;
}

void plainBox(QLatin1String kind, QMessageBox::Icon icon, QWidget* parent, const QString& title,
              const QString& text)
{
    UserDoor::Prompt prompt = promptOf(kind, title, text);
    // OK is the only button and also the cancel answer, so a scripted cancel has the same effect
    // as pressing OK.
    prompt.buttons = QStringList{Ok};
    prompt.cancelAnswer = QString(Ok);
    UserDoor::ask(prompt);
    if (UserDoor::scripted())
        return;
    QMessageBox box(icon, prompt.title, plainLines(text), QMessageBox::NoButton, parent);
    // With plain text set, text that looks like markup is shown as written rather than read as
    // rich text.
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(Ok, QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

using FileChooser = QString (*)(QWidget*, const QString&, const QString&, const QString&, QString*,
                               QFileDialog::Options);

QString fileName(QLatin1String kind, FileChooser choose, QWidget* parent, const QString& caption,
                 const QString& dir, const QString& filter)
{
    // This key selects the remembered start folder, so choosers that share a filter share a
    // folder. A chooser without a filter is keyed by its caption.
    const QString kindOfFile = filter.isEmpty() ? caption : filter;
    // The prompt's text is the resolved start, and the real chooser below is opened there as its
    // dir argument.
    UserDoor::Prompt prompt = promptOf(kind, caption, FileDialogStart::resolve(dir, kindOfFile));
    prompt.detail = filter;
    prompt.cancelAnswer = QString();
    const QVariant answer = UserDoor::ask(prompt);
    const QString chosen =
        UserDoor::scripted() ? answer.toString()
                             : choose(parent, prompt.title, prompt.text, filter, nullptr, QFileDialog::Options());
    // remember ignores an empty path, so a cancelled choice keeps the folder noted before.
    FileDialogStart::remember(chosen, kindOfFile);
    return chosen;
}

} // namespace

namespace Ask {

void information(QWidget* parent, const QString& title, const QString& text)
{
    plainBox(PromptKind::Information, QMessageBox::Information, parent, title, text);
}

void warning(QWidget* parent, const QString& title, const QString& text)
{
    plainBox(PromptKind::Warning, QMessageBox::Warning, parent, title, text);
}

void error(QWidget* parent, const QString& title, const QString& text)
{
    plainBox(PromptKind::Error, QMessageBox::Critical, parent, title, text);
}

bool yesNo(QWidget* parent, const QString& title, const QString& text, bool defaultYes)
{
    UserDoor::Prompt prompt = promptOf(PromptKind::YesNo, title, text);
    prompt.buttons = QStringList{Yes, No};
    prompt.cancelAnswer = QString(No);
    const QVariant answer = UserDoor::ask(prompt);
    if (UserDoor::scripted())
        return answer.typeId() == QMetaType::Bool ? answer.toBool() : answer.toString() == Yes;

    QMessageBox box(QMessageBox::Question, prompt.title, plainLines(text), QMessageBox::NoButton,
                    parent);
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(Yes, QMessageBox::YesRole);
    QPushButton* no = box.addButton(No, QMessageBox::NoRole);
    box.setDefaultButton(defaultYes ? yes : no);
    // Esc answers no whichever button is the default. The result is true only when yes was the
    // button clicked.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

std::optional<QString> inputText(QWidget* parent, const QString& title, const QString& label,
                                 const QString& text)
{
    UserDoor::Prompt prompt = promptOf(PromptKind::Input, title, label);
    prompt.detail = text;
    prompt.buttons = QStringList{Ok, Cancel};
    // The cancel answer is a bool, not a text, so a scripted cancel fails the QString type check
    // below and gives nullopt.
    prompt.cancelAnswer = false;
    const QVariant answer = UserDoor::ask(prompt);
    if (UserDoor::scripted()) {
        if (answer.typeId() != QMetaType::QString)
            return std::nullopt;
        return answer.toString();
    }

    QInputDialog dialog(parent);
    dialog.setWindowTitle(prompt.title);
    dialog.setLabelText(label);
    dialog.setTextValue(text);
    dialog.setOkButtonText(Ok);
    dialog.setCancelButtonText(Cancel);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return fileName(PromptKind::OpenFile, QFileDialog::getOpenFileName, parent, caption, dir, filter);
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    return fileName(PromptKind::SaveFile, QFileDialog::getSaveFileName, parent, caption, dir, filter);
}

QString existingFolder(QWidget* parent, const QString& caption, const QString& dir)
{
    UserDoor::Prompt prompt = promptOf(PromptKind::Folder, caption, dir);
    prompt.cancelAnswer = QString();
    const QVariant answer = UserDoor::ask(prompt);
    QString folder = UserDoor::scripted() ? answer.toString()
                                          : QFileDialog::getExistingDirectory(parent, prompt.title, dir);
    // The trailing slashes go, but a lone "/" is kept: "/home/u//" becomes "/home/u", while "/"
    // stays "/".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace Ask
