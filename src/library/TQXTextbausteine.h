#pragma once

#include "library/TQXTextbaustein.h"
#include "platform/dataset/EngineError.h"
#include "platform/dataset/Query.h"

#include <QList>
#include <QScopeGuard>
#include <QString>
#include <QStringList>

// The text modules of the table "Textbausteine": short texts filed under a code within a
// numbered collection. Everything runs on the one query QY, which only Setup binds to the data
// module's database; unbound, the look-ups and lists answer as an empty collection.
//
// An engine error never leaves a public operation: the outermost one shows it as a German
// message and returns its failure result (-1, false, 0 or an empty text). Operations called
// from within another one let the error pass to that caller, so a batch (an import) ends at
// its first failure with one message.
class QWidget;

class TQXTextbausteine {
public:
    TQXTextbausteine() = default;
    TQXTextbausteine(const TQXTextbausteine&) = delete;
    TQXTextbausteine& operator=(const TQXTextbausteine&) = delete;

    Query QY;
    int ASammlungID = 1; // negative: no collection filter in the code look-ups
    int AGruppeID = 0;
    int ABausteinID = 0;
    TQXTextbaustein ABaustein; // the record through which modules are loaded, saved and added
    QString ABausteinsammlung;
    QString AFormat;
    QString ABereich; // empty: all areas
    int AWertung = 0; // 0: all ratings
    QStringList Sammlungen; // collection numbers present, ascending
    QStringList Bereiche;   // non-empty areas of the current collection; compared without case
    QStringList ListeLetzteBausteine; // most recent first, at most 20; compared without case
    QString Gruppenbezeichnung = QStringLiteral("Fachbereich");
    bool NeueZeile = false; // join several codes' texts by "#" instead of a blank

    // The owned items; only a temporary collection built for the .tbs export holds any.
    QList<TQXTextbaustein> Items;

    static constexpr int MaxLetzteBausteine = 20;

    // Binds QY to the data module's database, creates the table where missing and loads the
    // lists. False when the table could not be created and the lists could not be loaded.
    bool Setup();
    bool isBound() const { return QY.database() != nullptr; }

    int TBAnzahl(); // all collections; -1 after a failure
    bool TBExists(const QString& aTBCode);
    // The ID of the code (exactly, or with a to z in upper case); ASammlungID < 0: any collection.
    int GetBausteinIDFromCode(const QString& aTBCode, int ASammlungID);
    // The raw text of a code in the current collection; empty when none.
    QString GetTBText(const QString& aTBCode);

    void ABausteinLoadID(int ATBID);
    bool ABausteinSaveID(int ATBID);
    int AddTBABaustein(); // 1 stored, 0 empty text (or a failure)
    void AddTBString(const QString& aCode, const QString& aText, const QString& aBereich, int aWertung);

    bool BausteinMarkID(int ATBID, bool aM); // false after a failure, which was shown
    void BausteinMoveFachbereichMark(const QString& ANewFachbereich);

    // Each gives the number of rows deleted (0 after a failure).
    int DeleteAll(int ADelSammlung); // negative: every collection
    int DeleteBausteineSammlung(int ASammlungID, bool DeleteSammlung);
    int DeleteBausteineGruppe(int AGruppeID, bool DeleteGruppe);
    int DeleteBaustein(int ABausteinID);
    int DeleteBausteinAllMark();
    int DeleteBausteinFachbereich(int ASammlung, const QString& AFachbereich); // the current collection

    void SetSammlungen();
    void SetFachbereiche();

    // Opens QY on the modules of ASammlungID, ABereich (empty: every area) and AWertung (0: every
    // rating) in list order; unbound it stays closed. anyBelowOne: a collection number of 0 or
    // below lists every collection. An engine error passes to the caller.
    void openModuleList(bool anyBelowOne);
    // The same with its own area, rating and marked-only filter, as the export chooses them.
    void openModuleList(const QString& bereich, int wertung, bool nurMarkierte, bool anyBelowOne);

    // Puts a text at the top of the recent-modules list.
    void ListeLetzteBausteineAdd(const QString& ABaustein);
    // The texts of the codes joined by "+", placeholders filled.
    QString GetTBFromCode(const QString& aTBCode);
    // Fills the placeholders of a text from the current pupil, the school and today.
    QString TrimTBString(const QString& text) const;

    bool ShowTBEdit(bool OnlyText);
    void DLGBereichDelete(const QString& ABereichDel);

    // Dialogs: the code entry, the pick list and the edit dialog.
    TTBCodeText GetTB();
    QString GetTBString();
    TTBCodeText GetTBFromTable(bool aTBTrim);
    QString GetTBCodeFromTable();
    QString GetTBTextFromTable(bool aTBTrim);
    bool DLGTBEdit(int FTBID, bool aOnlyTextChange, QWidget* AOwner);
    bool DLGTBNewFromText(const QString& ACode, const QString& AText, const QString& ABereich, int aWertung,
                          bool aOnlyTextChange, QWidget* AOwner);
    bool DLGTBEditProgrammBaustein(const QString& ACode, QWidget* AOwner);

    // Windows: the table window, the area rename, the table import and the list print.
    QString ShowTBTable(QWidget* SenderForm);
    void DLGBereichRename(const QString& ABezeichnungAlt, const QString& ABezeichnungNeu, QWidget* ASender);
    bool DLGImportTabelle(QWidget* AOwner);
    void PrintTBListe();

    // Exchange files.
    void TBS_SaveToFile(const QString& aFileName);
    void ImportFile(const QString& AFile, QWidget* AOwner);
    void ImportTBS(const QString& aFilename, int aSammlungID, int aGruppeID, const QString& aFachbereich);
    void ImportDBF(const QString& aFilename, int aSammlungID, int aGruppeID, const QString& aFachbereich);
    void ImportSQLite(const QString& aFilename, int aSammlungID, int aGruppeID, const QString& aFachbereich);
    void ExportFile(QWidget* AOwner);
    void ExportTBS(const QString& AExportFile);
    void ExportXLS(const QString& AExportFile);
    void ExportCSV(const QString& AExportFile);
    void ExportDBF(const QString& AExportFile);
    void ExportSQLite(const QString& AExportFile);

private:
    QString GetTBTexte(const QString& codes);

    // Runs body with QY closed before and after. The outermost call catches an engine error,
    // shows it and gives failed; nested calls let it pass to their caller.
    template <typename T, typename Body>
    T guarded(T failed, Body body);
    template <typename Body>
    void guarded(Body body)
    {
        guarded(0, [&] {
            body();
            return 0;
        });
    }
    static void showError(const EngineError& error);

    void setSql(std::initializer_list<const char*> lines);
    int firstId();
    void openCodeLookup(const char* firstLine, const QString& aTBCode, int sammlung);
    int deleteRows(std::initializer_list<const char*> lines, const char* param, int value);
    int storeABaustein(int targetId);
    static qsizetype indexOfText(const QStringList& list, const QString& text);

    int guardDepth_ = 0;
};

template <typename T, typename Body>
T TQXTextbausteine::guarded(T failed, Body body)
{
    const auto closeQuery = qScopeGuard([this] { QY.close(); });
    QY.close();
    if (guardDepth_ > 0)
        return body();
    ++guardDepth_;
    const auto leave = qScopeGuard([this] { --guardDepth_; });
    try {
        return body();
    } catch (const EngineError& error) {
        showError(error);
        return failed;
    }
}

// The one collection; exists between QXTextbausteineInitialization and QXTextbausteineFinalization,
// which also connect it to the report card's promotion remark.
extern TQXTextbausteine* QXTextbausteineObj;
void QXTextbausteineInitialization();
void QXTextbausteineFinalization();
