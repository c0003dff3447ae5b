#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QtEndian>

#include "platform/dbase/DbfWriter.h"
#include "support/TempDir.h"

#include "DbfTestTable.h"

namespace {

QVariantMap module(const QString& kz, const QVariant& text, const QVariant& wertung = 0)
{
    return {{"M", false}, {"Sammlung", 1},      {"Gruppe", 0}, {"Nummer", 1}, {"Fachbereich", "Deutsch"},
            {"KZ", kz},   {"Wertung", wertung}, {"Titel", kz}, {"Text", text}};
}

QString writeTable(const TempDir& dir, const QList<QVariantMap>& rows, const QString& name = "tb.dbf")
{
    const QString file = dir.file(name);
    DbfWriter writer(file);
    EXPECT_TRUE(writer.open(exchangeFields())) << writer.errorString().toStdString();
    for (const QVariantMap& row : rows)
        EXPECT_TRUE(writer.append(row)) << writer.errorString().toStdString();
    EXPECT_TRUE(writer.commit()) << writer.errorString().toStdString();
    return file;
}

QString repeated(const QString& line, int length)
{
    QString text;
    while (text.size() < length)
        text += line;
    return text.left(length);
}

} // namespace

TEST(DbfWriter, HeaderHoldsDbase4MemoCodePage850AndTheFullElevenByteName)
{
    TempDir dir;
    const QDate before = QDate::currentDate();
    const QString file = writeTable(dir, {module("A1", "Grüße"), module("A2", "")});
    const QByteArray dbf = fileBytes(file);
    const QByteArray dbt = fileBytes(dir.file("tb.dbt"));

    const int headerLength = 32 + 9 * 32 + 1;
    const int recordLength = 1 + 1 + 3 * 11 + 100 + 20 + 11 + 200 + 10;
    ASSERT_EQ(dbf.size(), headerLength + 2 * recordLength + 1);
    EXPECT_EQ(quint8(dbf[0]), 0x8B);
    const QDate stamped(1900 + quint8(dbf[1]), dbf[2], dbf[3]);
    EXPECT_TRUE(stamped == before || stamped == QDate::currentDate());
    EXPECT_EQ(qFromLittleEndian<quint32>(dbf.constData() + 4), 2u);
    EXPECT_EQ(qFromLittleEndian<quint16>(dbf.constData() + 8), headerLength);
    EXPECT_EQ(qFromLittleEndian<quint16>(dbf.constData() + 10), recordLength);
    EXPECT_EQ(quint8(dbf[29]), 0x10);
    const QByteArray fachbereich = dbf.mid(32 + 4 * 32, 32);
    EXPECT_EQ(fachbereich.left(12), QByteArray("FachbereichC"));
    EXPECT_EQ(quint8(fachbereich[16]), 100);
    EXPECT_EQ(dbf.mid(32 + 8 * 32, 12), QByteArray("Text\0\0\0\0\0\0\0M", 12));
    EXPECT_EQ(dbf[headerLength - 1], '\x0D');
    EXPECT_EQ(dbf.back(), '\x1A');
    // The empty memo has no block: its pointer stays blank.
    EXPECT_EQ(dbf.mid(headerLength + 2 * recordLength - 10, 10), QByteArray(10, ' '));

    ASSERT_EQ(dbt.size(), 2 * 512);
    EXPECT_EQ(qFromLittleEndian<quint32>(dbt.constData()), 2u); // next free block
    EXPECT_EQ(qFromLittleEndian<quint16>(dbt.constData() + 20), 512);
    EXPECT_EQ(dbt.mid(512, 4), QByteArray("\xFF\xFF\x08\x00", 4));
    EXPECT_EQ(qFromLittleEndian<quint32>(dbt.constData() + 516), 8u + 5u);
    EXPECT_EQ(dbt.mid(520, 5), QByteArray("Gr\x81\xE1"
                                          "e"));
}

TEST(DbfWriter, DbfreadReadsTextsNumbersLogicalsAndMemosOverSeveralBlocks)
{
    struct Case {
        const char* name;
        QVariantMap row;
        QVariant text;    // as dbfread gives the memo
        QVariant wertung; // as dbfread gives the number
    };
    const QString lines = QStringLiteral("Äußerst; gut\r\nÜbung macht den Meister.\r\n");
    const QList<Case> cases = {
        {"Umlaute, Semikolon, Zeilenumbruch", module("Ä1", lines, 9), lines, 9},
        {"leeres Memo", module("E", "", 0), QVariant(), 0},
        {"fehlendes Memo", module("N", QVariant(), QVariant()), QVariant(), QVariant()},
        {"Memo füllt einen Block genau", module("B1", repeated("x", 502), -7), repeated("x", 502), -7},
        {"Memo einen Buchstaben darüber", module("B2", repeated("ö", 503), 2147483647), repeated("ö", 503),
         2147483647LL},
        {"Memo über viele Blöcke", module("B3", repeated(lines, 5000), -2147483648LL), repeated(lines, 5000),
         -2147483648LL},
    };
    TempDir dir;
    QList<QVariantMap> rows;
    for (const Case& c : cases)
        rows.append(c.row);
    rows[0]["M"] = true;
    rows[1]["M"] = QVariant();
    const QVariantMap table = readWithDbfread(writeTable(dir, rows));
    ASSERT_FALSE(table.contains("error")) << table.value("error").toString().toStdString();
    EXPECT_EQ(table.value("encoding").toString(), "cp850");

    const QVariantList fields = table.value("fields").toList();
    ASSERT_EQ(fields.size(), 9);
    EXPECT_EQ(fields[4].toList(), (QVariantList{"Fachbereich", "C", 100, 0}));
    EXPECT_EQ(fields[6].toList(), (QVariantList{"Wertung", "N", 11, 0}));
    EXPECT_EQ(fields[8].toList(), (QVariantList{"Text", "M", 10, 0}));

    const QVariantList records = table.value("records").toList();
    ASSERT_EQ(records.size(), cases.size());
    for (int i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QVariantMap record = records[i].toMap();
        EXPECT_EQ(record.value("KZ"), cases[i].row.value("KZ"));
        EXPECT_EQ(record.value("Text").toString(), cases[i].text.toString());
        EXPECT_EQ(record.value("Text").isNull(), cases[i].text.isNull());
        EXPECT_EQ(record.value("Wertung").toLongLong(), cases[i].wertung.toLongLong());
        EXPECT_EQ(record.value("Wertung").isNull(), cases[i].wertung.isNull());
        EXPECT_EQ(record.value("Fachbereich").toString(), "Deutsch");
    }
    EXPECT_EQ(records[0].toMap().value("M"), QVariant(true));
    EXPECT_TRUE(records[1].toMap().value("M").isNull());
    EXPECT_EQ(records[2].toMap().value("M"), QVariant(false));
}

TEST(DbfWriter, CharactersOutsideCodePage850BecomeQuestionMarks)
{
    TempDir dir;
    QVariantMap row = module("K", "Preis 5 € – 漢字 😀 ß");
    row["Titel"] = QStringLiteral("€😀");
    const QVariantMap table = readWithDbfread(writeTable(dir, {row}));
    ASSERT_FALSE(table.contains("error")) << table.value("error").toString().toStdString();
    const QVariantMap record = table.value("records").toList().value(0).toMap();
    EXPECT_EQ(record.value("Text").toString(), "Preis 5 ? ? ?? ? ß");
    EXPECT_EQ(record.value("Titel").toString(), "??");
}

TEST(DbfWriter, RefusesAValueTheFieldCannotHoldAndGoesOn)
{
    struct Case {
        const char* field;
        QVariant value;
    };
    const QList<Case> cases = {
        {"KZ", QString(21, QLatin1Char('K'))},
        {"KZ", QStringLiteral("Ü").repeated(21)},
        {"Wertung", 123456789012LL},
        {"Wertung", QStringLiteral("viel")},
        {"Unbekannt", 1},
    };
    TempDir dir;
    const QString file = dir.file("tb.dbf");
    DbfWriter writer(file);
    ASSERT_TRUE(writer.open(exchangeFields()));
    ASSERT_TRUE(writer.append(module(QString(20, QLatin1Char('K')), "passt genau")));
    for (const Case& c : cases) {
        QVariantMap row = module("X", "verworfen");
        row[c.field] = c.value;
        EXPECT_FALSE(writer.append(row)) << c.field;
        EXPECT_TRUE(writer.errorString().contains(c.field)) << writer.errorString().toStdString();
    }
    ASSERT_TRUE(writer.append(module("Z", "danach")));
    ASSERT_TRUE(writer.commit()) << writer.errorString().toStdString();

    const QVariantMap table = readWithDbfread(file);
    const QVariantList records = table.value("records").toList();
    ASSERT_EQ(records.size(), 2) << table.value("error").toString().toStdString();
    EXPECT_EQ(records[0].toMap().value("KZ").toString(), QString(20, QLatin1Char('K')));
    EXPECT_EQ(records[1].toMap().value("Text").toString(), "danach");
    // The refused records left no memo behind: two memos, one block each.
    EXPECT_EQ(fileBytes(dir.file("tb.dbt")).size(), 3 * 512);
}

TEST(DbfWriter, RefusesFieldsTheFormatCannotHold)
{
    const QList<QList<DbfField>> cases = {
        {},
        {DbfField::character("Fachbereich1", 10)},
        {DbfField::character("1Feld", 10)},
        {DbfField::character("Feld", 0)},
        {DbfField::character("Feld", 255)},
        {DbfField::numeric("Zahl", 21)},
        {DbfField::character("Feld", 10), DbfField::numeric("FELD", 5)},
        {DbfField{"Bild", 'G', 10, 0}},
        QList<DbfField>(256, DbfField::logical("L")),
    };
    TempDir dir;
    for (int i = 0; i < cases.size(); ++i) {
        DbfWriter writer(dir.file("t.dbf"));
        EXPECT_FALSE(writer.open(cases[i])) << "case " << i;
        EXPECT_FALSE(writer.errorString().isEmpty());
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(DbfWriter, AnUnfinishedWriteKeepsTheOldFilesAndLeavesNoTemporaries)
{
    TempDir dir;
    const QString file = writeTable(dir, {module("ALT", "alter Text")});
    const QByteArray oldDbf = fileBytes(file);
    const QByteArray oldDbt = fileBytes(dir.file("tb.dbt"));
    {
        DbfWriter writer(file);
        ASSERT_TRUE(writer.open(exchangeFields()));
        ASSERT_TRUE(writer.append(module("NEU", "neuer Text")));
    } // no commit
    EXPECT_EQ(fileBytes(file), oldDbf);
    EXPECT_EQ(fileBytes(dir.file("tb.dbt")), oldDbt);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"tb.dbf", "tb.dbt"}));

    writeTable(dir, {module("NEU", "neuer Text")});
    const QVariantMap table = readWithDbfread(file);
    EXPECT_EQ(table.value("records").toList().value(0).toMap().value("Text").toString(), "neuer Text");
}

TEST(DbfWriter, ATableWithoutMemoIsDbase3WithoutMemoFile)
{
    TempDir dir;
    const QString file = dir.file("ZAHLEN.DBF");
    DbfWriter writer(file);
    ASSERT_TRUE(writer.open({DbfField::numeric("Betrag", 8, 2), DbfField::character("Name", 5)}));
    ASSERT_TRUE(writer.append({{"Betrag", 12.346}, {"Name", "Köln"}}));
    ASSERT_TRUE(writer.append({{"Betrag", -0.5}}));
    ASSERT_TRUE(writer.commit());
    EXPECT_EQ(quint8(fileBytes(file)[0]), 0x03);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ZAHLEN.DBF"});
    const QVariantList records = readWithDbfread(file).value("records").toList();
    ASSERT_EQ(records.size(), 2);
    EXPECT_DOUBLE_EQ(records[0].toMap().value("Betrag").toDouble(), 12.35);
    EXPECT_EQ(records[0].toMap().value("Name").toString(), "Köln");
    EXPECT_DOUBLE_EQ(records[1].toMap().value("Betrag").toDouble(), -0.5);
    EXPECT_EQ(DbfWriter::memoFileName(file), dir.file("ZAHLEN.DBT"));
}
