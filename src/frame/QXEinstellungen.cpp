/*
 * Stores named settings in the table Einstellungen, keyed by Kategorie and Name, with one value
 * column per type, and also keeps choice lists as categories of Name and VS rows. All members
 * share the one query QY. Each operation gives it new text through setSql and closes it through a
 * scope guard, so operations cannot nest; GetIDFromName is run inside writeValue only before
 * writeValue sets its own text. Typed writes go through writeValue (insert or update) and typed
 * reads through readValue. List imports parse lines into ListRow values, and replaceCategory
 * deletes the category and then inserts them.
 */
#include "frame/QXEinstellungen.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "frame/QXDB.h"
#include "frame/QXFile.h"
#include "frame/QXProg.h"
#include "frame/QXSound.h"
#include "frame/QXText.h"
#include "platform/dataset/DatabaseNames.h"
#include "platform/dataset/DialectFunctions.h"
#include "platform/dataset/EngineError.h"
#include "platform/system/AnsiText.h"
#include "platform/system/AtomicFile.h"
#include "platform/widgets/Ask.h"

// Created by QXEinstellungenInitialization and deleted and reset to null by
// QXEinstellungenFinalization; it is null outside that span.
TQXOptions* QXOptionsObj = nullptr;

void QXEinstellungenInitialization()
{
    QXOptionsObj = new TQXOptions;
}

void QXEinstellungenFinalization()
{
    delete QXOptionsObj;
    QXOptionsObj = nullptr;
}

namespace {

// Stored files are kept whole in memory; anything larger is refused before it is read.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
// Cap for text resources read by AuswahldatenImportFromResTXT.
constexpr qint64 MaxResourceBytes = 4 * 1024 * 1024;

void showPlain(const QString& text)
{
    // Shown with no title, over the active window.
    Ask::information(QApplication::activeWindow(), QString(), text);
}

// Every operation starts on a closed query with a new text.
void setSql(Query& qy, const QStringList& lines)
{
    // Closing first keeps a still-open result set from one operation from surviving into the next
    // SQL text.
    qy.close();
    qy.clearSql();
    for (const QString& line : lines)
        qy.addSql(line);
}

bool fitsColumns(const QString& kategorie, const QString& name, const QString& vs = QString())
{
    // All three lengths are counted in QString characters; an empty VS always fits.
    return kategorie.size() <= TQXOptions::MaxKategorie && name.size() <= TQXOptions::MaxName &&
           vs.size() <= TQXOptions::MaxVS;
}

// The file-name part alone: no folder, and never "." or "..".
QString bareFileName(const QString& name)
{
    // Backslashes are turned into slashes first, so "C:\Daten\logo.png" and "C:/Daten/logo.png"
    // both give "logo.png". A name ending in a separator gives an empty result.
    QString normalised = name;
    normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString bare = normalised.section(QLatin1Char('/'), -1);
    if (bare == QLatin1String(".") || bare == QLatin1String(".."))
        return {};
    return bare;
}

QString withoutExtension(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at index 0 is not treated as a separator, so ".ini" stays whole and "a.b.c" becomes
    // "a.b".
    return dot > 0 ? name.left(dot) : name;
}

QString extensionOf(const QString& name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    // The extension keeps its dot: "logo.png" gives ".png", and ".ini" or "README" give an empty
    // string.
    return dot > 0 ? name.mid(dot) : QString();
}

} // namespace

bool TQXOptions::Setup()
{
    // QY is closed before it is bound to a database again; the lookup result may be null when no
    // database is registered under the two names.
    QY.close();
    QY.setDatabase(DatabaseNames::find(QString::fromLatin1(QXDBSessionName), QString::fromLatin1(QXDBDataBaseName)));
    // A failing script throws out of Setup, so true is only returned after the table script has
    // run.
    ExecSQLResource(QStringLiteral("SQL_DBISAM_CreateTables_Einstellungen"));
    return true;
}

bool TQXOptions::gateOpen() const
{
    // Gates the typed reads and writes: nothing happens unless the program object exists and
    // reports its database as open.
    return QXProgObj && QXProgObj->DBOpen;
}

void TQXOptions::writeValue(const QString& prefix, const QString& AKategorie, const QString& AName, int typ,
                            const QString& column, const std::function<void(Query&)>& setValue)
{
    if (!gateOpen())
        return;
    const auto closeQuery = qScopeGuard([this] { QY.close(); });
    // The prefix names the value type, e.g. "I: Daten konnten nicht gespeichert werden (Kurs :
    // Farbe)" for a failed integer write.
    const QString failed = prefix + QStringLiteral(": Daten konnten nicht gespeichert werden (") + AKategorie +
                           QStringLiteral(" : ") + AName + QStringLiteral(")");
    try {
        // Must run before setSql below, because lookup reuses QY with its own text and closes it.
        // A missing row gives -1, which selects INSERT.
        const int id = GetIDFromName(AKategorie, AName);
        // A column list such as "VS,VBLB" gives the parameters ":VS, :VBLB" for INSERT and
        // "VS=:VS, VBLB=:VBLB" for UPDATE.
        const QStringList columns = column.split(QLatin1Char(','));
        QStringList params;
        QStringList assignments;
        for (const QString& c : columns) {
            params.append(QLatin1Char(':') + c);
            assignments.append(c + QStringLiteral("=:") + c);
        }
        if (id < 0)
            setSql(QY, {QStringLiteral("INSERT INTO Einstellungen (Kategorie, Name, Typ, %1) VALUES (:Kategorie, "
                                       ":Name, :Typ, %2)")
                            .arg(columns.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")))});
        else
            setSql(QY, {QStringLiteral("UPDATE Einstellungen SET Kategorie=:Kategorie, Name=:Name, Typ=:Typ, %1 "
                                       "WHERE ID=:ID")
                            .arg(assignments.join(QStringLiteral(", ")))});
        // Kategorie, Name and Typ are set in both cases; the UPDATE writes them back unchanged and
        // additionally needs ID.
        QY.paramByName(QStringLiteral("Kategorie")).setAsString(AKategorie);
        QY.paramByName(QStringLiteral("Name")).setAsString(AName);
        QY.paramByName(QStringLiteral("Typ")).setAsInteger(typ);
        if (id >= 0)
            QY.paramByName(QStringLiteral("ID")).setAsInteger(id);
        // The caller's function fills the value parameters. It runs before the length check so
        // that the VS text it set can be measured.
        setValue(QY);
        const QueryParam* vs = QY.findParam(QStringLiteral("VS"));
        // Too long a Kategorie, Name or VS gives the failure message and nothing is executed; VS
        // counts only when the statement has that parameter.
        if (!fitsColumns(AKategorie, AName, vs ? vs->value().toString() : QString())) {
            showPlain(failed);
            return;
        }
        QY.execSql();
        // A statement that ran without error but changed no row is still reported as a failure.
        if (QY.rowsAffected() < 1)
            showPlain(failed);
    } catch (const EngineError& error) {
        // Only engine errors become a message; any other exception reaches the caller, with QY
        // closed by the guard.
        showPlain(error.message());
    }
}

void TQXOptions::WriteDBString(const QString& AKategorie, const QString& AName, const QString& AValue)
{
    // Typ codes used by the writers: string 0, integer 1, bool 2, float 3, date-time 4, long text
    // 6, and 7 for both blob text and file.
    writeValue(QStringLiteral("S"), AKategorie, AName, 0, QStringLiteral("VS"),
               [&](Query& q) { q.paramByName(QStringLiteral("VS")).setAsString(AValue); });
}

void TQXOptions::WriteDBInteger(const QString& AKategorie, const QString& AName, qint32 AValue)
{
    writeValue(QStringLiteral("I"), AKategorie, AName, 1, QStringLiteral("VI"),
               [&](Query& q) { q.paramByName(QStringLiteral("VI")).setAsInteger(AValue); });
}

void TQXOptions::WriteDBFloat(const QString& AKategorie, const QString& AName, double AValue)
{
    writeValue(QStringLiteral("F"), AKategorie, AName, 3, QStringLiteral("VF"),
               [&](Query& q) { q.paramByName(QStringLiteral("VF")).setAsFloat(AValue); });
}

void TQXOptions::WriteDBBool(const QString& AKategorie, const QString& AName, bool AValue)
{
    writeValue(QStringLiteral("B"), AKategorie, AName, 2, QStringLiteral("VB"),
               [&](Query& q) { q.paramByName(QStringLiteral("VB")).setAsBoolean(AValue); });
}

void TQXOptions::WriteDBDateTime(const QString& AKategorie, const QString& AName, TDateTime AValue)
{
    writeValue(QStringLiteral("DT"), AKategorie, AName, 4, QStringLiteral("VDT"),
               [&](Query& q) { q.paramByName(QStringLiteral("VDT")).setAsDateTime(AValue); });
}

void TQXOptions::WriteDBTXT(const QString& AKategorie, const QString& AName, const QString& AValue)
{
    writeValue(QStringLiteral("TXT"), AKategorie, AName, 6, QStringLiteral("VTXT"),
               [&](Query& q) { q.paramByName(QStringLiteral("VTXT")).setAsString(AValue); });
}

void TQXOptions::WriteDBBLB(const QString& AKategorie, const QString& AName, const QString& AValue)
{
    writeValue(QStringLiteral("BLB"), AKategorie, AName, 7, QStringLiteral("VBLB"), [&](Query& q) {
        // The text is stored as ANSI-encoded bytes in a blob column; ReadDBBLB decodes it the same
        // way.
        q.paramByName(QStringLiteral("VBLB")).setValue(AnsiText::encode(AValue), FieldType::Blob);
    });
}

void TQXOptions::WriteDBFileToBLB(const QString& AKategorie, const QString& AName, const QString& AFileName)
{
    QByteArray bytes;
    bool present = false;
    QFile file(AFileName);
    if (file.exists()) {
        // The size is checked before reading, so no more than MaxFileBytes is ever loaded. The
        // message appears only while the database gate is open, matching writeValue, which would
        // not write anyway.
        if (file.size() > MaxFileBytes || !file.open(QIODevice::ReadOnly)) {
            if (gateOpen())
                showPlain(QStringLiteral("Die Datei „%1“ kann nicht gespeichert werden: Sie ist nicht lesbar oder "
                                         "größer als %2 MB.")
                              .arg(AFileName)
                              .arg(MaxFileBytes / (1024 * 1024)));
            return;
        }
        bytes = file.read(MaxFileBytes + 1);
        present = true;
    }
    // A file that does not exist still writes a row: VS gets the file name and VBLB stays null.
    writeValue(QStringLiteral("FILE"), AKategorie, AName, 7, QStringLiteral("VS,VBLB"), [&](Query& q) {
        q.paramByName(QStringLiteral("VS")).setAsString(QFileInfo(AFileName).fileName());
        // VBLB is cleared first so that a missing file stores null rather than some earlier value.
        q.paramByName(QStringLiteral("VBLB")).clear();
        if (present)
            q.paramByName(QStringLiteral("VBLB")).setValue(bytes, FieldType::Blob);
    });
}

bool TQXOptions::readValue(const QString& AKategorie, const QString& AName, const QString& column, QVariant& value)
{
    // No database, a closed gate or an unbound query all count as "not found", so the caller's
    // default is returned.
    if (!gateOpen() || !isBound())
        return false;
    const auto closeQuery = qScopeGuard([this] { QY.close(); });
    // The column name is put into the SQL text itself; only the fixed column names of the ReadDB
    // members are passed here.
    setSql(QY, {QStringLiteral("SELECT %1 FROM Einstellungen WHERE Kategorie=:Kategorie AND Name=:Name").arg(column)});
    QY.paramByName(QStringLiteral("Kategorie")).setAsString(AKategorie);
    QY.paramByName(QStringLiteral("Name")).setAsString(AName);
    QY.open();
    if (QY.isEmpty())
        return false;
    // Only the first matching row is used, and only its first selected column.
    value = QY.field(0).value();
    return true;
}

QString TQXOptions::ReadDBString(const QString& AKategorie, const QString& AName, const QString& ADefaultValue)
{
    QVariant value;
    return readValue(AKategorie, AName, QStringLiteral("VS"), value) ? value.toString() : ADefaultValue;
}

qint32 TQXOptions::ReadDBInteger(const QString& AKategorie, const QString& AName, qint32 ADefaultValue)
{
    QVariant value;
    return readValue(AKategorie, AName, QStringLiteral("VI"), value) ? value.toInt() : ADefaultValue;
}

double TQXOptions::ReadDBFloat(const QString& AKategorie, const QString& AName, double ADefaultValue)
{
    QVariant value;
    return readValue(AKategorie, AName, QStringLiteral("VF"), value) ? value.toDouble() : ADefaultValue;
}

bool TQXOptions::ReadDBBool(const QString& AKategorie, const QString& AName, bool ADefaultValue)
{
    QVariant value;
    return readValue(AKategorie, AName, QStringLiteral("VB"), value) ? value.toBool() : ADefaultValue;
}

TDateTime TQXOptions::ReadDBDateTime(const QString& AKategorie, const QString& AName, TDateTime ADefaultValue)
{
    QVariant value;
    // The date-time column is read as a day number with a fraction, which is how TDateTime values
    // are handled here.
    return readValue(AKategorie, AName, QStringLiteral("VDT"), value) ? value.toDouble() : ADefaultValue;
}

QString TQXOptions::ReadDBTXT(const QString& AKategorie, const QString& AName, const QString& ADefaultValue)
{
    QVariant value;
    return readValue(AKategorie, AName, QStringLiteral("VTXT"), value) ? value.toString() : ADefaultValue;
}

QString TQXOptions::ReadDBBLB(const QString& AKategorie, const QString& AName, const QString& ADefaultValue)
{
    QVariant value;
    // The blob bytes are decoded from ANSI, the reverse of WriteDBBLB.
    return readValue(AKategorie, AName, QStringLiteral("VBLB"), value) ? AnsiText::decode(value.toByteArray()).text
                                                                       : ADefaultValue;
}

QString TQXOptions::ReadDBBLBToFile(const QString& AKategorie, const QString& AName, const QString& ADirName,
                                    const QString& AFileName)
{
    if (!gateOpen() || !isBound())
        return {};
    const auto closeQuery = qScopeGuard([this] { QY.close(); });
    setSql(QY, {QStringLiteral("SELECT VS, VBLB FROM Einstellungen WHERE Kategorie=:Kategorie AND Name=:Name")});
    QY.paramByName(QStringLiteral("Kategorie")).setAsString(AKategorie);
    QY.paramByName(QStringLiteral("Name")).setAsString(AName);
    QY.open();
    if (QY.isEmpty())
        return {};
    // Both names are reduced to their file-name part, so a stored or given folder never moves the
    // target out of ADirName.
    const QString stored = bareFileName(QY.fieldByName(QStringLiteral("VS")).asString());
    const QString given = bareFileName(AFileName);
    // The given name supplies the base and the stored name the extension. Stored "logo.png" with
    // given "Bild.jpg" gives "Bild.png"; with no given name the target is "logo.png".
    const QString target = given.isEmpty() ? stored : withoutExtension(given) + extensionOf(stored);
    // An empty target or an empty folder returns an empty string, as does every other failure, so
    // a non-empty result is always the written path.
    if (target.isEmpty() || target == QLatin1String(".") || target == QLatin1String("..") || ADirName.isEmpty())
        return {};
    const QString path = AddBackslash(ADirName) + target;
    // The folder is created first, so a missing ADirName does not make the write fail.
    ForceDir(ADirName);
    // The blob is written as raw bytes; a failed write returns an empty string instead of a path.
    if (!AtomicFile::writeAll(path, QY.fieldByName(QStringLiteral("VBLB")).value().toByteArray()))
        return {};
    return path;
}

int TQXOptions::CountEinstellungenKategorie(const QString& AKategorie)
{
    if (!isBound())
        return 0;
    const auto closeQuery = qScopeGuard([this] { QY.close(); });
    // The allCategories() value counts every row of the table instead of matching a category.
    if (AKategorie == allCategories()) {
        setSql(QY, {QStringLiteral("SELECT COUNT (ID) AS Anzahl FROM Einstellungen")});
    } else {
        setSql(QY, {QStringLiteral("SELECT COUNT (ID) AS Anzahl FROM Einstellungen WHERE UPPER(Kategorie) =:Kategorie")});
        // Upper-cased by the rule of the SQL's UPPER: QString::toUpper makes "ß" "SS", UPPER keeps it.
        QY.paramByName(QStringLiteral("Kategorie")).setAsString(dialectUpper(AKategorie));
    }
    QY.open();
    // A query that did not become active, or returned no row, counts as 0.
    return QY.isActive() && !QY.isEmpty() ? QY.fieldByName(QStringLiteral("Anzahl")).asInteger() : 0;
}

bool TQXOptions::DeleteEinstellung(const QString& AKategorie, const QString& AName)
{
    // Returns true whether or not a row matched, and also when the query is not bound.
    if (!isBound())
        return true;
    const auto closeQuery = qScopeGuard([this] { QY.close(); });
    setSql(QY, {QStringLiteral("DELETE FROM Einstellungen WHERE Kategorie = :Kategorie AND Name = :Name")});
    QY.paramByName(QStringLiteral("Kategorie")).setAsString(AKategorie);
    QY.paramByName(QStringLiteral("Name")).setAsString(AName);
    QY.execSql();
    return true;
}

int TQXOptions::DeleteEinstellungenKategorie(const QString& AKategorie)
{
    if (!isBound())
        return 0;
    const auto closeQuery = qScopeGuard([this] { QY.close(); });
    if (AKategorie == allCategories()) {
        setSql(QY, {QStringLiteral("DELETE FROM Einstellungen")});
    } else {
        setSql(QY, {QStringLiteral("DELETE FROM Einstellungen WHERE Kategorie = :Kategorie")});
        QY.paramByName(QStringLiteral("Kategorie")).setAsString(AKategorie);
    }
    QY.execSql();
    return 0;
}

// Shared single-value lookup: the first row's column as text, or fallback when the query is
// unbound or nothing matches.
QString TQXOptions::lookup(const QString& sql, const QString& AKategorie, const QString& keyParam, const QString& key,
                           const QString& column, const QString& fallback)
{
    if (!isBound())
        return fallback;
    const auto closeQuery = qScopeGuard([this] { QY.close(); });
    setSql(QY, {sql});
    QY.paramByName(QStringLiteral("Kategorie")).setAsString(AKategorie);
    QY.paramByName(keyParam).setAsString(key);
    QY.open();
    return QY.isEmpty() ? fallback : QY.fieldByName(column).asString();
}

int TQXOptions::GetIDFromName(const QString& AKategorie, const QString& AName)
{
    const QString id =
        lookup(QStringLiteral("SELECT ID FROM Einstellungen WHERE Kategorie = :Kategorie  AND Name = :Name"), AKategorie,
               QStringLiteral("Name"), AName, QStringLiteral("ID"), QStringLiteral("-1"));
    // The fallback "-1" gives -1, the marker writeValue uses for "no row yet".
    return id.toInt();
}

QString TQXOptions::GetNameFromBezeichnung(const QString& AKategorie, const QString& ABezeichnung)
{
    // An unknown description is returned unchanged as the name.
    return lookup(QStringLiteral("SELECT Name FROM Einstellungen WHERE Kategorie = :Kategorie AND VS = :VS"), AKategorie,
                  QStringLiteral("VS"), ABezeichnung, QStringLiteral("Name"), ABezeichnung);
}

QString TQXOptions::GetBezeichnungFromName(const QString& AKategorie, const QString& AName)
{
    return lookup(QStringLiteral("SELECT VS FROM Einstellungen WHERE Kategorie = :Kategorie AND Name = :Name"),
                  AKategorie, QStringLiteral("Name"), AName, QStringLiteral("VS"), AName);
}

void TQXOptions::fillList(QStringList& AStrings, const QString& sql, const QString& AKategorie,
                          const std::function<QString(Query&)>& line)
{
    // The list is emptied first, so an unbound query leaves it empty rather than holding old
    // entries.
    AStrings.clear();
    if (!isBound())
        return;
    QY.setForwardOnly(true);
    // Resetting forward-only also closes QY, as the comment says, so this guard stands in for the
    // usual close.
    const auto closeQuery = qScopeGuard([this] { QY.setForwardOnly(false); }); // closes it
    setSql(QY, {sql});
    QY.paramByName(QStringLiteral("Kategorie")).setAsString(AKategorie);
    QY.open();
    for (QY.first(); !QY.eof(); QY.next())
        AStrings.append(line(QY));
}

bool TQXOptions::AuswahldatenSetStringsKZ(QStringList& AStrings, const QString& AKategorie, const QString& ALeerString)
{
    fillList(AStrings,
             QStringLiteral("SELECT \"Pos\", Name, Kategorie FROM Einstellungen WHERE Kategorie = :Kategorie ORDER BY "
                            "\"Pos\",Name"),
             AKategorie, [](Query& q) { return q.fieldByName(QStringLiteral("Name")).asString(); });
    // "<Kein Leerstring>" means no blank choice; any other value, including "", is put first
    // unless the list already contains it.
    if (ALeerString != QLatin1String("<Kein Leerstring>") && !AStrings.contains(ALeerString))
        AStrings.insert(0, ALeerString);
    return true;
}

bool TQXOptions::AuswahldatenSetStringsName(QStringList& AStrings, const QString& AKategorie, const QString&)
{
    fillList(AStrings,
             QStringLiteral("SELECT \"Pos\", Name, VS FROM Einstellungen WHERE Kategorie =:Kategorie ORDER BY "
                            "\"Pos\",Name"),
             AKategorie, [](Query& q) { return q.fieldByName(QStringLiteral("VS")).asString(); });
    return true;
}

bool TQXOptions::AuswahldatenSetStringsKZName(QStringList& AStrings, const QString& AKategorie, const QString&)
{
    fillList(AStrings,
             QStringLiteral("SELECT \"Pos\", Name, Kategorie, VS FROM Einstellungen WHERE Kategorie = :Kategorie "
                            "ORDER BY \"Pos\",Name"),
             AKategorie, [](Query& q) {
                 // Lines come out as "Name=VS", e.g. "K1=Kurs eins", the form
                 // AuswahldatenImportFromStringList reads back.
                 return q.fieldByName(QStringLiteral("Name")).asString() + QLatin1Char('=') +
                        q.fieldByName(QStringLiteral("VS")).asString();
             });
    return true;
}

QList<TQXOptions::Entry> TQXOptions::ListEntries(const QString& AKategorie)
{
    QList<Entry> entries;
    if (!isBound())
        return entries;
    QY.setForwardOnly(true);
    const auto closeQuery = qScopeGuard([this] { QY.setForwardOnly(false); }); // closes it
    setSql(QY, {QStringLiteral("SELECT \"Pos\", Name, VS FROM Einstellungen WHERE Kategorie=:Kategorie ORDER BY "
                               "\"Pos\",Name")});
    QY.paramByName(QStringLiteral("Kategorie")).setAsString(AKategorie);
    QY.open();
    for (QY.first(); !QY.eof(); QY.next())
        entries.append({QY.fieldByName(QStringLiteral("Name")).asString(), QY.fieldByName(QStringLiteral("VS")).asString()});
    return entries;
}

QStringList TQXOptions::InsertListRows(const QString& AKategorie, const QList<ListRow>& rows)
{
    QStringList failed;
    if (rows.isEmpty())
        return failed;
    if (!isBound()) {
        // Without a bound query every row is reported as failed, by its source line.
        for (const ListRow& row : rows)
            failed.append(row.line);
        return failed;
    }
    const auto closeQuery = qScopeGuard([this] { QY.close(); });
    // One statement serves all rows; only the parameters change between executions.
    setSql(QY, {QStringLiteral("INSERT INTO Einstellungen (Kategorie, Name, VS, Aktiv, Statistik, \"POS\", Typ) "
                               "VALUES (:Kategorie, :Name, :VS, :Aktiv, :Statistik, :Pos, :Typ)")});
    for (const ListRow& row : rows) {
        // Rows that are too long are skipped and reported; the remaining rows are still inserted.
        if (!fitsColumns(AKategorie, row.name, row.text)) {
            failed.append(row.line);
            continue;
        }
        QY.paramByName(QStringLiteral("Kategorie")).setAsString(AKategorie);
        QY.paramByName(QStringLiteral("Name")).setAsString(row.name);
        QY.paramByName(QStringLiteral("VS")).setAsString(row.text);
        QY.paramByName(QStringLiteral("Aktiv")).setAsBoolean(true);
        QY.paramByName(QStringLiteral("Pos")).setAsInteger(row.pos);
        // Both columns are cleared on every row, because the parameters keep their values from the
        // previous row. Then either Statistik gets the number or Typ gets 0.
        QY.paramByName(QStringLiteral("Statistik")).clear();
        QY.paramByName(QStringLiteral("Typ")).clear();
        if (row.withStatistik)
            QY.paramByName(QStringLiteral("Statistik")).setAsInteger(row.statistik);
        else
            QY.paramByName(QStringLiteral("Typ")).setAsInteger(0);
        // An engine error fails only this row; the loop goes on with the next one.
        try {
            QY.execSql();
        } catch (const EngineError&) {
            failed.append(row.line);
        }
    }
    return failed;
}

void TQXOptions::ReportLinesNotStored(const QString& AKategorie, const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    // Reports how many lines failed and the column limits, followed by the failed source lines one
    // per line.
    showPlain(QStringLiteral("Auswahldaten „%1“: %2 konnten nicht gespeichert werden "
                             "(Kürzel höchstens %3, Bezeichnung höchstens %4 Zeichen):\n\n")
                  .arg(AKategorie, QXText::CountText(int(lines.size()), QStringLiteral("Zeile"), QStringLiteral("Zeilen")))
                  .arg(MaxName)
                  .arg(MaxVS) +
              lines.join(QLatin1Char('\n')));
}

void TQXOptions::replaceCategory(const QString& AKategorie, const QList<ListRow>& rows, bool allMeansEvery)
{
    // With allMeansEvery, DeleteEinstellungenKategorie turns the allCategories() value into a
    // delete of the whole table; otherwise only rows whose Kategorie equals that text are deleted.
    if (allMeansEvery) {
        DeleteEinstellungenKategorie(AKategorie);
    } else if (isBound()) {
        const auto closeQuery = qScopeGuard([this] { QY.close(); });
        setSql(QY, {QStringLiteral("DELETE FROM Einstellungen WHERE Kategorie = :Kategorie")});
        QY.paramByName(QStringLiteral("Kategorie")).setAsString(AKategorie);
        QY.execSql();
    }
    // The old rows are already gone at this point, so any row that fails to insert is missing from
    // the category afterwards and is listed in the report.
    ReportLinesNotStored(AKategorie, InsertListRows(AKategorie, rows));
}

void TQXOptions::AuswahldatenImportFromResTXT(const QString& AResName, const QString& AKategorie, int AMaxLengthKZ)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor also when reading or storing throws.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const QStringList lines =
        AnsiText::decode(ReadResource(AResName, MaxResourceBytes)).text.split(QLatin1Char('\n'));
    QList<ListRow> rows;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // The text is split on "\n" alone, so a trailing "\r" from CRLF line ends is removed here.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        ListRow row;
        row.line = line;
        row.name = QXText::GetToken(line, QLatin1Char(';'), 1);
        // A positive AMaxLengthKZ cuts the name, e.g. 3 turns "ABCDE" into "ABC"; zero or less
        // keeps it whole.
        if (AMaxLengthKZ > 0)
            row.name = row.name.left(AMaxLengthKZ);
        row.text = QXText::GetToken(line, QLatin1Char(';'), 2);
        row.statistik = QXText::GetToken(line, QLatin1Char('#'), 3).trimmed().toInt();
        // A description equal to the name is cleared, and the check below then drops that line.
        if (row.text == row.name)
            row.text.clear();
        // Pos is the line index, including skipped lines, so the stored positions keep the
        // resource's order but may have gaps.
        row.pos = i;
        // Only lines with both a name and a description are stored; a sound is played for each
        // line accepted.
        if (!row.name.isEmpty() && !row.text.isEmpty()) {
            rows.append(row);
            QXMessageSound(QString());
        }
    }
    replaceCategory(AKategorie, rows, false);
}

void TQXOptions::AuswahldatenImportFromStringList(const QStringList& AStringList, const QString& AKategorie,
                                                  int AMaxLengthKZ)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (QXProgObj)
        QXProgObj->ShowWaitInfo(QStringLiteral("Auswahldaten einfügen ") + AKategorie);
    // Undoes both the wait cursor and the wait info when the function leaves, also on an
    // exception.
    const auto restore = qScopeGuard([] {
        QApplication::restoreOverrideCursor();
        if (QXProgObj)
            QXProgObj->HideWaitInfo();
    });
    QList<ListRow> rows;
    for (int i = 0; i < AStringList.size(); ++i) {
        ListRow row;
        row.line = AStringList.at(i);
        row.name = QXText::GetToken(row.line, QLatin1Char('='), 1);
        if (AMaxLengthKZ > 0)
            row.name = row.name.left(AMaxLengthKZ);
        row.text = QXText::GetToken(row.line, QLatin1Char('='), 2);
        // Here a description equal to the name is cleared too, but the line is still stored, with
        // an empty VS.
        if (row.text == row.name)
            row.text.clear();
        row.pos = i;
        // Only the name is required; "K1" alone becomes a row without a description.
        if (!row.name.isEmpty())
            rows.append(row);
    }
    // With true, passing the allCategories() value as the category empties the whole table before
    // the insert.
    replaceCategory(AKategorie, rows, true);
}
