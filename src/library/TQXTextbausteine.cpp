/*
 * Manages the text-module collection stored in the Textbausteine table, through the single shared
 * query QY. Each database method discards QY's previous SQL with setSql, binds its parameters and
 * then opens or executes the query, so one call's query never outlives the next call. ABaustein is
 * the working record: ABausteinLoadID fills it and ABausteinSaveID and AddTBABaustein store it.
 * ASammlungID, AGruppeID, ABereich and AWertung hold the current selection, which presets new
 * records and filters lookups and lists. Setup binds the database, creates the tables, fills the
 * Sammlungen and Bereiche lists and seeds an empty table, so it comes before the other calls.
 */
#include "library/TQXTextbausteine.h"

#include "database/TQXZeugnis.h"
#include "frame/QXDB.h"
#include "frame/QXMessageDlg.h"
#include "frame/QXProg.h"
#include "frame/QXText.h"
#include "library/TextModuleImportFile.h"
#include "platform/dataset/DatabaseNames.h"
#include "platform/dataset/DialectFunctions.h"
#include "platform/widgets/LightMarkup.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

// Null outside QXTextbausteineInitialization and QXTextbausteineFinalization.
TQXTextbausteine* QXTextbausteineObj = nullptr;

// The library's own creation script lives in this static library.
static void initLibraryResources()
{
    // The function-local static runs the lambda only once, so the resource is registered a single
    // time however often Setup is called.
    static const bool done = [] {
        Q_INIT_RESOURCE(library_data);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

// Converts the fixed Latin-1 names used for fields, parameters and database lookups.
QString str(const char* text)
{
    return QString::fromLatin1(text);
}

// Imports a file into the empty table when it exists; a refusal or failure is shown under
// instruction with the file's path.
void importIntoEmpty(TQXTextbausteine& collection, TextModuleImportFile::Kind kind, const QString& file, int sammlung,
                     const QString& instruction)
{
    // A missing file is skipped silently, with no message.
    if (!QFileInfo::exists(file))
        return;
    const TextModuleImportFile::Outcome outcome = TextModuleImportFile::run(collection, kind, file, {sammlung, 0, {}, {}});
    // A non-empty outcome message means the import refused or failed. The message and the
    // native-style path are escaped before they go into the info dialog ("I").
    if (!outcome.message.isEmpty())
        QXMessageDlg(nullptr, instruction,
                     LightMarkup::escape(outcome.message) + QStringLiteral("<br><br>") +
                         LightMarkup::escape(QDir::toNativeSeparators(file)),
                     QStringLiteral("I"));
}

// A new table gets the modules of the database folder's "Textbausteine.tbs", else the program's sample.
void fillEmptyTable(TQXTextbausteine& collection)
{
    if (!QXProgObj)
        return;
    // The database folder is DataDir followed by the database name and a trailing slash.
    const QString databaseFolder = QXProgObj->DataDir() + QXProgObj->DataBase() + QLatin1Char('/');
    importIntoEmpty(collection, TextModuleImportFile::Kind::Tbs, databaseFolder + QStringLiteral("Textbausteine.tbs"), 1,
                    QStringLiteral("Fehler Übernahme der Textbausteine"));
    // The sample is used only when the database folder's .tbs file left the table empty, whether
    // that file was missing or its import failed.
    if (collection.TBAnzahl() != 0)
        return;
    // The .qxtbs sample is preferred; the .db file is the fallback, and both are imported with the
    // Sqlite kind.
    QString sample = QXProgObj->ProgDir() + QStringLiteral("Mustertextbausteine.qxtbs");
    if (!QFileInfo::exists(sample))
        sample = QXProgObj->ProgDir() + QStringLiteral("Mustertextbausteine.db");
    importIntoEmpty(collection, TextModuleImportFile::Kind::Sqlite, sample, -1,
                    QStringLiteral("Fehler Übernahme der Mustertextbausteine"));
}

} // namespace

bool TQXTextbausteine::Setup()
{
    initLibraryResources();
    // QY is closed before it is bound to another database.
    QY.close();
    QY.setDatabase(DatabaseNames::find(str(QXDBSessionName), str(QXDBDataBaseName)));
    bool result = true;
    try {
        // A std::exception thrown by the creation script only sets result to false; setup then
        // goes on to load the lists.
        ExecSQLResource(QStringLiteral("SQL_DBISAM_CreateTables_Textbau"), QY);
    } catch (const std::exception&) {
        result = false;
    }
    // The lists report their own failure here, not through the general message.
    {
        // guardDepth_ stays raised for both list loads, and the scope guard lowers it again on
        // every exit, including the early return in the catch below.
        ++guardDepth_;
        const auto leave = qScopeGuard([this] { --guardDepth_; });
        try {
            SetSammlungen();
            SetFachbereiche();
            result = true;
        } catch (const EngineError& error) {
            QXMessageDlg(nullptr, QStringLiteral("Fehler beim Einrichten der Textbausteintabellen"), error.message(),
                         QStringLiteral("E"));
            // When the lists cannot be loaded, the empty-table seeding below is skipped.
            return result;
        }
    }
    // Seeding changes the table, so both lists are reloaded afterwards.
    if (TBAnzahl() == 0) {
        fillEmptyTable(*this);
        SetSammlungen();
        SetFachbereiche();
    }
    return result;
}

void TQXTextbausteine::showError(const EngineError& error)
{
    QXMessageDlg(nullptr, QStringLiteral("Fehler beim Zugriff auf die Textbausteine"), error.message(),
                 QStringLiteral("E"));
}

void TQXTextbausteine::setSql(std::initializer_list<const char*> lines)
{
    // Closing and clearing first means every query starts from an empty SQL text; parameters must
    // be bound only after this call.
    QY.close();
    QY.clearSql();
    // Each line is added to QY's SQL text as UTF-8.
    for (const char* line : lines)
        QY.addSql(QString::fromUtf8(line));
}

int TQXTextbausteine::firstId()
{
    // Expects QY's SQL and parameters to be set already. It returns the ID of the first row, or -1
    // when there are no rows.
    QY.open();
    return QY.isEmpty() ? -1 : QY.fieldByName(QStringLiteral("ID")).asInteger();
}

int TQXTextbausteine::TBAnzahl()
{
    // An unbound collection reports 0 without running a query.
    if (!isBound())
        return 0;
    return guarded(-1, [this] {
        setSql({"SELECT COUNT(ID) AS Anzahl FROM Textbausteine"});
        QY.open();
        return QY.fieldByName(QStringLiteral("Anzahl")).asInteger();
    });
}

bool TQXTextbausteine::TBExists(const QString& aTBCode)
{
    // Looks only in the current collection ASammlungID.
    return GetBausteinIDFromCode(aTBCode, ASammlungID) >= 0;
}

// The rows whose code is aTBCode exactly or with a to z upper-cased on both sides; sammlung < 0:
// every collection.
void TQXTextbausteine::openCodeLookup(const char* firstLine, const QString& aTBCode, int sammlung)
{
    setSql({firstLine});
    // The clause starts with AND, so firstLine must already end inside a WHERE condition.
    if (sammlung >= 0)
        QY.addSql(QStringLiteral("AND (SammlungID=:SammlungID)"));
    QY.paramByName(QStringLiteral("KZ")).setAsString(aTBCode);
    // KZU is compared with UPPER_AZ(KZ), so code "ab1" also finds the stored "AB1".
    QY.paramByName(QStringLiteral("KZU")).setAsString(dialectUpperAz(aTBCode));
    if (sammlung >= 0)
        QY.paramByName(QStringLiteral("SammlungID")).setAsInteger(sammlung);
    QY.open();
}

int TQXTextbausteine::GetBausteinIDFromCode(const QString& aTBCode, int ASammlungID)
{
    if (!isBound())
        return -1;
    return guarded(-1, [&] {
        openCodeLookup("SELECT ID FROM Textbausteine WHERE ((KZ=:KZ) OR (UPPER_AZ(KZ)=:KZU))", aTBCode, ASammlungID);
        // When several rows match, the ID of the first returned row is used.
        return QY.isEmpty() ? -1 : QY.fieldByName(QStringLiteral("ID")).asInteger();
    });
}

QString TQXTextbausteine::GetTBText(const QString& aTBCode)
{
    if (!isBound())
        return QString();
    return guarded(QString(), [&] {
        openCodeLookup("SELECT Text FROM Textbausteine WHERE ((KZ=:KZ) OR (UPPER_AZ(KZ)=:KZU))", aTBCode, ASammlungID);
        return QY.isEmpty() ? QString() : QY.fieldByName(QStringLiteral("Text")).asString();
    });
}

void TQXTextbausteine::ABausteinLoadID(int ATBID)
{
    // The record is preset from the current selection, so an ID that is not found leaves a new
    // record (ID -1) with these defaults.
    ABaustein.Clear();
    ABaustein.SammlungID = ASammlungID;
    ABaustein.GruppeID = AGruppeID;
    ABaustein.Bereich = ABereich;
    ABaustein.Wertung = AWertung;
    if (isBound()) {
        guarded([&] {
            setSql({"SELECT * FROM Textbausteine WHERE ID=:TBID"});
            QY.paramByName(QStringLiteral("TBID")).setAsInteger(ATBID);
            QY.open();
            // No row for this ID: the presets stay in place.
            if (QY.isEmpty())
                return;
            auto field = [this](const char* name) -> Field& { return QY.fieldByName(str(name)); };
            ABaustein.ID = field("ID").asInteger();
            ABaustein.SammlungID = field("SammlungID").asInteger();
            ABaustein.GruppeID = field("GruppeID").asInteger();
            ABaustein.M = field("M").asBoolean();
            ABaustein.Code = field("KZ").asString();
            ABaustein.Text = field("Text").asString();
            ABaustein.Format = field("Format").asString();
            ABaustein.Bereich = field("Fachbereich").asString();
            ABaustein.Wertung = field("Wertung").asInteger();
        });
    }
    // The selection follows the loaded record, so the next new module gets the same Fachbereich
    // and Wertung.
    ABereich = ABaustein.Bereich;
    AWertung = ABaustein.Wertung;
}

// Inserts ABaustein, or updates the row targetId when there is one.
int TQXTextbausteine::storeABaustein(int targetId)
{
    // A negative target inserts a new row; otherwise that row is updated, with the ID written into
    // the SQL text as a number.
    if (targetId < 0) {
        setSql({"INSERT INTO Textbausteine (", "SammlungID, GruppeID, M, Fachbereich, KZ, Text, Format, Wertung",
                ") VALUES (", ":SammlungID, :GruppeID, :M, :Fachbereich, :KZ, :Text, :Format, :Wertung", ")"});
    } else {
        setSql({"UPDATE Textbausteine SET",
                "SammlungID=:SammlungID, GruppeID=:GruppeID, M=:M, Fachbereich=:Fachbereich, KZ=:KZ",
                ", Text=:Text, Format=:Format, Wertung=:Wertung"});
        QY.addSql(QStringLiteral("WHERE ID=") + QString::number(targetId));
    }
    // Parameters are bound only after the SQL text is complete, because setSql would clear them.
    auto param = [this](const char* name) -> QueryParam& { return QY.paramByName(str(name)); };
    param("SammlungID").setAsInteger(ABaustein.SammlungID);
    param("GruppeID").setAsInteger(ABaustein.GruppeID);
    param("M").setAsBoolean(ABaustein.M);
    param("KZ").setAsString(ABaustein.Code);
    param("Text").setAsString(ABaustein.Text);
    param("Format").setAsString(ABaustein.Format);
    param("Fachbereich").setAsString(ABaustein.Bereich);
    param("Wertung").setAsInteger(ABaustein.Wertung);
    QY.execSql();
    // Always 1 once the statement has run; a database error thrown by execSql reaches the caller's
    // guarded call instead.
    return 1;
}

bool TQXTextbausteine::ABausteinSaveID(int ATBID)
{
    // A module without text is never stored, and false is returned.
    if (ABaustein.Text.isEmpty())
        return false;
    // A collection ID of zero or below is stored as collection 1.
    if (ABaustein.SammlungID <= 0)
        ABaustein.SammlungID = 1;
    const bool saved = guarded(false, [&] {
        setSql({"SELECT ID FROM Textbausteine WHERE ID=:TBID"});
        QY.paramByName(QStringLiteral("TBID")).setAsInteger(ATBID);
        // The target is found in this order: the row with ATBID, else the row with the same code
        // in the record's collection, else none (insert). For example, when ATBID 42 does not
        // exist and code "XY" belongs to row 7, row 7 is updated. The lookup finishes before
        // storeABaustein rebuilds QY.
        int target = firstId();
        if (target < 0 && !ABaustein.Code.isEmpty())
            target = GetBausteinIDFromCode(ABaustein.Code, ABaustein.SammlungID);
        storeABaustein(target);
        return true;
    });
    // A new Fachbereich is added to Bereiche right away, without reloading; the comparison ignores
    // case and uses German collation.
    if (saved && !ABaustein.Bereich.isEmpty() && indexOfText(Bereiche, ABaustein.Bereich) < 0)
        Bereiche.append(ABaustein.Bereich);
    return saved;
}

int TQXTextbausteine::AddTBABaustein()
{
    // Returns 0 without storing when the text is empty.
    if (ABaustein.Text.isEmpty())
        return 0;
    if (ABaustein.SammlungID <= 0)
        ABaustein.SammlungID = 1;
    return guarded(0, [this] {
        // Without a code, a duplicate means the same exact text in the same collection. With a
        // code, it means the same code with a to z upper-cased.
        if (ABaustein.Code.isEmpty()) {
            setSql({"SELECT ID FROM Textbausteine WHERE (SammlungID=:SammlungID) AND (Text=:Text)"});
            QY.paramByName(QStringLiteral("Text")).setAsString(ABaustein.Text);
        } else {
            setSql({"SELECT ID FROM Textbausteine WHERE (SammlungID=:SammlungID) AND (UPPER_AZ(KZ)=:KZ)"});
            QY.paramByName(QStringLiteral("KZ")).setAsString(dialectUpperAz(ABaustein.Code));
        }
        QY.paramByName(QStringLiteral("SammlungID")).setAsInteger(ABaustein.SammlungID);
        // A match found above is updated; otherwise a new row is inserted.
        return storeABaustein(firstId());
    });
}

void TQXTextbausteine::AddTBString(const QString& aCode, const QString& aText, const QString& aBereich, int aWertung)
{
    // Builds a new record (ID -1) from the current collection and group plus the arguments.
    ABaustein.Clear();
    ABaustein.SammlungID = ASammlungID;
    ABaustein.GruppeID = AGruppeID;
    ABaustein.Code = aCode;
    ABaustein.Text = aText;
    ABaustein.Bereich = aBereich;
    ABaustein.Wertung = aWertung;
    // The result of AddTBABaustein is not passed on.
    AddTBABaustein();
}

bool TQXTextbausteine::BausteinMarkID(int ATBID, bool aM)
{
    return guarded(false, [&] {
        setSql({"UPDATE Textbausteine SET M=:Mark WHERE ID=:ID"});
        QY.paramByName(QStringLiteral("Mark")).setAsBoolean(aM);
        QY.paramByName(QStringLiteral("ID")).setAsInteger(ATBID);
        QY.execSql();
        return true;
    });
}

void TQXTextbausteine::BausteinMoveFachbereichMark(const QString& ANewFachbereich)
{
    guarded([&] {
        // Only the marked rows of the current collection get the new Fachbereich.
        setSql({"UPDATE Textbausteine SET Fachbereich=:Fachbereich WHERE (M=:MarkTrue) AND (SammlungID=:SammlungID)"});
        QY.paramByName(QStringLiteral("Fachbereich")).setAsString(ANewFachbereich);
        QY.paramByName(QStringLiteral("MarkTrue")).setAsBoolean(true);
        QY.paramByName(QStringLiteral("SammlungID")).setAsInteger(ASammlungID);
        QY.execSql();
        SetFachbereiche();
        // ABereich is reset to the working record's Fachbereich, not to ANewFachbereich.
        ABereich = ABaustein.Bereich;
    });
}

int TQXTextbausteine::deleteRows(std::initializer_list<const char*> lines, const char* param, int value)
{
    setSql(lines);
    // A null param name leaves the statement without a bound parameter.
    if (param)
        QY.paramByName(str(param)).setAsInteger(value);
    QY.execSql();
    return QY.rowsAffected();
}

int TQXTextbausteine::DeleteAll(int ADelSammlung)
{
    return guarded(0, [&] {
        // A negative ID empties the whole table; any other ID is written into the SQL text as a
        // number.
        if (ADelSammlung < 0) {
            setSql({"DELETE FROM Textbausteine"});
        } else {
            setSql({});
            QY.addSql(QStringLiteral("DELETE FROM Textbausteine WHERE SammlungID=") + QString::number(ADelSammlung));
        }
        QY.execSql();
        const int deleted = QY.rowsAffected();
        // Both lists are reloaded after the delete, so a removed collection or Fachbereich
        // disappears from them.
        SetSammlungen();
        SetFachbereiche();
        return deleted;
    });
}

// The bool argument is not used, and the lists are not reloaded here.
int TQXTextbausteine::DeleteBausteineSammlung(int ASammlungID, bool)
{
    return guarded(0, [&] {
        return deleteRows({"DELETE FROM Textbausteine WHERE SammlungID=:SammlungID"}, "SammlungID", ASammlungID);
    });
}

int TQXTextbausteine::DeleteBausteineGruppe(int AGruppeID, bool)
{
    return guarded(0, [&] {
        return deleteRows({"DELETE FROM Textbausteine WHERE GruppeID =:GruppeID"}, "GruppeID", AGruppeID);
    });
}

int TQXTextbausteine::DeleteBaustein(int ABausteinID)
{
    return guarded(0, [&] { return deleteRows({"DELETE FROM Textbausteine WHERE ID = :TBID"}, "TBID", ABausteinID); });
}

int TQXTextbausteine::DeleteBausteinAllMark()
{
    return guarded(0, [&] {
        // Deletes marked rows in every collection, not only the current one; only Bereiche is
        // reloaded.
        setSql({"DELETE FROM Textbausteine WHERE M = :MarkTrue"});
        QY.paramByName(QStringLiteral("MarkTrue")).setAsBoolean(true);
        QY.execSql();
        const int deleted = QY.rowsAffected();
        SetFachbereiche();
        return deleted;
    });
}

// The integer argument is not used; the collection filter is always ASammlungID.
int TQXTextbausteine::DeleteBausteinFachbereich(int, const QString& AFachbereich)
{
    return guarded(0, [&] {
        setSql({"DELETE FROM Textbausteine WHERE (SammlungID = :SammlungID) AND (Fachbereich = :Fachbereich)"});
        QY.paramByName(QStringLiteral("SammlungID")).setAsInteger(ASammlungID);
        QY.paramByName(QStringLiteral("Fachbereich")).setAsString(AFachbereich);
        QY.execSql();
        const int deleted = QY.rowsAffected();
        SetFachbereiche();
        return deleted;
    });
}

void TQXTextbausteine::SetSammlungen()
{
    // The list is cleared first, so an unbound collection leaves it empty.
    Sammlungen.clear();
    if (!isBound())
        return;
    guarded([this] {
        // Grouping gives one entry per collection ID, in ascending order, stored as decimal text.
        setSql({"SELECT SammlungID FROM Textbausteine", "GROUP BY SammlungID ORDER BY SammlungID"});
        QY.open();
        for (QY.first(); !QY.eof(); QY.next())
            Sammlungen.append(QString::number(QY.fieldByName(QStringLiteral("SammlungID")).asInteger()));
    });
}

void TQXTextbausteine::SetFachbereiche()
{
    Bereiche.clear();
    if (!isBound())
        return;
    guarded([this] {
        setSql({"SELECT Fachbereich FROM Textbausteine"});
        // With ASammlungID zero or below, the Fachbereiche of all collections are listed.
        if (ASammlungID > 0)
            QY.addSql(QStringLiteral("WHERE SammlungID=:SammlungID"));
        QY.addSql(QStringLiteral("GROUP BY Fachbereich ORDER BY Fachbereich"));
        if (ASammlungID > 0)
            QY.paramByName(QStringLiteral("SammlungID")).setAsInteger(ASammlungID);
        QY.open();
        for (QY.first(); !QY.eof(); QY.next()) {
            const QString bereich = QY.fieldByName(QStringLiteral("Fachbereich")).asString();
            // Rows with an empty Fachbereich are not added to the list.
            if (!bereich.isEmpty())
                Bereiche.append(bereich);
        }
    });
}

void TQXTextbausteine::openModuleList(bool anyBelowOne)
{
    // Uses the current Fachbereich and Wertung and does not restrict to marked rows.
    openModuleList(ABereich, AWertung, false, anyBelowOne);
}

void TQXTextbausteine::openModuleList(const QString& bereich, int wertung, bool nurMarkierte, bool anyBelowOne)
{
    // QY is closed first, so an unbound collection leaves no list open.
    QY.close();
    if (!isBound())
        return;
    // The collection filter is dropped only when ASammlungID is zero or below and anyBelowOne is
    // true. With ASammlungID 0 and anyBelowOne false, the list is filtered on SammlungID = 0.
    const bool bySammlung = ASammlungID > 0 || !anyBelowOne;
    // The condition that is always true starts the WHERE clause, so every optional filter can
    // begin with AND.
    setSql({"SELECT * FROM Textbausteine WHERE (ID IS NOT NULL)"});
    if (bySammlung)
        QY.addSql(QStringLiteral("AND SammlungID = :SammlungID"));
    if (!bereich.isEmpty())
        QY.addSql(QStringLiteral("AND Fachbereich = :Fachbereich"));
    if (wertung > 0)
        QY.addSql(QStringLiteral("AND Wertung = :Wertung"));
    if (nurMarkierte)
        QY.addSql(QStringLiteral("AND M =:Mark"));
    // Pos is quoted in the ORDER BY clause.
    QY.addSql(QStringLiteral("ORDER BY Fachbereich,KZ,\"Pos\""));
    if (bySammlung)
        QY.paramByName(QStringLiteral("SammlungID")).setAsInteger(ASammlungID);
    if (!bereich.isEmpty())
        QY.paramByName(QStringLiteral("Fachbereich")).setAsString(bereich);
    if (wertung > 0)
        QY.paramByName(QStringLiteral("Wertung")).setAsInteger(wertung);
    if (nurMarkierte)
        QY.paramByName(QStringLiteral("Mark")).setAsBoolean(true);
    QY.open();
}

qsizetype TQXTextbausteine::indexOfText(const QStringList& list, const QString& text)
{
    // The collator is built once. With German rules and case insensitivity, "Deutsch" and
    // "deutsch" compare equal.
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::German, QLocale::Germany)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    // A linear scan that returns the first equal entry.
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (collator.compare(list.at(i), text) == 0)
            return i;
    }
    return -1;
}

void TQXTextbausteine::ListeLetzteBausteineAdd(const QString& ABaustein)
{
    if (ABaustein.isEmpty())
        return;
    const qsizetype old = indexOfText(ListeLetzteBausteine, ABaustein);
    // An entry equal under the collator is removed before the prepend, so a text appears only once
    // and moves to the front.
    if (old >= 0)
        ListeLetzteBausteine.removeAt(old);
    ListeLetzteBausteine.prepend(ABaustein);
    // Only one entry is added per call, so dropping the last (oldest) entry keeps the list at
    // MaxLetzteBausteine.
    if (ListeLetzteBausteine.size() > MaxLetzteBausteine)
        ListeLetzteBausteine.removeLast();
}

QString TQXTextbausteine::GetTBTexte(const QString& codes)
{
    // With NeueZeile set, texts are joined by "#"; otherwise by a space.
    const QString separator = NeueZeile ? QStringLiteral("#") : QStringLiteral(" ");
    QString result;
    const int count = QXText::TokenCount(codes, QLatin1Char('+'));
    // Tokens are numbered from 1. Codes "A+B" give the text of A, the separator and the text of B;
    // an unknown code adds an empty text.
    for (int n = 1; n <= count; ++n)
        result = QXText::AppendWithSep(result, GetTBText(QXText::GetToken(codes, QLatin1Char('+'), n)), separator);
    return result;
}

QString TQXTextbausteine::GetTBFromCode(const QString& aTBCode)
{
    return guarded(QString(), [&] {
        const QString text = GetTBTexte(aTBCode);
        // The recent list receives the joined text before trimming; the caller gets the trimmed
        // text.
        ListeLetzteBausteineAdd(text);
        return TrimTBString(text);
    });
}

bool TQXTextbausteine::ShowTBEdit(bool)
{
    // Always returns false.
    return false;
}

void TQXTextbausteine::DLGBereichDelete(const QString&)
{
}

void QXTextbausteineInitialization()
{
    if (!QXTextbausteineObj)
        QXTextbausteineObj = new TQXTextbausteine;
    // The hook checks the global at each call, so it returns an empty string once the instance is
    // gone.
    QXZeugnisTextModules = [](const QString& codes) {
        return QXTextbausteineObj ? QXTextbausteineObj->GetTBFromCode(codes) : QString();
    };
}

void QXTextbausteineFinalization()
{
    // The hook is cleared before the instance is deleted, so no call can reach it while it is
    // being deleted.
    QXZeugnisTextModules = nullptr;
    if (!QXTextbausteineObj)
        return;
    try {
        QXTextbausteineObj->QY.close();
    } catch (const EngineError& error) {
        // A close failure is only shown; deletion still goes ahead.
        QXMessageDlg(nullptr, QStringLiteral("Fehler TB-F10"), error.message(), QStringLiteral("E"));
    }
    delete QXTextbausteineObj;
    QXTextbausteineObj = nullptr;
}
