// The collection's dialog operations: the code entry, the pick list and the edit dialog.
#include "library/TQXTextbausteine.h"

#include "library/TfrmTBEditEx.h"
#include "library/TfrmTBNummer.h"
#include "library/TfrmTBSelect.h"

#include <QLabel>
#include <QLineEdit>

// Cancelled, both parts stay empty. The recent list gets the text before its placeholders are
// filled; GetTBString adds it filled.
TTBCodeText TQXTextbausteine::GetTB()
{
    TTBCodeText result;
    TfrmTBNummer dialog(ASammlungID);
    if (!dialog.execute())
        return result;
    result.Code = dialog.edTBCode->text();
    result.Text = guarded(QString(), [&] { return GetTBTexte(result.Code); });
    ListeLetzteBausteineAdd(result.Text);
    result.Text = TrimTBString(result.Text);
    return result;
}

QString TQXTextbausteine::GetTBString()
{
    TfrmTBNummer dialog(ASammlungID);
    // The hint label is cleared, unlike in GetTB.
    dialog.lbHinweis->clear();
    if (!dialog.execute())
        return QString();
    const QString codes = dialog.edTBCode->text();
    const QString text = TrimTBString(guarded(QString(), [&] { return GetTBTexte(codes); }));
    ListeLetzteBausteineAdd(text);
    return text;
}

// An empty code from the pick list ends here. The recent list gets the raw text, and aTBTrim alone
// decides whether placeholders are filled.
TTBCodeText TQXTextbausteine::GetTBFromTable(bool aTBTrim)
{
    TTBCodeText result;
    result.Code = GetTBCodeFromTable();
    if (result.Code.isEmpty())
        return result;
    result.Text = guarded(QString(), [&] { return GetTBTexte(result.Code); });
    ListeLetzteBausteineAdd(result.Text);
    if (aTBTrim)
        result.Text = TrimTBString(result.Text);
    return result;
}

QString TQXTextbausteine::GetTBCodeFromTable()
{
    TfrmTBSelect dialog(*this);
    return dialog.execute() ? dialog.aTBCode : QString();
}

// Unlike GetTBFromTable, this leaves the recent-modules list unchanged.
QString TQXTextbausteine::GetTBTextFromTable(bool aTBTrim)
{
    const QString codes = GetTBCodeFromTable();
    if (codes.isEmpty())
        return QString();
    const QString text = guarded(QString(), [&] { return GetTBTexte(codes); });
    return aTBTrim ? TrimTBString(text) : text;
}

bool TQXTextbausteine::DLGTBEdit(int FTBID, bool aOnlyTextChange, QWidget* AOwner)
{
    TfrmTBEditEx dialog(*this, AOwner);
    return dialog.Execute(FTBID, aOnlyTextChange);
}

// ABaustein is filled as a new, unsaved module from the arguments (ABereich here is the argument,
// not the member). The dialog gets TfrmTBEditEx::CopiedModule instead of a stored ID.
bool TQXTextbausteine::DLGTBNewFromText(const QString& ACode, const QString& AText, const QString& ABereich,
                                        int aWertung, bool aOnlyTextChange, QWidget* AOwner)
{
    ABaustein.Clear();
    ABaustein.SammlungID = ASammlungID;
    ABaustein.GruppeID = AGruppeID;
    ABaustein.Code = ACode;
    ABaustein.Text = AText;
    ABaustein.Bereich = ABereich;
    ABaustein.Wertung = aWertung;
    return DLGTBEdit(TfrmTBEditEx::CopiedModule, aOnlyTextChange, AOwner);
}

// Loads the code's module in the current collection, then forces group 1 and rating 0. It sets the
// area filter ABereich, not ABaustein.Bereich, to "PROGRAMM", and the dialog edits ABaustein.ID as
// loaded.
bool TQXTextbausteine::DLGTBEditProgrammBaustein(const QString& ACode, QWidget* AOwner)
{
    ABausteinLoadID(GetBausteinIDFromCode(ACode, ASammlungID));
    ABaustein.Code = ACode;
    ABaustein.SammlungID = ASammlungID;
    ABaustein.GruppeID = 1;
    ABaustein.Wertung = 0;
    ABereich = QStringLiteral("PROGRAMM");
    return DLGTBEdit(ABaustein.ID, false, AOwner);
}
