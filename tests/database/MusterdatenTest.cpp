/*
 * Checks the sample data archive bundled as a Qt resource, handled the way the program handles it:
 * the fixture copies the resource to a file in a temporary folder and opens that file as a
 * ZipArchive before each test. One test checks the entry list and the archive's own integrity
 * test. The other unpacks everything and opens the event table through Session, Database and Table
 * to walk all 29 records. It then loads the category and school settings files and the two
 * pictures from the unpacked folder.
 */
#include "database/EventTable.h"
#include "database/TQXZeitbuch.h"
#include "platform/archive/ZipArchive.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Session.h"
#include "platform/dataset/Table.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

namespace {

const QString kResource = QStringLiteral(":/DBDATA/ZIP_Musterdaten");

// The sample archive as the program unpacks it: the resource written to a file first.
class MusterdatenTest : public ::testing::Test {
protected:
    // Each step needs the one before: the resource must exist to be copied, and only the copy on
    // disk is opened; ASSERT ends SetUp at the first failure, and the open error text is printed
    // with it.
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(kResource));
        archive_ = dir_.file(QStringLiteral("ZTB_Musterdaten.zip"));
        ASSERT_TRUE(QFile::copy(kResource, archive_));
        ASSERT_TRUE(zip_.open(archive_)) << zip_.errorString().toStdString();
    }

    TempDir dir_;
    QString archive_;
    ZipArchive zip_;
};

TEST_F(MusterdatenTest, HoldsOneDatabaseFolderWithTableSettingsAndPictures)
{
    QStringList names;
    for (const ZipEntry& e : zip_.entries())
        names << e.name;
    // QStringList equality also compares order, so the entries must appear in exactly this order,
    // not merely be present.
    EXPECT_EQ(names, QStringList({"Musterschule/zeitbuch.dat", "Musterschule/zeitbuch.ini", "Musterschule/schule.ini",
                                  "Musterschule/Bilder/kalender_0.jpg", "Musterschule/Bilder/kalender_1.jpg"}));
    EXPECT_TRUE(zip_.test()) << zip_.errorString().toStdString();
}

TEST_F(MusterdatenTest, UnpacksToADatabaseThatOpensWithTwentyNineEvents)
{
    // The path keeps its trailing slash because the database folder below is built from it by
    // plain string concatenation.
    const QString data = dir_.file(QStringLiteral("Daten/"));
    ASSERT_TRUE(zip_.extractAll(data)) << zip_.errorString().toStdString();
    const QString folder = data + QStringLiteral("Musterschule/");

    // The database is pointed at the unpacked folder before connect, and the table gets its name
    // before open and its index after it.
    Session session(QStringLiteral("Test"));
    Database database(&session, QStringLiteral("Test"));
    database.setDirectory(folder);
    database.connect();
    Table table(&database);
    table.setTableName(QLatin1String(EventTable::FileName));
    table.open();
    table.setIndexName(QStringLiteral("ixDatum"));
    EXPECT_EQ(table.recordCount(), 29);

    TQXZeitbuch settings;
    settings.KategoFile = folder + QStringLiteral("zeitbuch.ini");
    settings.LoadKatego();
    EXPECT_EQ(settings.Kategos.items().size(), TQXZeitbuch::builtInCategories().size());
    int marked = 0;
    int homepage = 0;
    // Every event must carry a category known to zeitbuch.ini, a non-zero start and an ID of
    // exactly 38 characters; the event title goes into each failure message.
    for (table.first(); !table.eof(); table.next()) {
        const QString title = table.fieldByName(QStringLiteral("Ereignis")).asString();
        EXPECT_TRUE(settings.Kategos.contains(table.fieldByName(QStringLiteral("Kategorie")).asString())) << title.toStdString();
        EXPECT_NE(table.fieldByName(QStringLiteral("TStart")).asDateTime(), 0) << title.toStdString();
        EXPECT_EQ(table.fieldByName(QStringLiteral("ID")).asString().size(), 38) << title.toStdString();
        marked += table.fieldByName(QStringLiteral("M")).asBoolean() ? 1 : 0;
        homepage += table.fieldByName(QStringLiteral("Internet")).asBoolean() ? 1 : 0;
    }
    // At least one event has the marker and at least one the homepage flag, so both boolean
    // columns are shown to be read as true somewhere.
    EXPECT_GT(marked, 0);
    EXPECT_GT(homepage, 0);
    table.close();

    settings.Datafile = folder + QStringLiteral("schule.ini");
    settings.LoadData();
    EXPECT_EQ(settings.Bezeichnung, QStringLiteral("Schulzeitbuch GS Musterhausen"));
    EXPECT_EQ(settings.BNName1, QStringLiteral("Grundschule Musterhausen"));
    EXPECT_EQ(settings.BNOrt, QStringLiteral("Musterhausen"));
    EXPECT_EQ(settings.BNPLZ, QStringLiteral("00000"));
    EXPECT_EQ(settings.BNArt, QStringLiteral("Schule"));
    EXPECT_EQ(settings.HTTP, QStringLiteral("www"));
    EXPECT_FALSE(settings.FTPPassiv);
    EXPECT_EQ(settings.HPFormat, 0);

    // An unreadable or missing picture gives a null image whose size fails the 400 by 300 check.
    for (const char* picture : {"Bilder/kalender_0.jpg", "Bilder/kalender_1.jpg"}) {
        const QImage image(folder + QLatin1String(picture));
        EXPECT_EQ(image.size(), QSize(400, 300)) << picture;
    }
}

} // namespace
