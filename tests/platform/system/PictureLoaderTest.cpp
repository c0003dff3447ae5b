/*
 * Checks that PictureLoader reads pictures off the GUI thread and reports each request with one
 * loaded signal carrying the path and the image. Files that cannot be read yield a null image.
 * Only the newest request is answered, cancel drops the current one, and a loader may be destroyed
 * while its read is still running. The fixture writes a PNG, a JP2, a hostile code stream under a
 * .jpg name and a text file.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <memory>

#include "platform/system/PictureLoader.h"
#include "support/Jpeg2000Streams.h"
#include "support/TempDir.h"

using namespace Jpeg2000Streams;

namespace {

class PictureLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        QImage blue(10, 6, QImage::Format_RGB32);
        blue.fill(QColor(0, 0, 255));
        ASSERT_TRUE(blue.save(dir.file("blau.png")));
        ASSERT_TRUE(encode(pattern(false), 3, OPJ_CODEC_JP2, dir.file("muster.jp2")));
        // Named like a photo: the reader goes by the content.
        dir.write("feindlich.jpg", codeStream({2048, 16384, 2048, 0, 0}));
        dir.write("Notiz.txt", "kein Bild");
    }

    // Runs the event loop until busy() turns false, for at most 10 seconds.
    bool waitUntilIdle(const PictureLoader& loader) const
    {
        return QTest::qWaitFor([&] { return !loader.busy(); }, 10000);
    }

    TempDir dir;
};

} // namespace

TEST_F(PictureLoaderTest, PicturesArriveAsSignalsAndBadOnesAsNullPictures)
{
    struct Case {
        const char* name;
        bool picture;
        QSize size;
    };
    // An invalid size marks an expected null picture; the text file is no picture by isPicture,
    // yet still gets its signal.
    const Case cases[] = {
        {"blau.png", true, {10, 6}},
        {"muster.jp2", true, {7, 5}},
        {"feindlich.jpg", true, {}},
        {"Notiz.txt", false, {}},
    };
    PictureLoader loader;
    QSignalSpy spy(&loader, &PictureLoader::loaded);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PictureLoader::isPicture(dir.file(c.name)), c.picture);
        spy.clear();
        loader.load(dir.file(c.name));
        // busy() is already true right after load, before any event is processed.
        EXPECT_TRUE(loader.busy());
        ASSERT_TRUE(waitUntilIdle(loader));
        ASSERT_EQ(spy.size(), 1);
        EXPECT_EQ(spy[0][0].toString(), dir.file(c.name));
        const QImage picture = spy[0][1].value<QImage>();
        EXPECT_EQ(picture.isNull(), !c.size.isValid());
        // A null QImage reports size 0 × 0.
        EXPECT_EQ(picture.size(), c.size.isValid() ? c.size : QSize(0, 0));
    }
}

TEST_F(PictureLoaderTest, OnlyTheNewestRequestIsAnswered)
{
    PictureLoader loader;
    QSignalSpy spy(&loader, &PictureLoader::loaded);
    loader.load(dir.file("muster.jp2"));
    loader.load(dir.file("blau.png"));
    ASSERT_TRUE(waitUntilIdle(loader));
    // Waiting for the pool and then processing events delivers any late signal from the first
    // request, so a count of one proves it was dropped.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy[0][0].toString(), dir.file("blau.png"));

    loader.load(dir.file("muster.jp2"));
    // After cancel nothing is pending, and the read already started never reports.
    loader.cancel();
    EXPECT_FALSE(loader.busy());
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.size(), 1);
}

TEST_F(PictureLoaderTest, ALoaderMayGoWhileItsPictureIsRead)
{
    for (int i = 0; i < 20; ++i) {
        auto loader = std::make_unique<PictureLoader>();
        loader->load(dir.file(i % 2 ? "muster.jp2" : "blau.png"));
        // Every third round waits for the read to finish first, so both a finished and a running
        // read are dropped with the loader.
        if (i % 3 == 0)
            QThreadPool::globalInstance()->waitForDone();
        loader.reset();
    }
    QThreadPool::globalInstance()->waitForDone();
    // Delivers what the reads posted after their loaders were gone; the test passes by not
    // crashing.
    QCoreApplication::processEvents();
}
