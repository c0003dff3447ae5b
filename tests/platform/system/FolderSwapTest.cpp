#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "platform/system/FolderSwap.h"
#include "support/TempDir.h"

namespace {

QByteArray readBytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(fehlt)");
}

} // namespace

// The new folder takes the old one's place, in one step where the file system can, else in two;
// the old folder ends where the result says. A new folder that cannot move in leaves the old one
// in its place.
TEST(FolderSwap, PutsTheNewFolderInPlaceAndTheOldWhereTheResultSays)
{
    using R = FolderSwap::Result;
    struct Case {
        const char* name;
        bool twoSteps;
        bool freshMissing;
        R result;
        const char* oldAt; // where the old folder's file lies afterwards
    };
    const Case cases[] = {
#ifdef Q_OS_LINUX
        {"one step", false, false, R::Exchanged, "neu/db.txt"},
        {"one step, new folder missing", false, true, R::TargetKept, "Schule/db.txt"},
#endif
        {"two steps", true, false, R::Renamed, "weg/vorher/db.txt"},
        {"two steps, new folder missing", true, true, R::FreshRefused, "Schule/db.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("Schule/db.txt", "alt");
        if (!c.freshMissing)
            dir.write("neu/db.txt", "neu");
        dir.write("weg/.keep", "");
        int between = 0;
        FolderSwap::forceTwoStepsForTest(c.twoSteps ? std::function<void()>([&between] { ++between; })
                                                    : nullptr);
        EXPECT_EQ(FolderSwap::replace(dir.file("Schule"), dir.file("neu"), dir.file("weg/vorher")), c.result);
        FolderSwap::forceTwoStepsForTest(nullptr);
        EXPECT_EQ(readBytes(dir.file(c.oldAt)), "alt");
        if (!c.freshMissing) {
            EXPECT_EQ(readBytes(dir.file("Schule/db.txt")), "neu");
        }
        EXPECT_EQ(between, c.twoSteps ? 1 : 0);
    }
}
