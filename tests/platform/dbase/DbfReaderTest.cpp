/*
 * Tests the dBase reader against files from the project's writer and against tables and memo files
 * built byte by byte, covering several version bytes, language-driver bytes and memo layouts.
 * handMadeTable and memoFile assemble raw bytes, writeModules writes rows through the writer, and
 * readAll calls next until it returns false and collects value for each requested name. The damage
 * tests write a sound two-record table, patch its bytes in memory, write them back, and then
 * expect open or the second next to fail with a German message fragment.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QtEndian>

#include <functional>

#include "platform/dbase/DbfReader.h"
#include "platform/dbase/DbfWriter.h"
#include "support/TempDir.h"

#include "DbfTestTable.h"

namespace {

// Returns the value as two bytes with the low byte first, e.g. 0x0141 gives 41 01, for patching
// the header length at offset 8 and the record length at offset 10.
QByteArray littleEndian16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Four bytes, low byte first, for the record count at offset 4 and for the length words inside
// memo blocks.
QByteArray littleEndian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A table as other programs write it, byte by byte: fields and ready-made records.
QByteArray handMadeTable(quint8 version, quint8 language, const QList<DbfField>& fields,
                         const QList<QByteArray>& records)
{
    // Starts at 1 for the flag byte that opens every record, a blank or '*' in the records the
    // tests pass in, e.g. a width-8 and a width-1 field give 10.
    int recordLength = 1;
    for (const DbfField& field : fields)
        recordLength += field.width;
    // The 32-byte header holds the version at byte 0, the last-update date in bytes 1 to 3, the
    // record count at 4, the header length at 8, the record length at 10 and the language driver
    // at 29.
    QByteArray bytes(32, '\0');
    bytes[0] = char(version);
    bytes[1] = char(95);
    bytes[2] = bytes[3] = 1;
    bytes.replace(4, 4, littleEndian32(records.size()));
    // The header length counts one 32-byte descriptor per field plus the terminator, so three
    // fields give 32 + 96 + 1 = 129.
    bytes.replace(8, 2, littleEndian16(32 + 32 * fields.size() + 1));
    bytes.replace(10, 2, littleEndian16(recordLength));
    bytes[29] = char(language);
    for (const DbfField& field : fields) {
        // Each descriptor holds the name at byte 0, zero-padded, the type letter at 11, the width
        // at 16 and the decimals at 17.
        QByteArray descriptor(32, '\0');
        descriptor.replace(0, field.name.size(), field.name.toLatin1());
        descriptor[11] = field.type;
        descriptor[16] = char(field.width);
        descriptor[17] = char(field.decimals);
        bytes += descriptor;
    }
    // 0x0D ends the field list, the extra byte in the header length.
    bytes += '\x0D';
    for (const QByteArray& record : records)
        bytes += record;
    // 0x1A follows the last record as the end-of-file mark.
    return bytes + '\x1A';
}

// A memo file with a memo of two blocks at block 1 and one of a few bytes at block 3.
QByteArray memoFile(quint8 version, const QByteArray& text)
{
    // The first memo is longer than a 512-byte block, so reading it tests a text spanning two
    // blocks; the second is only the text.
    const QList<QByteArray> memos = {text + "\r\n" + QByteArray(600, 'x'), text};
    QByteArray bytes(512, '\0');
    // Block 0 is the header and names 5 as the next free block; FoxPro files store that number and
    // the block size of 512 big-endian.
    bytes.replace(0, 4, littleEndian32(5));
    if (version == 0xF5) {
        qToBigEndian(quint32(5), bytes.data());
        qToBigEndian(quint16(512), bytes.data() + 6);
    }
    for (const QByteArray& memo : memos) {
        // dBase III memos carry no length and end with two 0x1A bytes.
        if (version == 0x83) {
            bytes += memo + "\x1A\x1A";
        } else if (version == 0xF5) {
            // A FoxPro memo starts with an 8-byte head: type 1, then the text length, both
            // big-endian.
            QByteArray head(8, '\0');
            qToBigEndian(quint32(1), head.data());
            qToBigEndian(quint32(memo.size()), head.data() + 4);
            bytes += head + memo;
        } else {
            // Otherwise the dBase IV head is the marker FF FF 08 00 and a little-endian length
            // that counts the 8 head bytes too.
            bytes += QByteArray("\xFF\xFF\x08\x00", 4) + littleEndian32(memo.size() + 8) + memo;
        }
        // Padding after the first memo to 1,536 bytes puts the second at block 3, the block the
        // second hand-made record points to.
        if (bytes.size() < 3 * 512)
            bytes += QByteArray(3 * 512 - bytes.size(), '\0');
    }
    return bytes;
}

QString writeModules(const TempDir& dir, const QList<QVariantMap>& rows)
{
    const QString file = dir.file("tb.dbf");
    DbfWriter writer(file);
    EXPECT_TRUE(writer.open(exchangeFields()));
    for (const QVariantMap& row : rows)
        EXPECT_TRUE(writer.append(row)) << writer.errorString().toStdString();
    EXPECT_TRUE(writer.commit());
    return file;
}

// Names missing from the file read back as null, and deleted records never reach the list.
QList<QVariantMap> readAll(DbfReader& reader, const QStringList& names)
{
    QList<QVariantMap> rows;
    while (reader.next()) {
        QVariantMap row;
        for (const QString& name : names)
            row[name] = reader.value(name);
        rows.append(row);
    }
    return rows;
}

} // namespace

TEST(DbfReader, ReadsBackWhatTheWriterWroteAndSkipsDeletedRecords)
{
    TempDir dir;
    const QString lines = QStringLiteral("Grüße; \"zitiert\"\r\nzweite Zeile\r\n").repeated(60);
    const QList<QVariantMap> written = {
        {{"M", true},
         {"Sammlung", 3},
         {"KZ", "Ä1"},
         {"Fachbereich", "Mathematik"},
         {"Wertung", 9},
         {"Text", lines}},
        {{"KZ", "GELÖSCHT"}, {"Text", "weg"}},
        {{"M", false}, {"KZ", "  B"}, {"Wertung", 0}, {"Text", ""}, {"Nummer", -12}},
        {{"KZ", "C"}, {"Wertung", 2147483647LL}, {"Text", "ß"}},
    };
    const QString file = writeModules(dir, written);
    QByteArray dbf = fileBytes(file);
    // With a 321-byte header and 376-byte records, this byte is the second record's flag; '*'
    // marks it deleted, so three of the four rows are read.
    dbf[321 + 376] = '*';
    ASSERT_TRUE(putFileBytes(file, dbf));

    DbfReader reader;
    ASSERT_TRUE(reader.open(file)) << reader.errorString().toStdString();
    EXPECT_EQ(reader.version(), 0x8B);
    EXPECT_EQ(reader.recordCount(), 4u);
    // Field names match regardless of letter case.
    EXPECT_TRUE(reader.hasField("fachbereich"));
    EXPECT_FALSE(reader.hasField("SammlungID"));
    const QList<QVariantMap> rows = readAll(
        reader, {"M", "Sammlung", "Gruppe", "Nummer", "KZ", "Fachbereich", "Wertung", "Text", "SammlungID"});
    EXPECT_TRUE(reader.errorString().isEmpty()) << reader.errorString().toStdString();
    ASSERT_EQ(rows.size(), 3);

    EXPECT_EQ(rows[0]["M"], QVariant(true));
    // Integers read back as 64-bit values, whatever type they were written with.
    EXPECT_EQ(rows[0]["Sammlung"], QVariant(3LL));
    EXPECT_TRUE(rows[0]["Gruppe"].isNull());
    EXPECT_EQ(rows[0]["KZ"], QVariant("Ä1"));
    EXPECT_EQ(rows[0]["Fachbereich"], QVariant("Mathematik"));
    EXPECT_EQ(rows[0]["Wertung"], QVariant(9LL));
    EXPECT_EQ(rows[0]["Text"], QVariant(lines));
    EXPECT_TRUE(rows[0]["SammlungID"].isNull());

    EXPECT_EQ(rows[1]["M"], QVariant(false));
    EXPECT_EQ(rows[1]["KZ"], QVariant("  B")); // leading blanks stay
    EXPECT_EQ(rows[1]["Wertung"], QVariant(0LL));
    EXPECT_EQ(rows[1]["Nummer"], QVariant(-12LL));
    // An empty memo reads back as an empty string.
    EXPECT_EQ(rows[1]["Text"], QVariant(QString()));

    EXPECT_EQ(rows[2]["Wertung"], QVariant(2147483647LL));
    EXPECT_EQ(rows[2]["Text"], QVariant("ß"));
    EXPECT_FALSE(reader.next());
}

TEST(DbfReader, ReadsMemosOfOtherWritersAndDecodesByTheLanguageDriver)
{
    struct Case {
        const char* name;
        quint8 version;
        quint8 language;
        QByteArray kz; // "Grüße" in the file's code page
        QString expected;
    };
    const QList<Case> cases = {
        {"dBase III, Windows", 0x83, 0x57, "Gr\xFC\xDF\x65", "Grüße"},
        {"dBase III, Windows alt", 0x83, 0x03, "Gr\xFC\xDF\x65", "Grüße"},
        {"dBase III, ohne Angabe", 0x83, 0x00, "\x80 \xC4", "€ Ä"},
        {"dBase IV, 850", 0x8B, 0x10, "Gr\x81\xE1\x65 \xD1", "Grüße Ð"},
        {"dBase IV, 437", 0x8B, 0x01, "Gr\x81\xE1\x65 \xD1", "Grüße ╤"},
        {"FoxPro, Windows", 0xF5, 0x03, "Gr\xFC\xDF\x65", "Grüße"},
    };
    const QList<DbfField> fields = {DbfField::character("KZ", 10), DbfField::memo("TEXT"),
                                    DbfField{"DATUM", 'D', 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // Each record is the flag, KZ padded to 10, the memo block number right-aligned in 10, and
        // the date as eight digits; a blank date must read as null.
        const QByteArray kz = c.kz + QByteArray(10 - c.kz.size(), ' ');
        const QList<QByteArray> records = {" " + kz + "         1" + "20240229",
                                           " " + kz + "         3" + "        "};
        dir.write("ALT.DBF", handMadeTable(c.version, c.language, fields, records));
        // FoxPro pairs its table with an .FPT memo file, the other versions with .DBT.
        dir.write(c.version == 0xF5 ? "ALT.FPT" : "ALT.DBT", memoFile(c.version, c.kz));

        DbfReader reader;
        ASSERT_TRUE(reader.open(dir.file("ALT.DBF"))) << reader.errorString().toStdString();
        const QList<QVariantMap> rows = readAll(reader, {"KZ", "Text", "Datum"});
        ASSERT_EQ(rows.size(), 2) << reader.errorString().toStdString();
        // The same byte 0xD1 decodes to different characters under the 850 and 437 drivers, so the
        // language byte, not the version, picks the code page.
        EXPECT_EQ(rows[0]["KZ"].toString(), c.expected);
        EXPECT_EQ(rows[0]["Text"].toString(), c.expected + "\r\n" + QString(600, QLatin1Char('x')));
        EXPECT_EQ(rows[0]["Datum"], QVariant(QDate(2024, 2, 29)));
        EXPECT_EQ(rows[1]["Text"].toString(), c.expected);
        EXPECT_TRUE(rows[1]["Datum"].isNull());
    }
}

TEST(DbfReader, ReadsADbase4TableWithoutMemo)
{
    TempDir dir;
    const QList<DbfField> fields = {DbfField::numeric("BETRAG", 8, 2), DbfField::logical("OK")};
    // The second record starts with '*' and is skipped; the third has a blank number and '?' as
    // its logical value.
    dir.write("z.dbf", handMadeTable(0x04, 0x10, fields, {"    12.50T", "*   99.00F", "         ?"}));
    DbfReader reader;
    ASSERT_TRUE(reader.open(dir.file("z.dbf"))) << reader.errorString().toStdString();
    const QList<QVariantMap> rows = readAll(reader, {"Betrag", "Ok"});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0]["Betrag"], QVariant(12.5));
    EXPECT_EQ(rows[0]["Ok"], QVariant(true));
    // A blank numeric field and a '?' logical both read as null.
    EXPECT_TRUE(rows[1]["Betrag"].isNull());
    EXPECT_TRUE(rows[1]["Ok"].isNull());
    // Once next has returned false, text gives an empty string.
    EXPECT_EQ(reader.text("Betrag"), QString());
}

TEST(DbfReader, RefusesForeignAndDamagedFilesWithAGermanMessage)
{
    using Patch = std::function<void(QByteArray & dbf, QByteArray & dbt)>;
    struct Case {
        const char* name;
        Patch patch;
        const char* message; // part of the error
        bool failsOnOpen = true;
    };
    // 321 + 2 * 376 - 10 addresses the last ten bytes of the second record, its Text memo pointer;
    // the cases with failsOnOpen false open cleanly and fail only while reading that record.
    const QList<Case> cases = {
        {"leere Datei", [](QByteArray& dbf, QByteArray&) { dbf.clear(); }, "Dateikopf ist unvollständig"},
        {"fremde Datei", [](QByteArray& dbf, QByteArray&) { dbf = "PK\x03\x04 kein dBase"; },
         "keine dBase-Tabelle"},
        {"Kopf abgeschnitten", [](QByteArray& dbf, QByteArray&) { dbf.truncate(20); },
         "Dateikopf ist unvollständig"},
        {"Feldliste abgeschnitten", [](QByteArray& dbf, QByteArray&) { dbf.truncate(200); },
         "Dateikopf ist unvollständig"},
        {"Kopflänge riesig", [](QByteArray& dbf, QByteArray&) { dbf.replace(8, 2, littleEndian16(0xFFFF)); },
         "Länge des Dateikopfs"},
        {"Felder über den Kopf hinaus",
         [](QByteArray& dbf, QByteArray&) { dbf.replace(8, 2, littleEndian16(32 + 2 * 32 + 1)); },
         "Feldliste reicht über den Dateikopf hinaus"},
        {"Datensätze über das Dateiende",
         [](QByteArray& dbf, QByteArray&) { dbf.replace(4, 4, littleEndian32(0x7FFFFFFF)); },
         "Zahl der Datensätze passt nicht zur Dateigröße"},
        {"ein Datensatz zu viel", [](QByteArray& dbf, QByteArray&) { dbf.replace(4, 4, littleEndian32(3)); },
         "Zahl der Datensätze passt nicht zur Dateigröße"},
        {"Datensätze kürzer als Felder",
         [](QByteArray& dbf, QByteArray&) { dbf.replace(10, 2, littleEndian16(100)); },
         "kürzer als ihre Felder"},
        {"Memodatei fehlt", [](QByteArray&, QByteArray& dbt) { dbt.clear(); }, "fehlt die Memodatei"},
        {"Memoverweis hinter das Ende",
         [](QByteArray& dbf, QByteArray&) { dbf.replace(321 + 2 * 376 - 10, 10, "    999999"); },
         "Verweis zeigt hinter das Dateiende", false},
        {"Memoverweis keine Zahl",
         [](QByteArray& dbf, QByteArray&) { dbf.replace(321 + 2 * 376 - 10, 10, "    12ab34"); },
         "keine Zahl", false},
        {"Memolänge riesig",
         [](QByteArray&, QByteArray& dbt) { dbt.replace(1028, 4, littleEndian32(0xFFFFFFF0)); },
         "länger als erlaubt", false},
        {"Memolänge über das Dateiende",
         [](QByteArray&, QByteArray& dbt) { dbt.replace(1028, 4, littleEndian32(1000000)); },
         "reicht über das Dateiende hinaus", false},
        {"Memokopf abgeschnitten", [](QByteArray&, QByteArray& dbt) { dbt.truncate(10); },
         "Dateikopf ist unvollständig"},
        {"zwei Verweise auf einen langen Text", // 2 x 1,000 bytes from a memo file of 1,536
         [](QByteArray& dbf, QByteArray& dbt) {
             // Offset 516 is the length word of the memo at block 1; 1,008 bytes of memo run on
             // past its own blocks into the next text's.
             dbt.replace(516, 4, littleEndian32(8 + 1000));
             // The second record now points at block 1 as well, so two records share one text.
             dbf.replace(321 + 2 * 376 - 10, 10, "         1");
         },
         "verweisen auf denselben Text", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString file =
            writeModules(dir, {{{"KZ", "A"}, {"Text", "Text A"}}, {{"KZ", "B"}, {"Text", "B"}}});
        QByteArray dbf = fileBytes(file);
        QByteArray dbt = fileBytes(dir.file("tb.dbt"));
        c.patch(dbf, dbt);
        ASSERT_TRUE(putFileBytes(file, dbf));
        // An emptied memo buffer stands for a missing file, so the file is removed rather than
        // written empty.
        if (dbt.isEmpty())
            QFile::remove(dir.file("tb.dbt"));
        else
            ASSERT_TRUE(putFileBytes(dir.file("tb.dbt"), dbt));

        DbfReader reader;
        const bool opened = reader.open(file);
        EXPECT_EQ(opened, !c.failsOnOpen);
        if (opened) {
            EXPECT_TRUE(reader.next()); // the first record is sound
            // The damaged second record ends the read instead of being skipped.
            EXPECT_FALSE(reader.next());
        }
        EXPECT_TRUE(reader.errorString().contains(QString::fromUtf8(c.message)))
            << reader.errorString().toStdString();
    }
}

TEST(DbfReader, RefusesMoreThan255Fields)
{
    TempDir dir;
    // 256 one-byte fields give a 257-byte record with its flag, one field over the limit.
    const QList<DbfField> fields(256, DbfField::character("F", 1));
    dir.write("viele.dbf", handMadeTable(0x03, 0x57, fields, {QByteArray(257, ' ')}));
    DbfReader reader;
    EXPECT_FALSE(reader.open(dir.file("viele.dbf")));
    EXPECT_TRUE(reader.errorString().contains("mehr als 255 Felder")) << reader.errorString().toStdString();
}

TEST(DbfReader, AMissingFileCannotBeOpened)
{
    TempDir dir;
    DbfReader reader;
    EXPECT_FALSE(reader.open(dir.file("fehlt.dbf")));
    EXPECT_TRUE(reader.errorString().contains("kann nicht geöffnet werden"));
}
