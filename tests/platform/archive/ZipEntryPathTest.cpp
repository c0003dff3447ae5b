/*
 * Checks ZipEntryPath::relative, which turns a stored entry name into a slash-separated path below
 * the extraction base, or into an empty string when the name is refused. Also checks isDirectory,
 * which tells folder entries by their trailing separator. Each PathCase runs as its own
 * parameterised test.
 */
#include "platform/archive/ZipEntryPath.h"

#include <gtest/gtest.h>

namespace {

struct PathCase {
    const char* stored;
    const char* expected; // "" = refused
};

class ZipEntryPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(ZipEntryPathTest, RelativePathBelowBase)
{
    const PathCase& c = GetParam();
    EXPECT_EQ(ZipEntryPath::relative(QString::fromUtf8(c.stored)), QString::fromUtf8(c.expected)) << c.stored;
}

// Accepted names lose backslashes, "." components, doubled separators and a trailing separator,
// while dots inside a name such as "..a" or "Mr." stay. Refused are: ".." at any depth, including
// "a/..", which ends at the base itself; absolute, UNC and drive paths; any colon; components made
// only of dots or spaces; control characters; and names left empty.
INSTANTIATE_TEST_SUITE_P(
    Names, ZipEntryPathTest,
    ::testing::Values(PathCase{"Musterschule/zeitbuch.dat", "Musterschule/zeitbuch.dat"},
                      PathCase{"Musterschule\\Bilder\\kalender_0.jpg", "Musterschule/Bilder/kalender_0.jpg"},
                      PathCase{"./a//b/./c.txt", "a/b/c.txt"},
                      PathCase{"Schüler/Übersicht größer.txt", "Schüler/Übersicht größer.txt"},
                      PathCase{"Ordner/", "Ordner"},
                      PathCase{"..a/b..c/Mr.", "..a/b..c/Mr."},
                      PathCase{"../evil.txt", ""},
                      PathCase{"a/../../evil.txt", ""},
                      PathCase{"a/..", ""},
                      PathCase{"..\\..\\evil.txt", ""},
                      PathCase{"a\\..\\..\\evil.txt", ""},
                      PathCase{"/abs.txt", ""},
                      PathCase{"\\abs.txt", ""},
                      PathCase{"\\\\server\\share\\x.txt", ""},
                      PathCase{"C:/Windows/x.txt", ""},
                      PathCase{"C:x.txt", ""},
                      PathCase{"c:\\x.txt", ""},
                      PathCase{"datei.txt:stream", ""},
                      PathCase{"a/.../b", ""},
                      PathCase{"a/. ./b", ""},
                      PathCase{"a/\x01/b", ""},
                      PathCase{"", ""},
                      PathCase{"/", ""},
                      PathCase{"./", ""}));

TEST(ZipEntryPath, FolderEntriesEndWithASeparator)
{
    EXPECT_TRUE(ZipEntryPath::isDirectory(QStringLiteral("a/b/")));
    EXPECT_TRUE(ZipEntryPath::isDirectory(QStringLiteral("a\\b\\")));
    EXPECT_FALSE(ZipEntryPath::isDirectory(QStringLiteral("a/b")));
}

} // namespace
