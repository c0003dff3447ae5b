#include "library/TBTabelleDelegate.h"

#include "platform/widgets/StockIcons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QtMath>

namespace {

constexpr int VerticalPadding = 2;

} // namespace

TBTabelleDelegate::TBTabelleDelegate(const QFont& font, QObject* parent)
    : QStyledItemDelegate(parent)
    , lines_(font)
    , margin_(QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1)
{
}

qreal TBTabelleDelegate::wrapWidth(int columnWidth) const
{
    return std::max(1, columnWidth - 2 * margin_ - StarRoom);
}

int TBTabelleDelegate::rowHeight(const QString& text, int columnWidth) const
{
    const int n = lines_.count(text, wrapWidth(columnWidth));
    return std::max(MinRowHeight, int(qCeil(n * lines_.lineSpacing())) + 2 * VerticalPadding);
}

QIcon TBTabelleDelegate::starIcon()
{
    static const QIcon icon = StockIcons::drawn([](QPainter& p) {
        QPainterPath star;
        for (int i = 0; i < 10; ++i) {
            const qreal radius = (i % 2 == 0) ? 15.0 : 6.5;
            const qreal angle = qDegreesToRadians(-90.0 + i * 36.0);
            const QPointF point(16 + radius * qCos(angle), 17 + radius * qSin(angle));
            if (i == 0)
                star.moveTo(point);
            else
                star.lineTo(point);
        }
        star.closeSubpath();
        p.setPen(QPen(QColor(176, 128, 0), 1.5));
        p.setBrush(QColor(255, 215, 0));
        p.drawPath(star);
    });
    return icon;
}

void TBTabelleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    painter->save();
    painter->setClipRect(opt.rect);
    painter->setFont(opt.font);
    const bool selected = opt.state & QStyle::State_Selected;
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const qreal left = opt.rect.left() + margin_;
    qreal baseline = opt.rect.top() + VerticalPadding + lines_.ascent();
    for (const TBTextLines::Line& line : lines_.lines(text, wrapWidth(opt.rect.width()))) {
        if (baseline - lines_.ascent() > opt.rect.bottom())
            break;
        QString part = text.mid(line.start, line.length);
        part.replace(QLatin1Char('\t'), QLatin1Char(' '));
        painter->drawText(QPointF(left, baseline), part);
        baseline += lines_.lineSpacing();
    }
    if (index.siblingAtColumn(MarkColumn).data(MarkRole).toInt() == MarkValue) {
        const QRect star(opt.rect.right() + 1 - StarRoom, opt.rect.top() + StarTop, 16, 16);
        starIcon().paint(painter, star);
    }
    painter->restore();
}
