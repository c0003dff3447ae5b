#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cstdio>

#include <unistd.h>

#include "platform/system/FileRights.h"
#include "support/AsOtherUser.h"
#include "support/FileMode.h"
#include "support/TempDir.h"

namespace {

constexpr uid_t Nobody = 65534;
constexpr gid_t Nogroup = 65534;

} // namespace

// What a file or folder gets that replaces another or is new in a folder (as the superuser, who
// may give away files as the tests need).
TEST(FileRights, AReplacementTakesTheRightsOfWhatItReplacesAndANewEntryThoseItsFolderGives)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Besitzer und Gruppe anderer Benutzer setzt nur der Superuser.";
    struct Case {
        const char* name;
        Rights folder;
        bool newIsFolder;
        bool replaces; // else: new in the folder
        Rights old;    // of what is replaced
        Rights expected;
        bool oldOfOtherKind = false; // a file replaced by a folder: nothing of it passes
    };
    const Case cases[] = {
        {"replaces a file all may write", {0777, 0, 0}, false, true, {0666, 0, 0}, {0666, 0, 0}},
        {"replaces a group's file", {0770, 0, Nogroup}, false, true, {0660, 0, Nogroup}, {0660, 0, Nogroup}},
        {"replaces a file of nobody", {0755, 0, 0}, false, true, {0644, Nobody, Nogroup}, {0644, Nobody, Nogroup}},
        {"a set-user-ID bit does not pass", {0755, 0, 0}, false, true, {04755, Nobody, 0}, {0755, Nobody, 0}},
        {"replaces a shared folder", {0755, 0, 0}, true, true, {02770, 0, Nogroup}, {02770, 0, Nogroup}},
        {"new in a folder all may write", {0777, Nobody, Nogroup}, false, false, {}, {0666, 0, Nogroup}},
        {"new in a folder of the group", {0770, 0, Nogroup}, false, false, {}, {0660, 0, Nogroup}},
        {"new in a sticky folder: others may not write", {01777, 0, 0}, false, false, {}, {0644, 0, 0}},
        {"new in a private folder", {0700, 0, 0}, false, false, {}, {0600, 0, 0}},
        {"new folder in a folder of the group", {02775, 0, Nogroup}, true, false, {}, {02775, 0, Nogroup}},
        {"a folder in place of a file gets a folder's rights", {02775, 0, Nogroup}, true, true, {0644, Nobody, 0},
         {02775, 0, Nogroup}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir dir;
        const QString folder = dir.file("ordner");
        const QString target = folder + "/ziel";
        const QString fresh = folder + "/neu";
        ASSERT_TRUE(QDir().mkpath(folder));
        const mode_t mask = ::umask(077); // the strictest a user may set: all that is given is given here
        if (c.newIsFolder)
            ASSERT_TRUE(QDir().mkdir(fresh));
        else
            ASSERT_TRUE(QFile(fresh).open(QIODevice::WriteOnly));
        ::umask(mask);
        if (c.replaces) {
            if (c.newIsFolder != c.oldOfOtherKind)
                ASSERT_TRUE(QDir().mkdir(target));
            else
                ASSERT_TRUE(QFile(target).open(QIODevice::WriteOnly));
            ASSERT_TRUE(setRights(target, c.old));
        }
        ASSERT_TRUE(setRights(folder, c.folder));
        FileRights::takeOver(fresh, target);
        EXPECT_EQ(rightsOf(fresh), c.expected);
    }
}

// A restored folder and the entries in it that replace others take their rights; what is new in
// it fits its folder.
TEST(FileRights, ARestoredFolderTakesOverTheRightsOfTheOldOneEntryByEntry)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Besitzer und Gruppe anderer Benutzer setzt nur der Superuser.";
    const TempDir dir;
    for (const char* name : {"alt/zeitbuch.dat", "alt/Dokumente/a.pdf", "neu/zeitbuch.dat",
                             "neu/Dokumente/a.pdf", "neu/Dokumente/b.pdf", "neu/Bilder/c.jpg"})
        dir.write(name, "x");
    ASSERT_TRUE(setRights(dir.file("alt"), {0770, Nobody, Nogroup}));
    ASSERT_TRUE(setRights(dir.file("alt/zeitbuch.dat"), {0660, Nobody, Nogroup}));
    ASSERT_TRUE(setRights(dir.file("alt/Dokumente"), {0750, Nobody, Nogroup}));
    ASSERT_TRUE(setRights(dir.file("alt/Dokumente/a.pdf"), {0640, Nobody, Nogroup}));
    FileRights::takeOverTree(dir.file("neu"), dir.file("alt"));
    const QList<QPair<const char*, Rights>> expected{
        {"neu", {0770, Nobody, Nogroup}},
        {"neu/zeitbuch.dat", {0660, Nobody, Nogroup}},
        {"neu/Dokumente", {0750, Nobody, Nogroup}},
        {"neu/Dokumente/a.pdf", {0640, Nobody, Nogroup}},
        {"neu/Dokumente/b.pdf", {0644, 0, Nogroup}}, // new in a folder the group may only read
        {"neu/Bilder", {0775, 0, Nogroup}},          // new in a folder the group may write
        {"neu/Bilder/c.jpg", {0664, 0, Nogroup}},
    };
    for (const auto& [name, rights] : expected)
        EXPECT_EQ(rightsOf(dir.file(name)), rights) << name;
}

// What cannot be given is told, naming the file and what is missing: a user who is no member of
// the old file's group cannot give the new file that group.
TEST(FileRights, ATakeOverThatCannotBeDoneNamesTheFileAndWhatIsMissing)
{
    const TempDir dir(TempDir::Reach::OtherUsers);
    const QString folder = dir.file("geteilt");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(setRights(folder, {0777, 0, 0}));
    const QString model = folder + "/zeitbuch.dat";
    ASSERT_TRUE(QFile(model).open(QIODevice::WriteOnly));
    ASSERT_TRUE(setRights(model, {0640, 0, 0}));
    const QString fresh = folder + "/neu";
    const bool told = runAsOtherUser([&] {
        if (!QFile(fresh).open(QIODevice::WriteOnly))
            return false;
        const QString problem = FileRights::takeOver(fresh, model);
        if (::geteuid() == 0)
            return problem.isEmpty(); // as the superuser everything can be given
        std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
        return problem.contains(fresh) && problem.contains(QStringLiteral("die Gruppe „root“"));
    });
    EXPECT_TRUE(told);
    EXPECT_EQ(rightsOf(fresh).mode, 0640); // the rest is set all the same
}
