#include "platform/dataset/PresenceLock.h"
#include "platform/dataset/EngineError.h"

#include "support/OtherProcessLock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QThread>

#include <functional>
#include <memory>
#include <thread>

namespace {

// The error a call throws; code 0 when it went through.
EngineError errorOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EngineError& error) {
        return error;
    }
    return EngineError(0, {});
}

// A shared open waits while another program holds the database exclusively, as long as it was
// given and no longer.
TEST(PresenceLockTest, ASharedOpenWaitsForAnExclusiveHolderUpToItsTime)
{
    const TempDir dir;
    const QString table = dir.file(QStringLiteral("events.dat"));
    for (const int waitMs : {3000, 50}) {
        SCOPED_TRACE(waitMs);
        const OtherProcessLock exclusive(PresenceLock::lockFileOf(table), true, 300);
        ASSERT_TRUE(exclusive.held());
        const EngineError error = errorOf([&] { EXPECT_TRUE(PresenceLock::shared(table, waitMs).isHeld()); });
        EXPECT_EQ(error.code(), waitMs > 300 ? 0 : int(EngineError::TableLocked))
            << error.message().toStdString();
    }
}

// A lock file that cannot be opened (the folder away in the middle of a swap, something else in
// its place) is waited for within the open's time, and then the open is refused, naming the file
// and why; the table is never used without the lock. Meanwhile a replacing operation is refused.
TEST(PresenceLockTest, ALockFileThatCannotBeOpenedIsWaitedForThenRefused)
{
    const TempDir dir;
    const QString folder = dir.file(QStringLiteral("Schule"));
    const QString aside = dir.file(QStringLiteral("beiseite"));
    const QString table = folder + QStringLiteral("/events.dat");
    const QString lockFile = QDir::toNativeSeparators(PresenceLock::lockFileOf(table));
    struct Case {
        const char* name;
        std::function<void()> hide;
        std::function<void()> restore;
        int restoreAfterMs; // negative: only after the open
        int waitMs;
        const char* reason; // empty: the open holds the lock
    };
    const auto away = [&] { ASSERT_TRUE(QDir().rename(folder, aside)); };
    const auto back = [&] { ASSERT_TRUE(QDir().rename(aside, folder)); };
    const Case cases[] = {
        {"folder away, back within the wait", away, back, 300, 3000, ""},
        {"folder away for good", away, back, -1, 200, "Die Datei oder der Ordner wurde nicht gefunden."},
        {"a folder in the lock file's place", [&] { ASSERT_TRUE(QDir().mkpath(lockFile)); },
         [&] { ASSERT_TRUE(QDir().rmdir(lockFile)); }, -1, 200, "Unter diesem Namen besteht ein Ordner."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile::remove(lockFile);
        c.hide();
        std::thread restorer;
        if (c.restoreAfterMs >= 0)
            restorer = std::thread([&] {
                QThread::msleep(c.restoreAfterMs);
                c.restore();
            });
        const EngineError error = errorOf([&] {
            const PresenceLock presence = PresenceLock::shared(table, c.waitMs);
            EXPECT_TRUE(presence.isHeld());
            EXPECT_EQ(errorOf([&] { PresenceLock::exclusive(table); }).code(), int(EngineError::InUse));
        });
        if (restorer.joinable())
            restorer.join();
        else
            c.restore();
        if (*c.reason == '\0') {
            EXPECT_EQ(error.code(), 0) << error.message().toStdString();
            continue;
        }
        EXPECT_EQ(error.code(), int(EngineError::General));
        EXPECT_TRUE(
            error.message().startsWith(QStringLiteral("Die Sperrdatei „%1“ kann nicht geöffnet werden: %2")
                                           .arg(lockFile, QString::fromUtf8(c.reason))))
            << error.message().toStdString();
    }
}

// A refusal names this program when it holds the database itself (another window or operation of
// it), and another user or program otherwise.
TEST(PresenceLockTest, TheInUseTextNamesThisProgramWhenItIsTheHolder)
{
    const TempDir dir;
    const QString table = dir.file(QStringLiteral("events.dat"));
    struct Case {
        const char* holder;
        std::function<std::shared_ptr<void>()> hold;
        const char* text;
    };
    const Case cases[] = {
        {"this program",
         [&] {
             return std::shared_ptr<void>(std::make_shared<PresenceLock>(PresenceLock::shared(table, 0)));
         },
         "ist in diesem Programm noch geöffnet"},
        {"another program",
         [&] {
             return std::shared_ptr<void>(
                 std::make_shared<OtherProcessLock>(PresenceLock::lockFileOf(table), false));
         },
         "wird zur Zeit von einem anderen Benutzer oder Programm verwendet"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        const std::shared_ptr<void> holder = c.hold();
        const EngineError error = errorOf([&] { PresenceLock::exclusive(table); });
        EXPECT_EQ(error.code(), int(EngineError::InUse));
        EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.text))) << error.message().toStdString();
    }
}

} // namespace
