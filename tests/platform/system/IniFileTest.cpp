#include <gtest/gtest.h>

#include <QFile>

#include "platform/system/IniFile.h"
#include "support/TempDir.h"

namespace {

QByteArray readBytes(const QString& fileName)
{
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

const QByteArray Bom("\xEF\xBB\xBF", 3);

} // namespace

TEST(IniFile, RoundTripWritesWindows1252WhenEveryCharacterFits)
{
    TempDir dir;
    const QString path = dir.file("schule.ini");
    {
        IniFile ini(path);
        ini.WriteString("SCHULE", "Name", QStringLiteral("Grüße €"));
        ini.WriteInteger("SCHULE", "Stufe", 13);
        ini.WriteBool("INTERNET", "FTPPassiv", true);
        ASSERT_TRUE(ini.UpdateFile());
    }
    EXPECT_EQ(readBytes(path), QByteArray("[SCHULE]\r\nName=Gr\xFC\xDF" "e \x80\r\nStufe=13\r\n\r\n"
                                          "[INTERNET]\r\nFTPPassiv=1\r\n"));
    IniFile again(path);
    EXPECT_EQ(again.ReadString("SCHULE", "Name", {}), QStringLiteral("Grüße €"));
    EXPECT_EQ(again.ReadInteger("SCHULE", "Stufe", 0), 13);
    EXPECT_TRUE(again.ReadBool("INTERNET", "FTPPassiv", false));
}

TEST(IniFile, TextOutsideWindows1252IsWrittenAsUtf8WithBom)
{
    TempDir dir;
    const QString path = dir.file("schule.ini");
    const QString name = QStringLiteral("Łódź → Grüße €");
    {
        IniFile ini(path);
        ini.WriteString("SCHULE", "Ort", name);
        ASSERT_TRUE(ini.UpdateFile());
    }
    const QByteArray bytes = readBytes(path);
    EXPECT_TRUE(bytes.startsWith(Bom));
    EXPECT_EQ(bytes.mid(3), QStringLiteral("[SCHULE]\r\nOrt=%1\r\n").arg(name).toUtf8());
    EXPECT_EQ(IniFile(path).ReadString("SCHULE", "Ort", {}), name);
}

TEST(IniFile, ReadsEveryEncodingTheOtherProgramsWrite)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const QList<Case> cases{
        {"Windows-1252", QByteArray("[A]\r\nk=Gr\xFC\xDF" "e \x80\r\n")},
        {"UTF-8 with BOM", Bom + QStringLiteral("[A]\r\nk=Grüße €\r\n").toUtf8()},
        {"UTF-8 without BOM, LF only", QStringLiteral("[A]\nk=Grüße €\n").toUtf8()},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const QString path = dir.write("x.ini", c.bytes);
        EXPECT_EQ(IniFile(path).ReadString("a", "K", {}), QStringLiteral("Grüße €")) << c.what;
    }
}

TEST(IniFile, RewriteKeepsUnknownSectionsKeysCommentsAndOrder)
{
    TempDir dir;
    const QByteArray original("; written by another program\r\n"
                              "[Fremd]\r\n"
                              "Eins = 1\r\n"
                              "  ;kommentar\r\n"
                              "Zwei=2\r\n"
                              "\r\n"
                              "[ZEITBUCH]\r\n"
                              "Bezeichnung=alt\r\n"
                              "Unbekannt=bleibt\r\n"
                              "Zeile ohne Gleichheitszeichen\r\n"
                              "\r\n"
                              "[Danach]\r\n"
                              "x=y\r\n");
    const QString path = dir.write("schule.ini", original);
    {
        IniFile ini(path);
        ini.WriteString("zeitbuch", "BEZEICHNUNG", "neu");
        ini.WriteString("ZEITBUCH", "HTTP", "www");
        ini.WriteString("Neu", "a", "b");
        ASSERT_TRUE(ini.UpdateFile());
    }
    EXPECT_EQ(readBytes(path), QByteArray("; written by another program\r\n"
                                          "[Fremd]\r\n"
                                          "Eins = 1\r\n"
                                          "  ;kommentar\r\n"
                                          "Zwei=2\r\n"
                                          "\r\n"
                                          "[ZEITBUCH]\r\n"
                                          "Bezeichnung=neu\r\n"
                                          "Unbekannt=bleibt\r\n"
                                          "HTTP=www\r\n"
                                          "Zeile ohne Gleichheitszeichen\r\n"
                                          "\r\n"
                                          "[Danach]\r\n"
                                          "x=y\r\n"
                                          "\r\n"
                                          "[Neu]\r\n"
                                          "a=b\r\n"));
}

TEST(IniFile, SectionsAndKeysIgnoreCaseAndValuesAreTrimmed)
{
    TempDir dir;
    const QString path = dir.write("x.ini", QStringLiteral("[Übersicht]\r\nÄnderung =  ja \r\n[Übersicht]\r\nÄnderung=zweite\r\n").toUtf8());
    IniFile ini(path);
    for (const QString& section : {QStringLiteral("Übersicht"), QStringLiteral("ÜBERSICHT"), QStringLiteral("übersicht")})
        for (const QString& key : {QStringLiteral("Änderung"), QStringLiteral("äNDERUNG")})
            EXPECT_EQ(ini.ReadString(section, key, "-"), "ja") << section.toStdString() << key.toStdString();
    EXPECT_EQ(ini.ReadString("Uebersicht", "Änderung", "-"), "-");
    EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("Übersicht")});
}

TEST(IniFile, NumbersAndBooleansFallBackToTheDefault)
{
    TempDir dir;
    const QString path = dir.write("x.ini", "[N]\r\na=12\r\nb= -7 \r\nc=$1F\r\nd=0x10\r\ne=abc\r\nf=\r\ng=2\r\nh=0\r\n");
    IniFile ini(path);
    const QList<QPair<const char*, int>> integers{{"a", 12}, {"b", -7}, {"c", 31}, {"d", 16},
                                                  {"e", 99}, {"f", 99}, {"missing", 99}};
    for (const auto& [key, expected] : integers)
        EXPECT_EQ(ini.ReadInteger("N", key, 99), expected) << key;
    EXPECT_TRUE(ini.ReadBool("N", "g", false));
    EXPECT_FALSE(ini.ReadBool("N", "h", true));
    EXPECT_TRUE(ini.ReadBool("N", "e", true));
    EXPECT_FALSE(ini.ReadBool("N", "missing", false));
}

TEST(IniFile, ListsErasesAndDeletes)
{
    TempDir dir;
    const QString path = dir.write("x.ini", "[A]\r\nk1=v1\r\n;c\r\nk2=v2\r\n[B]\r\nz=1\r\n[C]\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadSections(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(ini.ReadSection("a"), (QStringList{"k1", "k2"}));
    EXPECT_EQ(ini.ReadSectionValues("A"), (QStringList{"k1=v1", "k2=v2"}));
    EXPECT_TRUE(ini.SectionExists("c"));
    EXPECT_TRUE(ini.ValueExists("b", "Z"));
    EXPECT_FALSE(ini.ValueExists("C", "z"));

    ini.DeleteKey("A", "K1");
    ini.EraseSection("b");
    ASSERT_TRUE(ini.UpdateFile());
    IniFile again(path);
    EXPECT_EQ(again.ReadSections(), (QStringList{"A", "C"}));
    EXPECT_EQ(again.ReadSectionValues("A"), QStringList{"k2=v2"});
    EXPECT_FALSE(again.SectionExists("B"));
}

TEST(IniFile, ALineBreakInAValueCannotAddKeysOrSections)
{
    TempDir dir;
    const QString path = dir.file("x.ini");
    {
        IniFile ini(path);
        ini.WriteString("A", "k", "eins\r\n[Boese]\r\nPWAdmin=");
        ASSERT_TRUE(ini.UpdateFile());
    }
    IniFile again(path);
    EXPECT_EQ(again.ReadSections(), QStringList{"A"});
    EXPECT_EQ(again.ReadString("A", "k", {}), "eins [Boese] PWAdmin=");
}

TEST(IniFile, PendingChangesAreWrittenWhenTheObjectGoes)
{
    TempDir dir;
    const QString path = dir.file("x.ini");
    {
        IniFile ini(path);
        ini.WriteString("A", "k", "v");
    }
    EXPECT_EQ(IniFile(path).ReadString("A", "k", {}), "v");
}

TEST(IniFile, AFailedWriteLeavesTheOldFileIntact)
{
    TempDir dir;
    // The longest name the file system allows leaves no room for the temporary file
    // beside it, so writing fails even for root.
    const QString name = QString(251, QLatin1Char('x')) + QStringLiteral(".ini");
    const QByteArray original("[A]\r\nk=alt\r\nfremd=1\r\n");
    const QString path = dir.write(name, original);
    ASSERT_EQ(readBytes(path), original);

    IniFile ini(path);
    ini.WriteString("A", "k", "neu");
    EXPECT_FALSE(ini.UpdateFile());
    EXPECT_EQ(readBytes(path), original);
    EXPECT_EQ(ini.ReadString("A", "k", {}), "neu");
}

TEST(IniFile, AMissingFileReadsDefaultsAndAMissingFolderFailsToWrite)
{
    TempDir dir;
    IniFile ini(dir.file("fehlt/x.ini"));
    EXPECT_EQ(ini.ReadString("A", "k", "vorgabe"), "vorgabe");
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    ini.WriteString("A", "k", "v");
    EXPECT_FALSE(ini.UpdateFile());
}
