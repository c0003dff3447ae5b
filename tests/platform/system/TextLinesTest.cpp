/*
 * Checks that TextLines reads a Windows-1252 file with CR LF endings into a list of lines, writes
 * the same bytes back, and reads a missing file as an empty list with ok false.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "platform/system/TextLines.h"
#include "support/TempDir.h"

TEST(TextLines, ReadsWindows1252AndWritesItBackWithCrLf)
{
    TempDir dir;
    // ü and € are single bytes in Windows-1252, and each line, the last one too, ends in CR LF.
    const QByteArray original("Ausflug:Sch\xFClerin\r\nSport\r\n\x80-Kasse\r\n");
    const QString path = dir.write("zeitbuch.ini", original);
    bool ok = false;
    const QStringList lines = TextLines::read(path, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Ausflug:Schülerin"), "Sport", QStringLiteral("€-Kasse")}));

    ASSERT_TRUE(TextLines::write(dir.file("neu.ini"), lines));
    QFile written(dir.file("neu.ini"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Writing must reproduce the original bytes, including the final line ending.
    EXPECT_EQ(written.readAll(), original);
}

TEST(TextLines, AMissingFileIsAnEmptyList)
{
    TempDir dir;
    bool ok = true;
    EXPECT_TRUE(TextLines::read(dir.file("fehlt.ini"), &ok).isEmpty());
    // ok tells a missing file apart from an empty one.
    EXPECT_FALSE(ok);
}
