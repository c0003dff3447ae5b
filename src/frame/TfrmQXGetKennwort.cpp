#include "frame/TfrmQXGetKennwort.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/widgets/UserDoor.h"

namespace {

QFont arial(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

TfrmQXGetKennwort::TfrmQXGetKennwort(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQXGetKennwort"));
    setWindowTitle(QStringLiteral("Bitte Kennwort eingeben"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    resize(327, 219);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 192));
    pal.setColor(QPalette::WindowText, Qt::white);
    panel->setPalette(pal);
    panel->setFixedHeight(81);

    auto* key = new QLabel(panel);
    const QIcon keyIcon = QIcon::fromTheme(QStringLiteral("dialog-password"),
                                           style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    key->setPixmap(keyIcon.pixmap(32, 32));
    lbText = new QLabel(QStringLiteral("Die gewünschte Funktion ist nur für Personen mit entsprechender "
                                       "Berechtigung verfügbar. Bitte geben Sie das gültige Kennwort ein."),
                        panel);
    lbText->setObjectName(QStringLiteral("lbText"));
    lbText->setFont(arial(12));
    lbText->setWordWrap(true);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(key, 0, Qt::AlignTop);
    panelLayout->addWidget(lbText, 1);

    lbTitel = new QLabel(QStringLiteral("Administratorkennwort"), this);
    lbTitel->setObjectName(QStringLiteral("lbTitel"));
    lbTitel->setFont(arial(12, true));

    ePW = new QLineEdit(this);
    ePW->setObjectName(QStringLiteral("ePW"));
    ePW->setEchoMode(QLineEdit::Password);
    ePW->setFont(arial(19, true));

    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(panel);
    layout->addWidget(lbTitel);
    layout->addWidget(ePW);
    layout->addStretch(1);
    layout->addWidget(btnOK, 0, Qt::AlignRight);
    ePW->setFocus();
}

QString TfrmQXGetKennwort::execute(const QString& aTitel, const QString& aText)
{
    lbTitel->setText(aTitel);
    if (!aText.isEmpty())
        lbText->setText(aText);
    ePW->clear();

    UserDoor::Prompt prompt;
    prompt.kind = QStringLiteral("password");
    prompt.title = windowTitle();
    prompt.text = lbTitel->text();
    prompt.detail = lbText->text();
    prompt.buttons = {QStringLiteral("OK")};
    const QVariant answer = UserDoor::ask(prompt);
    if (UserDoor::scripted()) {
        // A queued text is typed and confirmed; nothing queued is the close box.
        if (answer.typeId() != QMetaType::QString)
            return {};
        ePW->setText(answer.toString());
        return ePW->text();
    }
    return exec() == QDialog::Accepted ? ePW->text() : QString();
}
