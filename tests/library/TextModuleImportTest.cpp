/*
 * Checks importing text modules from .tbs, dBase and SQLite files through the import dialog. It
 * covers which reader a file extension selects, what the dialog presets, and how the module table
 * looks afterwards. Each test fills collections with the fixture's add, addSamples or insert, or
 * with an export, and writes a source file with TbsFile, exportTo or raw bytes. It then runs
 * importFrom with queued dialog answers and compares stored() rows and messages(). Files that are
 * refused, damaged, too large or of unknown content must leave the table as it was and report a
 * message. Damaged SQLite files must do this without a password question.
 */
#include "TextModuleExchangeFixture.h"

#include "library/TbsFile.h"
#include "library/TextModuleFileContent.h"
#include "library/TextModuleImportFile.h"
#include "library/TfrmDLGTBImport.h"
#include "platform/dataset/SQLiteFile.h"
#include "support/Sqlite3Shell.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace {

using TextModuleImportTest = TextModuleExchangeFixture;
using Kind = TextModuleImportFile::Kind;

// Builds a QString from a UTF-8 literal, so test data with umlauts such as "ÄB" compares exactly
// with what the dialog and table return.
QString u(const char* text)
{
    return QString::fromUtf8(text);
}

// One module for TbsFile::write. The defaults give an empty area and rating 0, which stored()
// shows as "||0" at the end of a row.
TQXTextbaustein module(const char* code, const char* text, const char* bereich = "", int wertung = 0)
{
    TQXTextbaustein m;
    m.Code = u(code);
    m.Text = u(text);
    m.Bereich = u(bereich);
    m.Wertung = wertung;
    return m;
}

TEST_F(TextModuleImportTest, TheExtensionChoosesTheReaderAndTheDialogsPresets)
{
    // The preset depends on the extension and on the collection's current number. .tbs, .dbf and
    // other files take the current number, but a current of 0 or -1 becomes "1". .qxtbs leaves the
    // field empty, because such a file keeps its own collection numbers. The extension is matched
    // without regard to case ("A.TBS", "x.QXTBS"). A name with no known extension ("ohne",
    // "x.txt") is read as SQLite.
    const struct {
        const char* file;
        Kind kind;
        int current; // the collection's current number
        const char* field;
    } cases[] = {
        {"a.tbs", Kind::Tbs, 1, "1"},     {"A.TBS", Kind::Tbs, 3, "3"},       {"x.dbf", Kind::Dbf, 0, "1"},
        {"x.qxtbs", Kind::Sqlite, 3, ""}, {"x.QXTBS", Kind::Sqlite, 1, ""},   {"x.db", Kind::Sqlite, 2, "2"},
        {"x.txt", Kind::Sqlite, -1, "1"}, {"ohne", Kind::Sqlite, 5, "5"},
    };
    // Two areas, so the area box holds three entries: these two and the "take from file" entry
    // checked below.
    tb().Bereiche = QStringList({u("Deutsch"), u("Sport")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(TextModuleImportFile::kindOf(u(c.file)), c.kind);
        tb().ASammlungID = c.current;
        TfrmDLGTBImport dialog(tb());
        // The queued true confirms the dialog, so execute returns true without a user.
        UserDoor::queueAnswer(true);
        EXPECT_TRUE(dialog.execute(temp.file(u(c.file))));
        EXPECT_EQ(dialog.eBausteinsammlungID->text(), u(c.field));
        EXPECT_EQ(dialog.lbFileName->text(), u("aus Datei: ") + u(c.file));
        EXPECT_EQ(dialog.cbFachbereich->currentText(), u("<Angaben aus Datei übernehmen>"));
        EXPECT_EQ(dialog.cbFachbereich->count(), 3);
    }
}

TEST_F(TextModuleImportTest, DeleteFirstWithAGoodFileLeavesOnlyItsModules)
{
    addSamples();
    add({2, "ANDERE", "bleibt in Sammlung 2", "", 0});
    // No collection field is given, so the dialog's preset applies. For a .tbs file that is the
    // current collection 1, whose samples are replaced, while collection 2 keeps ANDERE.
    tb().ASammlungID = 1;
    ASSERT_TRUE(TbsFile::write(temp.file(QStringLiteral("neu.tbs")), {module("a1", "neu", "Deutsch", 4)}));
    importFrom(temp.file(QStringLiteral("neu.tbs")), QVariantMap{{QStringLiteral("cbDeleteEigeneBausteine"), true}});
    EXPECT_EQ(stored(), QStringList({u("1|a1|neu|Deutsch|4"), u("2|ANDERE|bleibt in Sammlung 2||0")}));
    EXPECT_EQ(messages(), QString());
}

// A .qxtbs file keeps its collection numbers (the field stays empty): "delete first" then empties
// the collections the file brings and leaves the others.
TEST_F(TextModuleImportTest, DeleteFirstWithTheFilesOwnCollectionsReplacesThoseCollections)
{
    add({2, "Z1", "aus Sammlung 2", "Deutsch", 3});
    add({1, "EINS", "bleibt in Sammlung 1", "", 0});
    // Exports only collection 2, so the file holds Z1 alone. ALT is added afterwards and so is
    // missing from the file: "delete first" must remove it while EINS in collection 1 stays.
    exportTo(temp.file(QStringLiteral("zwei.qxtbs")), QVariantMap{{QStringLiteral("cbSammlung"), QStringLiteral("2")}});
    add({2, "ALT", "wird gelöscht", "", 0});
    importFrom(temp.file(QStringLiteral("zwei.qxtbs")), QVariantMap{{QStringLiteral("cbDeleteEigeneBausteine"), true}});
    EXPECT_EQ(stored(), QStringList({u("1|EINS|bleibt in Sammlung 1||0"), u("2|Z1|aus Sammlung 2|Deutsch|3")}));
    EXPECT_EQ(messages(), QString());
}

// An SQLite file whose one table is not "Textbausteine".
QByteArray otherTable()
{
    // The inner block closes the SQLiteFile before the bytes are read, so the file on disk holds
    // the created table.
    TempDir dir;
    {
        SQLiteFile file;
        file.open(dir.file(QStringLiteral("t.db")), SQLiteFile::Mode::Create);
        file.exec(QStringLiteral("CREATE TABLE Noten (KZ TEXT, Text TEXT)"));
    }
    QFile bytes(dir.file(QStringLiteral("t.db")));
    // An empty array if the file cannot be opened. That content would then fall under the "ist
    // keine SQLite-Datei" case rather than "no usable modules".
    return bytes.open(QIODevice::ReadOnly) ? bytes.readAll() : QByteArray();
}

TEST_F(TextModuleImportTest, DeleteFirstWithARefusedFileLeavesTheCollectionAsItWas)
{
    // A valid serialization. The first case cuts its last 3 bytes so that reading fails partway.
    const QByteArray goodTbs = TbsFile::serialize({module("N", "neu")});
    const struct {
        const char* file;
        QByteArray content;
        const char* message;
    } cases[] = {
        {"kaputt.tbs", goodTbs.left(goodTbs.size() - 3), "Fehler beim Einlesen"},
        {"kopf.tbs", QByteArray::fromHex("0603") + "ABC", "Ungültiges Format der Textbausteindatei"},
        {"fremd.tbs", "Hallo Welt", "Ungültiger Eigenschaftswert"},
        {"fremd.dbf", "Hallo Welt", "keine dBase-Tabelle"},
        {"fremd.qxtbs", "Hallo Welt, ich bin keine Datenbank.", "ist keine SQLite-Datei"},
        {"leer.db", "", "ist keine SQLite-Datei"},
        {"andere.db", otherTable(), "enthält keine verwendbaren Textbausteine"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case starts from the same sample rows with no queued answers. This makes before a
        // fair comparison and lets asked() see only this case's questions.
        UserDoor::clear();
        tb().DeleteAll(-1);
        addSamples();
        const QStringList before = stored();
        const QString file = temp.write(u(c.file), c.content);
        // Collection 1 and "delete first" are set explicitly. The unchanged table then shows that
        // nothing is deleted when the file is refused.
        importFrom(file, QVariantMap{{QStringLiteral("eBausteinsammlungID"), QStringLiteral("1")},
                                     {QStringLiteral("cbDeleteEigeneBausteine"), true}});
        EXPECT_EQ(stored(), before);
        EXPECT_TRUE(messages().contains(u(c.message))) << messages().toStdString();
        EXPECT_FALSE(asked(QStringLiteral("password")));
    }
}

// A .tbs whose items are of a kind not known: nothing of them is stored, and the user is told.
TEST_F(TextModuleImportTest, UnknownItemsOfATbsFileAreNamedAndNothingOfThemIsStored)
{
    const QByteArray good = TbsFile::serialize({module("G", "gut")});
    // The single good module is what lies between header and closing. Splicing different bytes
    // into that slot builds files whose items are of an unknown kind.
    const QByteArray header = good.left(21); // the header string and the list start
    const QByteArray closing = good.right(7);
    const QByteArray item = good.mid(header.size(), good.size() - header.size() - closing.size());
    const struct {
        const char* file;
        QByteArray content;
        QStringList added;
        const char* message;
    } cases[] = {
        {"fremd.tbs", header + QByteArray(3, '\x07') + closing, {},
         "Die Datei enthält keine Textbausteine, nur Einträge von unbekannter Art."},
        {"gemischt.tbs", header + QByteArray(1, '\x07') + item + closing, {u("1|G|gut||0")},
         "Einige Einträge der Datei sind von unbekannter Art und wurden übergangen."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        UserDoor::clear();
        tb().DeleteAll(-1);
        addSamples();
        // The expectation is the rows before plus the added ones, sorted to match stored()'s
        // order. In the first case nothing is added.
        QStringList expected = stored() + c.added;
        expected.sort();
        importFrom(temp.write(u(c.file), c.content));
        EXPECT_EQ(stored(), expected);
        EXPECT_TRUE(messages().contains(u(c.message))) << messages().toStdString();
    }
}

// A plain SQLite file that does not open or read is damaged: no password can help it.
TEST_F(TextModuleImportTest, ADamagedSqliteFileIsCalledDamagedWithoutAskingForAPassword)
{
    addSamples();
    const QString good = temp.file(QStringLiteral("gut.qxtbs"));
    exportTo(good);
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The exported file must be longer than page bytes, so each case below damages a file that has
    // data beyond that point.
    const qsizetype page = 4096;
    ASSERT_GT(bytes.size(), page);
    const struct {
        const char* file;
        QByteArray content;
    } cases[] = {
        {"schema.qxtbs", bytes.left(100) + QByteArray(page - 100, '\xA5') + bytes.mid(page)},
        {"seitengroesse.qxtbs", bytes.left(16) + QByteArray::fromHex("0007") + bytes.mid(18)},
        {"abgeschnitten.qxtbs", bytes.left(page)},
    };
    const QStringList before = stored();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        UserDoor::clear();
        importFrom(temp.write(u(c.file), c.content));
        EXPECT_FALSE(asked(QStringLiteral("password")));
        // The message must name the file in „…“ quotes and call it damaged, in the same way for
        // all three kinds of damage.
        const QString message = u("Die Datei „%1“ ist beschädigt und kann nicht eingelesen werden.").arg(u(c.file));
        EXPECT_TRUE(messages().contains(message)) << messages().toStdString();
        EXPECT_EQ(stored(), before);
    }
}

// Names, sizes and modification times of a folder's entries.
QStringList folderState(const QString& folder)
{
    QStringList state;
    // Hidden and system entries count too, and "." and ".." are left out. Any file created next to
    // the database, such as a log or its index, therefore shows up.
    const QDir::Filters all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    // One "name size mtime-ms" string per entry in name order, so a file that is created, grown or
    // touched changes the list.
    for (const QFileInfo& info : QDir(folder).entryInfoList(all, QDir::Name))
        state.append(QStringLiteral("%1 %2 %3")
                         .arg(info.fileName())
                         .arg(info.size())
                         .arg(info.lastModified().toMSecsSinceEpoch()));
    return state;
}

// A file in write-ahead-log mode is read with what its log holds, and nothing is written beside it:
// neither a log nor its index, whether another program has the file open or not, keyed or plain.
TEST_F(TextModuleImportTest, AWalModeSqliteFileLeavesItsFolderAsItWas)
{
    // A subfolder of its own, so folderState sees only the three test databases and whatever the
    // import writes beside them.
    const QString folder = temp.path() + QStringLiteral("wal/");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString create = QStringLiteral("CREATE TABLE Textbausteine (ID INTEGER PRIMARY KEY, SammlungID INTEGER, "
                                          "KZ TEXT, Text TEXT, Fachbereich TEXT, Wertung INTEGER)");
    const QString insert = QStringLiteral("INSERT INTO Textbausteine (SammlungID, KZ, Text, Fachbereich, Wertung) "
                                          "VALUES (1, 'W1', 'aus dem Protokoll', 'Deutsch', 2)");
    const QString closed = folder + QStringLiteral("geschlossen.qxtbs");
    ASSERT_EQ(sqlite3Shell(closed, {QStringLiteral("PRAGMA journal_mode=WAL;") + create + u(";") + insert}), u("wal"));
    const QString open = folder + QStringLiteral("offen.qxtbs");
    // other stays open for the whole loop. Its rows therefore stay in the -wal file, which the
    // next assertion checks.
    SQLiteFile other; // another program that has the file open: its rows are only in the log
    other.open(open, SQLiteFile::Mode::Create);
    other.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    other.exec(create);
    other.exec(insert);
    ASSERT_TRUE(QFileInfo::exists(open + QStringLiteral("-wal")));
    const QString keyed = folder + QStringLiteral("geheim.qxtbs");
    {
        SQLiteFile file;
        // The keyed file is opened with a key and closed at the end of the block. Its import must
        // be given that key as the queued answer.
        file.open(keyed, SQLiteFile::Mode::Create, QStringLiteral("Schulgeheimnis"));
        file.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        file.exec(create);
        file.exec(insert);
    }
    const struct {
        QString file;
        QVariantList answers; // the password
    } cases[] = {{closed, {}}, {open, {}}, {keyed, {QStringLiteral("Schulgeheimnis")}}};
    for (const auto& c : cases) {
        const QString& file = c.file;
        SCOPED_TRACE(file.toStdString());
        UserDoor::clear();
        tb().DeleteAll(-1);
        // The snapshot is taken after the table is emptied, so the only thing that can change the
        // folder is the import itself.
        const QStringList before = folderState(folder);
        importFrom(file, true, c.answers);
        EXPECT_EQ(folderState(folder), before);
        EXPECT_EQ(stored(), QStringList{u("1|W1|aus dem Protokoll|Deutsch|2")});
        EXPECT_EQ(messages(), QString());
        // The import's temporary copy must also be removed after the keyed case, which needs a
        // password.
        EXPECT_EQ(QDir(QXProgObj->TMPDir).entryList({QStringLiteral("textbausteine-*")}, QDir::AllEntries),
                  QStringList()); // the copy is gone
    }
}

TEST_F(TextModuleImportTest, AFileOverTheSizeLimitIsRefusedUnread)
{
    for (const char* name : {"riesig.qxtbs", "riesig.dbf"}) {
        SCOPED_TRACE(name);
        UserDoor::clear();
        QFile file(temp.file(u(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 512 bytes over the limit, so the size check refuses the file before it reads any
        // content. Both the SQLite and the dBase reader are covered.
        ASSERT_TRUE(file.resize(TextModuleLimits::MaxFileBytes + 512)); // sparse: takes no room on disk
        file.close();
        importFrom(file.fileName());
        // The table starts empty here, and an empty stored() shows that nothing was read in.
        EXPECT_TRUE(messages().contains(u("größer als 256 MB"))) << messages().toStdString();
        EXPECT_FALSE(asked(QStringLiteral("password")));
        EXPECT_EQ(stored(), QStringList());
    }
}

TEST_F(TextModuleImportTest, TheFieldsOfTheDialogReplaceTheFilesValues)
{
    // ab and äb differ only in case. The file's AB matches ab, but its ÄB does not match äb, so ÄB
    // is added as a new row and äb is left as it was.
    add({3, "ab", "alt", "Alt", 0});
    add({3, "äb", "andere Buchstaben", "", 0});
    // AB appears twice in the file, and the later one ("noch neuer", 5) is what remains. The
    // module "leer" has no text and is not stored. The dialog's area "Sprachen" replaces the
    // file's "Datei" on every imported module.
    ASSERT_TRUE(TbsFile::write(temp.file(QStringLiteral("drei.tbs")),
                               {module("AB", "neu", "Datei", 2), module("ÄB", "neu mit Umlaut", "Datei", 3),
                                module("leer", ""), module("AB", "noch neuer", "Datei", 5)}));
    importFrom(temp.file(QStringLiteral("drei.tbs")),
               QVariantMap{{QStringLiteral("eBausteinsammlungID"), QStringLiteral("3")},
                           {QStringLiteral("cbFachbereich"), u("Sprachen")}});
    EXPECT_EQ(stored(), QStringList({u("3|AB|noch neuer|Sprachen|5"), u("3|ÄB|neu mit Umlaut|Sprachen|3"),
                                     u("3|äb|andere Buchstaben||0")}));
    // After the import the table is set to collection 3, with no area chosen, and 3 is the only
    // collection listed.
    EXPECT_EQ(tb().ASammlungID, 3);
    EXPECT_EQ(tb().ABereich, QString());
    EXPECT_EQ(tb().Sammlungen, QStringList({QStringLiteral("3")}));
}

// Where the collection holds a code twice, the first module with it is the one updated.
TEST_F(TextModuleImportTest, ACodeTheCollectionHoldsTwiceUpdatesItsFirstModule)
{
    // Both rows match the imported code "Ab" without regard to case. Only the one with the lower
    // ID takes its code and text, as the ID-ordered rows show.
    insert(1, u("ab"), u("erstes"));
    insert(1, u("AB"), u("zweites"));
    ASSERT_TRUE(TbsFile::write(temp.file(QStringLiteral("ab.tbs")), {module("Ab", "neu", "Deutsch", 2)}));
    importFrom(temp.file(QStringLiteral("ab.tbs")));
    EXPECT_EQ(rows(QStringLiteral("SELECT KZ, Text FROM Textbausteine ORDER BY ID")),
              QStringList({u("Ab|neu"), u("AB|zweites")}));
}

TEST_F(TextModuleImportTest, ACancelledDialogOrAnEmptyFileChangesNothing)
{
    addSamples();
    const QStringList before = stored();
    ASSERT_TRUE(TbsFile::write(temp.file(QStringLiteral("x.tbs")), {module("N", "neu")}));
    // Passing false cancels the dialog. The current collection stays at -1 and no row changes.
    importFrom(temp.file(QStringLiteral("x.tbs")), false);
    EXPECT_EQ(tb().ASammlungID, -1);
    EXPECT_EQ(stored(), before);

    ASSERT_TRUE(TbsFile::write(temp.file(QStringLiteral("leer.tbs")), {}));
    // An empty file without "delete first" adds nothing and reports nothing.
    importFrom(temp.file(QStringLiteral("leer.tbs")), QVariantMap{{QStringLiteral("cbDeleteEigeneBausteine"), false}});
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(messages(), QString());
}

TEST_F(TextModuleImportTest, SetupFillsAnEmptyTableFromTheDatabaseFolderElseFromTheSample)
{
    // Setup looks for Textbausteine.tbs in the folder of database "db" under this data directory,
    // and for the sample in the program folder.
    QXProgObj->setDataDir(temp.path());
    QXProgObj->setDataBase(QStringLiteral("db"));
    const QString tbs = dbDir() + QStringLiteral("Textbausteine.tbs");
    ASSERT_TRUE(TbsFile::write(tbs, {module("T", "aus der Datenbank")}));
    // The sample: an export of collection 4.
    add({4, "M", "aus dem Muster", "Muster", 2});
    ASSERT_TRUE(QDir().mkpath(progDir()));
    exportTo(progDir() + QStringLiteral("Mustertextbausteine.qxtbs"),
             QVariantMap{{QStringLiteral("cbSammlung"), QStringLiteral("4")}});
    const struct {
        bool withTbs;
        QStringList modules;
    } cases[] = {
        {true, {u("1|T|aus der Datenbank||0")}},
        {false, {u("4|M|aus dem Muster|Muster|2")}},
    };
    for (const auto& c : cases) {
        // The second case deletes the .tbs, so Setup must fall back to the sample.
        if (!c.withTbs)
            QFile::remove(tbs);
        tb().DeleteAll(-1);
        ASSERT_TRUE(tb().Setup());
        EXPECT_EQ(stored(), c.modules);
        ASSERT_TRUE(tb().Setup()); // a table with modules stays as it is
        EXPECT_EQ(stored(), c.modules);
    }
    EXPECT_EQ(messages(), QString());
}

} // namespace
