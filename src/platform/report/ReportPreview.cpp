/*
 * A scroll area that shows a PreparedReport's pages one under another. relayout turns the zoom
 * mode into pixels per millimetre, stores each page's top in content pixels and the content width,
 * and sizes the scroll bars from them. pageRect converts that layout into viewport rectangles by
 * subtracting the scroll values, and painting, pageAt and mouse presses all rely on it. The
 * current page follows scrolling through updateCurrentFromScroll, while setCurrentPage scrolls to
 * a page; both emit currentPageChanged only on a real change. Any change of report, zoom or widget
 * size must pass through relayout before pageRect is valid again.
 */
#include "platform/report/ReportPreview.h"

#include "platform/report/ReportPainter.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace {

// The gap between pages and around the content, in viewport pixels.
constexpr int gapPx = 10;
constexpr double mmPerInch = 25.4;

} // namespace

ReportPreview::ReportPreview(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void ReportPreview::setReport(const PreparedReport* report)
{
    report_ = report;
    // Resetting before reportChanged makes a newly set report open on its first page.
    current_ = 0;
    reportChanged();
}

void ReportPreview::reportChanged()
{
    const int count = report_ ? report_->pageCount() : 0;
    // Keeps the current page within the new count. For example, a current page of 7 becomes 4 when
    // 5 pages remain; with no pages it becomes 0.
    current_ = std::clamp(current_, 0, std::max(0, count - 1));
    relayout();
    setCurrentPage(current_);
    viewport()->update();
}

QSizeF ReportPreview::pageSizeMm(int index) const
{
    // A missing report or an index past the last page falls back to an A4 portrait size.
    return report_ && index < report_->pageCount() ? report_->pageSizeMm(index) : QSizeF(210, 297);
}

void ReportPreview::setZoomMode(ZoomMode mode)
{
    mode_ = mode;
    // Saved before relayout changes the scale and the scroll range, so the view can scroll back to
    // the same page afterwards.
    const int page = current_;
    relayout();
    setCurrentPage(page);
}

void ReportPreview::setZoomFactor(double factor)
{
    factor_ = std::clamp(factor, 0.1, 10.0);
    setZoomMode(ZoomMode::Factor);
}

void ReportPreview::relayout()
{
    // The fit modes measure only the first page, so pages of another size may not fit the view.
    const QSizeF page = pageSizeMm(0);
    const QSize room = viewport()->size() - QSize(2 * gapPx, 2 * gapPx);
    switch (mode_) {
    case ZoomMode::Factor:
        // At a logical DPI of 96 and factor 1.0, this gives 96 / 25.4 ≈ 3.78 px/mm.
        pxPerMm_ = factor_ * logicalDpiX() / mmPerInch;
        break;
    case ZoomMode::PageWidth:
        // The std::max(1, …) keeps the scale positive when the viewport is smaller than the gaps.
        // For example, 600 px of room for a 210 mm page gives about 2.86 px/mm.
        pxPerMm_ = std::max(1, room.width()) / page.width();
        break;
    case ZoomMode::WholePage:
        // Takes the smaller of the two ratios, so both the width and the height fit.
        pxPerMm_ = std::min(std::max(1, room.width()) / page.width(), std::max(1, room.height()) / page.height());
        break;
    }
    pageTops_.clear();
    int top = gapPx;
    contentWidth_ = 0;
    const int count = report_ ? report_->pageCount() : 0;
    for (int i = 0; i < count; ++i) {
        pageTops_.append(top);
        const QSizeF size = pageSizeMm(i) * pxPerMm_;
        // Page heights are rounded up to whole pixels. For example, two 297 mm pages at 2 px/mm
        // have tops of 10 and 614, and top ends at 1218.
        top += int(std::ceil(size.height())) + gapPx;
        contentWidth_ = std::max(contentWidth_, int(std::ceil(size.width())) + 2 * gapPx);
    }
    // top now holds the full content height, trailing gap included. The range lets the end of the
    // content reach the viewport's bottom.
    verticalScrollBar()->setRange(0, std::max(0, top - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    // One arrow step scrolls about 5 mm of the page, and never less than one pixel.
    verticalScrollBar()->setSingleStep(std::max(1, int(5 * pxPerMm_)));
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth_ - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    viewport()->update();
}

QRect ReportPreview::pageRect(int index) const
{
    if (index < 0 || index >= pageTops_.size())
        return {};
    const QSizeF size = pageSizeMm(index) * pxPerMm_;
    // When the content is narrower than the viewport, the page is centred in the viewport instead.
    const int width = std::max(contentWidth_, viewport()->width());
    const int left = (width - int(std::ceil(size.width()))) / 2 - horizontalScrollBar()->value();
    return QRect(left, pageTops_.at(index) - verticalScrollBar()->value(), int(std::ceil(size.width())),
                 int(std::ceil(size.height())));
}

int ReportPreview::pageAt(const QPoint& viewportPos, QPointF* pointMm) const
{
    // Pages are ordered by their top, so the search stops at the first page that starts below the
    // point.
    for (int i = 0; i < pageTops_.size(); ++i) {
        const QRect rect = pageRect(i);
        if (rect.contains(viewportPos)) {
            if (pointMm)
                *pointMm = QPointF(viewportPos - rect.topLeft()) / pxPerMm_;
            return i;
        }
        if (rect.top() > viewportPos.y())
            break;
    }
    return -1;
}

void ReportPreview::setCurrentPage(int index)
{
    if (pageTops_.isEmpty())
        return;
    index = std::clamp(index, 0, int(pageTops_.size()) - 1);
    // Puts the page, with one gap above it, at the top of the view. Near the end the scroll bar
    // clamps the value, so a late page may stay lower in the view.
    verticalScrollBar()->setValue(pageTops_.at(index) - gapPx);
    if (index != current_) {
        current_ = index;
        emit currentPageChanged(current_);
    }
    // The view is repainted even without a change, because the frames and the scroll position may
    // still differ.
    viewport()->update();
}

void ReportPreview::setActiveFrameColor(const QColor& color)
{
    activeFrame_ = color;
    viewport()->update();
}

void ReportPreview::scrollByWheel(const QPoint& angleDelta)
{
    // One notch (120) scrolls three steps, as Qt's own scroll areas do.
    auto* bar = verticalScrollBar();
    // For example, one notch (120) with a single step of 10 moves 30 px. A positive y moves the
    // view up, and integer division drops partial steps.
    bar->setValue(bar->value() - angleDelta.y() * 3 * bar->singleStep() / 120);
}

void ReportPreview::updateCurrentFromScroll()
{
    // The mark sits a third of the way down the view. The current page is the last one whose top
    // lies at or above it.
    const int mark = verticalScrollBar()->value() + viewport()->height() / 3;
    int page = 0;
    while (page + 1 < pageTops_.size() && pageTops_.at(page + 1) <= mark)
        ++page;
    // With no pages, current_ keeps its value and nothing is emitted.
    if (page != current_ && !pageTops_.isEmpty()) {
        current_ = page;
        emit currentPageChanged(current_);
    }
}

// The deltas are unused because pageRect reads the scroll values directly; repainting is enough.
void ReportPreview::scrollContentsBy(int, int)
{
    updateCurrentFromScroll();
    viewport()->update();
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The fit modes change the scale with the size, so the view scrolls back to the page shown
    // before. In factor mode the scroll position is kept as the scroll bars allow.
    if (mode_ != ZoomMode::Factor) {
        const int page = current_;
        relayout();
        setCurrentPage(page);
    } else {
        relayout();
    }
}

void ReportPreview::paintEvent(QPaintEvent*)
{
    if (!report_)
        return;
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRect visible = viewport()->rect();
    for (int i = 0; i < pageTops_.size(); ++i) {
        const QRect rect = pageRect(i);
        // Pages above the view are skipped, and the loop stops at the first page below it.
        if (rect.bottom() < visible.top())
            continue;
        if (rect.top() > visible.bottom())
            break;
        // White paper under the page content, against the viewport's dark background.
        painter.fillRect(rect, Qt::white);
        ReportPainter::paintPage(painter, report_->page(i), pxPerMm_, rect.topLeft());
        const bool active = i == current_;
        // The current page gets a 2 px frame in the active colour; every other page gets a 1 px
        // dark grey frame.
        painter.setPen(QPen(active ? activeFrame_ : QColor(Qt::darkGray), active ? 2 : 1));
        painter.setBrush(Qt::NoBrush);
        // Shrinking by one pixel keeps the frame inside the page rectangle.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

void ReportPreview::mousePressEvent(QMouseEvent* event)
{
    QPointF mm;
    // Only left clicks on a page are handled here; every other press goes to the base class.
    const int page = report_ && event->button() == Qt::LeftButton ? pageAt(event->position().toPoint(), &mm) : -1;
    if (page < 0) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    event->accept();
    if (page != current_) {
        current_ = page;
        emit currentPageChanged(current_);
        viewport()->update();
    }
    // A negative index means no object was hit, so a click on an empty spot only changes the
    // current page.
    const int object = report_->hitTest(page, mm);
    if (object >= 0)
        emit objectClicked(page, object, event->modifiers());
}
