/*
 * Paints the wrapped text column of the module table and works out the row heights that go with
 * it. Both rowHeight and paint wrap with the same TBTextLines and the same wrap width, so the
 * painted lines fill exactly the height the row was given. A marked row, found by the value 99 in
 * the user role of column 2, also gets the star at the top right of the cell.
 */
#include "library/TBTabelleDelegate.h"

#include "library/TBTabelleIcons.h"

#include <QApplication>
#include <QPainter>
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
    // With a margin of 3, a 200-pixel column wraps at 200 − 6 − 18 = 176; very narrow columns
    // still wrap at 1.
    return std::max(1, columnWidth - 2 * margin_ - StarRoom);
}

int TBTabelleDelegate::rowHeight(const QString& text, int columnWidth) const
{
    const int n = lines_.count(text, wrapWidth(columnWidth));
    // For example 3 lines at 15.2 pixels spacing: ceil(45.6) = 46, plus 4 padding, gives 50; one
    // short line still gets 18.
    return std::max(MinRowHeight, int(qCeil(n * lines_.lineSpacing())) + 2 * VerticalPadding);
}

void TBTabelleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // Clearing the text lets the style draw background, selection and focus without drawing the
    // text a second time.
    opt.text.clear();
    // The item's own text: the display text has its line breaks turned into line separators.
    const QString text = index.data(Qt::DisplayRole).toString();
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    painter->save();
    // Clipped so a long line or the star never paints into the next cell.
    painter->setClipRect(opt.rect);
    painter->setFont(opt.font);
    const bool selected = opt.state & QStyle::State_Selected;
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const qreal left = opt.rect.left() + margin_;
    qreal baseline = opt.rect.top() + VerticalPadding + lines_.ascent();
    for (const TBTextLines::Line& line : lines_.lines(text, wrapWidth(opt.rect.width()))) {
        // Stops at the first line whose top lies below the cell; the rest would be clipped anyway.
        if (baseline - lines_.ascent() > opt.rect.bottom())
            break;
        QString part = text.mid(line.start, line.length);
        // TBTextLines measures a tab as one blank, so it is drawn as one.
        part.replace(QLatin1Char('\t'), QLatin1Char(' '));
        painter->drawText(QPointF(left, baseline), part);
        baseline += lines_.lineSpacing();
    }
    if (index.siblingAtColumn(MarkColumn).data(MarkRole).toInt() == MarkValue) {
        // A 16-pixel star whose left edge is 18 pixels left of the cell's right edge, leaving 2
        // pixels free, and 2 pixels below the top.
        const QRect star(opt.rect.right() + 1 - StarRoom, opt.rect.top() + StarTop, 16, 16);
        TBTabelleIcons::star().paint(painter, star);
    }
    painter->restore();
}
