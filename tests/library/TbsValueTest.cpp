/*
 * Checks the tagged value encoding by writing strings and integers with TbsValueWriter and reading
 * the bytes back with TbsValueReader. Each value is a one-byte tag followed by its payload. The
 * writer is expected to pick the shortest form, and the reader to also accept wider forms. A
 * failed read throws a TbsReadError that tells truncation apart from a wrong tag, and it leaves
 * the reader at a known position.
 */
#include <gtest/gtest.h>

#include "library/TbsReadError.h"
#include "library/TbsValueReader.h"
#include "library/TbsValueWriter.h"

#include <climits>

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text); // blanks between the bytes are skipped
}

QByteArray ascii(qsizetype count)
{
    return QByteArray(count, 'a');
}

// Uses a fresh writer for each call, so the bytes of every case start at offset zero.
QByteArray writtenString(const QString& text)
{
    TbsValueWriter writer;
    writer.writeString(text);
    return writer.bytes();
}

QByteArray writtenInteger(qint32 value)
{
    TbsValueWriter writer;
    writer.writeInteger(value);
    return writer.bytes();
}

TEST(TbsValueTest, StringsTakeTheShortestFormAndReadBack)
{
    // Lengths are stored little-endian. 255 characters still fit the one-byte length under tag 06,
    // while 300 (0x012C) needs tag 0C with 2C 01 00 00. Tag 14 counts UTF-8 bytes (Grüße has 7),
    // and tag 12 counts UTF-16 units (the emoji has 2). Tag 12 wins whenever UTF-8 is not shorter:
    // a single ä takes 2 bytes either way.
    const struct {
        const char* name;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"code", QStringLiteral("A1"), hex("06 02 41 31")},
        {"umlauts in UTF-8", QStringLiteral("Grüße"), hex("14 07 00 00 00 47 72 C3 BC C3 9F 65")},
        {"empty", QString(), hex("12 00 00 00 00")},
        {"one umlaut: UTF-8 is not shorter", QStringLiteral("ä"), hex("12 01 00 00 00 E4 00")},
        {"CJK", QStringLiteral("日本語"), hex("12 03 00 00 00 E5 65 2C 67 9E 8A")},
        {"outside the BMP", QStringLiteral("😀"), hex("12 02 00 00 00 3D D8 00 DE")},
        {"128 ASCII", QString::fromLatin1(ascii(128)), hex("06 80") + ascii(128)},
        {"255 ASCII", QString::fromLatin1(ascii(255)), hex("06 FF") + ascii(255)},
        {"256 ASCII", QString::fromLatin1(ascii(256)), hex("0C 00 01 00 00") + ascii(256)},
        {"300 ASCII", QString::fromLatin1(ascii(300)), hex("0C 2C 01 00 00") + ascii(300)},
        {"line break", QStringLiteral("a\r\nb"), hex("06 04 61 0D 0A 62")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writtenString(c.text).toHex(' '), c.bytes.toHex(' ')) << c.name;
        TbsValueReader reader(c.bytes);
        EXPECT_EQ(reader.readString(), c.text) << c.name;
        // Requires the reader to consume exactly the payload, so a length that is off by one fails
        // here even when the text matches.
        EXPECT_EQ(reader.position(), c.bytes.size()) << c.name;
    }
}

TEST(TbsValueTest, IntegersTakeTheSmallestFormAndReadBackSignExtended)
{
    // Tag 02 carries one byte, 03 two and 04 four, all low byte first. 128 does not fit a signed
    // byte, so it needs 80 00. -129 is 0xFF7F, written 7F FF.
    const struct {
        qint32 value;
        const char* bytes;
    } cases[] = {
        {0, "02 00"},
        {-1, "02 FF"},
        {-128, "02 80"},
        {127, "02 7F"},
        {-129, "03 7F FF"},
        {128, "03 80 00"},
        {-32768, "03 00 80"},
        {32767, "03 FF 7F"},
        {-32769, "04 FF 7F FF FF"},
        {32768, "04 00 80 00 00"},
        {INT_MIN, "04 00 00 00 80"},
        {INT_MAX, "04 FF FF FF 7F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(writtenInteger(c.value).toHex(' '), hex(c.bytes).toHex(' ')) << c.value;
        const QByteArray bytes = hex(c.bytes);
        TbsValueReader reader(bytes);
        // A single FF must come back as -1, so the reader sign-extends every width.
        EXPECT_EQ(reader.readInteger(), c.value) << c.bytes;
    }
}

TEST(TbsValueTest, ReaderTakesWiderFormsThanTheWriterUses)
{
    // The wider forms must decode to the same values: ASCII under the UTF-8 tag 14, a two-byte 5
    // or a four-byte 3. Under 06 and 0C, each byte pairs with the character listed beside it.
    const struct {
        const char* bytes;
        QString text;
    } strings[] = {
        // Older files carry ANSI bytes above 0x7F under the tags 0x06 and 0x0C.
        {"06 05 E4 F6 FC DF 80", QStringLiteral("äöüß€")},
        {"0C 03 00 00 00 84 93 9F", QStringLiteral("„“Ÿ")},
        {"06 01 81", QStringLiteral("\u0081")},
        {"14 02 00 00 00 41 42", QStringLiteral("AB")},
        {"12 02 00 00 00 41 00 42 00", QStringLiteral("AB")},
    };
    for (const auto& c : strings) {
        const QByteArray bytes = hex(c.bytes);
        TbsValueReader reader(bytes);
        EXPECT_EQ(reader.readString(), c.text) << c.bytes;
    }
    const struct {
        const char* bytes;
        qint32 value;
    } integers[] = {
        {"03 05 00", 5},
        {"03 FF FF", -1},
        {"04 FE FF FF FF", -2},
        {"04 03 00 00 00", 3},
    };
    for (const auto& c : integers) {
        const QByteArray bytes = hex(c.bytes);
        TbsValueReader reader(bytes);
        EXPECT_EQ(reader.readInteger(), c.value) << c.bytes;
    }
}

TEST(TbsValueTest, AWrongTagIsConsumedAndTheEndOfTheBytesEndsReading)
{
    enum class Want { String, Integer, ListStart, ListEnd };
    // A wrong tag leaves the position at 1, because the tag byte is already consumed. Truncation
    // leaves it after the last complete field: 2 for the short string (tag and length), 5 after a
    // four-byte length that runs past the end, and 1 when the length or integer itself is
    // incomplete.
    const struct {
        const char* name;
        Want want;
        const char* bytes;
        bool truncated;
        qsizetype position; // after the error
    } cases[] = {
        {"integer where a string is due", Want::String, "02 05", false, 1},
        {"unknown tag", Want::String, "07 00", false, 1},
        {"string where an integer is due", Want::Integer, "06 01 41", false, 1},
        {"list end where an integer is due", Want::Integer, "00", false, 1},
        {"no list start", Want::ListStart, "00", false, 1},
        {"no list end", Want::ListEnd, "06 00", false, 1},
        {"nothing at all", Want::String, "", true, 0},
        {"short string", Want::String, "06 05 41 42", true, 2},
        {"no length", Want::String, "0C 01 00", true, 1},
        {"long string past the end", Want::String, "0C FF FF FF FF 41", true, 5},
        {"UTF-16 past the end", Want::String, "12 FF FF FF 7F 41 00", true, 5},
        {"UTF-8 past the end", Want::String, "14 00 00 00 80 41", true, 5},
        {"short 16-bit integer", Want::Integer, "03 01", true, 1},
        {"short 32-bit integer", Want::Integer, "04 01 02 03", true, 1},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = hex(c.bytes);
        TbsValueReader reader(bytes);
        try {
            switch (c.want) {
            case Want::String: reader.readString(); break;
            case Want::Integer: reader.readInteger(); break;
            case Want::ListStart: reader.readListStart(); break;
            case Want::ListEnd: reader.readListEnd(); break;
            }
            // Reached only when the read returned normally, which counts as a failure in every
            // case.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const TbsReadError& error) {
            EXPECT_EQ(error.truncated(), c.truncated) << c.name;
            // A wrong tag always yields the one fixed message, while truncation is only required
            // to mention that the data is incomplete.
            if (!c.truncated)
                EXPECT_EQ(error.message(), QStringLiteral("Ungültiger Eigenschaftswert")) << c.name;
            else
                EXPECT_TRUE(error.message().contains(QStringLiteral("unvollständig"))) << c.name;
            EXPECT_EQ(reader.position(), c.position) << c.name;
        }
    }
}

} // namespace
