/*
 * Checks that InstanceTempDir gives each instance its own owner-only folder below base/Name and
 * refuses any place other users could reach or change. It also checks that a new start clears the
 * folders of instances that ended while keeping those still running, and that bad names give no
 * folder. RunningInstance forks a child that makes an instance folder, reports its path through
 * one pipe and blocks on a second pipe until it is destroyed. The child then ends without cleaning
 * up, so a folder left after a crash can be made on demand. Each test uses its own TempDir as
 * base.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/system/InstanceTempDir.h"
#include "support/FileMode.h"
#include "support/TempDir.h"

namespace {

// The name has a space, so every instance path built from it has one too.
const QString Name = QStringLiteral("JWD Zeitbuch");
// The owner id the root-only branch of AnotherUsersFolderIsNeverUsed gives the planted folder.
constexpr uid_t Nobody = 65534;

// Gives an empty array when the file cannot be opened, so a missing file compares unequal to any
// expected content.
QByteArray readBytes(const QString& fileName)
{
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Lists hidden and system entries too, sorted by name, so two listings are equal only when exactly
// the same names are there; a missing folder lists as empty.
QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// An instance running in a child process until the object is destroyed; the child then ends
// without removing its folder, as after a crash.
class RunningInstance {
  public:
    // Returns only after the child has written its path or ended, so path() is final once the
    // object exists.
    explicit RunningInstance(const QString& base)
    {
        int out[2];
        // Without both pipes no child is made and path() stays empty, which the tests check before
        // using it.
        if (pipe(out) != 0 || pipe(stop_) != 0)
            return;
        child_ = fork();
        if (child_ == 0) {
            close(out[0]);
            close(stop_[1]);
            // The child makes its own instance folder in the same base, under the same program
            // name as the test.
            InstanceTempDir dir(Name, {base});
            const QByteArray path = QFile::encodeName(dir.path());
            char ignored;
            const bool told = write(out[1], path.constData(), path.size()) == path.size();
            (void)!read(stop_[0], &ignored, 1); // until the parent closes the pipe
            // _exit skips destructors, so dir never removes its folder; the exit status records
            // whether the whole path was written.
            _exit(told ? 0 : 1);
        }
        close(out[1]);
        close(stop_[0]);
        char buffer[4096];
        // A single read takes the whole path, since the child sends it in one write; if the child
        // ends without writing, size is 0 or -1 and path_ stays empty.
        const ssize_t size = read(out[0], buffer, sizeof buffer);
        close(out[0]);
        if (size > 0)
            path_ = QFile::decodeName(QByteArray(buffer, static_cast<int>(size)));
    }
    // Closing the write end lets the child's blocked read return; waitpid then waits for it, so
    // the folder belongs to an ended process once the destructor returns.
    ~RunningInstance()
    {
        close(stop_[1]);
        if (child_ > 0)
            waitpid(child_, nullptr, 0);
    }
    QString path() const { return path_; }

  private:
    pid_t child_ = -1;
    int stop_[2] = {-1, -1};
    QString path_;
};

} // namespace

TEST(InstanceTempDir, EachInstanceHasItsOwnPrivateFolderAndRemovesOnlyThatOne)
{
    TempDir base;
    // Held by pointer so the first instance can be destroyed partway through while the second
    // lives on.
    auto first = std::make_unique<InstanceTempDir>(Name, QStringList{base.path()});
    InstanceTempDir second(Name, {base.path()});
    ASSERT_TRUE(first->isValid()) << first->errorText().toStdString();
    ASSERT_TRUE(second.isValid()) << second.errorText().toStdString();
    EXPECT_NE(first->path(), second.path());
    for (const QString& path : {first->path(), second.path()}) {
        // Expects base/Name/<something>/: base.path() ends with a slash, and instance paths end
        // with one as well.
        EXPECT_TRUE(path.startsWith(base.path() + Name + "/")) << path.toStdString();
        EXPECT_TRUE(path.endsWith('/'));
        EXPECT_EQ(fileMode(path), 0700) << path.toStdString();
    }
    // The shared parent folder is owner-only as well as each instance folder.
    EXPECT_EQ(fileMode(base.path() + Name), 0700);

    const QString firstFolder = first->path();
    // A file in the second folder shows that destroying the first instance leaves the other
    // folder's contents alone.
    QFile file(second.path() + "kalender.htm");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("zweite");
    file.close();
    first.reset();
    EXPECT_FALSE(QFileInfo::exists(firstFolder));
    EXPECT_EQ(readBytes(second.path() + "kalender.htm"), "zweite");

    const QString secondFolder = second.path();
    // remove() clears path(), while base/Name stays for the other instances.
    second.remove();
    EXPECT_FALSE(QFileInfo::exists(secondFolder));
    EXPECT_TRUE(second.path().isEmpty());
    EXPECT_TRUE(QFileInfo(base.path() + Name).isDir());
}

TEST(InstanceTempDir, AFolderOthersCouldReachIsNeverUsedNorWrittenInto)
{
    using Plant = std::function<bool(const QString& base, const QString& folder)>;
    // Makes the folder and then sets exactly the given mode, so only the permission bits differ
    // between cases.
    const auto withMode = [](QFile::Permissions mode) {
        return [mode](const QString&, const QString& folder) {
            return QDir().mkdir(folder) && QFile::setPermissions(folder, mode);
        };
    };
    // Owner read, write and search: 0700, the mode an acceptable folder has.
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const struct Case {
        const char* what;
        Plant plant;
        const char* reason;
    } cases[] = {
        {"open to everyone", withMode(owner | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
         "ist auch für andere Benutzer zugänglich"},
        {"readable by the group", withMode(owner | QFile::ReadGroup | QFile::ExeGroup),
         "ist auch für andere Benutzer zugänglich"},
        {"a link to a private folder",
         [owner](const QString& base, const QString& folder) {
             // The link's target is owner-only, so the folder is refused only because it is a
             // link.
             return QDir().mkdir(base + "ziel") && QFile::setPermissions(base + "ziel", owner) &&
                    QFile::link(base + "ziel", folder);
         },
         "ist ein Verweis"},
        {"a file",
         [](const QString&, const QString& folder) { return QFile(folder).open(QIODevice::WriteOnly); },
         "ist kein Ordner"},
        {"in a base folder everyone may change",
         [](const QString& base, const QString&) {
             // No folder is planted here; the base itself gains write and search for others.
             return QFile::setPermissions(base,
                                          QFile::permissions(base) | QFile::WriteOther | QFile::ExeOther);
         },
         "darf auch von anderen Benutzern geändert werden"},
    };
    for (const Case& c : cases) {
        TempDir bad;
        TempDir good;
        const QString folder = bad.path() + Name;
        ASSERT_TRUE(c.plant(bad.path(), folder)) << c.what;
        // Only a real folder gets a marker file, to show later that nothing inside it was removed
        // or overwritten.
        if (QFileInfo(folder).isDir())
            bad.write(Name + "/marke.txt", "alt");
        // A listing of the planted folder, the base and a link target, taken before and compared
        // afterwards: nothing may be added, removed or renamed, not even through the link.
        const QStringList before = entriesOf(folder) + entriesOf(bad.path()) + entriesOf(bad.path() + "ziel");

        const InstanceTempDir refused(Name, {bad.path()});
        EXPECT_FALSE(refused.isValid()) << c.what;
        EXPECT_TRUE(refused.path().isEmpty()) << c.what;
        EXPECT_TRUE(refused.errorText().contains(QString::fromUtf8(c.reason)))
            << c.what << ": " << refused.errorText().toStdString();

        // The next base, a cache folder not made yet, serves instead.
        const InstanceTempDir fallback(Name, {bad.path(), good.path() + "neu"});
        // The second base is made on demand, and the instance folder then lies below it.
        EXPECT_TRUE(fallback.path().startsWith(good.path() + "neu/" + Name + "/")) << c.what;

        EXPECT_EQ(entriesOf(folder) + entriesOf(bad.path()) + entriesOf(bad.path() + "ziel"), before)
            << c.what;
        if (QFileInfo(folder).isDir()) {
            EXPECT_EQ(readBytes(folder + "/marke.txt"), "alt") << c.what;
        }
        // Puts the base back to owner-only after the case that opened it to others.
        QFile::setPermissions(bad.path(), owner);
    }
}

TEST(InstanceTempDir, AnotherUsersFolderIsNeverUsed)
{
    // Root (as in CI) hands a private folder to nobody; any other user meets root's home folder.
    if (geteuid() != 0) {
        // As non-root, the name root below / points at root's home folder, which belongs to
        // another user.
        const InstanceTempDir refused(QStringLiteral("root"), {QStringLiteral("/")});
        EXPECT_TRUE(refused.errorText().contains("gehört einem anderen Benutzer"))
            << refused.errorText().toStdString();
        return;
    }
    TempDir base;
    base.write(Name + "/marke.txt", "alt");
    ASSERT_TRUE(
        QFile::setPermissions(base.path() + Name, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // Only root may change the owner, which is why this branch is root-only.
    ASSERT_EQ(chown(QFile::encodeName(base.path() + Name).constData(), Nobody, Nobody), 0);
    const InstanceTempDir refused(Name, {base.path()});
    EXPECT_FALSE(refused.isValid());
    EXPECT_TRUE(refused.errorText().contains("gehört einem anderen Benutzer"))
        << refused.errorText().toStdString();
    // The refused folder keeps its marker and gets no instance folder.
    EXPECT_EQ(entriesOf(base.path() + Name), QStringList{"marke.txt"});
}

TEST(InstanceTempDir, AStartRemovesTheFoldersOfEndedInstancesAndKeepsRunningOnes)
{
    TempDir base;
    const InstanceTempDir here(Name, {base.path()});
    // A live instance in another process; its folder must survive the sweep.
    const RunningInstance elsewhere(base.path());
    QString ended;
    {
        // Leaving the scope ends the child, so its folder stays behind with nobody holding it.
        const RunningInstance crashed(base.path());
        ended = crashed.path();
    }
    // A folder without a lock file, as left by an instance that ended before it could lock.
    const QString crashedEarly = base.path() + Name + "/abc123/"; // ended before it took its lock
    ASSERT_FALSE(elsewhere.path().isEmpty());
    // The ended instance's lock file is still present, so the sweep must judge by whether the lock
    // is held, not by whether the file exists.
    ASSERT_TRUE(QFileInfo(ended + "instanz.lock").exists());
    const struct {
        const char* what;
        QString folder;
        bool kept;
    } cases[] = {
        {"running in this process", here.path(), true},
        {"running in another process", elsewhere.path(), true},
        {"ended without removing its folder", ended, false},
        {"ended before taking its lock", crashedEarly, false},
    };
    for (const auto& c : cases) {
        // mkpath makes the lockless folder and leaves the existing ones; each folder then gets a
        // file whose survival shows whether it was kept.
        ASSERT_TRUE(QDir().mkpath(c.folder)) << c.what;
        QFile file(c.folder + "kalender.htm");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.what;
    }

    // The start clears ended instances' folders and keeps those of the two live instances.
    const InstanceTempDir started(Name, {base.path()});
    ASSERT_TRUE(started.isValid());
    for (const auto& c : cases)
        EXPECT_EQ(QFileInfo::exists(c.folder + "kalender.htm"), c.kept) << c.what;
}

TEST(InstanceTempDir, AProgramNameThatIsNoFolderNameGivesNoFolder)
{
    TempDir base;
    // An empty name, a parent reference and names holding either kind of slash are each refused.
    for (const QString& name :
         {QString(), QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("a\\b")}) {
        const InstanceTempDir refused(name, {base.path()});
        EXPECT_FALSE(refused.isValid()) << name.toStdString();
        EXPECT_FALSE(refused.errorText().isEmpty());
    }
    // An empty base list gives no folder either.
    const InstanceTempDir noBase(Name, {});
    EXPECT_FALSE(noBase.isValid());
    // None of the refused names left anything behind in the base.
    EXPECT_TRUE(entriesOf(base.path()).isEmpty());
}
