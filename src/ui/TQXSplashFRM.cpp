/*
 * Builds the borderless start window: an icon label on the left over a painted strip, three text
 * lines on the right, and a navy frame around everything. paintEvent draws the background, strip
 * and frame, and the labels render on top. The constructor replaces the title and icon with the
 * application's own, then centres the window. FormActivate forces an immediate paint and processes
 * events without user input, so the window appears while slower start-up work follows.
 */
#include "ui/TQXSplashFRM.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "frame/DialogLook.h"
#include "platform/system/OperationScope.h"

namespace {

// The frame's pen width, the layout's outer margin and the strip's offset all use this value.
constexpr int Border = 4;
const QColor Navy(0x00, 0x00, 0x80);
const QColor Strip(0xff, 0xd8, 0x3a);

QLabel* textLabel(const QString& text, int pixelSize, bool bold, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Plain text keeps the captions from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), pixelSize, bold));
    return label;
}

} // namespace

TQXSplashFRM::TQXSplashFRM(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("QXSplashFRM"));
    // The height of 171 is the strip's 163 plus 4 of border above and below.
    setFixedSize(464, 171);
    DialogLook::setFill(this, Qt::white);
    DialogLook::setTextColour(this, QColor(0x20, 0x20, 0x20));

    auto* row = new QHBoxLayout(this);
    // The right margin is 16, leaving room after the text column.
    row->setContentsMargins(Border, Border, Border + 12, Border);
    row->setSpacing(20);
    imgIcon = new QLabel(this);
    // Matches the strip painted at (Border, Border) with size 77x163, so the icon sits centred on
    // it.
    imgIcon->setFixedSize(77, 163);
    imgIcon->setAlignment(Qt::AlignCenter);
    row->addWidget(imgIcon);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->setContentsMargins(0, 14, 0, 10);
    lbCompany = textLabel(QStringLiteral("Brelom Software"), 16, true, this);
    QFont underlined = lbCompany->font();
    underlined.setUnderline(true);
    lbCompany->setFont(underlined);
    lbTitle = textLabel(QStringLiteral("Programm"), 21, true, this);
    lbStart = textLabel(QStringLiteral("Programm wird gestartet...."), 12, false, this);
    texts->addWidget(lbCompany);
    texts->addWidget(lbTitle);
    texts->addStretch(1);
    texts->addWidget(lbStart);
    row->addLayout(texts, 1);

    // Runs once all labels exist, since it writes into lbTitle and imgIcon.
    FormCreate();
    // Moves the window so its centre meets the centre of the available area; without a primary
    // screen it keeps its default place.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TQXSplashFRM::FormCreate()
{
    lbTitle->setText(QApplication::applicationName());
    imgIcon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
}

void TQXSplashFRM::FormActivate()
{
    repaint();
    // The excluded user input keeps clicks and keys from being handled during start-up.
    OperationScope::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TQXSplashFRM::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // Paints the strip behind the icon label.
    painter.fillRect(QRect(Border, Border, 77, 163), Strip);
    QPen frame(Navy, Border);
    frame.setJoinStyle(Qt::MiterJoin);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on its line, so insetting by half its width keeps the full 4 pixels
    // inside. On the 464-wide window the line runs from 2 to 462.
    painter.drawRect(QRectF(rect()).adjusted(Border / 2.0, Border / 2.0, -Border / 2.0, -Border / 2.0));
}
