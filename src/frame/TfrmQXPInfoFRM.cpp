#include "frame/TfrmQXPInfoFRM.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "BuildInfo.h"
#include "frame/DialogLook.h"
#include "frame/QXProg.h"
#include "platform/system/ShellOpen.h"
#include "platform/widgets/PromptKind.h"
#include "platform/widgets/UserDoor.h"

namespace {

// Used both as window title and as prompt title, so the two match.
const char* const Caption = " Infos zum Programm";

QLabel* label(const QString& text, const QFont& font, QWidget* parent)
{
    auto* result = new QLabel(text, parent);
    // Plain text format keeps label texts from being read as rich text.
    result->setTextFormat(Qt::PlainText);
    result->setFont(font);
    return result;
}

QString titleText(const QString& aTitle)
{
    // An empty title falls back to the program's name.
    if (!aTitle.isEmpty())
        return aTitle;
    return QXProgName();
}

QString versionText(bool portable)
{
    const QString version = QXProgVersion();
    // For example, version 1.2 of a portable build reads "Version 1.2 (P)".
    return QStringLiteral("Version ") + version + (portable ? QStringLiteral(" (P)") : QString());
}

QString webAddressText()
{
    // The shown text drops every http and https scheme and one trailing slash, while a click still
    // opens the full address.
    QString text = QString::fromLatin1(MakerHomePage);
    text.remove(QStringLiteral("https://"));
    text.remove(QStringLiteral("http://"));
    if (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return text;
}

} // namespace

TfrmQXPInfoFRM::TfrmQXPInfoFRM(const QString& aTitle, bool portable, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQXPInfoFRM"));
    setWindowTitle(QString::fromUtf8(Caption));
    setMinimumSize(494, 304);

    auto* Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Box);
    DialogLook::setFill(Panel1, Qt::white);
    DialogLook::setTextColour(Panel1, Qt::black);

    // A fixed 77-pixel coloured strip on the left holds the icon at its top.
    auto* strip = new QWidget(Panel1);
    strip->setFixedWidth(77);
    DialogLook::setFill(strip, QColor(255, 177, 100));

    ProgramIcon = new QLabel(strip);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    // Falls back to the style's computer icon when the application has no window icon.
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    ProgramIcon->setPixmap(icon.pixmap(32, 32));
    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(16, 16, 16, 16);
    stripLayout->addWidget(ProgramIcon, 0, Qt::AlignTop | Qt::AlignLeft);
    stripLayout->addStretch();

    QFont company = DialogLook::pixelFont(QStringLiteral("Segoe UI"), 16);
    company.setUnderline(true);
    auto* lbCompany = label(QStringLiteral("Brelom Software"), company, Panel1);
    lbtitle = label(titleText(aTitle), DialogLook::pixelFont(QStringLiteral("Segoe UI"), 27), Panel1);
    lbtitle->setObjectName(QStringLiteral("lbtitle"));
    lbVersion = label(versionText(portable), DialogLook::pixelFont(QStringLiteral("Arial"), 12), Panel1);
    lbVersion->setObjectName(QStringLiteral("lbVersion"));
    lbInternet = label(webAddressText(), DialogLook::pixelFont(QStringLiteral("Arial"), 13, true), Panel1);
    lbInternet->setObjectName(QStringLiteral("lbInternet"));
    // The hand cursor marks the label as clickable; the click itself arrives through the event
    // filter installed at the end.
    lbInternet->setCursor(Qt::PointingHandCursor);
    DialogLook::setTextColour(lbInternet, QColor(0, 0, 128));
    lbCopyright = label(QString::fromUtf8(BuildInfo::Copyright),
                        DialogLook::pixelFont(QStringLiteral("Arial"), 11), Panel1);
    lbCopyright->setObjectName(QStringLiteral("lbCopyright"));

    btOK = new QPushButton(QStringLiteral("&OK"), this);
    btOK->setObjectName(QStringLiteral("btOK"));
    btOK->setToolTip(QStringLiteral("Fenster schließen"));
    btOK->setDefault(true);
    connect(btOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(12, 10, 12, 14);
    texts->setSpacing(4);
    texts->addWidget(lbCompany);
    texts->addWidget(lbtitle);
    texts->addWidget(lbVersion);
    texts->addStretch(1);
    texts->addWidget(lbInternet);
    texts->addSpacing(12);
    texts->addWidget(lbCopyright);

    auto* panelLayout = new QHBoxLayout(Panel1);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    panelLayout->setSpacing(0);
    panelLayout->addWidget(strip);
    panelLayout->addLayout(texts, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOK);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(10, 10, 10, 10);
    root->addWidget(Panel1, 1);
    root->addLayout(buttons);

    // Routes the label's events through eventFilter; without it the address label would not react
    // to clicks.
    lbInternet->installEventFilter(this);
}

bool TfrmQXPInfoFRM::eventFilter(QObject* watched, QEvent* event)
{
    // A mouse release on the address label opens it; the event is still passed on rather than
    // consumed.
    if (watched == lbInternet && event->type() == QEvent::MouseButtonRelease)
        lbInternetClick();
    return QDialog::eventFilter(watched, event);
}

void TfrmQXPInfoFRM::lbInternetClick()
{
    // The label turns red before the address is opened.
    DialogLook::setTextColour(lbInternet, QColor(255, 0, 0));
    ShellOpen::openUrl(QString::fromLatin1(MakerHomePage));
}

void TfrmQXPInfoFRM::Execute(const QString& aTitle)
{
    // Without a program object the version shows no portable marker.
    const bool portable = QXProgObj && QXProgObj->PPortableVersion;
    UserDoor::Prompt prompt;
    prompt.kind = PromptKind::ProgramInfo;
    prompt.title = QString::fromUtf8(Caption);
    prompt.text = titleText(aTitle);
    prompt.detail = versionText(portable);
    prompt.buttons = QStringList{QStringLiteral("OK")};
    // Cancelling the prompt answers "OK", its only button.
    prompt.cancelAnswer = QStringLiteral("OK");
    UserDoor::ask(prompt);
    // A scripted run shows no dialog; the prompt alone stands for it.
    if (UserDoor::scripted())
        return;
    // The dialog lives on the stack for the length of the modal run.
    TfrmQXPInfoFRM dialog(aTitle, portable, QApplication::activeWindow());
    dialog.exec();
}
