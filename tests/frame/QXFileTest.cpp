/*
 * Checks the path and file helpers from frame/QXFile.h against real files in a temporary folder
 * that each test creates. Path joining and name cleaning are checked as tables of input and
 * expected output. Copying, tree deletion, listing, permissions and folder creation are checked on
 * disk. Folder prompts and program launches go through the recording user door and launcher, so no
 * dialog or process appears. Tests that set folder overrides or queue answers clear them again at
 * the end, so later tests start without them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "frame/QXFile.h"
#include "frame/QXFileError.h"
#include "platform/system/SpecialFolders.h"
#include "platform/widgets/PromptKind.h"
#include "platform/widgets/UserDoor.h"
#include "support/EnvOverride.h"
#include "support/FileAge.h"
#include "support/LaunchRecorder.h"
#include "support/TempDir.h"

namespace {

// Returns a file's whole content for comparison. The open result is not checked, so a missing file
// reads as an empty array and shows up as a content mismatch.
QByteArray readBytes(const QString& fileName)
{
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

// A non-empty folder comes back with exactly one trailing slash whether it had one or not, and the
// parent also ends in a slash. The root is its own parent, so "/" gives "/" for both. An empty
// path gives empty strings, not "/".
TEST(QXFilePaths, FoldersEndInSlashAndEmptyStaysEmpty)
{
    struct Case {
        QString dir, backslash, parent;
    };
    const QList<Case> cases{
        {"", "", ""},
        {"/daten/schule", "/daten/schule/", "/daten/"},
        {"/daten/schule/", "/daten/schule/", "/daten/"},
        {"/daten", "/daten/", "/"},
        {"/", "/", "/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AddBackslash(c.dir), c.backslash) << c.dir.toStdString();
        EXPECT_EQ(GetParentDir(c.dir), c.parent) << c.dir.toStdString();
    }
}

// PathJoin leaves exactly one slash between the parts: "/a/" + "/b" drops the doubled slash and
// "/a" + "b" inserts one. When one side is empty the other is returned, and "/a/" then also loses
// its trailing slash.
TEST(QXFilePaths, PathJoin)
{
    const QList<std::array<QString, 3>> cases{
        {"/a/", "/b", "/a/b"},
        {"/a/", "", "/a"},
        {"", "b/c", "b/c"},
        {"/a", "b", "/a/b"},
    };
    for (const auto& [a, b, joined] : cases)
        EXPECT_EQ(PathJoin(a, b), joined) << a.toStdString() << " + " << b.toStdString();
}

// Slash and backslash become dashes, colon, question mark and the other marks shown are dropped,
// and angle brackets become square ones, so "a/b:c?<d>" gives "a-bc[d]". Umlauts and ß are spelled
// out only when the flag is true. Control characters and outer blanks go, runs of underscores
// shrink to two, and a name of dots alone turns each dot into an underscore. Quotes and braces
// stay.
TEST(QXFilePaths, MakeValidFileNameGivesOneSafeName)
{
    struct Case {
        QString in;
        bool transliterate;
        QString out;
    };
    const QList<Case> cases{
        {"a/b:c?<d>", false, "a-bc[d]"},
        {QStringLiteral("Grüße"), true, "Gruesse"},
        {QStringLiteral("Grüße"), false, QStringLiteral("Grüße")},
        {QStringLiteral("ÄÖÜ äöü ß"), true, "AeOeUe aeoeue ss"},
        {"  a|b*c+d  ", false, "abcd"},
        {"x____y", false, "x__y"},
        {"..\\..\\etc", false, "..-..-etc"},
        {"\"zitat\"", false, "\"zitat\""},
        {"{8F3A-11}", false, "{8F3A-11}"},
        {"zeile\neins\ttab", false, "zeileeinstab"},
        {".", false, "_"},
        {" .. ", false, "__"},
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeValidFileName(c.in, c.transliterate), c.out) << c.in.toStdString();
}

// The folders a/b do not exist yet, so the copy must create them. The second half checks that a
// longer existing target ends up with exactly the new content and no leftover bytes of the old
// one.
TEST(QXFileCopy, CopiesIntoANewFolderAndReplacesAnExistingFile)
{
    TempDir dir;
    const QString source = dir.write("quelle.txt", "neuer Inhalt");
    const QString target = dir.file("a/b/ziel.txt");
    EXPECT_TRUE(CopyFileByStream(source, target));
    EXPECT_EQ(readBytes(target), "neuer Inhalt");

    dir.write("a/b/alt.txt", "ein viel längerer alter Inhalt");
    EXPECT_TRUE(CopyFileByStream(source, dir.file("a/b/alt.txt")));
    EXPECT_EQ(readBytes(dir.file("a/b/alt.txt")), "neuer Inhalt");
}

// A file with the .zbtmp suffix next to the target is removed by the next copy, while a file with
// the same name minus the suffix is kept. The listing includes hidden files, so a temporary left
// by this copy would also appear.
TEST(QXFileCopy, ACopyRemovesAKilledCopysLeftoverAndLeavesNoTemporary)
{
    TempDir dir;
    const QString source = dir.write("quelle.txt", "Inhalt");
    const QString stale = dir.write("ziel/ziel.txt.AbC123.zbtmp", "halb");
    const QString foreign = dir.write("ziel/ziel.txt.AbC123", "fremd");
    // Both files are made two hours old, so the suffix is the only difference between them.
    ASSERT_TRUE(makeOlder(stale, 2 * 60 * 60));
    ASSERT_TRUE(makeOlder(foreign, 2 * 60 * 60));
    EXPECT_TRUE(CopyFileByStream(source, dir.file("ziel/ziel.txt")));
    EXPECT_EQ(QDir(dir.file("ziel")).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"ziel.txt", "ziel.txt.AbC123"}));
}

// Copying a file onto itself must succeed and keep the content. This holds for the same path, a
// path with ".." and "." segments, and a symbolic link, so all three must be recognised as one
// file before the target is written.
TEST(QXFileCopy, CopyOntoItselfKeepsTheFile)
{
    TempDir dir;
    const QString file = dir.write("doc/bild.jpg", "Inhalt des Bildes");
    ASSERT_TRUE(QFile::link(file, dir.file("verweis.jpg")));
    for (const QString& alias : {file, dir.file("doc/../doc/./bild.jpg"), dir.file("verweis.jpg")}) {
        EXPECT_TRUE(CopyFileByStream(file, alias)) << alias.toStdString();
        EXPECT_EQ(readBytes(file), "Inhalt des Bildes") << alias.toStdString();
    }
}

// The missing source raises QXFileError, and the existing target keeps its content.
TEST(QXFileCopy, AMissingSourceThrowsAndLeavesTheTarget)
{
    TempDir dir;
    const QString target = dir.write("ziel.txt", "bleibt");
    EXPECT_THROW(CopyFileByStream(dir.file("fehlt.txt"), target), QXFileError);
    EXPECT_EQ(readBytes(target), "bleibt");
}

// TMPDIR and HOME point into the test folder, so the protected folders belong to the test.
// Deleting a subfolder succeeds once. A second attempt, an empty path, the temporary folder and
// the home folder given with a trailing slash all return false, and their marker files survive.
TEST(QXFileDelete, DeleteDirTreeRemovesAFolderButNeverTheTemporaryOrHomeFolder)
{
    TempDir dir;
    dir.write("tmp/marke.txt", "x");
    dir.write("home/marke.txt", "x");
    dir.write("tmp/weg/sub/datei.txt", "x");
    EnvOverride tmp("TMPDIR", dir.file("tmp"));
    EnvOverride home("HOME", dir.file("home"));

    EXPECT_TRUE(DeleteDirTree(dir.file("tmp/weg")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("tmp/weg")));
    EXPECT_FALSE(DeleteDirTree(dir.file("tmp/weg")));
    EXPECT_FALSE(DeleteDirTree(QString()));
    EXPECT_FALSE(DeleteDirTree(GetTempDir()));
    EXPECT_FALSE(DeleteDirTree(dir.file("home/")));
    EXPECT_TRUE(QFileInfo::exists(dir.file("tmp/marke.txt")));
    EXPECT_TRUE(QFileInfo::exists(dir.file("home/marke.txt")));
}

// A symbolic link to a folder is refused, and the files of the folder it points to remain.
TEST(QXFileDelete, DeleteDirTreeDoesNotFollowALinkedFolder)
{
    TempDir dir;
    dir.write("echt/datei.txt", "x");
    ASSERT_TRUE(QFile::link(dir.file("echt"), dir.file("verweis")));
    EXPECT_FALSE(DeleteDirTree(dir.file("verweis")));
    EXPECT_TRUE(QFileInfo::exists(dir.file("echt/datei.txt")));
}

// New entries come before those already in the list, so "schon da" ends up last. Own files come
// first, then subfolders (here t before s), and folders starting with a dot are skipped. The
// fourth argument true gives names relative to the folder. The fifth true gives full paths without
// extension. Masks match regardless of case, and a folder part such as "t\" limits the listing to
// that subfolder.
TEST(QXFileList, OwnFilesFirstThenSubFoldersSkippingDotFolders)
{
    TempDir dir;
    dir.write("x.txt", "");
    dir.write("s/y.txt", "");
    dir.write(".versteckt/z.txt", "");
    dir.write("t/u/w.dat", "");
    QStringList list{"schon da"};
    ListFiles(dir.path(), "*.*", list, true, false);
    EXPECT_EQ(list, (QStringList{"x.txt", "t/u/w.dat", "s/y.txt", "schon da"}));

    QStringList full;
    ListFiles(dir.path().chopped(1), "*.TXT", full, false, true);
    EXPECT_EQ(full, (QStringList{dir.file("x"), dir.file("s/y")}));

    QStringList sub;
    ListFiles(dir.path(), "t\\*.*", sub, true, false);
    EXPECT_EQ(sub, QStringList{"t/u/w.dat"});
}

// Masks that climb with "..", start at the root, or climb after entering a subfolder all give an
// empty list. So aussen.txt, one level up, never appears.
TEST(QXFileList, AMaskCannotLeaveTheFolder)
{
    TempDir dir;
    dir.write("innen/a.txt", "");
    dir.write("aussen.txt", "");
    for (const QString& mask : {QStringLiteral("../*.*"), QStringLiteral("/*.*"), QStringLiteral("x/../../*.*")}) {
        QStringList list;
        ListFiles(dir.file("innen"), mask, list, true, false);
        EXPECT_TRUE(list.isEmpty()) << mask.toStdString();
    }
}

// A top-level file and one two folders deep are both set to owner-read-only, and the tree call
// makes each writable again. MakeFileWritable returns false for a missing file.
TEST(QXFileWritable, ClearsTheReadOnlyAttributeOfTheWholeTree)
{
    TempDir dir;
    const QStringList files{dir.write("a.dat", "x"), dir.write("Dokumente/1/b.jpg", "x")};
    for (const QString& f : files)
        QFile::setPermissions(f, QFileDevice::ReadOwner);
    EXPECT_TRUE(MakeDirFilesWritable(dir.path()));
    for (const QString& f : files)
        EXPECT_TRUE(QFile::permissions(f).testFlag(QFileDevice::WriteOwner)) << f.toStdString();
    EXPECT_TRUE(MakeFileWritable(files.first()));
    EXPECT_FALSE(MakeFileWritable(dir.file("fehlt.dat")));
}

// ForceDir creates every missing level. It fails for an empty path or when a file sits where a
// folder must go. The folder getters add a trailing slash to the overrides, and the company
// subfolder is appended to the common application data folder. An empty common folder gives an
// empty result, not a bare company folder.
TEST(QXFileFolders, ForceDirAndSpecialFolders)
{
    TempDir dir;
    EXPECT_TRUE(ForceDir(dir.file("a/b/c")));
    EXPECT_TRUE(QFileInfo(dir.file("a/b/c")).isDir());
    EXPECT_FALSE(ForceDir(QString()));
    EXPECT_FALSE(ForceDir(dir.write("datei", "x") + "/unter"));

    SpecialFolders::setOverride(SpecialFolders::Folder::Documents, dir.file("Dokumente"));
    SpecialFolders::setOverride(SpecialFolders::Folder::CommonAppData, dir.file("etc/"));
    EXPECT_EQ(GetMyDocumentsDir(), dir.file("Dokumente/"));
    EXPECT_EQ(GetCommonAppDataCompanyDir(), dir.file("etc/Brelom Software/"));
    SpecialFolders::setOverride(SpecialFolders::Folder::CommonAppData, QString());
    EXPECT_EQ(GetCommonAppDataCompanyDir(), QString());
    SpecialFolders::clearOverrides();
    // With the overrides cleared, the temporary folder comes from the system and still ends in a
    // slash.
    EXPECT_TRUE(GetTempDir().endsWith('/'));
}

// The first call receives the queued path and returns it with a trailing slash. The second finds
// the queue empty and counts as cancelled. The unknown root shows no dialog at all, which the
// total of two prompts confirms.
TEST(QXFileFolders, BrowseForFolderAsksAtTheUserDoor)
{
    TempDir dir;
    SpecialFolders::setOverride(SpecialFolders::Folder::Desktop, dir.path());
    UserDoor::clear();
    UserDoor::queueAnswer(dir.file("Daten"));
    ForceDir(dir.file("Daten"));
    EXPECT_EQ(BrowseForFolder(CSIDL_DESKTOP, QStringLiteral("Datenordner auswählen")), dir.file("Daten/"));
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::Folder);
    EXPECT_EQ(UserDoor::lastShown().title, QStringLiteral("Datenordner auswählen"));
    EXPECT_EQ(BrowseForFolder(CSIDL_DESKTOP, "x"), QString()); // cancelled
    EXPECT_EQ(BrowseForFolder(9999, "x"), QString());          // no such root: no dialog
    EXPECT_EQ(UserDoor::shown().size(), 2);
    SpecialFolders::clearOverrides();
    UserDoor::clear();
}

// An unknown resource name raises QXFileError, and no target file is created.
TEST(QXFileResources, AMissingResourceThrows)
{
    TempDir dir;
    EXPECT_THROW(SaveResourceToFile("GIBTESNICHT", dir.file("x.dat")), QXFileError);
    EXPECT_FALSE(QFileInfo::exists(dir.file("x.dat")));
}

// Documents and folders go to xdg-open with a single argument: a document's parameter string is
// dropped, and a folder loses its trailing slash. A program gets its parameters split at blanks,
// with double quotes grouping words. "$HOME" and ";" are passed on literally, not expanded by a
// shell.
TEST(QXFileExecute, OpensDocumentsAndFoldersStartsProgramsAndReportsFailures)
{
    TempDir dir;
    const QString doc = dir.write("Brief.odt", "x");
    UserDoor::clear();
    {
        LaunchRecorder recorder;
        const QString program = recorder.program("hilfe.sh");
        ExecuteFile(doc, "wird ignoriert");
        ExploreFolder(dir.path());
        ExecuteFile(program, "/n \"zwei Worte\" $HOME;x");
        const QList<LaunchRecorder::Call> calls{{"xdg-open", {doc}},
                                                {"xdg-open", {dir.path().chopped(1)}},
                                                {"hilfe.sh", {"/n", "zwei Worte", "$HOME;x"}}};
        EXPECT_EQ(recorder.calls(), calls);
        EXPECT_TRUE(UserDoor::shown().isEmpty());

        // The missing program is reported before any launch, so the call count stays at three.
        ExecuteFile(dir.file("fehlt.exe"), QString());
        EXPECT_EQ(UserDoor::lastShown().text,
                  QStringLiteral("Das ausgewählte Programm wurde nicht gefunden.\r\r") + dir.file("fehlt.exe"));
        EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::Error);
        EXPECT_EQ(recorder.calls().size(), 3);
    }
    // The first recorder ended with the block. This one fails every launch, so opening the
    // document shows the start-failure message.
    LaunchRecorder failing(ExternalLauncher::Result::Failed);
    ExecuteFile(doc, QString());
    EXPECT_EQ(UserDoor::lastShown().text, QStringLiteral("Kann Programm : ") + doc + QStringLiteral(" nicht starten !!! "));
    EXPECT_EQ(UserDoor::lastShown().kind, PromptKind::Error);
    UserDoor::clear();
}
