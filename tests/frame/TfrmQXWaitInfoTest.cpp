/*
 * Tests the wait window helpers. ShowWaitInfo creates one frameless, non-modal, always-on-top
 * window held in the global frmQXWaitInfo, or relabels that window if it already exists.
 * WaitInfoSetText changes its text, and HideWaitInfo destroys it and clears the pointer.
 */
#include "MessageFixture.h"

#include <QLabel>
#include <QPointer>

namespace {

using WaitWindow = MessageFixture;

TEST_F(WaitWindow, ShowReuseRelabelAndHide)
{
    ShowWaitInfo(QStringLiteral("Datensicherung läuft"));
    ASSERT_NE(frmQXWaitInfo, nullptr);
    // A QPointer becomes null when its window is deleted, which proves HideWaitInfo destroys the
    // window rather than only hiding it.
    const QPointer<TfrmQXWaitInfo> first = frmQXWaitInfo;
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(first->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(first->size(), QSize(326, 98));
    EXPECT_EQ(first->lbText->text(), QStringLiteral("Datensicherung läuft"));
    EXPECT_FALSE(first->findChildren<QLabel*>().isEmpty());

    // A second call reuses the same window instead of opening another one.
    ShowWaitInfo(QStringLiteral("Dateien werden kopiert"));
    EXPECT_EQ(frmQXWaitInfo, first.data());
    EXPECT_EQ(first->lbText->text(), QStringLiteral("Dateien werden kopiert"));

    WaitInfoSetText(QStringLiteral("<b>fast fertig</b>"));
    EXPECT_EQ(first->lbText->text(), QStringLiteral("<b>fast fertig</b>"));
    // Plain text format keeps markup as literal characters instead of rendering it.
    EXPECT_EQ(first->lbText->textFormat(), Qt::PlainText);

    HideWaitInfo();
    EXPECT_EQ(frmQXWaitInfo, nullptr);
    EXPECT_TRUE(first.isNull());
}

// Both calls must cope with no window existing.
TEST_F(WaitWindow, WithoutAWindowNothingHappens)
{
    WaitInfoSetText(QStringLiteral("x"));
    HideWaitInfo();
    EXPECT_EQ(frmQXWaitInfo, nullptr);
}

} // namespace
