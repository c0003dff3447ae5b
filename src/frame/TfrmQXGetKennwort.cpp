/*
 * Builds a password prompt: a coloured banner with key icon and explanation, a title, a password
 * edit and a default OK button. execute fills in the texts, clears the edit and passes a prompt
 * built from them to PasswordDialogFrame, which obtains the password.
 */
#include "frame/TfrmQXGetKennwort.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "frame/DialogLook.h"
#include "frame/PasswordDialogFrame.h"

TfrmQXGetKennwort::TfrmQXGetKennwort(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQXGetKennwort"));
    setWindowTitle(QStringLiteral("Bitte Kennwort eingeben"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(327, 219);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    DialogLook::setFill(panel, QColor(0, 128, 192));
    DialogLook::setTextColour(panel, Qt::white);
    panel->setFixedHeight(81);

    auto* key = new QLabel(panel);
    // Uses the theme's password icon, falling back to the style's question icon.
    const QIcon keyIcon = QIcon::fromTheme(QStringLiteral("dialog-password"),
                                           style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    key->setPixmap(keyIcon.pixmap(32, 32));
    lbText = new QLabel(QStringLiteral("Die gewünschte Funktion ist nur für Personen mit entsprechender "
                                       "Berechtigung verfügbar. Bitte geben Sie das gültige Kennwort ein."),
                        panel);
    lbText->setObjectName(QStringLiteral("lbText"));
    lbText->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 12));
    lbText->setWordWrap(true);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(key, 0, Qt::AlignTop);
    panelLayout->addWidget(lbText, 1);

    lbTitel = new QLabel(QStringLiteral("Administratorkennwort"), this);
    lbTitel->setObjectName(QStringLiteral("lbTitel"));
    lbTitel->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 12, true));

    ePW = PasswordDialogFrame::passwordEdit(this, QStringLiteral("ePW"));

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // As the default button, OK is pressed by Return while typing in the edit.
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(panel);
    layout->addWidget(lbTitel);
    layout->addWidget(ePW);
    layout->addStretch(1);
    layout->addWidget(btnOK, 0, Qt::AlignRight);
    // The edit gets focus so typing can start at once.
    ePW->setFocus();
}

QString TfrmQXGetKennwort::execute(const QString& aTitel, const QString& aText)
{
    lbTitel->setText(aTitel);
    // An empty aText keeps the current explanation, which at first is the built-in one.
    if (!aText.isEmpty())
        lbText->setText(aText);
    // Clearing drops a password left from an earlier run of the same dialog.
    ePW->clear();
    const UserDoor::Prompt prompt =
        PasswordDialogFrame::prompt(this, lbTitel->text(), lbText->text(), {QStringLiteral("OK")});
    return PasswordDialogFrame::askPassword(this, ePW, prompt);
}
