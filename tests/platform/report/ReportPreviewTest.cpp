/*
 * Checks the ReportPreview widget on a report prepared from the built-in "FR3_Terminplan" template
 * with chronicle data. The tests cover zoom modes, page navigation and wheel scrolling, a click
 * reporting page, object and modifiers, the frame colour of the current page, and the current page
 * after pages are deleted. SetUp shows the widget and waits until it is exposed, so page
 * rectangles and grabs have real geometry.
 */
#include "ReportFixture.h"

#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TemplateLoader.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

class ReportPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto t = TemplateLoader::fromResource("FR3_Terminplan", nullptr);
        ASSERT_TRUE(t);
        RowSource source(chronicleRows(), chronicleGlobals());
        report = ReportEngine::prepare(*t, source, source.variables());
        ASSERT_GE(report.pageCount(), 3);
        preview.resize(640, 480);
        preview.setReport(&report);
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    }

    // Maps millimetres on a page to viewport pixels: the page's top-left corner plus mm times
    // pixelsPerMm.
    QPoint onPage(int page, const QPointF& mm) const
    {
        return preview.pageRect(page).topLeft() + (mm * preview.pixelsPerMm()).toPoint();
    }

    // Declared before preview, so it is destroyed after the widget that points to it.
    PreparedReport report;
    ReportPreview preview;
};

TEST_F(ReportPreviewTest, ZoomModesFitThePage)
{
    preview.setZoomFactor(1.0);
    // Zoom 1 is real size: logical dpi over 25.4 mm per inch.
    EXPECT_DOUBLE_EQ(preview.pixelsPerMm(), preview.logicalDpiX() / 25.4);
    const QSize room = preview.viewport()->size();
    preview.setZoomMode(ReportPreview::ZoomMode::PageWidth);
    // Page width leaves 20 pixels of room beside the page, within a pixel of rounding.
    EXPECT_NEAR(preview.pageRect(0).width(), room.width() - 20, 1);
    preview.setZoomMode(ReportPreview::ZoomMode::WholePage);
    EXPECT_LE(preview.pageRect(0).height(), preview.viewport()->height() - 20 + 1);
    EXPECT_GE(preview.pageRect(0).top(), 0);
}

TEST_F(ReportPreviewTest, NavigatesAndScrollsByWheel)
{
    QSignalSpy changed(&preview, &ReportPreview::currentPageChanged);
    preview.setCurrentPage(2);
    EXPECT_EQ(preview.currentPage(), 2);
    EXPECT_EQ(changed.last().at(0).toInt(), 2);
    // The current page is scrolled to 10 pixels below the viewport's top.
    EXPECT_EQ(preview.pageRect(2).top(), 10);
    preview.setCurrentPage(0);
    const int before = preview.verticalScrollBar()->value();
    // One wheel notch down (-120) must move the view further down.
    preview.scrollByWheel(QPoint(0, -120));
    EXPECT_GT(preview.verticalScrollBar()->value(), before);
    // A page past the end is clamped to the last page.
    preview.setCurrentPage(99);
    EXPECT_EQ(preview.currentPage(), report.pageCount() - 1);
}

TEST_F(ReportPreviewTest, ClickOnATextReportsPageObjectAndModifiers)
{
    QSignalSpy clicked(&preview, &ReportPreview::objectClicked);
    preview.setCurrentPage(1);
    // The report's own hit test in mm gives the index the click must report.
    const int title = report.hitTest(1, QPointF(20, 12));
    ASSERT_GE(title, 0);
    EXPECT_EQ(report.objectName(1, title), "MemoTitel");
    QTest::mouseClick(preview.viewport(), Qt::LeftButton, Qt::ControlModifier, onPage(1, {20, 12}));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0].at(0).toInt(), 1);
    EXPECT_EQ(clicked[0].at(1).toInt(), title);
    EXPECT_EQ(clicked[0].at(2).value<Qt::KeyboardModifiers>(), Qt::ControlModifier);
    // A click in the margin hits no object and emits nothing.
    QTest::mouseClick(preview.viewport(), Qt::LeftButton, {}, onPage(1, {3, 3})); // the margin
    EXPECT_EQ(clicked.size(), 1);
}

TEST_F(ReportPreviewTest, TheCurrentPageIsFramedInTheActiveColour)
{
    preview.setZoomMode(ReportPreview::ZoomMode::WholePage);
    preview.setCurrentPage(0);
    for (const QColor colour : {QColor(Qt::red), QColor(0, 0, 128)}) {
        preview.setActiveFrameColor(colour);
        const QImage shown = preview.viewport()->grab().toImage();
        // A pixel 20 pixels down the page's left edge lies on the frame.
        EXPECT_EQ(QColor(shown.pixel(preview.pageRect(0).topLeft() + QPoint(0, 20))), colour);
    }
    // Deleting pages down to one leaves a valid current page.
    while (report.pageCount() > 1)
        report.deletePage(0);
    // The preview learns of the deletions only through reportChanged.
    preview.reportChanged();
    EXPECT_EQ(preview.currentPage(), 0);
}

} // namespace
