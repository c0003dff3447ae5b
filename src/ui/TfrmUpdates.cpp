/*
 * Shows the "Software-Updates" window: a grey heading band, a white panel with the explanation and
 * the "Updates suchen" button, and a row with the own version and " Schließen". The button first
 * offers an engine backup while a database is open, then runs TfrmUpdateWizard on this window's
 * Config. When the wizard reports a confirmed restart, the window records it and closes. Only "
 * Schließen" closes the window, because reject is overridden to do nothing.
 */
#include "ui/TfrmUpdates.h"

#include "database/TdmData.h"
#include "frame/DialogLook.h"
#include "frame/QXProg.h"
#include "platform/widgets/TaskDialog.h"
#include "platform/widgets/UserDoor.h"
#include "ui/TfrmUpdateWizard.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The button name is set in quote marks, and the text ends with the homepage constant followed by
// a period.
QString infoText()
{
    const QString quote = QStringLiteral("\"");
    return QStringLiteral("Hier können Sie Programmupdates direkt aus dem Internet herunterladen und automatisch "
                          "installieren.\n\n")
        + QStringLiteral("Klicken Sie auf ") + quote + QStringLiteral("Updates suchen") + quote
        + QStringLiteral(", um zu prüfen, ob ein neues Updates verfügar ist. Anschließend können Sie entscheiden, "
                         "ob Sie dieses installieren möchten.\n\n")
        + QStringLiteral("Nach dem Update wird das Programm einmal neu gestartet.\n\n")
        + QStringLiteral("Die Updatefunktion muss von einem Windows-Benutzer mit Administratorrechten ausgeführt "
                         "werden.\n\n")
        + QStringLiteral("Die neuesten Programme, zusätzliche Formulare und aktuelle Informationen finden Sie auf "
                         "unserer Internetseite ")
        + QString::fromLatin1(MakerHomePage) + QLatin1Char('.');
}

// The engine backup before an update; asked only while the program object counts a database open.
void offerBackup(QWidget* owner)
{
    if (!QXProgObj->DBOpen)
        return;
    TaskDialog::Options options;
    options.title = QXProgObj->PName;
    options.icon = TaskDialog::Icon::Question;
    options.instruction = QStringLiteral("Datensicherung anlegen?");
    options.content = QStringLiteral("Vor dem Start des Programmupdates wird eine automatische Datensicherung angelegt.");
    options.buttons = {QStringLiteral("Datensicherung anlegen"), QStringLiteral("Ohne Datensicherung weiter")};
    options.commandLinks = true;
    options.defaultButton = TaskDialog::FirstCustomButton;
    // Only the first custom button backs up, and only when the data module exists; the second
    // button or dismissing the dialog continues without a backup.
    if (TaskDialog::ask(options, owner) == TaskDialog::FirstCustomButton && dmData)
        dmData->DataBaseBackup();
}

} // namespace

// The flags give a title bar without the default window buttons, so there is no close box;
// together with the empty reject, only " Schließen" closes the window. Config starts as the
// default configuration and can be replaced before execute.
TfrmUpdates::TfrmUpdates(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), Config(WebUpdate::defaultConfig())
{
    auto* band = new QWidget(this);
    DialogLook::setFill(band, QColor(0xE0, 0xE0, 0xE0));
    auto* heading = new QLabel(QStringLiteral("Software-Updates"), band);
    heading->setFont(DialogLook::pixelFont(font().family(), 18, true));
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->addWidget(heading);

    auto* panel = new QWidget(this);
    DialogLook::setFill(panel, Qt::white);
    lbInfo = new QLabel(infoText(), panel);
    lbInfo->setWordWrap(true);
    btProgrammUpdate = new QPushButton(QStringLiteral(" Updates suchen"), panel);
    btProgrammUpdate->setToolTip(QStringLiteral("Automatisches Online-Update starten"));
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(lbInfo);
    panelLayout->addWidget(btProgrammUpdate, 0, Qt::AlignLeft);
    panelLayout->addStretch();

    lbAktuelleVersion = new QLabel(this);
    btClose = new QPushButton(QStringLiteral(" Schließen"), this);
    btClose->setToolTip(QStringLiteral("Fenster schließen"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lbAktuelleVersion, 1);
    bottom->addWidget(btClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(band);
    layout->addWidget(panel, 1);
    auto* bottomMargins = new QWidget(this);
    bottomMargins->setLayout(bottom);
    layout->addWidget(bottomMargins);
    setFixedWidth(520);

    connect(btProgrammUpdate, &QPushButton::clicked, this, &TfrmUpdates::btProgrammUpdateClick);
    connect(btClose, &QPushButton::clicked, this, &QDialog::accept);
}

bool TfrmUpdates::execute()
{
    // The title and version are read from the program object on each call rather than in the
    // constructor, so they reflect its values at show time.
    setWindowTitle(QXProgObj->PName);
    lbAktuelleVersion->setText(QStringLiteral("eigene Version:    ") + QXProgObj->PVersion);
    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("form:TfrmUpdates");
    prompt.title = windowTitle();
    prompt.text = lbAktuelleVersion->text();
    prompt.buttons = {btProgrammUpdate->text(), btClose->text()};
    prompt.cancelAnswer = btClose->text();
    const QVariant answer = UserDoor::ask(prompt);
    if (!UserDoor::scripted())
        return exec() == QDialog::Accepted;
    show();
    // A confirmed restart accepts the window inside the click. Otherwise the window is accepted
    // here, so the result is Accepted either way.
    if (answer.toString() == btProgrammUpdate->text())
        btProgrammUpdateClick();
    if (isVisible())
        accept();
    return result() == QDialog::Accepted;
}

void TfrmUpdates::btProgrammUpdateClick()
{
    // The button stays disabled until the wizard returns, so a second click cannot start a second
    // backup offer or wizard.
    btProgrammUpdate->setEnabled(false);
    offerBackup(this);
    TfrmUpdateWizard wizard(Config, this);
    wizard.execute();
    btProgrammUpdate->setEnabled(true);
    // The restart is only recorded here; the caller reads RestartRequested after the window has
    // closed.
    if (wizard.RestartRequested()) {
        restart_ = true;
        accept();
    }
}

// The empty body makes Esc and any close request leave the window open.
void TfrmUpdates::reject()
{
    // Only " Schließen" closes the window.
}
