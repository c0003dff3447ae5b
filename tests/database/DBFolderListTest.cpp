/*
 * Tests DBFolderList, which tells database folders from program folders within a data folder.
 * isDatabaseName refuses empty names, names starting with a dot or an underscore, and Backup and
 * Formulare in any case. Other names pass, including those with umlauts, blanks or digits.
 * databases lists only the passing subfolders in German order, while subFolders lists every
 * subfolder.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "database/DBFolderList.h"
#include "support/TempDir.h"

TEST(DBFolderList, TellsDatabasesFromProgramFolders)
{
    const struct {
        const char* name;
        bool database;
    } cases[] = {
        {"Musterschule", true}, {"Klasse 5_a", true}, {"PDF", true},     {"Backups", true},
        {"Äpfel", true},        {"", false},          {".", false},      {"..", false},
        {".versteckt", false},  {"_Backup", false},   {"_", false},      {"BACKUP", false},
        {"Backup", false},      {"backup", false},    {"FORMULARE", false}, {"Formulare", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DBFolderList::isDatabaseName(QString::fromUtf8(c.name)), c.database) << c.name;
}

TEST(DBFolderList, ListsOnlyDatabaseFoldersInGermanOrder)
{
    TempDir data;
    const QStringList folders = {"Zebra", "Öl", "_Bilder", "Backup", "formulare", ".versteckt",
                                 "Musterschule", "PDF", "Äpfel", "Ober", "apfel", "Klasse", "klasse"};
    for (const QString& folder : folders)
        ASSERT_TRUE(QDir().mkpath(data.path() + folder));
    data.write("notiz.txt", "keine Datenbank");
    data.write("_Backup/zeitbuch.bkp", "x");

    // German order puts apfel before Äpfel, lower case before upper case of the same word, and Öl
    // after Ober.
    EXPECT_EQ(DBFolderList::databases(data.path()),
              (QStringList{"apfel", "Äpfel", "Klasse", "klasse", "Musterschule", "Ober", "Öl", "PDF", "Zebra"}));
    // Both lists are sorted because the order of subFolders isn't part of what is checked.
    QStringList all = DBFolderList::subFolders(data.path());
    all.sort();
    QStringList expected = folders + QStringList{"_Backup"};
    expected.sort();
    EXPECT_EQ(all, expected);
}

TEST(DBFolderList, ProgramFoldersAloneGiveNoDatabase)
{
    TempDir data;
    for (const char* folder : {"_Bilder", "Backup", "Formulare"})
        ASSERT_TRUE(QDir().mkpath(data.path() + folder));
    EXPECT_TRUE(DBFolderList::databases(data.path()).isEmpty());
    ASSERT_TRUE(QDir().mkpath(data.path() + "Musterschule"));
    EXPECT_EQ(DBFolderList::databases(data.path()), QStringList{"Musterschule"});
}

TEST(DBFolderList, NoFolderListsNothing)
{
    TempDir data;
    // An empty path must not fall back to the working folder.
    EXPECT_TRUE(DBFolderList::subFolders(QString()).isEmpty());
    // A data folder that doesn't exist lists nothing.
    EXPECT_TRUE(DBFolderList::subFolders(data.path() + "fehlt/").isEmpty());
}
