#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/dataset/Query.h"
#include "platform/system/TDateTime.h"

// The settings store: typed values and selection lists in the table "Einstellungen", each
// addressed by a category and a name. The typed reads and writes work only while the program
// object's DBOpen is set (reads answer their default, writes do nothing otherwise). Everything
// runs on the one query QY, which only Setup binds to the data module's database; unbound,
// the store answers as an empty table. Engine errors of reads, lookups, counts, deletions and
// list fillers reach the caller; QY is closed after every operation.
class TQXOptions {
public:
    TQXOptions() = default;
    TQXOptions(const TQXOptions&) = delete;
    TQXOptions& operator=(const TQXOptions&) = delete;

    Query QY;
    QString TableName = QStringLiteral("Einstellungen");

    // "<ALLE>" stands for every category in the count and the deletion of a category.
    static QString allCategories() { return QStringLiteral("<ALLE>"); }
    static constexpr int MaxKategorie = 40;
    static constexpr int MaxName = 150;
    static constexpr int MaxVS = 250;

    // Binds QY to the data module's database (found by its names) and creates the table and its
    // indexes where missing. Errors reach the caller.
    bool Setup();
    bool isBound() const { return QY.database() != nullptr; }

    // Typed writes: update the row of (AKategorie, AName) or insert one. Failures are shown.
    void WriteDBString(const QString& AKategorie, const QString& AName, const QString& AValue);
    void WriteDBInteger(const QString& AKategorie, const QString& AName, qint32 AValue);
    void WriteDBFloat(const QString& AKategorie, const QString& AName, double AValue);
    void WriteDBBool(const QString& AKategorie, const QString& AName, bool AValue);
    void WriteDBDateTime(const QString& AKategorie, const QString& AName, TDateTime AValue);
    void WriteDBTXT(const QString& AKategorie, const QString& AName, const QString& AValue);
    // The text as 8-bit bytes where every character fits, else as UTF-8 with a BOM.
    void WriteDBBLB(const QString& AKategorie, const QString& AName, const QString& AValue);
    // The file's bytes (a missing file: none) and its bare name in VS.
    void WriteDBFileToBLB(const QString& AKategorie, const QString& AName, const QString& AFileName);

    QString ReadDBString(const QString& AKategorie, const QString& AName, const QString& ADefaultValue);
    qint32 ReadDBInteger(const QString& AKategorie, const QString& AName, qint32 ADefaultValue);
    double ReadDBFloat(const QString& AKategorie, const QString& AName, double ADefaultValue);
    bool ReadDBBool(const QString& AKategorie, const QString& AName, bool ADefaultValue);
    TDateTime ReadDBDateTime(const QString& AKategorie, const QString& AName, TDateTime ADefaultValue);
    QString ReadDBTXT(const QString& AKategorie, const QString& AName, const QString& ADefaultValue);
    QString ReadDBBLB(const QString& AKategorie, const QString& AName, const QString& ADefaultValue);
    // Writes the stored file into ADirName under AFileName (its extension replaced by the stored
    // one) or the stored name; only a bare file name is used, never a folder part or "..".
    // The written path, or empty.
    QString ReadDBBLBToFile(const QString& AKategorie, const QString& AName, const QString& ADirName,
                            const QString& AFileName);

    int CountEinstellungenKategorie(const QString& AKategorie); // the category without regard to case
    bool DeleteEinstellung(const QString& AKategorie, const QString& AName);
    int DeleteEinstellungenKategorie(const QString& AKategorie); // with case; always 0

    int GetIDFromName(const QString& AKategorie, const QString& AName); // -1 when none
    QString GetNameFromBezeichnung(const QString& AKategorie, const QString& ABezeichnung);
    // The text of a code; the code itself when there is none.
    QString GetBezeichnungFromName(const QString& AKategorie, const QString& AName);

    // Fill AStrings with the list of a category in its order: codes (with ALeerString first
    // unless it is "<Kein Leerstring>" or already a code), texts, or "code=text".
    bool AuswahldatenSetStringsKZ(QStringList& AStrings, const QString& AKategorie, const QString& ALeerString);
    bool AuswahldatenSetStringsName(QStringList& AStrings, const QString& AKategorie, const QString& ALeerString);
    bool AuswahldatenSetStringsKZName(QStringList& AStrings, const QString& AKategorie,
                                      const QString& ALeerString);

    // Replace a category with the lines "code;text#...#statistics" of a script resource, or the
    // lines "code=text" of a list. Lines that cannot be stored are reported with their texts.
    void AuswahldatenImportFromResTXT(const QString& AResName, const QString& AKategorie, int AMaxLengthKZ);
    void AuswahldatenImportFromStringList(const QStringList& AStringList, const QString& AKategorie,
                                          int AMaxLengthKZ);

    // The dialogs: pick, edit and print of the selection lists.
    QString DLGAuswahldatenToString(const QString& AKategorie, const QString& AVorgabeKZ, bool AEinzelauswahl);
    bool DLGAuswahldatenEdit(const QString& AKategorie, const QString& ABezeichung);
    bool AuswahldatenPrint(const QString& AKategorie);

    // The codes and texts of a category in list order, as the dialogs show them.
    struct Entry {
        QString name;
        QString text;
    };
    QList<Entry> ListEntries(const QString& AKategorie);

    // One entry of a list as it is stored by an import or the edit dialog.
    struct ListRow {
        QString line; // as given, for the report of a failure
        QString name;
        QString text;
        int pos = 0;
        int statistik = 0;
        bool withStatistik = true; // the edit dialog writes Typ 0 instead
    };
    // Inserts the rows into AKategorie on QY, each on its own; the lines that failed.
    QStringList InsertListRows(const QString& AKategorie, const QList<ListRow>& rows);
    // Tells the user which lines were not stored.
    static void ReportLinesNotStored(const QString& AKategorie, const QStringList& lines);

private:
    bool gateOpen() const;
    // Runs a typed write; prefix names it in the failure message.
    void writeValue(const QString& prefix, const QString& AKategorie, const QString& AName, int typ,
                    const QString& column, const std::function<void(Query&)>& setValue);
    // The first row's column of "SELECT column ... WHERE Kategorie AND Name"; false when none.
    bool readValue(const QString& AKategorie, const QString& AName, const QString& column, QVariant& value);
    QString lookup(const QString& sql, const QString& AKategorie, const QString& keyParam, const QString& key,
                   const QString& column, const QString& fallback);
    void fillList(QStringList& AStrings, const QString& sql, const QString& AKategorie,
                  const std::function<QString(Query&)>& line);
    void replaceCategory(const QString& AKategorie, const QList<ListRow>& rows, bool deleteWithCase);
};

// The one settings store; exists between QXEinstellungenInitialization and QXEinstellungenFinalization.
extern TQXOptions* QXOptionsObj;
void QXEinstellungenInitialization();
void QXEinstellungenFinalization();
