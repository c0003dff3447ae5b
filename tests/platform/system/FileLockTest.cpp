#include "platform/system/FileLock.h"

#include "support/AsOtherUser.h"
#include "support/FileMode.h"
#include "support/LockGate.h"
#include "support/OtherProcessLock.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <cstdio>
#include <functional>
#include <memory>

#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Mode = FileLock::Mode;
using Result = FileLock::Result;

// Two locks of one process conflict as those of two programs do: each holds its own description.
TEST(FileLockTest, SharedLocksGoTogetherAndAnExclusiveOneStandsAlone)
{
    const TempDir dir;
    const QString path = dir.file(QStringLiteral("sperre"));
    struct Case {
        Mode first;
        Mode second;
        Result expected;
    };
    const Case cases[] = {
        {Mode::Shared, Mode::Shared, Result::Locked},
        {Mode::Shared, Mode::Exclusive, Result::Busy},
        {Mode::Exclusive, Mode::Shared, Result::Busy},
        {Mode::Exclusive, Mode::Exclusive, Result::Busy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.first) << " then " << int(c.second));
        FileLock first;
        ASSERT_EQ(first.tryLock(path, c.first), Result::Locked);
        FileLock second;
        EXPECT_EQ(second.tryLock(path, c.second), c.expected);
        first.unlock();
        EXPECT_EQ(second.tryLock(path, c.second), Result::Locked);
    }
}

// Another user's program must be able to lock the file that ours created in a shared folder.
TEST(FileLockTest, ANewLockFileTakesTheReadAndWriteBitsOfItsFolder)
{
    const TempDir dir;
    for (const int folderMode : {0700, 0770, 0777}) {
        SCOPED_TRACE(folderMode);
        const QString folder = dir.file(QString::number(folderMode, 8));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
        FileLock lock;
        ASSERT_EQ(lock.tryLock(folder + QStringLiteral("/sperre"), Mode::Shared), Result::Locked);
        EXPECT_EQ(fileMode(folder + QStringLiteral("/sperre")), folderMode & 0666);
    }
}

// Where the lock file cannot be written, a shared lock reads it, an exclusive one says why it
// cannot be had, and a missing lock file is not made where it may not be.
TEST(FileLockTest, AReadOnlyPlaceAllowsSharedLocksOnly)
{
    const TempDir dir(TempDir::Reach::OtherUsers);
    const QString folder = dir.file(QStringLiteral("nurlesen"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString existing = folder + QStringLiteral("/sperre");
    QFile(existing).open(QIODevice::WriteOnly);
    QFile::setPermissions(existing, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    openForOtherUsers(folder);
    EXPECT_TRUE(runAsOtherUser([&] {
        FileLock shared;
        FileLock exclusive;
        FileLock missing;
        const bool ok =
            shared.tryLock(existing, Mode::Shared) == Result::Locked &&
            exclusive.tryLock(existing, Mode::Exclusive) == Result::Unavailable &&
            exclusive.errorString().contains(QStringLiteral("Sperrdatei")) &&
            exclusive.errorString().endsWith(QStringLiteral(": Es fehlt die Berechtigung.")) &&
            missing.tryLock(folder + QStringLiteral("/neu"), Mode::Shared) == Result::Unavailable &&
            !QFile::exists(folder + QStringLiteral("/neu"));
        if (!ok)
            std::fprintf(stderr, "%s\n", qPrintable(exclusive.errorString()));
        return ok;
    }));
}

// A folder swap may put another lock file in place between one locker's open and its lock: the
// lock is then taken again on the file the name names now, never kept on one nobody else sees.
TEST(FileLockTest, ALockFileReplacedBetweenOpenAndLockIsLockedAnew)
{
    const TempDir dir;
    const QString path = dir.write(QStringLiteral("sperre"), "");
    for (const Mode mode : {Mode::Shared, Mode::Exclusive}) {
        SCOPED_TRACE(int(mode));
        int opened = 0;
        FileLock lock;
        const Result result = [&] {
            const LockGate gate(path, [&] {
                if (opened++ > 0)
                    return;
                ASSERT_EQ(std::rename(QFile::encodeName(dir.write(QStringLiteral("neu"), "")).constData(),
                                      QFile::encodeName(path).constData()),
                          0);
            });
            return lock.tryLock(path, mode);
        }();
        ASSERT_EQ(result, Result::Locked);
        EXPECT_EQ(opened, 2);
        EXPECT_TRUE(lock.stillNamed());
        FileLock other;
        EXPECT_EQ(other.tryLock(path, Mode::Exclusive), Result::Busy);
    }
}

// A lock held by this program itself is told apart from one of another program, so a refusal
// can say which of them has the file.
TEST(FileLockTest, ABusyLockTellsWhetherThisProcessHoldsTheFile)
{
    const TempDir dir;
    const QString path = dir.file(QStringLiteral("sperre"));
    struct Case {
        const char* holder;
        std::function<std::shared_ptr<void>()> hold;
        bool here;
    };
    const Case cases[] = {
        {"this process",
         [&] {
             auto lock = std::make_shared<FileLock>();
             EXPECT_EQ(lock->tryLock(path, Mode::Shared), Result::Locked);
             return std::shared_ptr<void>(lock);
         },
         true},
        {"another process",
         [&] {
             auto lock = std::make_shared<OtherProcessLock>(path, false);
             EXPECT_TRUE(lock->held());
             return std::shared_ptr<void>(lock);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.holder);
        const std::shared_ptr<void> holder = c.hold();
        FileLock wanted;
        ASSERT_EQ(wanted.tryLock(path, Mode::Exclusive), Result::Busy);
        EXPECT_EQ(wanted.busyInThisProcess(), c.here);
    }
}

// A lock file must be a regular file of the folder: a link (followed nowhere, so nothing is made
// or locked where it points), a socket, a pipe or a folder in its place is refused with a message
// that says what lies there, and nothing waits on a pipe.
TEST(FileLockTest, ALockFileThatIsNoRegularFileIsRefusedAndNamed)
{
    const TempDir dir;
    const QString victim = dir.write(QStringLiteral("aussen/geheim"), "geheim");
    struct Case {
        const char* name;
        std::function<bool(const QString& path)> make;
        const char* says;
    };
    const Case cases[] = {
        {"link", [&](const QString& p) { return QFile::link(victim, p); }, "symbolische Verknüpfung"},
        {"dangling link", [&](const QString& p) { return QFile::link(dir.file(QStringLiteral("fehlt")), p); },
         "symbolische Verknüpfung"},
        {"socket",
         [](const QString& p) {
             const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", QFile::encodeName(p).constData());
             const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
             ::close(fd);
             return bound;
         },
         "keine gewöhnliche Datei"},
        {"pipe", [](const QString& p) { return ::mkfifo(QFile::encodeName(p).constData(), 0666) == 0; },
         "keine gewöhnliche Datei"},
        {"folder", [](const QString& p) { return QDir().mkdir(p); }, "Ordner"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = dir.file(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/.zbpresence");
        ASSERT_TRUE(c.make(path));
        for (const Mode mode : {Mode::Shared, Mode::Exclusive}) {
            FileLock lock;
            EXPECT_EQ(lock.tryLock(path, mode), Result::Unavailable);
            EXPECT_TRUE(lock.errorString().contains(path)) << lock.errorString().toStdString();
            EXPECT_TRUE(lock.errorString().contains(QString::fromUtf8(c.says))) << lock.errorString().toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("fehlt"))));
    EXPECT_EQ(fileMode(victim), 0644);
}

// On a file system mounted read-only the lock file cannot be written: a shared lock is still taken
// (for reading), an exclusive one is refused and says why.
TEST(FileLockTest, AReadOnlyMountStillTakesTheSharedLock)
{
    const TempDir dir;
    const QString folder = dir.file(QStringLiteral("nurlesen"));
    const QString path = dir.write(QStringLiteral("nurlesen/.zbpresence"), "");
    const QByteArray mountPoint = QFile::encodeName(folder);
    ASSERT_EQ(::mount(mountPoint.constData(), mountPoint.constData(), nullptr, MS_BIND, nullptr), 0)
        << "mounting needs the rights of the superuser";
    const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.constData(), MNT_DETACH); });
    ASSERT_EQ(::mount(nullptr, mountPoint.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
    FileLock shared;
    EXPECT_EQ(shared.tryLock(path, Mode::Shared), Result::Locked) << shared.errorString().toStdString();
    shared.unlock();
    FileLock exclusive;
    EXPECT_EQ(exclusive.tryLock(path, Mode::Exclusive), Result::Unavailable);
    EXPECT_TRUE(exclusive.errorString().contains(QStringLiteral("schreibgeschützt"))) << exclusive.errorString().toStdString();
}

} // namespace
