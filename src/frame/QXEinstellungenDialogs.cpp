// The store's operations that open the selection-list dialogs and the settings print.
#include "frame/QXEinstellungen.h"

#include <QApplication>
#include <QScopeGuard>

#include "frame/TfrmDLGAuswahldatenDBEdit.h"
#include "frame/TfrmDLGAuswahldatenDBSelect.h"
#include "frame/TfrmQXAuswahldatenDBPrint.h"
#include "platform/dataset/EngineError.h"

// Opens the selection dialog over the active window and returns whatever its execute answers for
// the category, the preset code and the single-choice flag.
QString TQXOptions::DLGAuswahldatenToString(const QString& AKategorie, const QString& AVorgabeKZ, bool AEinzelauswahl)
{
    TfrmDLGAuswahldatenDBSelect dialog(QApplication::activeWindow());
    return dialog.execute(AKategorie, AVorgabeKZ, AEinzelauswahl);
}

// Opens the edit dialog for the category over the active window; the result is the dialog's own.
bool TQXOptions::DLGAuswahldatenEdit(const QString& AKategorie, const QString& ABezeichung)
{
    TfrmDLGAuswahldatenDBEdit dialog(QApplication::activeWindow());
    return dialog.execute(AKategorie, ABezeichung);
}

bool TQXOptions::AuswahldatenPrint(const QString& AKategorie)
{
    // The guard closes QY on every way out, including the early false on an engine error and after
    // the preview has used it.
    const auto closeQuery = qScopeGuard([this] { QY.close(); });
    QY.close();
    QY.clearSql();
    QY.addSql(QStringLiteral("SELECT *, VS AS Bezeichnung FROM Einstellungen"));
    // Upper-casing the stored category excludes "DATEI" in any spelling of case from the print.
    QY.addSql(QStringLiteral("WHERE UPPER(Kategorie) <> :KatDatei"));
    if (!AKategorie.isEmpty())
        QY.addSql(QStringLiteral("AND Kategorie = :Kategorie"));
    QY.addSql(QStringLiteral("ORDER BY Kategorie, \"POS\" ,Name"));
    try {
        QY.paramByName(QStringLiteral("KatDatei")).setAsString(QStringLiteral("DATEI"));
        // The Kategorie parameter exists only when the SQL got its AND line, so an empty
        // AKategorie finds no parameter and prints every category.
        if (QueryParam* kategorie = QY.findParam(QStringLiteral("Kategorie")))
            kategorie->setAsString(AKategorie);
        QY.open();
    } catch (const EngineError&) {
        return false;
    }
    // The preview opens only when rows came back; the answer is whether the query opened, so an
    // empty result still returns true.
    if (QY.isActive() && !QY.isEmpty()) {
        TfrmQXAuswahldatenDBPrint preview(QApplication::activeWindow());
        preview.execute(&QY);
    }
    return QY.isActive();
}
