/*
 * Holds one database's settings besides its events. These are the [ZEITBUCH], [BENUTZER] and
 * [INTERNET] sections of an ini file and a category list kept as a text file. readFrom fills the
 * fields from an IniFile, and values() flattens them into an ordered list of section, key and
 * text. SaveData writes that list whole, while SaveDataChanges compares it entry by entry with an
 * earlier copy. LoadData reads the fields, applies the school-network rule and then copies the
 * owner's address into QXSchuleObj. The Katego methods fill and store Kategos, falling back to
 * built-in names.
 */
#include "database/TQXZeitbuch.h"

#include "database/TQXSchule.h"

#include "platform/dataset/Query.h"
#include "platform/system/Clock.h"
#include "platform/system/IniFile.h"
#include "platform/system/TextLines.h"

#include <QDir>
#include <QFileInfo>

// Stays null until QXZeitbuchInitialization runs.
TQXZeitbuch* QXZeitbuchObj = nullptr;

namespace {

// readFrom and values() share these section names, so a key is read under the same spelling it is
// written.
const QString kZeitbuch = QStringLiteral("ZEITBUCH");
const QString kBenutzer = QStringLiteral("BENUTZER");
const QString kInternet = QStringLiteral("INTERNET");

// The owner's keys of [BENUTZER] in the order they are written.
struct OwnerKey {
    const char* key;
    // A pointer to member lets a single loop read, and another write, all twelve owner fields.
    QString TQXZeitbuch::*field;
};
// This order is the order values() produces, and SaveDataChanges pairs old and new values by
// index, so both lists must be built from this one table.
const OwnerKey kOwnerKeys[] = {
    {"BNName1", &TQXZeitbuch::BNName1},     {"BNName2", &TQXZeitbuch::BNName2},
    {"BNName3", &TQXZeitbuch::BNName3},     {"BNStrasse", &TQXZeitbuch::BNStrasse},
    {"BNPLZ", &TQXZeitbuch::BNPLZ},         {"BNOrt", &TQXZeitbuch::BNOrt},
    {"BNTelefon", &TQXZeitbuch::BNTelefon}, {"BNFax", &TQXZeitbuch::BNFax},
    {"BNEMail", &TQXZeitbuch::BNEMail},     {"BNInternet", &TQXZeitbuch::BNInternet},
    {"BNArt", &TQXZeitbuch::BNArt},         {"BNNummer", &TQXZeitbuch::BNNummer},
};

// Gives two spellings of one file, such as "a/./b.ini" and "a/b.ini", the same text so LoadKatego
// can tell whether the file changed. An empty name stays empty.
QString normalisedPath(const QString& fileName)
{
    return fileName.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
}

} // namespace

// Only today's date is kept; LoadData does not touch ADatum.
TQXZeitbuch::TQXZeitbuch() : ADatum(DateTimeValue::fromDate(Clock::today())) {}

void TQXZeitbuch::LoadData()
{
    // Keys missing from the file take the defaults given in readFrom.
    readFrom(IniFile(Datafile));
    // Must follow the read, because the rule overwrites HTTP and FTPPassiv with values derived
    // from FTPHost and FTPID.
    ApplySchulnetRule();
    // TdmData::loadDatabaseSettings loads the school data first, so these owner values replace the
    // school's name lines and address.
    if (QXSchuleObj)
        CopyOwnerTo(*QXSchuleObj);
}

void TQXZeitbuch::readFrom(const IniFile& ini)
{
    Bezeichnung = ini.ReadString(kZeitbuch, QStringLiteral("Bezeichnung"), QString());
    for (const OwnerKey& k : kOwnerKeys)
        this->*k.field = ini.ReadString(kBenutzer, QLatin1String(k.key), QString());
    // When the key is absent, HTTP becomes "www" rather than empty.
    HTTP = ini.ReadString(kInternet, QStringLiteral("HTTP"), QStringLiteral("www"));
    FTPHost = ini.ReadString(kInternet, QStringLiteral("FTPHost"), QString());
    FTPHostDir = ini.ReadString(kInternet, QStringLiteral("FTPHostDir"), QString());
    FTPID = ini.ReadString(kInternet, QStringLiteral("FTPID"), QString());
    FTPPassword = ini.ReadString(kInternet, QStringLiteral("FTPPassword"), QString());
    FTPPassiv = ini.ReadBool(kInternet, QStringLiteral("FTPPassiv"), false);
    HPFormat = ini.ReadInteger(kInternet, QStringLiteral("HPFormat"), 0);
}

QList<TQXZeitbuch::Value> TQXZeitbuch::values() const
{
    // The list holds 20 values: the title, the 12 owner keys, then the 7 internet keys.
    QList<Value> list{{kZeitbuch, QStringLiteral("Bezeichnung"), Bezeichnung}};
    for (const OwnerKey& k : kOwnerKeys)
        list.append({kBenutzer, QLatin1String(k.key), this->*k.field});
    list.append({kInternet, QStringLiteral("HTTP"), HTTP});
    list.append({kInternet, QStringLiteral("FTPHost"), FTPHost});
    list.append({kInternet, QStringLiteral("FTPHostDir"), FTPHostDir});
    list.append({kInternet, QStringLiteral("FTPID"), FTPID});
    list.append({kInternet, QStringLiteral("FTPPassword"), FTPPassword});
    // The flag is stored as the text "1" or "0".
    list.append({kInternet, QStringLiteral("FTPPassiv"), FTPPassiv ? QStringLiteral("1") : QStringLiteral("0")});
    list.append({kInternet, QStringLiteral("HPFormat"), QString::number(HPFormat)});
    return list;
}

// Copies nine fields; BNEMail, BNInternet and BNArt have no counterpart here.
void TQXZeitbuch::CopyOwnerTo(TQXSchule& school) const
{
    school.schulname1 = BNName1;
    school.schulname2 = BNName2;
    school.schulname3 = BNName3;
    school.strasse = BNStrasse;
    school.plz = BNPLZ;
    school.ort = BNOrt;
    school.Telefon = BNTelefon;
    school.fax = BNFax;
    school.schulnummer = BNNummer;
}

bool TQXZeitbuch::SaveData()
{
    // The folder is not created, so a database folder that has gone away yields false and no file.
    if (Datafile.isEmpty() || !QFileInfo(Datafile).absoluteDir().exists())
        return false;
    IniFile ini(Datafile);
    // Every value is written, including unchanged ones.
    for (const Value& v : values())
        ini.WriteString(v.section, v.key, v.text);
    return ini.UpdateFile();
}

bool TQXZeitbuch::SaveDataChanges(const TQXZeitbuch& before)
{
    if (Datafile.isEmpty() || !QFileInfo(Datafile).absoluteDir().exists())
        return false;
    IniFile ini(Datafile);
    // Both lists come from values(), so they have the same length and index i names the same key
    // in each.
    const QList<Value> old = before.values();
    const QList<Value> now = values();
    for (qsizetype i = 0; i < now.size(); ++i) {
        // For example, when only FTPID changed from "a" to "b", only [INTERNET] FTPID is written
        // and the file keeps its other keys as they are now.
        if (now.at(i).text != old.at(i).text)
            ini.WriteString(now.at(i).section, now.at(i).key, now.at(i).text);
    }
    // On failure the fields keep the edited values and nothing is re-read.
    if (!ini.UpdateFile())
        return false;
    // Re-reading brings in keys another program changed meanwhile. The rule is applied again
    // because the re-read restores HTTP and FTPPassiv from the file.
    readFrom(ini);
    ApplySchulnetRule();
    return true;
}

void TQXZeitbuch::ApplySchulnetRule()
{
    // The host must match exactly, letter case included; any other host leaves HTTP and FTPPassiv
    // as read.
    if (FTPHost != QLatin1String(SchulnetFTPHost))
        return;
    // For example, FTPID "abc" makes HTTP the prefix followed by "abc".
    HTTP = QLatin1String(SchulnetHTTPPrefix) + FTPID;
    FTPPassiv = true;
}

void TQXZeitbuch::LoadKatego()
{
    // Categories belong to their database: another database's file starts from an empty list.
    const QString file = normalisedPath(KategoFile);
    // Reloading the same file keeps entries added since, for example by UpdateKatego, unless the
    // read below succeeds and replaces them.
    if (file != loadedKategoFile_)
        Kategos.clear();
    loadedKategoFile_ = file;

    // A missing file or a directory skips the read, and the current list stays.
    if (!file.isEmpty() && QFileInfo(file).isFile()) {
        bool ok = false;
        const QStringList lines = TextLines::read(file, &ok);
        // A failed read also keeps the current list instead of emptying it.
        if (ok) {
            Kategos.clear();
            for (const QString& line : lines) {
                if (!line.trimmed().isEmpty())
                    Kategos.add(line);
            }
        }
    }
    // This also covers a file that held only blank lines.
    if (Kategos.isEmpty()) {
        for (const QString& name : builtInCategories())
            Kategos.add(name);
    }
}

bool TQXZeitbuch::SaveKatego()
{
    // An empty KategoFile gives false without touching the disk.
    return !KategoFile.isEmpty() && TextLines::write(KategoFile, Kategos.items());
}

bool TQXZeitbuch::SaveKategoChanges(const QStringList& removed)
{
    if (KategoFile.isEmpty())
        return false;
    bool ok = true;
    // ok starts as true. A read failure is tolerated only when the file does not exist, as on the
    // first save.
    const QStringList onDisk = TextLines::read(KategoFile, &ok);
    // An existing file that cannot be read stops the save, so its entries are not overwritten by
    // this list alone.
    if (!ok && QFileInfo::exists(KategoFile))
        return false;
    // This list's spelling wins over the file's.
    CategoryList merged = Kategos;
    for (const QString& name : onDisk) {
        if (!name.trimmed().isEmpty())
            merged.add(name);
    }
    // For example, if "Sport" was removed here but is still in the file, it is dropped from the
    // merged list because Kategos no longer holds it.
    for (const QString& name : removed) {
        // A name renamed only in its letter case is still held.
        if (!Kategos.contains(name))
            merged.remove(name);
    }
    // When the write fails, Kategos stays unchanged.
    if (!TextLines::write(KategoFile, merged.items()))
        return false;
    Kategos = merged;
    return true;
}

void TQXZeitbuch::UpdateKatego(Query& qy)
{
    // The query is shared, so any earlier statement is closed before new SQL is built.
    qy.close();
    qy.clearSql();
    qy.addSql(QStringLiteral("SELECT Kategorie"));
    qy.addSql(QStringLiteral("FROM \"zeitbuch.dat\""));
    qy.addSql(QStringLiteral("GROUP BY Kategorie"));
    // Grouping gives each used category once, in sorted order.
    qy.addSql(QStringLiteral("ORDER BY Kategorie"));
    try {
        qy.open();
        for (qy.first(); !qy.eof(); qy.next()) {
            const QString name = qy.fieldByName(QStringLiteral("Kategorie")).asString();
            // Blank categories are skipped. The entries are added to the existing list, which is
            // not cleared first.
            if (!name.trimmed().isEmpty())
                Kategos.add(name);
        }
    } catch (...) {
        // The shared query is closed before the error is passed on, so it is not left open for the
        // next user.
        qy.close();
        throw;
    }
    qy.close();
}

// Each main name comes before its colon-joined variants.
QStringList TQXZeitbuch::builtInCategories()
{
    return {
        QStringLiteral("Konferenz"),
        QStringLiteral("Konferenz:Zeugnis"),
        QStringLiteral("Konferenz:Gesamt"),
        QStringLiteral("Konferenz:Eltern"),
        QStringLiteral("Eltern"),
        QStringLiteral("Eltern:Elternabend"),
        QStringLiteral("Eltern:Elternsprechtag"),
        QStringLiteral("Schulfest"),
        QStringLiteral("Ferien"),
        QStringLiteral("Sport"),
        QStringLiteral("Sport:Bundesjugendspiele"),
        QStringLiteral("Sport:Fahrradturnier"),
        QStringLiteral("Wandertag"),
        QStringLiteral("Ausflug"),
        QStringLiteral("Ausflug:Lehrer"),
        QStringLiteral("Ausflug:Schüler"),
        QStringLiteral("Fortbildung"),
        QStringLiteral("Fortbildung:Computer"),
        QStringLiteral("Fortbildung:Sport"),
        QStringLiteral("Praktikum"),
        QStringLiteral("Theater"),
        QStringLiteral("Personal"),
        QStringLiteral("Personal:Dienstbesprechnung"),
        QStringLiteral("Personal:Feier"),
    };
}

void QXZeitbuchInitialization()
{
    // A second call keeps the existing object.
    if (!QXZeitbuchObj)
        QXZeitbuchObj = new TQXZeitbuch;
}

void QXZeitbuchFinalization()
{
    delete QXZeitbuchObj;
    // Resetting to null lets a later initialisation create a new object, and lets null checks see
    // that none exists.
    QXZeitbuchObj = nullptr;
}
