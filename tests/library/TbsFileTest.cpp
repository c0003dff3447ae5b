/*
 * Tests TbsFile, which serializes text modules into the .tbs byte format, parses such bytes back,
 * and reads and writes them as files. Helpers build modules holding only the six values an item
 * carries and cut single items out of serialized output, so hand-made lists can mix good and bad
 * items. The tests cover exact output, round trips with extreme values, skipping items of unknown
 * kind, refusing wrong headers, truncations and oversized files, and writing that creates folders
 * and leaves the old file intact when it fails. Each parse result carries a status, a German
 * message, the modules and a flag for skipped items.
 */
#include <gtest/gtest.h>

#include "library/TbsFile.h"
#include "platform/system/AtomicFile.h"
#include "support/AsOtherUser.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <climits>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text); // blanks between the bytes are skipped
}

// Header and Closing frame every serialized list. An empty list serializes to exactly the two
// together.
const QByteArray Header = hex("06 12") + "Textbausteine - V1" + hex("01");
const QByteArray Closing = hex("00 06 04") + "ENDE";

// Only the six values that a .tbs item carries are set. Every other field keeps its default.
TQXTextbaustein module(const QString& code, const QString& text, const QString& bereich = QString(), int wertung = 0,
                       int von = 0, int bis = 0)
{
    TQXTextbaustein m;
    m.Code = code;
    m.Text = text;
    m.Bereich = bereich;
    m.Wertung = wertung;
    m.GruppeVon = von;
    m.GruppeBis = bis;
    return m;
}

// The six values a .tbs item carries.
void expectSameItems(const QList<TQXTextbaustein>& actual, const QList<TQXTextbaustein>& expected)
{
    // Stops at a size mismatch, because indexing past the shorter list would be invalid.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].Code, expected[i].Code) << i;
        EXPECT_EQ(actual[i].Text, expected[i].Text) << i;
        EXPECT_EQ(actual[i].Bereich, expected[i].Bereich) << i;
        EXPECT_EQ(actual[i].Wertung, expected[i].Wertung) << i;
        EXPECT_EQ(actual[i].GruppeVon, expected[i].GruppeVon) << i;
        EXPECT_EQ(actual[i].GruppeBis, expected[i].GruppeBis) << i;
    }
}

// Serializes one module and strips the frame, leaving just that item's bytes to splice into
// hand-made lists. This relies on serialize framing its output exactly as the empty case at 625
// shows.
QByteArray item(const QString& code, const QString& text, int wertung = 0)
{
    return TbsFile::serialize({module(code, text, QString(), wertung)}).mid(Header.size()).chopped(Closing.size());
}

TEST(TbsFileTest, TheWorkedExampleIsWrittenByteForByte)
{
    const QByteArray bytes = TbsFile::serialize({module(QStringLiteral("A1"), QStringLiteral("Grüße"), QString(), 3)});
    const QByteArray expected = hex("06 12") + "Textbausteine - V1" + hex("01")
        + hex("06 02 41 31  14 07 00 00 00 47 72 C3 BC C3 9F 65  12 00 00 00 00  02 03  02 00  02 00")
        + hex("00 06 04") + "ENDE";
    // Compares spaced hex strings, so a failure prints both byte sequences and shows where they
    // part.
    EXPECT_EQ(bytes.toHex(' '), expected.toHex(' '));
    EXPECT_EQ(TbsFile::serialize({}).toHex(' '), (Header + Closing).toHex(' '));
}

// Only the area "*DEL*" in exactly these letters is dropped, since "*del*" comes back. The kept
// modules survive with a CR LF text, non-Latin text, a 300-character text, empty fields and
// integers just outside the 8-bit and 16-bit ranges up to INT_MIN and INT_MAX.
TEST(TbsFileTest, ModulesOfTheAreaDelAreLeftOutAndAllOthersReadBack)
{
    const QList<TQXTextbaustein> written = {
        module(QStringLiteral("gut"), QStringLiteral("Er arbeitet gut mit; stets\r\nfreundlich."), QStringLiteral("Deutsch"), 9, 1, 4),
        module(QStringLiteral("weg"), QStringLiteral("gelöscht"), QStringLiteral("*DEL*"), 2),
        module(QStringLiteral("ÄÖ"), QStringLiteral("日本語の文章"), QStringLiteral("Fremdsprachen"), INT_MIN, INT_MAX, -32769),
        module(QStringLiteral("lang"), QString(300, QLatin1Char('x')), QStringLiteral("*del*"), 128, -129, 32768),
        module(QString(), QString(), QString(), 0),
    };
    // The expected result is the written list without its "*DEL*" module.
    QList<TQXTextbaustein> kept = written;
    kept.removeAt(1);
    const TbsFile::Content content = TbsFile::parse(TbsFile::serialize(written));
    EXPECT_EQ(content.status, TbsFile::Status::Ok) << content.message.toStdString();
    expectSameItems(content.modules, kept);
}

// A broken item is skipped and sets unknownItems, but the file still reads as Ok as long as at
// least one good module follows.
TEST(TbsFileTest, AnItemOfTheWrongKindIsLeftOutAndReadingGoesOnAfterItsBytes)
{
    const QByteArray good = item(QStringLiteral("A"), QStringLiteral("eins"), 1);
    const QByteArray other = item(QStringLiteral("B"), QStringLiteral("zwei"), 2);
    const struct {
        const char* name;
        QByteArray list;
        QStringList codes;
    } cases[] = {
        // The wrong tag 0x07 is consumed; the next item starts right after it.
        {"bad tag for the text", good + hex("06 01 58 07") + other, {"A", "B"}},
        // A list end byte inside an item is a wrong value there, not the end of the list.
        {"list end byte as rating", hex("06 01 58 06 01 59 06 00 00") + good, {"A"}},
        {"first item broken", hex("02 01") + good, {"A"}},
    };
    for (const auto& c : cases) {
        const TbsFile::Content content = TbsFile::parse(Header + c.list + Closing);
        EXPECT_EQ(content.status, TbsFile::Status::Ok) << c.name << content.message.toStdString();
        EXPECT_TRUE(content.unknownItems) << c.name;
        QStringList codes;
        for (const TQXTextbaustein& m : content.modules)
            codes.append(m.Code);
        EXPECT_EQ(codes, c.codes) << c.name;
    }
}

// These files are refused as a whole. The status tells a wrong header from broken bytes and from a
// list holding only unknown items, the message is matched by substring, and no modules are
// returned in any case.
TEST(TbsFileTest, AWrongHeaderAnErrorOutsideAnItemOrNothingButUnknownItemsRefuseTheFile)
{
    const QByteArray good = item(QStringLiteral("A"), QStringLiteral("eins"), 1);
    const struct {
        const char* name;
        QByteArray bytes;
        TbsFile::Status status;
        const char* message;
    } cases[] = {
        {"other header", hex("06 12") + "Textbausteine - V2" + hex("01") + good + Closing, TbsFile::Status::BadHeader,
         "Ungültiges Format der Textbausteindatei"},
        {"header as UTF-16 with another text", hex("12 01 00 00 00 41 00 01 00 06 00"), TbsFile::Status::BadHeader,
         "Ungültiges Format der Textbausteindatei"},
        {"first value no string", hex("02 05") + good + Closing, TbsFile::Status::Broken, "Ungültiger Eigenschaftswert"},
        {"no list start", Header.chopped(1) + hex("02") + good + Closing, TbsFile::Status::Broken,
         "Ungültiger Eigenschaftswert"},
        {"empty file", QByteArray(), TbsFile::Status::Broken, "unvollständig"},
        {"no list end", Header + good, TbsFile::Status::Broken, "unvollständig"},
        {"no closing string", Header + good + hex("00"), TbsFile::Status::Broken, "unvollständig"},
        {"closing value no string", Header + good + hex("00 02 00"), TbsFile::Status::Broken,
         "Ungültiger Eigenschaftswert"},
        {"length past the end", Header + hex("06 01 41 0C FF FF FF 7F 41 42") + Closing, TbsFile::Status::Broken,
         "unvollständig"},
        {"UTF-16 count past the end", Header + hex("12 FF FF FF FF") + Closing, TbsFile::Status::Broken, "unvollständig"},
        {"nothing but wrong tags", Header + QByteArray(1000, '\x07') + Closing, TbsFile::Status::UnknownContent,
         "enthält keine Textbausteine, nur Einträge von unbekannter Art"},
        {"items of unknown values only", Header + hex("09 01 41 0A 02") + Closing, TbsFile::Status::UnknownContent,
         "enthält keine Textbausteine"},
    };
    for (const auto& c : cases) {
        const TbsFile::Content content = TbsFile::parse(c.bytes);
        EXPECT_EQ(content.status, c.status) << c.name;
        EXPECT_TRUE(content.message.contains(QString::fromUtf8(c.message))) << c.name << ": " << content.message.toStdString();
        EXPECT_TRUE(content.modules.isEmpty()) << c.name;
    }
}

// Every proper prefix of a valid two-module file, the empty one included, must read as Broken and
// never as Ok or UnknownContent. The rating 70000 makes one value need more than 16 bits.
TEST(TbsFileTest, EveryCutOfAFileIsRefused)
{
    const QByteArray whole = TbsFile::serialize({module(QStringLiteral("A1"), QStringLiteral("Grüße"), QString(), 3),
                                                 module(QStringLiteral("B"), QStringLiteral("日本"), QStringLiteral("X"), 70000)});
    ASSERT_EQ(TbsFile::parse(whole).status, TbsFile::Status::Ok);
    for (qsizetype size = 0; size < whole.size(); ++size)
        EXPECT_EQ(TbsFile::parse(whole.first(size)).status, TbsFile::Status::Broken) << size;
}

// The second argument of parse caps the module count. Three modules pass a cap of 3, while a cap
// of 2 refuses the file with a message naming the cap and returns no modules.
TEST(TbsFileTest, TooManyModulesRefuseTheFile)
{
    const QList<TQXTextbaustein> three = {module(QStringLiteral("A"), QStringLiteral("a")),
                                          module(QStringLiteral("B"), QStringLiteral("b")),
                                          module(QStringLiteral("C"), QStringLiteral("c"))};
    const QByteArray bytes = TbsFile::serialize(three);
    EXPECT_EQ(TbsFile::parse(bytes, 3).status, TbsFile::Status::Ok);
    const TbsFile::Content content = TbsFile::parse(bytes, 2);
    EXPECT_EQ(content.status, TbsFile::Status::TooLarge);
    EXPECT_EQ(content.message, QStringLiteral("Die Textbausteindatei enthält mehr als 2 Bausteine und wird nicht gelesen."));
    EXPECT_TRUE(content.modules.isEmpty());
}

// The write creates the missing folders, produces the same bytes as serialize, and leaves no other
// file in the folder.
TEST(TbsFileTest, AFileIsWrittenCompleteAndReadBackWithinItsLimits)
{
    TempDir temp;
    // Enough modules that the writer hands on its buffer several times.
    QList<TQXTextbaustein> modules = {module(QStringLiteral("A1"), QStringLiteral("Grüße"), QString(), 3)};
    for (int n = 0; n < 2000; ++n)
        modules.append(module(QString::number(n), QStringLiteral("Text %1 ").arg(n).repeated(10), QStringLiteral("Bereich"), n % 10));
    const QString fileName = temp.file(QStringLiteral("neu/ordner/Bausteine.tbs"));
    QString error;
    ASSERT_TRUE(TbsFile::write(fileName, modules, &error)) << error.toStdString();
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    EXPECT_GT(written.size(), 3 * 64 * 1024);
    EXPECT_EQ(written, TbsFile::serialize(modules));
    EXPECT_EQ(QDir(temp.file(QStringLiteral("neu/ordner"))).entryList(QDir::Files), QStringList{QStringLiteral("Bausteine.tbs")});
    const TbsFile::Content content = TbsFile::read(fileName);
    EXPECT_EQ(content.status, TbsFile::Status::Ok);
    expectSameItems(content.modules, modules);

    // A missing file reads as Missing, and a directory as Unreadable. Writing to "neu", which is
    // now a folder, fails with an error text.
    EXPECT_EQ(TbsFile::read(temp.file(QStringLiteral("fehlt.tbs"))).status, TbsFile::Status::Missing);
    EXPECT_EQ(TbsFile::read(temp.path()).status, TbsFile::Status::Unreadable);
    EXPECT_FALSE(TbsFile::write(temp.file(QStringLiteral("neu")), modules, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(TbsFileTest, AFileOverTheLimitIsRefusedUnread)
{
    TempDir temp;
    const QString fileName = temp.file(QStringLiteral("gross.tbs"));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is one byte over MaxBytes. The test expects TooLarge from its size alone, and the
    // message states the limit in megabytes.
    ASSERT_TRUE(file.resize(TbsFile::MaxBytes + 1)); // sparse: takes no room on the disk
    file.close();
    const TbsFile::Content content = TbsFile::read(fileName);
    EXPECT_EQ(content.status, TbsFile::Status::TooLarge);
    EXPECT_EQ(content.message, QStringLiteral("Die Textbausteindatei ist größer als 64 MB und wird nicht gelesen."));
}

TEST(TbsFileTest, AFailedWriteKeepsTheOldFile)
{
    // The folder lets other users only list and enter it, while the file itself is writable by
    // them. The other user's write therefore fails, which shows that the writer does not overwrite
    // the file in place.
    const TempDir temp(TempDir::Reach::OtherUsers);
    const QString fileName = temp.write(QStringLiteral("Bausteine.tbs"), "alt");
    QFile::setPermissions(temp.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther);
    const bool refused = runAsOtherUser([&] {
        QString error;
        return !TbsFile::write(fileName, {module(QStringLiteral("A"), QStringLiteral("neu"))}, &error) && !error.isEmpty();
    });
    // Gives the owner write access to the folder back, which deleting its contents afterwards
    // needs.
    QFile::setPermissions(temp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(refused);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The old content stays, and no leftover file sits next to it.
    EXPECT_EQ(file.readAll(), QByteArray("alt"));
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files), QStringList{QStringLiteral("Bausteine.tbs")});
}

} // namespace
