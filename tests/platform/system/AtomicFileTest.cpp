/*
 * Tests AtomicFile, which writes to a temporary beside its target and puts it in the target's
 * place only on commit. It also tests AtomicFileBatch, which collects several commits and
 * publishes them together or not at all. Temporaries are named after their target, followed by a
 * middle part such as Ab12Cd and the ending .zbtmp. A later write in the same folder removes such
 * a temporary once it is old enough, somewhere between ten minutes and two hours. A forked child
 * that exits mid-write shows what a crash leaves. Further cases cover the writers built on it, a
 * folder sync that fails and forged batch records in a shared sticky folder.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/system/AtomicFile.h"
#include "platform/system/AtomicFileBatch.h"
#include "platform/system/FolderHandle.h"
#include "platform/system/IniFile.h"
#include "platform/system/ShellLink.h"
#include "platform/system/TextLines.h"
#include "support/AsOtherUser.h"
#include "support/FileAge.h"
#include "support/FolderSyncFault.h"
#include "support/TempDir.h"

namespace {

// An unopened QFile reads as empty, so a missing file compares as empty bytes.
QByteArray readBytes(const QString& fileName)
{
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

QStringList filesIn(const QString& folder)
{
    // Hidden files are listed too, so dot files such as batch records would show up in the
    // comparisons.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// A write killed after its first bytes, as by a power cut: only the temporary is left.
QString killedWrite(const QString& target)
{
    // Files present before the write are subtracted afterwards, so only what the write left
    // counts.
    const QStringList before = filesIn(QFileInfo(target).absolutePath());
    // The write runs in a child process that ends without commit or cleanup.
    const pid_t child = fork();
    if (child == 0) {
        AtomicFile file(target);
        if (file.open() && file.write("halb"))
            _exit(0); // no commit, no destructor
        // Exit code 1 marks an open or write that failed, which the parent checks.
        _exit(1);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QStringList left = filesIn(QFileInfo(target).absolutePath());
    for (const QString& name : before)
        left.removeAll(name);
    // Exactly one new file is the leftover temporary; anything else returns an empty string, which
    // the caller asserts against.
    return left.size() == 1 ? QFileInfo(target).absolutePath() + "/" + left.first() : QString();
}

} // namespace

TEST(AtomicFile, AKilledWriteLeavesOnlyARecognisableTemporaryThatALaterWriteRemoves)
{
    TempDir dir;
    const QString target = dir.write("schule.ini", "[A]\r\nk=alt\r\n");
    const QString leftover = killedWrite(target);
    ASSERT_FALSE(leftover.isEmpty());
    EXPECT_TRUE(AtomicFile::isOurTemporary(QFileInfo(leftover).fileName())) << leftover.toStdString();
    EXPECT_TRUE(QFileInfo(leftover).fileName().startsWith("schule.ini."));
    EXPECT_EQ(readBytes(target), "[A]\r\nk=alt\r\n");

    // Still fresh: it may belong to a writer that is still running.
    ASSERT_TRUE(AtomicFile::writeAll(target, "neu"));
    // A fresh leftover survives even a write to its own target.
    EXPECT_TRUE(QFileInfo::exists(leftover));
    // Once two hours old, the leftover is removed by a write to a different file in the same
    // folder, so cleanup covers the whole folder.
    ASSERT_TRUE(makeOlder(leftover, 2 * 60 * 60));
    ASSERT_TRUE(AtomicFile::writeAll(dir.file("anderes.ini"), "x"));
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"anderes.ini", "schule.ini"}));
}

TEST(AtomicFile, OnlyOurOwnStaleTemporariesAreRemoved)
{
    struct Case {
        const char* name;
        int ageSeconds;
        bool removed;
    };
    // Only the first two are removed. The others have the wrong ending, an extra suffix, an empty
    // target name, a middle part that is too short or none at all, or are too young. The zip name
    // shows that dots, digits and underscores in the target name are fine.
    const Case cases[] = {
        {"schule.ini.Ab12Cd.zbtmp", 2 * 60 * 60, true},
        {"ZEITBUCH_Musterschule_20240131_1745.zip.x9Y8z7.zbtmp", 3 * 24 * 60 * 60, true},
        {"schule.ini.Ab12Cd.zbtmp", 10 * 60, false},     // fresh: a writer may still be at it
        {"schule.ini.Ab12Cd", 2 * 60 * 60, false},       // another program's temporary
        {"schule.ini.Ab1.zbtmp", 2 * 60 * 60, false},
        {"schule.ini.Ab12Cd.zbtmp.bak", 2 * 60 * 60, false},
        {".Ab12Cd.zbtmp", 2 * 60 * 60, false},
        {"Notizen.zbtmp", 2 * 60 * 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString other = dir.write(c.name, "fremd");
        ASSERT_TRUE(makeOlder(other, c.ageSeconds));
        ASSERT_TRUE(AtomicFile::writeAll(dir.file("schule.ini"), "neu"));
        EXPECT_EQ(QFileInfo::exists(other), !c.removed);
    }
}

TEST(AtomicFile, EveryFileWriterCleansUpAndLeavesNoTemporaryOfItsOwn)
{
    // Three writers of different formats, each of which must report success.
    const QList<QPair<const char*, std::function<bool(const QString&)>>> writers{
        {"IniFile", [](const QString& f) { IniFile ini(f); ini.WriteString("A", "k", "v"); return ini.UpdateFile(); }},
        {"TextLines", [](const QString& f) { return TextLines::write(f, {"Sport", "Ferien"}); }},
        {"ShellLink", [](const QString& f) { return ShellLink{"Zeitbuch", "/usr/bin/true", {}, {}}.save(f); }},
    };
    for (const auto& [what, write] : writers) {
        SCOPED_TRACE(what);
        TempDir dir;
        const QString stale = dir.write("alt.txt.Qw3rty.zbtmp", "halb");
        ASSERT_TRUE(makeOlder(stale, 2 * 60 * 60));
        const QString target = dir.file("ziel");
        ASSERT_TRUE(write(target));
        // Writing twice covers both creating the target and replacing it.
        ASSERT_TRUE(write(target));
        EXPECT_EQ(filesIn(dir.path()), QStringList{"ziel"});
    }
}

TEST(AtomicFile, AFailedOrCancelledWriteKeepsTheTargetAndRemovesItsTemporary)
{
    TempDir dir;
    const QString target = dir.write("x.txt", "alt");
    {
        // Destroyed without commit, so the target keeps its old content and the temporary goes.
        AtomicFile file(target);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("neu"));
    }
    EXPECT_EQ(readBytes(target), "alt");
    EXPECT_EQ(filesIn(dir.path()), QStringList{"x.txt"});

    QDir().mkpath(dir.file("ordner"));
    // The target is a folder, so open must fail with a message.
    AtomicFile folder(dir.file("ordner"));
    EXPECT_FALSE(folder.open());
    EXPECT_FALSE(folder.errorString().isEmpty());
    // A missing parent folder makes writeAll fail.
    EXPECT_FALSE(AtomicFile::writeAll(dir.file("fehlt/x.txt"), "neu"));
}

TEST(AtomicFile, ABatchChangesNoTargetBeforeItsCommitAndThenAllOfThem)
{
    TempDir dir;
    const QString old = dir.write("a.txt", "alt");
    const QString stale = dir.write("b.txt.Ab12Cd.zbtmp", "halb");
    ASSERT_TRUE(makeOlder(stale, 2 * 60 * 60));
    // Each file is committed into the batch, yet no target changes: a.txt still reads alt and
    // b.txt does not exist.
    const auto writeAll = [&](AtomicFileBatch& batch) {
        for (const char* name : {"a.txt", "b.txt", "unten/c.txt"}) {
            QDir().mkpath(QFileInfo(dir.file(name)).absolutePath());
            AtomicFile file(dir.file(name), &batch);
            ASSERT_TRUE(file.open());
            ASSERT_TRUE(file.write(QByteArray("neu ") + name));
            ASSERT_TRUE(file.commit());
        }
        EXPECT_EQ(readBytes(old), "alt");
        EXPECT_FALSE(QFileInfo::exists(dir.file("b.txt")));
    };
    {
        // A batch destroyed without commit drops all its temporaries; the folder unten stays but
        // is empty.
        AtomicFileBatch dropped;
        writeAll(dropped);
    }
    EXPECT_EQ(filesIn(dir.path()), QStringList{"a.txt"}); // the stale temporary went too
    EXPECT_TRUE(filesIn(dir.file("unten")).isEmpty());

    AtomicFileBatch batch;
    writeAll(batch);
    // The batch commit publishes all three files at once.
    ASSERT_TRUE(batch.commit()) << batch.errorString().toStdString();
    EXPECT_EQ(readBytes(old), "neu a.txt");
    EXPECT_EQ(readBytes(dir.file("unten/c.txt")), "neu unten/c.txt");
    EXPECT_EQ(filesIn(dir.path()), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(filesIn(dir.file("unten")), QStringList{"c.txt"});
}

// A batch publishes all of its files or none: when the rename of its second file fails, the first
// target gets its content back (or goes again, if it is new) together with the file that belonged
// to its old content, and the message names the file that failed and those put back.
TEST(AtomicFile, ABatchWhoseSecondRenameFailsPutsBackWhatItReplaced)
{
    struct Case {
        const char* name;
        bool secondFails;
        bool firstExists;
        const char* first;   // a.txt afterwards
        const char* journal; // a.txt-journal afterwards
        QStringList named;   // in the message
    };
    const char* missing = "(fehlt)";
    const Case cases[] = {
        {"all published", false, true, "neu a.txt", missing, {}},
        {"second fails, first put back", true, true, "alt", "alt journal", {"b.txt", "a.txt"}},
        {"second fails, new first removed", true, false, missing, missing, {"b.txt", "a.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        if (c.firstExists) {
            dir.write("a.txt", "alt");
            dir.write("a.txt-journal", "alt journal");
        }
        AtomicFileBatch batch;
        // a.txt-journal belongs with the old a.txt: it is removed when the batch is published and
        // restored when the batch is put back.
        batch.addOldCompanion("a.txt", "a.txt-journal");
        for (const char* name : {"a.txt", "b.txt", "c.txt"}) {
            AtomicFile file(dir.file(name), &batch);
            ASSERT_TRUE(file.open());
            ASSERT_TRUE(file.write(QByteArray("neu ") + name));
            ASSERT_TRUE(file.commit());
        }
        // A non-empty folder named b.txt makes the rename onto b.txt fail.
        if (c.secondFails)
            dir.write("b.txt/drin", "ein Ordner, über den keine Datei umbenannt wird");
        const auto content = [&](const char* name) {
            return QFileInfo::exists(dir.file(name)) ? readBytes(dir.file(name)) : QByteArray(missing);
        };
        // c.txt stays unpublished after a failure, so the renames go in order and stop at the
        // first that fails.
        EXPECT_EQ(batch.commit(), !c.secondFails);
        EXPECT_EQ(content("a.txt"), c.first);
        EXPECT_EQ(content("a.txt-journal"), c.journal);
        EXPECT_EQ(content("c.txt"), c.secondFails ? missing : "neu c.txt");
        // The message names the full path of the file that failed and of each file put back.
        for (const QString& name : c.named)
            EXPECT_TRUE(batch.errorString().contains(dir.file(name))) << batch.errorString().toStdString();
        for (const QString& left : filesIn(dir.path()))
            EXPECT_FALSE(left.endsWith(".zbtmp") || left.endsWith(".zbalt")) << left.toStdString();
    }
}

// A rename whose folder cannot be synced has replaced the target all the same: it is reported as
// done, with a warning that names the folder, never as a write that failed.
TEST(AtomicFile, AWriteWhoseFolderCannotBeSyncedIsDoneWithAWarning)
{
    TempDir dir;
    AtomicFile file(dir.file("x.txt"));
    const bool written = [&] {
        // The sync fault holds only while open, write and commit run, and ends before the
        // assertions.
        const FolderSyncFault failing;
        return file.open() && file.write("neu") && file.commit();
    }();
    EXPECT_TRUE(written);
    EXPECT_FALSE(file.durable());
    EXPECT_EQ(readBytes(dir.file("x.txt")), "neu");
    // The warning names the folder in native form, with dir.path() minus its last character.
    EXPECT_TRUE(file.warning().contains(QDir::toNativeSeparators(dir.path().chopped(1)))) << file.warning().toStdString();
}

// In a sticky shared folder another user may write a record of their own, but not change the
// files of others: a forged record that would put their file in place of root's, or remove root's
// file as one the batch added, changes nothing there.
TEST(AtomicFile, AForgedRecordInAStickyFolderChangesNoFileOfAnotherUser)
{
    // Other users can reach this folder, so the second user below can write into it.
    const TempDir dir(TempDir::Reach::OtherUsers);
    const QString folder = dir.file("geteilt");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    // Mode 01777 lets everyone create files, but the sticky bit keeps anyone but the owner from
    // renaming or removing an entry.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    const QString table = folder + "/zeitbuch.dat";
    QFile file(table);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("die Tabelle");
    file.close();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(table).constData(), &info), 0);
    // The table's identity as device and inode in decimal, joined by a colon as the second record
    // uses it.
    const QByteArray written = QByteArray::number(quint64(info.st_dev)) + ':' + QByteArray::number(quint64(info.st_ino));
    // File names in a record are hex-encoded.
    const QByteArray name = QByteArray("zeitbuch.dat").toHex();
    const QList<QPair<const char*, QByteArray>> records{
        {"their file in its place", name + ' ' + QByteArray("zeitbuch.dat.abcdef.zbalt").toHex() + " - - -"},
        {"removed as one the batch added", name + " - - - " + written},
    };
    for (const auto& [what, line] : records) {
        SCOPED_TRACE(what);
        // The other user writes a file of their own, with the .zbalt ending, and a batch record
        // sharing its abcdef part.
        ASSERT_TRUE(runAsOtherUser([&] {
            QFile kept(folder + "/zeitbuch.dat.abcdef.zbalt");
            QFile record(folder + "/.zbbatch-abcdef");
            return kept.open(QIODevice::WriteOnly) && kept.write("fremd") > 0 && record.open(QIODevice::WriteOnly) &&
                   record.write("ZBBATCH 1\n" + line + "\nEND\n") > 0;
        }));
        // putBack reads the forged record, yet the table owned by the running user must keep its
        // content.
        AtomicFileBatch::putBack(FolderHandle::open(folder));
        EXPECT_EQ(readBytes(table), "die Tabelle");
        // Both files are removed so the next record starts from a clean folder.
        QFile::remove(folder + "/zeitbuch.dat.abcdef.zbalt");
        QFile::remove(folder + "/.zbbatch-abcdef");
    }
}
