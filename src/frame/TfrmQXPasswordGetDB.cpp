#include "frame/TfrmQXPasswordGetDB.h"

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

void setTextColor(QLabel* label, const QColor& color)
{
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

} // namespace

TfrmQXPasswordGetDB::TfrmQXPasswordGetDB(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQXPasswordGetDB"));
    setWindowTitle(QStringLiteral("Bitte Kennwort eingeben"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);
    resize(318, 291);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Box);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);

    lbSchuljahr = new QLabel(QStringLiteral(" Datenbank öffnen "), panel);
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

    lbTitle = new QLabel(QStringLiteral("Datenbankkennwort"), panel);
    lbTitle->setObjectName(QStringLiteral("lbTitle"));
    lbTitle->setFont(pixelFont(QStringLiteral("Segoe UI"), 19));
    setTextColor(lbTitle, QColor(0, 0, 128));

    edPassword = new QLineEdit(panel);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    edPassword->setFont(pixelFont(QStringLiteral("Arial"), 19, true));

    lbDataBase = new QLabel(panel);
    lbDataBase->setObjectName(QStringLiteral("lbDataBase"));
    lbDataBase->setFont(pixelFont(QStringLiteral("Arial"), 13, true));
    setTextColor(lbDataBase, Qt::blue);

    Label1 = new QLabel(QStringLiteral("Bitte geben Sie zum Öffnen der Datenbank das \"Datenbankkennwort\" ein, "
                                       "das zum Schutz der Daten vergeben wurde."),
                        panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(pixelFont(QStringLiteral("Arial"), 12));
    Label1->setWordWrap(true);
    setTextColor(Label1, Qt::gray);

    auto* panelLayout = new QGridLayout(panel);
    panelLayout->addWidget(lbSchuljahr, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    panelLayout->addWidget(picture, 0, 1, Qt::AlignRight | Qt::AlignTop);
    panelLayout->addWidget(lbTitle, 1, 0, 1, 2);
    panelLayout->addWidget(edPassword, 2, 0, 1, 2);
    panelLayout->addWidget(lbDataBase, 3, 0, 1, 2);
    panelLayout->addWidget(Label1, 4, 0, 1, 2);
    panelLayout->setRowStretch(5, 1);

    btnOK = new QPushButton(QStringLiteral("Weiter"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
}

QString TfrmQXPasswordGetDB::execute()
{
    setWindowTitle(ProgramName);
    lbDataBase->setText(QStringLiteral("Datenbank: ") + DatabaseName);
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
        if (answer.typeId() != QMetaType::QString)
            return {};
        edPassword->setText(answer.toString());
        return edPassword->text();
    }
    return exec() == QDialog::Accepted ? edPassword->text() : QString();
}
