#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include "platform/system/FolderHandle.h"
#include "platform/system/FolderSwap.h"
#include "support/FolderSyncFault.h"
#include "support/TempDir.h"
#include "support/TwoStepSwap.h"

namespace {

QByteArray readBytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(fehlt)");
}

} // namespace

// The new folder takes the old one's place, in one step where the file system can, else in two;
// the old folder ends where the result says. A new folder that cannot move in leaves the old one
// in its place. Each rename is followed by a sync of the folders it changed; a sync that fails
// makes the swap not durable.
TEST(FolderSwap, PutsTheNewFolderInPlaceAndTheOldWhereTheResultSays)
{
    using R = FolderSwap::Result;
    struct Case {
        const char* name;
        bool twoSteps;
        bool freshMissing;
        bool syncFails;
        R result;
        const char* oldAt;  // where the old folder's file lies afterwards
        QStringList synced; // the folders synced, in order ("." the one that holds the database)
    };
    const QStringList swapped{"."};
    const QStringList aside{".", "weg"};
    const Case cases[] = {
#ifdef Q_OS_LINUX
        {"one step", false, false, false, R::Exchanged, "neu/db.txt", swapped},
        {"one step, new folder missing", false, true, false, R::TargetKept, "Schule/db.txt", {}},
        {"one step, sync fails", false, false, true, R::NotDurable, "neu/db.txt", swapped},
#endif
        {"two steps", true, false, false, R::Renamed, "weg/vorher/db.txt", aside + swapped},
        {"two steps, new folder missing", true, true, false, R::FreshRefused, "Schule/db.txt", aside + aside},
        {"two steps, sync fails", true, false, true, R::NotDurable, "weg/vorher/db.txt", aside + swapped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("Schule/db.txt", "alt");
        if (!c.freshMissing)
            dir.write("neu/db.txt", "neu");
        dir.write("weg/.keep", "");
        int between = 0;
        QStringList synced;
        std::optional<TwoStepSwap> twoSteps;
        if (c.twoSteps)
            twoSteps.emplace([&between] { ++between; });
        const FolderHandle top = FolderHandle::open(dir.path());
        const FolderHandle away = FolderHandle::open(dir.file("weg"));
        {
            const QDir real(QFileInfo(dir.path()).canonicalFilePath()); // as the syncs name the folders
            const FolderSyncFault syncs([&](const QString& folder) {
                synced << real.relativeFilePath(folder);
                return !c.syncFails;
            });
            EXPECT_EQ(FolderSwap::replace({top, "Schule"}, {top, "neu"}, {away, "vorher"}), c.result);
        }
        twoSteps.reset();
        EXPECT_EQ(readBytes(dir.file(c.oldAt)), "alt");
        if (!c.freshMissing) {
            EXPECT_EQ(readBytes(dir.file("Schule/db.txt")), "neu");
        }
        EXPECT_EQ(between, c.twoSteps ? 1 : 0);
        EXPECT_EQ(synced, c.synced);
    }
}

// The new folder may lie in another folder than the old one (the restore's own): a swap is durable
// only when both folders are synced, so when only the new folder's one fails, in one step or in two,
// the result says so.
TEST(FolderSwap, ASwapIsNotDurableWhenOnlyTheNewFoldersParentCannotBeSynced)
{
    for (const bool twoSteps : {false, true}) {
        SCOPED_TRACE(twoSteps ? "two steps" : "one step");
        TempDir dir;
        dir.write("Schule/db.txt", "alt");
        dir.write("arbeit/neu/db.txt", "neu");
        std::optional<TwoStepSwap> swap;
        if (twoSteps)
            swap.emplace();
        const FolderHandle top = FolderHandle::open(dir.path());
        const FolderHandle work = FolderHandle::open(dir.file("arbeit"));
        {
            const FolderSyncFault syncs([](const QString& folder) { return !folder.endsWith("/arbeit"); });
            EXPECT_EQ(FolderSwap::replace({top, "Schule"}, {work, "neu"}, {work, "vorher"}),
                      FolderSwap::Result::NotDurable);
        }
        swap.reset();
        EXPECT_EQ(readBytes(dir.file("Schule/db.txt")), "neu");
    }
}
