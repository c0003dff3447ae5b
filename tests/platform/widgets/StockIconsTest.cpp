/*
 * Tests StockIcons. Every id up to Count must give an icon that draws visibly at 16, 32 and 48
 * pixels and turns pure grey when disabled, and an id of Count gives a null icon. drawn() wraps a
 * paint callback that runs only when a pixmap is first requested, once per size, and keeps its
 * colours in Selected mode.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "platform/widgets/StockIcons.h"

namespace {

// Counts pixels more than half opaque (alpha above 128).
int opaquePixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    return count;
}

TEST(StockIcons, EveryIconDrawsAtEverySizeAndGreysWhenDisabled)
{
    for (int id = 0; id < StockIcons::Count; ++id) {
        SCOPED_TRACE(id);
        const QIcon icon = StockIcons::icon(static_cast<StockIcons::Id>(id));
        ASSERT_FALSE(icon.isNull());
        for (int size : {16, 32, 48}) {
            const QImage normal = icon.pixmap(size, size).toImage();
            ASSERT_EQ(normal.size(), QSize(size, size));
            // At least an eighth of the pixels must be opaque, e.g. more than 32 of the 256 at 16
            // pixels.
            EXPECT_GT(opaquePixels(normal), size * size / 8);
        }
        // Converting to ARGB32 gives the per-channel reads below a fixed pixel format.
        const QImage disabled = icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
        bool grey = true;
        for (int y = 0; y < disabled.height(); ++y)
            for (int x = 0; x < disabled.width(); ++x) {
                const QRgb p = disabled.pixel(x, y);
                grey = grey && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
            }
        EXPECT_TRUE(grey);
    }
    // Count is one past the last id and must yield a null icon.
    EXPECT_TRUE(StockIcons::icon(static_cast<StockIcons::Id>(StockIcons::Count)).isNull());
}

TEST(StockIcons, DrawnPicturesAreDrawnWhenAskedForOncePerSizeAndKeepTheirColoursWhenSelected)
{
    int draws = 0;
    // The callback counts its runs so the test can prove drawing is lazy and cached.
    const QIcon icon = StockIcons::drawn([&draws](QPainter& p) {
        ++draws;
        p.fillRect(QRectF(4, 4, 24, 24), QColor(0xd2, 0x42, 0x36));
    });
    EXPECT_EQ(draws, 0); // nothing is drawn before the first use

    const QImage normal = icon.pixmap(QSize(26, 26)).toImage();
    EXPECT_EQ(normal.size(), QSize(26, 26));
    EXPECT_EQ(normal.pixelColor(13, 13), QColor(0xd2, 0x42, 0x36));
    // A second request at the same size reuses the first drawing, so draws stays 1.
    icon.pixmap(QSize(26, 26));
    EXPECT_EQ(draws, 1);

    const QImage selected = icon.pixmap(QSize(26, 26), QIcon::Selected).toImage();
    EXPECT_EQ(selected.pixelColor(13, 13), QColor(0xd2, 0x42, 0x36));
}

} // namespace
