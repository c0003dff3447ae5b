/*
 * A QToolButton drawn in ribbon style, either large (a 32-pixel icon above a one- or two-line
 * caption) or small (a 16-pixel icon beside one line of text). It follows its action's visibility
 * and opens any menu on press. sizeHint and paintLarge both use captionLines and the same arrow
 * allowance, so the measured and painted widths agree. paintEvent draws the pressed or hover frame
 * first, then the icon, text and arrow.
 */
#include "platform/widgets/RibbonButton.h"

#include "platform/widgets/RibbonColors.h"

#include <QAction>
#include <QEnterEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;
constexpr int kPad = 7;
constexpr int kArrowWidth = 7;

// A caption wider than two icons is split at the blank that gives the narrowest two lines.
QStringList splitCaption(const QString& text, const QFontMetrics& fm)
{
    // Captions without a blank, or no wider than 2 * 32 + 8 = 72 pixels, stay on one line.
    if (!text.contains(QLatin1Char(' ')) || fm.horizontalAdvance(text) <= 2 * kLargeIcon + 8)
        return {text};
    QStringList best{text};
    int bestWidth = fm.horizontalAdvance(text);
    // Every blank is tried, starting from the whole caption's width as the bound. The split whose
    // wider line is narrowest wins, and on a tie the earlier split is kept.
    for (qsizetype i = text.indexOf(QLatin1Char(' ')); i >= 0; i = text.indexOf(QLatin1Char(' '), i + 1)) {
        const QString first = text.left(i);
        const QString second = text.mid(i + 1);
        const int width = qMax(fm.horizontalAdvance(first), fm.horizontalAdvance(second));
        if (width < bestWidth) {
            bestWidth = width;
            best = {first, second};
        }
    }
    return best;
}

} // namespace

RibbonButton::RibbonButton(QAction* action, Kind kind, QMenu* menu, QWidget* parent)
    : QToolButton(parent), kind_(kind)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoRaise(true);
    setDefaultAction(action);
    if (menu)
        setMenu(menu);
    // Whatever menu the button ends up with opens on press, with no separate arrow section.
    if (this->menu())
        setPopupMode(QToolButton::InstantPopup);
    setIconSize(QSize(kind == Kind::Large ? kLargeIcon : kSmallIcon, kind == Kind::Large ? kLargeIcon : kSmallIcon));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // changed fires for any property of the action; followVisibility acts only when visibility is
    // out of step.
    connect(action, &QAction::changed, this, &RibbonButton::followVisibility);
    followVisibility();
}

void RibbonButton::followVisibility()
{
    QAction* action = defaultAction();
    // isHidden() equal to isVisible() means the button and its action disagree, so setVisible runs
    // only on a mismatch.
    if (action && isHidden() == action->isVisible())
        setVisible(action->isVisible());
}

QString RibbonButton::plainText() const
{
    QString result;
    const QString source = text();
    for (qsizetype i = 0; i < source.size(); ++i) {
        // Strips mnemonic markers: "&Save" becomes "Save" and "&&" becomes "&". A trailing '&' is
        // kept.
        if (source[i] == QLatin1Char('&') && i + 1 < source.size())
            ++i;
        result.append(source[i]);
    }
    return result;
}

QStringList RibbonButton::captionLines() const
{
    if (kind_ == Kind::Small)
        return {plainText()};
    return splitCaption(plainText(), fontMetrics());
}

QSize RibbonButton::sizeHint() const
{
    const QFontMetrics fm = fontMetrics();
    const bool arrow = menu() != nullptr;
    if (kind_ == Kind::Small) {
        const int textWidth = plainText().isEmpty() ? 0 : fm.horizontalAdvance(plainText()) + 4;
        // Adds a 4-pixel left pad, the 16-pixel icon, the text plus 4, a 7-pixel right pad, and 11
        // more when a menu arrow is present.
        const int width = 4 + kSmallIcon + textWidth + (arrow ? kArrowWidth + 4 : 0) + kPad;
        return {width, qMax(kSmallIcon, fm.height()) + 6};
    }
    const QStringList lines = captionLines();
    int textWidth = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The arrow follows the second line of a two-line caption; a one-line caption gets its
        // arrow below, in the second line's space.
        const bool arrowHere = arrow && lines.size() == 2 && i == 1;
        textWidth = qMax(textWidth, fm.horizontalAdvance(lines[i]) + (arrowHere ? kArrowWidth + 4 : 0));
    }
    // Never narrower than the icon with padding: 32 + 14 + 4 = 50 pixels.
    const int width = qMax(kLargeIcon + 2 * kPad + 4, textWidth + 2 * kPad);
    // Two text lines are always reserved, so large buttons in a row have equal heights whether or
    // not their captions split.
    const int height = 3 + kLargeIcon + 3 + 2 * fm.height() + 4;
    return {width, height};
}

QSize RibbonButton::minimumSizeHint() const
{
    // The minimum equals the hint, so layouts cannot squeeze the caption.
    return sizeHint();
}

void RibbonButton::changeEvent(QEvent* event)
{
    // A font change alters the text widths, and updateGeometry makes the layout query sizeHint
    // again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QToolButton::changeEvent(event);
}

void RibbonButton::enterEvent(QEnterEvent* event)
{
    QToolButton::enterEvent(event);
    // Repainting on enter and leave makes the hover background follow the mouse.
    update();
}

void RibbonButton::leaveEvent(QEvent* event)
{
    QToolButton::leaveEvent(event);
    update();
}

void RibbonButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBackground(painter);
    painter.setFont(font());
    painter.setPen(isEnabled() ? palette().color(QPalette::ButtonText) : RibbonColors::disabledText());
    if (kind_ == Kind::Large)
        paintLarge(painter);
    else
        paintSmall(painter);
}

void RibbonButton::paintBackground(QPainter& painter) const
{
    // A disabled button draws no background, even under the mouse.
    if (!isEnabled())
        return;
    QColor fill;
    QColor border;
    // A checked button is drawn like a pressed one.
    if (isDown() || isChecked()) {
        fill = RibbonColors::pressed();
        border = RibbonColors::pressedBorder();
    } else if (underMouse()) {
        fill = RibbonColors::hover();
        border = RibbonColors::hoverBorder();
    } else {
        return;
    }
    painter.setPen(border);
    painter.setBrush(fill);
    // The half-pixel inset puts the one-pixel border on pixel centres under antialiasing.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
}

void RibbonButton::paintArrow(QPainter& painter, const QPointF& centre) const
{
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(isEnabled() ? palette().color(QPalette::ButtonText) : RibbonColors::disabledText());
    const qreal half = kArrowWidth / 2.0;
    // A downward triangle 7 pixels wide and 4 pixels tall, drawn around the given centre.
    painter.drawPolygon(QPolygonF({centre + QPointF(-half, -1.5), centre + QPointF(half, -1.5), centre + QPointF(0, 2.5)}));
    painter.restore();
}

void RibbonButton::paintLarge(QPainter& painter) const
{
    const QRect iconRect((width() - kLargeIcon) / 2, 3, kLargeIcon, kLargeIcon);
    icon().paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);

    const QFontMetrics fm = fontMetrics();
    const QStringList lines = captionLines();
    int y = iconRect.bottom() + 4;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool arrowHere = menu() && lines.size() == 2 && i == 1;
        const int lineWidth = fm.horizontalAdvance(lines[i]) + (arrowHere ? kArrowWidth + 4 : 0);
        // Each line is centred together with its arrow, so text and arrow form one centred unit.
        const int x = (width() - lineWidth) / 2;
        painter.drawText(QRect(x, y, lineWidth, fm.height()), Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
        if (arrowHere)
            paintArrow(painter, QPointF(x + lineWidth - kArrowWidth / 2.0, y + fm.height() / 2.0));
        y += fm.height();
    }
    // For a one-line caption, the arrow is centred in the unused second line.
    if (menu() && lines.size() == 1)
        paintArrow(painter, QPointF(width() / 2.0, y + fm.height() / 2.0));
}

void RibbonButton::paintSmall(QPainter& painter) const
{
    const QRect iconRect(4, (height() - kSmallIcon) / 2, kSmallIcon, kSmallIcon);
    icon().paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    const int textLeft = iconRect.right() + 5;
    const int arrowSpace = menu() ? kArrowWidth + 4 : 0;
    // The text rectangle stops before the arrow space, so long text is clipped instead of running
    // under the arrow.
    painter.drawText(QRect(textLeft, 0, width() - textLeft - arrowSpace, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     plainText());
    if (menu())
        paintArrow(painter, QPointF(width() - 3 - kArrowWidth / 2.0, height() / 2.0));
}
