// The collection's two small windows: the area rename dialog and the table import.
#include "library/TQXTextbausteine.h"

#include "library/TfrmBereichRename.h"
#include "library/TfrmTBImportTabelle.h"

#include <QWidget>

// The dialog proposes ABezeichnungAlt. A confirmed new name renames that area in the current
// collection ASammlungID only, and the area list is reloaded whether or not anything changed.
// Cancelled, ABereich becomes ABezeichnungNeu. Confirmed with an empty name, nothing is renamed
// and ABereich becomes empty, which means all areas.
void TQXTextbausteine::DLGBereichRename(const QString& ABezeichnungAlt, const QString& ABezeichnungNeu, QWidget* ASender)
{
    TfrmBereichRename dialog(*this, ASender);
    const bool confirmed = dialog.execute(ABezeichnungAlt);
    const QString bereich = confirmed ? dialog.BezeichnungNeu : ABezeichnungNeu;
    const bool done = guarded(false, [&] {
        if (confirmed && !bereich.isEmpty()) {
            setSql({"UPDATE Textbausteine SET Fachbereich=:FachbereichNeu WHERE (SammlungID=:SammlungID) AND "
                    "(Fachbereich=:FachbereichAlt)"});
            QY.paramByName(QStringLiteral("FachbereichNeu")).setAsString(bereich);
            QY.paramByName(QStringLiteral("SammlungID")).setAsInteger(ASammlungID);
            QY.paramByName(QStringLiteral("FachbereichAlt")).setAsString(dialog.BezeichnungAlt);
            QY.execSql();
        }
        SetFachbereiche();
        return true;
    });
    // After a failed rename the old area is still the one that exists.
    ABereich = done || !confirmed ? bereich : dialog.BezeichnungAlt;
}

// The window takes the owner's geometry only when the owner is a top-level window; the result is
// always false.
bool TQXTextbausteine::DLGImportTabelle(QWidget* AOwner)
{
    TfrmTBImportTabelle window(*this, AOwner);
    if (AOwner && AOwner->isWindow())
        window.setGeometry(AOwner->geometry());
    window.Execute();
    return false;
}
