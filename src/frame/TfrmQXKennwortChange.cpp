#include "frame/TfrmQXKennwortChange.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/widgets/UserDoor.h"

namespace {

QFont pixelFont(const QString& family, int pixels, bool bold = false)
{
    QFont f(family);
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

QLineEdit* passwordEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setFont(pixelFont(QStringLiteral("Arial"), 19, true));
    return edit;
}

} // namespace

TfrmQXKennwortChange::TfrmQXKennwortChange(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQXKennwortChange"));
    setWindowTitle(QStringLiteral("Kennwort ändern"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);
    resize(318, 350);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);

    lbSchuljahr = new QLabel(QStringLiteral(" Kennwort ändern "), panel);
    lbSchuljahr->setObjectName(QStringLiteral("lbSchuljahr"));
    lbSchuljahr->setFont(pixelFont(QStringLiteral("Arial"), 16, true));
    lbSchuljahr->setAutoFillBackground(true);
    QPalette grey = lbSchuljahr->palette();
    grey.setColor(QPalette::Window, Qt::gray);
    grey.setColor(QPalette::WindowText, Qt::white);
    lbSchuljahr->setPalette(grey);

    auto* picture = new QLabel(panel);
    picture->setPixmap(QIcon::fromTheme(QStringLiteral("dialog-password"),
                                        style()->standardIcon(QStyle::SP_DriveHDIcon))
                           .pixmap(32, 32));

    lbTitle = new QLabel(QStringLiteral("Kennwort ändern"), panel);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setFont(pixelFont(QStringLiteral("Segoe UI"), 19));
    QPalette navy = lbTitle->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lbTitle->setPalette(navy);

    Label5 = new QLabel(QStringLiteral("Neues Kennwort"), panel);
    Label5->setObjectName(QStringLiteral("Label5"));
    edPassword = passwordEdit(panel, QStringLiteral("edPassword"));
    Label1 = new QLabel(QStringLiteral("Neues Kennwort   (Wiederholung)"), panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    edPasswordWDH = passwordEdit(panel, QStringLiteral("edPasswordWDH"));
    lbDataBase = new QLabel(panel);
    lbDataBase->setObjectName(QStringLiteral("lbDataBase"));
    lbDataBase->setFont(pixelFont(QStringLiteral("Arial"), 13, true));

    auto* panelLayout = new QGridLayout(panel);
    panelLayout->addWidget(lbSchuljahr, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    panelLayout->addWidget(picture, 0, 1, Qt::AlignRight | Qt::AlignTop);
    panelLayout->addWidget(lbTitle, 1, 0, 1, 2);
    panelLayout->addWidget(Label5, 2, 0, 1, 2);
    panelLayout->addWidget(edPassword, 3, 0, 1, 2);
    panelLayout->addWidget(Label1, 4, 0, 1, 2);
    panelLayout->addWidget(edPasswordWDH, 5, 0, 1, 2);
    panelLayout->addWidget(lbDataBase, 6, 0, 1, 2);
    panelLayout->setRowStretch(7, 1);

    btnOK = new QPushButton(QStringLiteral("Speichern"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnOK->setEnabled(false);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(edPassword, &QLineEdit::textChanged, this, &TfrmQXKennwortChange::edPasswordChange);
    connect(edPasswordWDH, &QLineEdit::textChanged, this, &TfrmQXKennwortChange::edPasswordChange);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
}

void TfrmQXKennwortChange::edPasswordChange()
{
    btnOK->setEnabled(!edPassword->text().isEmpty() && edPassword->text() == edPasswordWDH->text());
}

QString TfrmQXKennwortChange::execute()
{
    setWindowTitle(QStringLiteral(" ") + ProgramName);
    edPassword->clear();
    edPassword->setFocus();

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("password");
    prompt.title = windowTitle();
    prompt.text = lbTitle->text();
    prompt.detail = lbDataBase->text();
    prompt.buttons = {btnOK->text(), btnCancel->text()};
    const QVariant answer = UserDoor::ask(prompt);
    if (UserDoor::scripted()) {
        QStringList entries;
        if (answer.typeId() == QMetaType::QStringList)
            entries = answer.toStringList();
        else if (answer.typeId() == QMetaType::QString)
            entries = {answer.toString(), answer.toString()};
        edPassword->setText(entries.value(0));
        edPasswordWDH->setText(entries.value(1));
        // "Speichern" cannot be pressed while disabled; the user can only cancel then.
        return btnOK->isEnabled() ? edPassword->text() : QString();
    }
    return exec() == QDialog::Accepted ? edPassword->text() : QString();
}
