/*
 * Keeps one frameless wait window that long operations show, fill with text and remove.
 * ShowWaitInfo creates the window on first use, centres it and paints it at once. WaitInfoSetText
 * changes its text and repaints it. HideWaitInfo closes and frees it. The global frmQXWaitInfo is
 * the shared state: it points to the window exactly while one is shown, and all three functions
 * check it first.
 */
#include "frame/TfrmQXWaitInfo.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

#include "frame/DialogLook.h"
#include "platform/system/OperationScope.h"

TfrmQXWaitInfo* frmQXWaitInfo = nullptr;

namespace {

// Centres over the active window's frame, else over the primary screen's free area, else over an
// empty rectangle.
QRect centreArea()
{
    if (QWidget* window = QApplication::activeWindow())
        return window->frameGeometry();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void paintNow(TfrmQXWaitInfo* form)
{
    // Lets pending show and layout events run with user input excluded, so clicks made while
    // waiting are not handled here; repaint then paints at once.
    OperationScope::processEvents(QEventLoop::ExcludeUserInputEvents);
    form->repaint();
}

} // namespace

TfrmQXWaitInfo::TfrmQXWaitInfo(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmQXWaitInfo"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The black fill shows only in the 4-pixel frame margin around the white panel.
    DialogLook::setFill(this, Qt::black);

    auto* panel = new QWidget(this);
    DialogLook::setFill(panel, Qt::white);
    DialogLook::setTextColour(panel, Qt::black);

    auto* caption = new QLabel(QStringLiteral("Bitte warten!"), panel);
    caption->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 21, true));
    caption->setAlignment(Qt::AlignCenter);
    DialogLook::setTextColour(caption, Qt::red);

    lbText = new QLabel(QStringLiteral("***"), panel);
    lbText->setObjectName(QStringLiteral("lbText"));
    lbText->setTextFormat(Qt::PlainText);
    lbText->setFont(DialogLook::pixelFont(QStringLiteral("Arial"), 13));
    lbText->setAlignment(Qt::AlignCenter);

    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(8, 8, 8, 10);
    inner->addWidget(caption, 1);
    inner->addWidget(lbText);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(4, 4, 4, 4);
    frame->addWidget(panel);
    // 318 by 90 for the panel plus 4 pixels of frame on each side gives 326 by 98.
    setFixedSize(318 + 8, 90 + 8);
}

void ShowWaitInfo(const QString& s)
{
    // Centred only when created; a second ShowWaitInfo changes the text but keeps the position.
    if (!frmQXWaitInfo) {
        frmQXWaitInfo = new TfrmQXWaitInfo;
        QRect placed = frmQXWaitInfo->frameGeometry();
        placed.moveCenter(centreArea().center());
        frmQXWaitInfo->move(placed.topLeft());
    }
    frmQXWaitInfo->lbText->setText(s);
    frmQXWaitInfo->show();
    paintNow(frmQXWaitInfo);
}

void HideWaitInfo()
{
    if (!frmQXWaitInfo)
        return;
    TfrmQXWaitInfo* form = frmQXWaitInfo;
    // Cleared before closing so any call made while the window closes finds no window.
    frmQXWaitInfo = nullptr;
    form->close();
    // Created without a parent, so nothing else frees it.
    delete form;
}

void WaitInfoSetText(const QString& s)
{
    if (!frmQXWaitInfo)
        return;
    frmQXWaitInfo->lbText->setText(s);
    paintNow(frmQXWaitInfo);
}
