#pragma once

#include "platform/report/PreparedReport.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QList>

// Shows prepared pages one under another on a grey ground. The current page is the
// one at the upper third of the view; its frame has the active-page colour. A click on
// a text object reports the page, the object and the keyboard modifiers.
class ReportPreview : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { Factor, PageWidth, WholePage };

    explicit ReportPreview(QWidget* parent = nullptr);

    // The report is not owned; call reportChanged() after deleting a page or
    // changing a text.
    void setReport(const PreparedReport* report);
    void reportChanged();

    void setZoomMode(ZoomMode mode);
    ZoomMode zoomMode() const { return mode_; }
    // A factor of 1.0 shows the page in its real size.
    void setZoomFactor(double factor);
    // Pixels of the view per millimetre of the page, as now shown.
    double pixelsPerMm() const { return pxPerMm_; }

    int currentPage() const { return current_; }
    void setCurrentPage(int index);

    void setActiveFrameColor(const QColor& color);
    QColor activeFrameColor() const { return activeFrame_; }

    // Scrolls as the mouse wheel does, for wheel turns caught elsewhere in a window.
    void scrollByWheel(const QPoint& angleDelta);

    // The page under a point of the viewport, and the point in millimetres on it; -1 for none.
    int pageAt(const QPoint& viewportPos, QPointF* pointMm = nullptr) const;
    // The viewport rectangle a page takes at the current zoom and scroll position.
    QRect pageRect(int index) const;

signals:
    void currentPageChanged(int index);
    void objectClicked(int page, int object, Qt::KeyboardModifiers modifiers);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void relayout();
    void updateCurrentFromScroll();
    QSizeF pageSizeMm(int index) const;

    const PreparedReport* report_ = nullptr;
    ZoomMode mode_ = ZoomMode::Factor;
    double factor_ = 1.0;
    double pxPerMm_ = 1.0;
    QList<int> pageTops_; // in content pixels
    int contentWidth_ = 0;
    int current_ = 0;
    QColor activeFrame_ = QColor(Qt::red);
};
