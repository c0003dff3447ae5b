/*
 * Moves modules between the table and exchange files. ExportFile takes the file and filters from a
 * dialog, opens QY forward-only on the matching modules and picks an Export method by suffix; each
 * of these reads the rows from QY through TextModuleExportRow. ImportFile takes a collection, an
 * area and a delete-first choice from a dialog, runs TextModuleImportFile and reloads the lists.
 * ImportTBS, ImportDBF and ImportSQLite run the same import without the dialog or the reload.
 */
#include "library/TQXTextbausteine.h"

#include "frame/QXMessageDlg.h"
#include "frame/QXMessageText.h"
#include "frame/QXProg.h"
#include "frame/QXSound.h"
#include "library/CsvTextList.h"
#include "library/TbsFile.h"
#include "library/TextModuleDbfFile.h"
#include "library/TextModuleExportRow.h"
#include "library/TextModuleImportFile.h"
#include "library/TextModuleProblemList.h"
#include "library/TextModuleSqliteFile.h"
#include "library/TextModuleWaitInfo.h"
#include "library/TextModuleXlsFile.h"
#include "library/TfrmDLGTBExport.h"
#include "library/TfrmDLGTBImport.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/LightMarkup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>

namespace {

// The hourglass for the scope.
class WaitCursor {
public:
    // The destructor restores the cursor on every exit, an engine error included. Copying is
    // deleted so that one override is not restored twice.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

void beep()
{
    QXMessageSound(QString());
}

void showPlain(const QString& text, const QString& cause)
{
    Ask::information(nullptr, QString(), cause.isEmpty() ? text : text + QStringLiteral("\n\n") + cause);
}

// Escaped because QXMessageDlg is given markup; an empty list shows nothing.
void showProblems(const QStringList& problems)
{
    if (problems.isEmpty())
        return;
    QXMessageDlg(nullptr, QStringLiteral("Nicht alle Bausteine wurden exportiert"),
                 LightMarkup::escape(TextModuleProblemList::text(
                     QStringLiteral("Diese Bausteine stehen nicht oder nicht vollständig in der Datei:"), problems)),
                 QStringLiteral("W"));
}

void showWriteError(const QString& fileName, const QString& cause)
{
    QXMessageDlg(nullptr, QStringLiteral("Fehler beim Exportieren der Textbausteinsammlung"),
                 LightMarkup::escape(cause.isEmpty() ? QStringLiteral("Die Datei „%1“ kann nicht geschrieben werden.")
                                                           .arg(QFileInfo(fileName).fileName())
                                                     : cause),
                 QStringLiteral("W"));
}

} // namespace

// Writes Items, not the table. The message is built in QXMessageText with <br> breaks, so the
// writer's error is escaped before it is appended.
void TQXTextbausteine::TBS_SaveToFile(const QString& aFileName)
{
    QString error;
    if (TbsFile::write(aFileName, Items, &error))
        return;
    QXMessageText = QStringLiteral("Die Textbausteindatei konnte nicht gespeichert werden!<br><br>Vermutlich besitzen Sie "
                                   "nicht die erforderlichen Zugriffsrechte.<br><br>Wenden Sie sich an den Administrator.");
    if (!error.isEmpty())
        QXMessageText += QStringLiteral("<br><br>") + LightMarkup::escape(error);
    QXMessageDlg(nullptr, QStringLiteral("Fehler"), QXMessageText, QStringLiteral("W"));
}

// A closed QY writes nothing. The rows go into a temporary, unbound collection because
// TBS_SaveToFile writes Items. With no rows, no file is written and nothing is shown.
void TQXTextbausteine::ExportTBS(const QString& AExportFile)
{
    if (!QY.isActive())
        return;
    TQXTextbausteine list;
    for (const TextModuleExportRow& row : TextModuleExportRow::fromQuery(QY)) {
        TQXTextbaustein item;
        item.Code = row.KZ;
        item.Text = row.Text;
        item.Bereich = row.Fachbereich;
        item.Wertung = row.wertungOrZero();
        list.Items.append(item);
    }
    if (!list.Items.isEmpty())
        list.TBS_SaveToFile(AExportFile);
}

void TQXTextbausteine::ExportCSV(const QString& AExportFile)
{
    if (!QY.isActive())
        return;
    QList<CsvTextListRow> lines;
    // Unlike the .tbs export, the rating is passed as read, not through wertungOrZero.
    for (const TextModuleExportRow& row : TextModuleExportRow::fromQuery(QY))
        lines.append({row.KZ, row.Text, row.Fachbereich, row.Wertung});
    QString error;
    if (!CsvTextList::write(AExportFile, lines, &error))
        showWriteError(AExportFile, error);
}

void TQXTextbausteine::ExportXLS(const QString& AExportFile)
{
    if (!QY.isActive())
        return;
    // Rows that the format could not hold fully are listed afterwards; the file itself still
    // counts as written.
    const TextModuleWriteResult result = TextModuleXlsFile::write(AExportFile, TextModuleExportRow::fromQuery(QY));
    if (!result.written)
        showWriteError(AExportFile, result.error);
    else
        showProblems(result.problems);
}

void TQXTextbausteine::ExportDBF(const QString& AExportFile)
{
    const TextModuleWriteResult result = TextModuleDbfFile::write(AExportFile, TextModuleExportRow::fromQuery(QY));
    if (!result.written)
        showPlain(QStringLiteral("Fehler beim Anlegen der DBF-Datei"), result.error);
    else
        showProblems(result.problems);
    beep();
}

void TQXTextbausteine::ExportSQLite(const QString& AExportFile)
{
    TextModuleWaitInfo wait;
    const TextModuleWriteResult result =
        TextModuleSqliteFile::write(AExportFile, TextModuleExportRow::fromQuery(QY),
                                    [&wait](const QString& code) { wait.show(QStringLiteral("Textbaustein ") + code); });
    if (!result.written) {
        showPlain(QStringLiteral("Fehler beim Exportieren der Textbausteinsammlung"), result.error);
        beep();
        return;
    }
    showProblems(result.problems);
}

void TQXTextbausteine::ExportFile(QWidget* AOwner)
{
    QString file;
    {
        // The dialog lives only in this block, so it is closed before the export runs. Its choices
        // stay in ASammlungID and ABaustein (area, rating, marked-only) after the call.
        TfrmDLGTBExport dialog(*this, AOwner);
        if (!dialog.execute(ABereich))
            return;
        file = dialog.ExportFile;
        ASammlungID = dialog.SammlungID;
        ABaustein.Bereich = dialog.Fachbereich;
        ABaustein.Wertung = dialog.Wertungsstufe;
        ABaustein.M = dialog.NurMarkierte;
    }
    // "<alle>" in any letter case means every area, which the list query takes as an empty area.
    if (ABaustein.Bereich.toLower() == QLatin1String("<alle>"))
        ABaustein.Bereich.clear();
    // Unbound, the call ends here, before the sound guard exists, so nothing is heard.
    if (!isBound())
        return;
    // Declared first so it runs last: guarded has closed QY and forward-only is reset before the
    // sound plays. This happens on every exit past the binding check, a failure included.
    const auto done = qScopeGuard([] { beep(); });
    QY.setForwardOnly(true); // the modules are read once, as the file is written
    const auto scrollable = qScopeGuard([this] { QY.setForwardOnly(false); }); // closes it
    // An engine error from the list query or an export is caught here and shown once. The
    // hourglass, local to the body, is already gone when the message appears.
    guarded([&] {
        openModuleList(ABaustein.Bereich, ABaustein.Wertung, ABaustein.M, true);

        const WaitCursor wait;
        // The suffix is compared in upper case: "a.tbs" and "A.TBS" both go to ExportTBS. TXT and
        // CSV share one writer, and any other or missing suffix gives a SQLite file.
        const QString suffix = QFileInfo(file).suffix().toUpper();
        if (suffix == QLatin1String("TBS"))
            ExportTBS(file);
        else if (suffix == QLatin1String("XLS"))
            ExportXLS(file);
        else if (suffix == QLatin1String("TXT") || suffix == QLatin1String("CSV"))
            ExportCSV(file);
        else if (suffix == QLatin1String("DBF"))
            ExportDBF(file);
        else
            ExportSQLite(file);
    });
}

void TQXTextbausteine::ImportFile(const QString& AFile, QWidget* AOwner)
{
    bool deleteFirst = false;
    {
        TfrmDLGTBImport dialog(*this, AOwner);
        if (dialog.execute(AFile)) {
            // A blank, non-numeric or negative number gives collection 0, because toInt yields 0
            // on failure and qMax lifts negatives.
            ASammlungID = qMax(0, dialog.eBausteinsammlungID->text().trimmed().toInt());
            ABereich = dialog.cbFachbereich->currentText();
            deleteFirst = dialog.cbDeleteEigeneBausteine->isChecked();
        } else {
            // Cancelled, ASammlungID is left negative, which the code look-ups take as no
            // collection filter.
            ASammlungID = -1;
            return;
        }
    }
    if (ABereich.contains(QLatin1Char('<')))
        ABereich.clear(); // "<Angaben aus Datei übernehmen>": the file's areas
    TextModuleImportFile::Outcome outcome;
    {
        const WaitCursor wait;
        // The optional carries the collection only when delete-first was ticked.
        outcome = TextModuleImportFile::run(*this, TextModuleImportFile::kindOf(AFile), AFile,
                                            {ASammlungID, AGruppeID, ABereich, {}},
                                            deleteFirst ? std::optional<int>(ASammlungID) : std::nullopt);
    }
    beep();
    if (QXProgObj)
        QXProgObj->HideWaitInfo();
    TextModuleImportFile::show(outcome);
    // The lists are reloaded and the area and rating filters are reset to all, so later lists
    // include the imported modules.
    SetSammlungen();
    SetFachbereiche();
    ABereich.clear();
    AWertung = 0;
}

namespace {

// The hourglass covers only the run, not the message, and the lists are not reloaded here.
void importFile(TQXTextbausteine& collection, TextModuleImportFile::Kind kind, const QString& file, int sammlung,
                int gruppe, const QString& bereich)
{
    TextModuleImportFile::Outcome outcome;
    {
        const WaitCursor wait;
        outcome = TextModuleImportFile::run(collection, kind, file, {sammlung, gruppe, bereich, {}});
    }
    TextModuleImportFile::show(outcome);
}

} // namespace

void TQXTextbausteine::ImportTBS(const QString& aFilename, int aSammlungID, int aGruppeID, const QString& aFachbereich)
{
    importFile(*this, TextModuleImportFile::Kind::Tbs, aFilename, aSammlungID, aGruppeID, aFachbereich);
}

void TQXTextbausteine::ImportDBF(const QString& aFilename, int aSammlungID, int aGruppeID, const QString& aFachbereich)
{
    importFile(*this, TextModuleImportFile::Kind::Dbf, aFilename, aSammlungID, aGruppeID, aFachbereich);
}

void TQXTextbausteine::ImportSQLite(const QString& aFilename, int aSammlungID, int aGruppeID,
                                   const QString& aFachbereich)
{
    importFile(*this, TextModuleImportFile::Kind::Sqlite, aFilename, aSammlungID, aGruppeID, aFachbereich);
}
