/*
 * Round-trips the text-module collection through each exchange format and checks the written files
 * with outside readers: the sqlite3 shell, dbfread, xlrd and LibreOffice. Tests seed modules
 * through the fixture, then export or import with queued dialog answers. The stored rows are
 * compared as sorted SammlungID|KZ|Text|Fachbereich|Wertung lines. Further cases cover option
 * filtering, encrypted SQLite files, codes and texts a format cannot hold, empty selections,
 * replacing an old file, and leaving no temporaries or journals behind.
 */
#include "TextModuleExchangeFixture.h"

#include "library/TextModuleSqliteFile.h"
#include "platform/dataset/SQLiteFile.h"
#include "platform/dbase/DbfTestTable.h"
#include "support/Sqlite3Shell.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

using TextModuleExchangeTest = TextModuleExchangeFixture;

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// Runs one query through the sqlite3 shell in JSON mode and returns one map per row, keyed by
// column name. Output that is empty or not JSON gives an empty list.
QVariantList sqlite3Json(const QString& file, const QString& sql)
{
    const QString output = sqlite3Shell(file, {QStringLiteral("-json"), sql});
    return QJsonDocument::fromJson(output.toUtf8()).toVariant().toList();
}

TEST_F(TextModuleExchangeTest, EveryImportableFormatCarriesTheModulesThereAndBack)
{
    // Both .tbs and .TBS appear, so an upper-case extension must be recognised as well.
    const char* const extensions[] = {".qxtbs", ".db", ".tbs", ".dbf", ".TBS"};
    for (const char* extension : extensions) {
        SCOPED_TRACE(extension);
        // Emptying the store first lets each round start from the four samples alone.
        tb().DeleteAll(-1);
        addSamples();
        const QStringList before = stored();
        // Guards the seeding itself; without this, a round-trip mismatch could come from the
        // fixture rather than the format.
        ASSERT_EQ(before, expectedRows(samples()));
        const QString file = temp.file(QStringLiteral("runde") + QLatin1String(extension));
        exportTo(file);
        ASSERT_TRUE(QFile::exists(file));
        tb().DeleteAll(-1);
        importFrom(file);
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(messages(), QString());
        // The exports write through .zbtmp temporaries, and none may remain once a round is done.
        EXPECT_TRUE(QDir(temp.path()).entryList({QStringLiteral("*.zbtmp")}).isEmpty());
        // Clears the shown prompts so that messages() in the next round sees only its own.
        UserDoor::clear();
    }
}

TEST_F(TextModuleExchangeTest, TheSqliteFileIsPlainWithTheDeclaredTableAndReadableBySqlite3)
{
    addSamples();
    const QString file = temp.file(QStringLiteral("sammlung.qxtbs"));
    exportTo(file);
    // The schema is compared character for character, in the form sqlite_master keeps it.
    EXPECT_EQ(sqlite3Shell(file, {QStringLiteral("SELECT sql FROM sqlite_master WHERE name='Textbausteine'")}),
              u("CREATE TABLE \"Textbausteine\" (\n\"ID\" INTEGER PRIMARY KEY,\n\"M\" BOOLEAN,\n\"SammlungID\" INTEGER,\n"
                "\"GruppeID\" INTEGER,\n\"Nummer\" INTEGER,\n\"Fachbereich\" VARCHAR(100),\n\"Text\" TEXT,\n"
                "\"KZ\" VARCHAR(40),\n\"Format\" VARCHAR(8),\n\"Wertung\" INTEGER\n)"));
    const QVariantList rowsRead =
        sqlite3Json(file, QStringLiteral("SELECT M, SammlungID, KZ, Text, Fachbereich, Wertung FROM Textbausteine"));
    QStringList read;
    for (const QVariant& row : rowsRead) {
        // The M column exists, but every exported row leaves it null.
        EXPECT_TRUE(row.toMap().value(QStringLiteral("M")).isNull());
        read.append(line(row.toMap(), "SammlungID"));
    }
    read.sort();
    EXPECT_EQ(read, expectedRows(samples()));
}

// Z9 belongs to collection 2, so it appears only when <alle> or 2 is chosen. With the area order,
// Z9 (Deutsch) falls between A1 and b2 (Mathematik), and ÄßÜ, with an empty area, comes first.
TEST_F(TextModuleExchangeTest, TheExportWritesTheModulesTheOptionsSelect)
{
    addSamples();
    add({2, "Z9", "andere Sammlung", "Deutsch", 9});
    // Marks A1 alone, which is the one module the cbTBMark case expects.
    tb().BausteinMarkID(tb().GetBausteinIDFromCode(QStringLiteral("A1"), 1), true);
    tb().SetSammlungen();
    const struct {
        QVariantMap form;
        const char* codes; // in file order
    } cases[] = {
        {{}, "ÄßÜ A1 b2 Ö3"}, // the current collection 1, ordered by area and code
        {{{QStringLiteral("cbSammlung"), QStringLiteral("<alle>")}}, "ÄßÜ A1 Z9 b2 Ö3"},
        {{{QStringLiteral("cbSammlung"), QStringLiteral("2")}}, "Z9"},
        {{{QStringLiteral("cbSammlung"), QStringLiteral("<alle>")}, {QStringLiteral("cbFachbereich"), u("Deutsch")}},
         "A1 Z9"},
        {{{QStringLiteral("cbSammlung"), QStringLiteral("<alle>")}, {QStringLiteral("cbWertung"), QStringLiteral("9")}},
         "Z9 b2"},
        {{{QStringLiteral("cbTBMark"), true}}, "A1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codes);
        tb().ASammlungID = 1;
        const QString file = temp.file(QStringLiteral("auswahl.db"));
        // Removing the old file keeps rows from the previous case out of this one.
        QFile::remove(file);
        exportTo(file, c.form);
        QStringList codes;
        for (const QVariant& row : sqlite3Json(file, QStringLiteral("SELECT KZ FROM Textbausteine ORDER BY ID")))
            codes.append(row.toMap().value(QStringLiteral("KZ")).toString());
        EXPECT_EQ(codes.join(QLatin1Char(' ')), u(c.codes));
        // After each export the query QY must be closed again.
        EXPECT_FALSE(tb().QY.isActive());
    }
}

TEST_F(TextModuleExchangeTest, AFileMadeToTheFullSchemaImportsWithItsCollectionsAndAreas)
{
    // The resource script builds the full schema, with its group and collection tables and the
    // ixKZ index. The import must therefore cope with columns such as Name, KEY, POS and Aktiv
    // that an exported file lacks.
    QFile script(QStringLiteral(":/DBDATA/SQL_SQLITE_CREATETABLES_TEXTBAU"));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QString file = temp.file(QStringLiteral("voll.qxtbs"));
    // Empty shell output means the script ran without an error.
    ASSERT_EQ(sqlite3Shell(file, {QString::fromUtf8(script.readAll())}), QString());
    ASSERT_EQ(sqlite3Shell(file, {QStringLiteral(
                                     "INSERT INTO Textbausteine (SammlungID, GruppeID, Nummer, Fachbereich, Name, Text, KZ, "
                                     "\"KEY\", Format, POS, M, Wertung, Aktiv) VALUES "
                                     "(2, 0, 1, 'Deutsch', 'n', 'liest gern', 'LG', 'k', '', 1, 1, 3, 1),"
                                     "(3, 1, 2, 'Sport', 'n', 'läuft schnell', 'LS', 'k', 'RTF', 2, 0, 9, 1)")}),
              QString());
    EXPECT_EQ(sqlite3Shell(file, {QStringLiteral("SELECT name FROM sqlite_master ORDER BY name")}),
              QStringLiteral("Textbausteine\nTextbausteingruppen\nTextbausteinsammlungen\nixKZ"));
    importFrom(file);
    EXPECT_EQ(stored(), QStringList({u("2|LG|liest gern|Deutsch|3"), u("3|LS|läuft schnell|Sport|9")}));
    // GruppeID and Format must carry over too, even though stored() does not compare them.
    EXPECT_EQ(rows(QStringLiteral("SELECT GruppeID, Format FROM Textbausteine WHERE KZ='LS'")),
              QStringList({QStringLiteral("1|RTF")}));
    EXPECT_EQ(messages(), QString());
}

TEST_F(TextModuleExchangeTest, AnEncryptedSqliteFileNeedsItsPassword)
{
    const QString file = temp.file(QStringLiteral("geheim.qxtbs"));
    {
        // The scope closes the keyed file before the import opens it.
        SQLiteFile keyed;
        keyed.open(file, SQLiteFile::Mode::Create, QStringLiteral("Schulgeheimnis"));
        keyed.exec(QStringLiteral("CREATE TABLE Textbausteine (ID INTEGER PRIMARY KEY, SammlungID INTEGER, KZ TEXT, "
                                  "Text TEXT, Fachbereich TEXT, Wertung INTEGER)"));
        keyed.exec(QStringLiteral("INSERT INTO Textbausteine (SammlungID, KZ, Text, Fachbereich, Wertung) VALUES "
                                  "(1, 'GE', 'geheimer Gruß', 'Deutsch', 2)"));
    }
    // Confirms the file really is keyed, so a case that imports without asking would show.
    ASSERT_FALSE(SQLiteFile::opensWithoutKey(file));
    const struct {
        QVariant password;
        QStringList modules;
        const char* message; // part of the message shown; empty: none
    } cases[] = {
        {QStringLiteral("Schulgeheimnis"), {u("1|GE|geheimer Gruß|Deutsch|2")}, ""},
        {QStringLiteral("falsch"), {}, "lässt sich mit diesem Kennwort nicht öffnen"},
        {false, {}, ""}, // cancelled: ends silently, "***Cancel***" never tried as a key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password.toString().toStdString());
        UserDoor::clear();
        tb().DeleteAll(-1);
        importFrom(file, true, {c.password});
        // The password prompt must appear in every case, the cancelled one included.
        EXPECT_TRUE(asked(QStringLiteral("password")));
        EXPECT_EQ(stored(), c.modules);
        if (*c.message)
            EXPECT_TRUE(messages().contains(u(c.message))) << messages().toStdString();
        else
            EXPECT_EQ(messages(), QString());
    }
}

TEST_F(TextModuleExchangeTest, TheDbaseTableIsReadByDbfreadWithItsFieldsAndValues)
{
    addSamples();
    const QString file = temp.file(QStringLiteral("tabelle.dbf"));
    exportTo(file);
    const QVariantMap table = readWithDbfread(file);
    // dbfread reports a failure under an error key, so that key is checked before the fields are
    // read.
    ASSERT_FALSE(table.contains(QStringLiteral("error"))) << table.value(QStringLiteral("error")).toString().toStdString();
    QStringList fields;
    for (const QVariant& field : table.value(QStringLiteral("fields")).toList()) {
        const QVariantList f = field.toList();
        fields.append(QStringLiteral("%1 %2 %3").arg(f.value(0).toString(), f.value(1).toString(), f.value(2).toString()));
    }
    // Each entry gives name, type and length: L logical, N numeric, C character and M memo.
    EXPECT_EQ(fields, QStringList({u("M L 1"), u("Sammlung N 11"), u("Gruppe N 11"), u("Nummer N 11"),
                                   u("Fachbereich C 100"), u("KZ C 20"), u("Wertung N 11"), u("Titel C 200"),
                                   u("Text M 10")}));
    QStringList read;
    for (const QVariant& record : table.value(QStringLiteral("records")).toList())
        read.append(line(record.toMap(), "Sammlung"));
    read.sort();
    EXPECT_EQ(read, expectedRows(samples()));
}

TEST_F(TextModuleExchangeTest, TheDbaseExportNeverCutsACodeAndNamesWhatItCouldNotKeep)
{
    // The 22-character code exceeds the 20 of KZ C 20, so its module is left out whole instead of
    // cut. EURO stays in the table, but its text holds a character the file cannot take, so a
    // message names it.
    add({1, "KURZ", "bleibt", "", 0});
    add({1, "EinSehrLangesKuerzel21", "fehlt in der Tabelle", "", 0});
    add({1, "EURO", "kostet 5 €", "", 0});
    const QString file = temp.file(QStringLiteral("codes.dbf"));
    exportTo(file);
    QStringList codes;
    for (const QVariant& record : readWithDbfread(file).value(QStringLiteral("records")).toList())
        codes.append(record.toMap().value(QStringLiteral("KZ")).toString());
    codes.sort();
    EXPECT_EQ(codes, QStringList({QStringLiteral("EURO"), QStringLiteral("KURZ")}));
    const QString shown = messages();
    EXPECT_TRUE(shown.contains(u("„EinSehrLangesKuerzel21“: Das Kürzel ist länger als 20 Zeichen."))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u("„EURO“: Zeichen, die eine dBase-Datei nicht aufnehmen kann"))) << shown.toStdString();
    // Modules written unchanged are not named in any message.
    EXPECT_FALSE(shown.contains(QStringLiteral("KURZ")));
}

TEST_F(TextModuleExchangeTest, TheWorkbookIsReadByXlrdAndLibreOfficeAndNoTextIsCut)
{
    addSamples();
    // 32767 is the limit the message quotes. MAX sits exactly at it and must survive whole, while
    // ZULANG is one over and is missing from the expected sheet.
    add({1, "MAX", QString(32767, QLatin1Char('m')).toUtf8().constData(), "Lang", 2});
    add({1, "ZULANG", QString(32768, QLatin1Char('z')).toUtf8().constData(), "Lang", 3});
    const QString file = temp.file(QStringLiteral("mappe.xls"));
    exportTo(file, QVariantMap{{QStringLiteral("cbSammlung"), QStringLiteral("<alle>")}});
    EXPECT_TRUE(messages().contains(u("„ZULANG“: Der Text ist länger als 32767 Zeichen"))) << messages().toStdString();

    // In file order: by area, then code.
    QList<QStringList> expected = {{u("KZ"), u("Text"), u("Fachbereich"), u("Wertung")},
                                   {u("ÄßÜ"), u("Äpfel, Öl und Übermut"), u(""), u("1")},
                                   {u("A1"), u("Grüße aus Köln; bis bald"), u("Deutsch"), u("0")},
                                   {u("MAX"), QString(32767, QLatin1Char('m')), u("Lang"), u("2")},
                                   {u("b2"), u("Zeile eins\r\nZeile zwei\nZeile drei"), u("Mathematik"), u("9")},
                                   {u("Ö3"), u("Er hat \"sehr gut\" mitgearbeitet. Note < 3 & > 1"), u("Sport; Spiel"),
                                    u("5")}};
    const ReadSheet xlrd = readWithXlrd({file}).value(0);
    ASSERT_EQ(xlrd.error, QString());
    EXPECT_EQ(xlrd.sheetNames, QStringList({u("Textbausteine")}));
    EXPECT_EQ(trimmedRows(xlrd.rows), trimmedRows(expected));
    const ReadSheet calc = readWithSoffice(file, temp.path() + QStringLiteral("calc"));
    ASSERT_EQ(calc.error, QString());
    for (QStringList& row : expected)
        row[1].replace(QStringLiteral("\r\n"), QStringLiteral("\n")); // Calc keeps a line break as LF
    EXPECT_EQ(calc.rows, trimmedRows(expected));
}

TEST_F(TextModuleExchangeTest, TheTextListIsWrittenByteForByte)
{
    const struct {
        const char* kz;
        const char* text;
        const char* bereich;
        QByteArray expected;
    } cases[] = {
        {"A;1", "Grüße; bis\r\nbald", "Deutsch",
         QByteArray("K\xFCrzel;Text;Gruppe;Wertung\r\nA,1;Gr\xFC\xDF" "e, bis\r\nbald;Deutsch;\r\n")},
        {"J", "日本", "", QByteArray("\xEF\xBB\xBFKürzel;Text;Gruppe;Wertung\r\nJ;日本;;\r\n")},
    };
    // The first case fits a single-byte code page, so the file has no byte order mark. Each ;
    // inside a code or text becomes , so the row keeps four columns. The Japanese text does not
    // fit, so that file is written as UTF-8 with a byte order mark.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kz);
        tb().DeleteAll(-1);
        insert(1, u(c.kz), u(c.text), u(c.bereich)); // no rating: an empty field
        const QString file = temp.file(QStringLiteral("liste.csv"));
        exportTo(file);
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_EQ(written.readAll(), c.expected);
    }
}

TEST_F(TextModuleExchangeTest, AnEmptySelectionWritesNoModuleListButTheTextListHeader)
{
    // No sample has rating 7, so the selection is empty. The .tbs module list is then not written
    // at all, the text list keeps its header line, and the SQLite file gets an empty table.
    const QVariantMap nothing = {{QStringLiteral("cbWertung"), QStringLiteral("7")}};
    addSamples();
    exportTo(temp.file(QStringLiteral("leer.tbs")), nothing);
    EXPECT_FALSE(QFile::exists(temp.file(QStringLiteral("leer.tbs"))));
    exportTo(temp.file(QStringLiteral("leer.csv")), nothing);
    QFile csv(temp.file(QStringLiteral("leer.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll(), QByteArray("K\xFCrzel;Text;Gruppe;Wertung\r\n"));
    exportTo(temp.file(QStringLiteral("leer.qxtbs")), nothing);
    EXPECT_EQ(sqlite3Shell(temp.file(QStringLiteral("leer.qxtbs")), {QStringLiteral("SELECT COUNT(*) FROM Textbausteine")}),
              QStringLiteral("0"));
    EXPECT_EQ(messages(), QString());
}

TEST_F(TextModuleExchangeTest, DeletedAreaIsLeftOutOfTheModuleListOnly)
{
    // Modules in the area *DEL* are dropped from the .tbs module list only; the SQLite export
    // keeps W.
    add({1, "W", "weg", "*DEL*", 0});
    add({1, "B", "bleibt", "", 0});
    exportTo(temp.file(QStringLiteral("del.tbs")));
    exportTo(temp.file(QStringLiteral("del.qxtbs")));
    tb().DeleteAll(-1);
    importFrom(temp.file(QStringLiteral("del.tbs")));
    EXPECT_EQ(stored(), QStringList({u("1|B|bleibt||0")}));
    tb().DeleteAll(-1);
    importFrom(temp.file(QStringLiteral("del.qxtbs")));
    EXPECT_EQ(stored(), QStringList({u("1|B|bleibt||0"), u("1|W|weg|*DEL*|0")}));
}

TEST_F(TextModuleExchangeTest, AnExportReplacesAnOldFileAndLeavesNoTemporaries)
{
    addSamples();
    for (const char* extension : {".qxtbs", ".tbs", ".dbf", ".csv", ".xls"}) {
        SCOPED_TRACE(extension);
        // Plants an old file under the target name, which the export must replace.
        const QString file = temp.write(QStringLiteral("alt") + QLatin1String(extension), "alte Datei");
        exportTo(file);
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_NE(written.readAll(), QByteArray("alte Datei"));
        // Neither .zbtmp temporaries nor SQLite journal files may remain after any format's
        // export.
        EXPECT_TRUE(QDir(temp.path()).entryList({QStringLiteral("*.zbtmp"), QStringLiteral("*-journal")}).isEmpty());
    }
}

// A kill during the export leaves only the temporary, which later writes clean up; a journal
// beside it would stay for good.
TEST_F(TextModuleExchangeTest, TheSqliteExportKeepsNoJournalBesideItsTemporary)
{
    // Writes through TextModuleSqliteFile directly, with no dialogs involved. The callback records
    // a full directory listing, hidden files included, each time it is called.
    QList<TextModuleExportRow> rows(3);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        rows[i].KZ = QStringLiteral("K%1").arg(i);
        rows[i].Text = QStringLiteral("Text %1").arg(i);
    }
    QStringList seen;
    const QString file = temp.file(QStringLiteral("journal.qxtbs"));
    const TextModuleWriteResult result = TextModuleSqliteFile::write(file, rows, [&](const QString&) {
        seen += QDir(temp.path()).entryList(QDir::Files | QDir::Hidden);
    });
    ASSERT_TRUE(result.written) << result.error.toStdString();
    const QStringList journals = seen.filter(QStringLiteral("-journal"));
    EXPECT_TRUE(journals.isEmpty()) << journals.join(QStringLiteral(", ")).toStdString();
    // Three matches mean the temporary showed up in three of the recorded listings.
    EXPECT_EQ(seen.filter(QRegularExpression(QStringLiteral("\\.zbtmp$"))).size(), 3); // the temporary was there
    // Once the write is done, the target file holds all three rows.
    EXPECT_EQ(sqlite3Shell(file, {QStringLiteral("SELECT group_concat(KZ) FROM Textbausteine")}), u("K0,K1,K2"));
}

} // namespace
