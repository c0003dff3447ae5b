/*
 * Tests IniFile against the encodings and line layouts that other programs produce. Writing picks
 * Windows-1252 when every character fits and UTF-8 with a BOM otherwise. UTF-16 files with a BOM
 * are written back as UTF-16 in the same byte order. Rewrites keep unknown lines in place. A file
 * that cannot be read as text blocks any later write. Each test builds a file in a TempDir, goes
 * through IniFile's Read and Write calls, then UpdateFile or the destructor writes the changes,
 * and readBytes compares the exact bytes.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "platform/system/IniFile.h"
#include "support/TempDir.h"
#include "support/Utf16Bytes.h"

namespace {

// A file that cannot be opened reads as an empty array, so byte comparisons then fail instead of
// stopping the test.
QByteArray readBytes(const QString& fileName)
{
    QFile file(fileName);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The UTF-8 byte order mark; the length is given so the constructor takes exactly these three
// bytes.
const QByteArray Bom("\xEF\xBB\xBF", 3);

} // namespace

// ü, ß and € all have single Windows-1252 bytes (FC, DF, 80), so no BOM is written, and the
// read-back must decode those bytes again.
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
    // The literal is split after \xDF because "e" is a hex digit and would otherwise join the
    // escape. A new section after another is preceded by an empty line, and true is written as 1.
    EXPECT_EQ(readBytes(path), QByteArray("[SCHULE]\r\nName=Gr\xFC\xDF" "e \x80\r\nStufe=13\r\n\r\n"
                                          "[INTERNET]\r\nFTPPassiv=1\r\n"));
    IniFile again(path);
    EXPECT_EQ(again.ReadString("SCHULE", "Name", {}), QStringLiteral("Grüße €"));
    EXPECT_EQ(again.ReadInteger("SCHULE", "Stufe", 0), 13);
    EXPECT_TRUE(again.ReadBool("INTERNET", "FTPPassiv", false));
}

// Ł has no Windows-1252 byte, so the whole file, ASCII included, switches to UTF-8.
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
    // mid(3) skips the BOM checked above.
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
        // Section "a" and key "K" differ in case from the file's "[A]" and "k", so every encoding
        // is also read case-insensitively; the third case shows LF-only lines are accepted.
        EXPECT_EQ(IniFile(path).ReadString("a", "K", {}), QStringLiteral("Grüße €")) << c.what;
    }
}

// Only the changed value may differ: untouched lines, spacing such as "Eins = 1", indented
// comments and lines without '=' come back byte for byte.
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
    // The existing key keeps its file spelling "Bezeichnung" although written as "BEZEICHNUNG".
    // The new key HTTP goes after the section's last key line, before the line without '='. The
    // unknown section "Neu" is appended after an empty line.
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
    // The section appears twice: reads must come from the first occurrence, with "  ja " trimmed
    // to "ja".
    const QString path = dir.write("x.ini", QStringLiteral("[Übersicht]\r\nÄnderung =  ja \r\n[Übersicht]\r\nÄnderung=zweite\r\n").toUtf8());
    IniFile ini(path);
    // Case folding covers umlauts, so Ü and ü match while "Uebersicht" does not.
    for (const QString& section : {QStringLiteral("Übersicht"), QStringLiteral("ÜBERSICHT"), QStringLiteral("übersicht")})
        for (const QString& key : {QStringLiteral("Änderung"), QStringLiteral("äNDERUNG")})
            EXPECT_EQ(ini.ReadString(section, key, "-"), "ja") << section.toStdString() << key.toStdString();
    EXPECT_EQ(ini.ReadString("Uebersicht", "Änderung", "-"), "-");
    // A repeated section name is listed once.
    EXPECT_EQ(ini.ReadSections(), QStringList{QStringLiteral("Übersicht")});
}

// Integers accept a leading $ or 0x for hex ($1F gives 31, 0x10 gives 16) and surrounding blanks.
// Text, an empty value or a missing key gives the default 99.
TEST(IniFile, NumbersAndBooleansFallBackToTheDefault)
{
    TempDir dir;
    const QString path = dir.write("x.ini", "[N]\r\na=12\r\nb= -7 \r\nc=$1F\r\nd=0x10\r\ne=abc\r\nf=\r\ng=2\r\nh=0\r\n");
    IniFile ini(path);
    const QList<QPair<const char*, int>> integers{{"a", 12}, {"b", -7}, {"c", 31}, {"d", 16},
                                                  {"e", 99}, {"f", 99}, {"missing", 99}};
    for (const auto& [key, expected] : integers)
        EXPECT_EQ(ini.ReadInteger("N", key, 99), expected) << key;
    // Any nonzero number such as 2 reads as true. The unparsable "abc" yields whatever default is
    // passed, here true.
    EXPECT_TRUE(ini.ReadBool("N", "g", false));
    EXPECT_FALSE(ini.ReadBool("N", "h", true));
    EXPECT_TRUE(ini.ReadBool("N", "e", true));
    EXPECT_FALSE(ini.ReadBool("N", "missing", false));
}

TEST(IniFile, ListsErasesAndDeletes)
{
    TempDir dir;
    // Section C has no lines, and ";c" is a comment inside A.
    const QString path = dir.write("x.ini", "[A]\r\nk1=v1\r\n;c\r\nk2=v2\r\n[B]\r\nz=1\r\n[C]\r\n");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadSections(), (QStringList{"A", "B", "C"}));
    // Key listings skip the comment line and keep file order.
    EXPECT_EQ(ini.ReadSection("a"), (QStringList{"k1", "k2"}));
    EXPECT_EQ(ini.ReadSectionValues("A"), (QStringList{"k1=v1", "k2=v2"}));
    EXPECT_TRUE(ini.SectionExists("c"));
    EXPECT_TRUE(ini.ValueExists("b", "Z"));
    EXPECT_FALSE(ini.ValueExists("C", "z"));

    // Both calls match case-insensitively, and the changes only reach the file through UpdateFile.
    ini.DeleteKey("A", "K1");
    ini.EraseSection("b");
    ASSERT_TRUE(ini.UpdateFile());
    IniFile again(path);
    EXPECT_EQ(again.ReadSections(), (QStringList{"A", "C"}));
    EXPECT_EQ(again.ReadSectionValues("A"), QStringList{"k2=v2"});
    EXPECT_FALSE(again.SectionExists("B"));
}

// A value with line breaks must not start new lines in the file, or it could plant a section and
// key.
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
    // Each CR LF pair came back as a single space, so the injected text stays inside the one
    // value.
    EXPECT_EQ(again.ReadString("A", "k", {}), "eins [Boese] PWAdmin=");
}

// No UpdateFile call: leaving the scope alone must write the pending value.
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
    // The failed write keeps the change in memory, so reads still see "neu".
    EXPECT_EQ(ini.ReadString("A", "k", {}), "neu");
}

TEST(IniFile, AMissingFileReadsDefaultsAndAMissingFolderFailsToWrite)
{
    TempDir dir;
    // The folder "fehlt" does not exist, so reading finds nothing and writing cannot create the
    // file.
    IniFile ini(dir.file("fehlt/x.ini"));
    EXPECT_EQ(ini.ReadString("A", "k", "vorgabe"), "vorgabe");
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    ini.WriteString("A", "k", "v");
    EXPECT_FALSE(ini.UpdateFile());
}

// Both byte orders are checked. The comment line holds 𝄞, a character written as a surrogate pair,
// which must pass through unchanged.
TEST(IniFile, Utf16WithBomIsReadAndWrittenBackAsUtf16)
{
    for (const bool littleEndian : {true, false}) {
        SCOPED_TRACE(littleEndian ? "UTF-16 LE" : "UTF-16 BE");
        TempDir dir;
        const QString original = QStringLiteral("; Łódź 𝄞\r\n[Kennwort]\r\nPWAdmin=Grüße €\r\n[Fremd]\r\nx=ä\r\n");
        const QString path = dir.write("x.ini", utf16WithBom(original, littleEndian));
        {
            IniFile ini(path);
            EXPECT_FALSE(ini.readFailed());
            EXPECT_EQ(ini.ReadString("Kennwort", "PWAdmin", "-"), QStringLiteral("Grüße €"));
            ini.WriteString("Kennwort", "PWProg", QStringLiteral("Schlüssel"));
            ASSERT_TRUE(ini.UpdateFile());
        }
        // The new key PWProg lands after PWAdmin, its section's last key, and everything else is
        // kept.
        const QString expected = QStringLiteral("; Łódź 𝄞\r\n[Kennwort]\r\nPWAdmin=Grüße €\r\nPWProg=Schlüssel\r\n"
                                                "[Fremd]\r\nx=ä\r\n");
        EXPECT_EQ(readBytes(path), utf16WithBom(expected, littleEndian));
    }
}

// One pair of quotes is dropped only when the trimmed value starts and ends with the same quote
// character. Spaces inside the quotes stay. Unmatched, mixed or single quote characters stay as
// written.
TEST(IniFile, OnePairOfEnclosingQuotesIsDropped)
{
    struct Case {
        const char* line;
        const char* value;
    };
    const Case cases[] = {
        {"k=\"mein Wort\"", "mein Wort"},
        {"k = \" mit Rand \" ", " mit Rand "},
        {"k='einfach'", "einfach"},
        {"k=\"\"", ""},
        {"k=\"\"doppelt\"\"", "\"doppelt\""},
        {"k=\"a\" und \"b\"", "a\" und \"b"},
        {"k=\"offen", "\"offen"},
        {"k=\"gemischt'", "\"gemischt'"},
        {"k=\"", "\""},
        {"k=mitten \"drin\" ok", "mitten \"drin\" ok"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const QString path = dir.write("x.ini", QByteArray("[A]\r\n") + c.line + "\r\n");
        EXPECT_EQ(IniFile(path).ReadString("A", "k", "-"), QString::fromUtf8(c.value)) << c.line;
    }
    TempDir dir;
    const QString path = dir.write("x.ini", "[SETUP]\r\nPV=\"1\"\r\nAn='0'\r\n");
    const IniFile ini(path);
    // Numbers and booleans are parsed from the unquoted value, so "1" is 1 and '0' is false.
    EXPECT_EQ(ini.ReadInteger("SETUP", "PV", 0), 1);
    EXPECT_FALSE(ini.ReadBool("SETUP", "An", true));
}

TEST(IniFile, QuotedValuesAndLookalikeBytesSurviveARoundTrip)
{
    struct Case {
        QString value;
        bool windows1252; // else UTF-8 with BOM
    };
    // Text whose Windows-1252 bytes would also be valid UTF-8, such as "Fuß°" giving DF B0, must
    // be written as UTF-8 with BOM so a later read does not decode it the wrong way. Values that
    // start and end with quotes must still read back with their quotes.
    const Case cases[] = {
        {QStringLiteral("Fuß°"), false},      // DF B0 is valid UTF-8
        {QStringLiteral("Ä€"), false},        // C4 80
        {QStringLiteral("KÃ¶ln"), false},     // C3 B6
        {QStringLiteral("Grüße €"), true},    // FC DF is no UTF-8
        {QStringLiteral("plain ASCII"), true},
        {QStringLiteral("Łódź"), false},      // outside Windows-1252
        {QStringLiteral("\"mein Wort\""), true},
        {QStringLiteral("'x'"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        TempDir dir;
        const QString path = dir.file("x.ini");
        {
            IniFile ini(path);
            ini.WriteString("A", "k", c.value);
            ASSERT_TRUE(ini.UpdateFile());
        }
        EXPECT_EQ(readBytes(path).startsWith(Bom), !c.windows1252);
        EXPECT_EQ(IniFile(path).ReadString("A", "k", {}), c.value);
    }
}

TEST(IniFile, AFileThatIsNoReadableTextIsNeitherReadNorOverwritten)
{
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // The byte count is passed for the NUL case so the array keeps the bytes after the NUL. mid(2)
    // strips the UTF-16 BOM. The last case exceeds 4 MiB of text.
    const Case cases[] = {
        {"UTF-8 BOM with invalid bytes", Bom + QByteArray("[Kennwort]\r\nPWAdmin=\xC3\x28\r\n")},
        {"UTF-16 BOM with an odd byte count", utf16WithBom("[Kennwort]\r\nPWAdmin=x\r\n", true) + 'x'},
        {"UTF-16 BOM with a lone surrogate", utf16WithBom(QStringLiteral("[Kennwort]\r\nPWAdmin=") + QChar(0xD800) + "\r\n", true)},
        {"UTF-16 without BOM", utf16WithBom("[Kennwort]\r\nPWAdmin=x\r\n", true).mid(2)},
        {"NUL bytes", QByteArray("[Kennwort]\r\nPWAdmin=x\0y\r\n", 24)},
        {"too large", QByteArray("[Kennwort]\r\nPWAdmin=x\r\n;") + QByteArray(4 * 1024 * 1024, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const QString path = dir.write("x.ini", c.bytes);
        IniFile ini(path);
        // A file rejected on reading shows no values, and UpdateFile refuses to write, so its
        // bytes must be unchanged afterwards.
        EXPECT_TRUE(ini.readFailed());
        EXPECT_EQ(ini.ReadString("Kennwort", "PWAdmin", "-"), "-");
        ini.WriteString("Kennwort", "PWAdmin", "neu");
        EXPECT_FALSE(ini.UpdateFile());
        EXPECT_EQ(readBytes(path), c.bytes);
    }
}
