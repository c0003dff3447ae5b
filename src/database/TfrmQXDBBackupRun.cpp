// The pages "Sichern" and "Wiederherstellen" of the backup dialog: the backup by hand and the
// restore of a ZIP or engine backup.

#include "database/TfrmQXDBBackup.h"

#include "database/DBFolderBackup.h"
#include "database/DBZipRestore.h"
#include "database/InterruptedRestore.h"
#include "database/MaintenanceErrorText.h"
#include "database/QXDBBackupZIP.h"
#include "frame/QXFile.h"
#include "frame/QXMessageDlg.h"
#include "frame/QXMessageTitle.h"
#include "frame/QXProg.h"
#include "frame/QXQuestionDlg.h"
#include "frame/TfrmQXWaitInfo.h"
#include "platform/archive/ZipArchive.h"
#include "platform/system/Clock.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/LightMarkup.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>

#include <exception>

namespace {

// Escapes names, paths and error texts before they go into the HTML-like messages below; the fixed
// German texts with their tags are not escaped.
QString esc(const QString& text)
{
    return LightMarkup::escape(text);
}

// Shown before the restore when the archive's identity is Update.
const char* const RepairHint =
    "Bitte führen Sie direkt nach dem Ausführen der Funktion \"Zurückholen\" zusätzlich einmal die "
    "Reparaturfunktion \"Reparieren\" aus, um wichtige Änderungen in die Datenbank einzufügen.<BR><BR>"
    "Anschließend können Sie die Schuldatenbank wie gewohnt über \"Datei>Schule auswählen\" öffnen.";

// What the user should know although the work is done, each on a line of its own.
QString warningsText(const QStringList& warnings)
{
    // An empty list gives an empty string, so callers can append the result unconditionally.
    if (warnings.isEmpty())
        return {};
    QStringList lines;
    for (const QString& warning : warnings)
        lines.append(esc(warning));
    return QStringLiteral("<br><br><b>Bitte beachten:</b><br>") + lines.join(QStringLiteral("<br>"));
}

// Appended to the messages for a failed engine restore and for a cancelled or failed ZIP restore.
const char* const OldDatabaseKept = "<br><br>Der Datenordner und die Datenbanken darin sind unverändert geblieben.";

} // namespace

// Backup by hand. The start folder comes from backupStartFolder and the proposed name from the
// program code, database name and current time. The archive is then written, tested and reported.
void TfrmQXDBBackup::btBackupClick()
{
    // A click while a backup or restore runs is ignored.
    if (mRunning)
        return;
    const QString start = DBBackupRules::backupStartFolder(QXProgObj->BackupDir(), QXProgObj->DataDir());
    ForceDir(start);
    mCancel = false;
    iZipFileCount = 0;
    const QString proposed = BackupFileName(QXProgObj->PBackupProgCode, DataBaseName, Clock::now());
    QString file = Ask::saveFileName(this, QStringLiteral("Sicherungsdatei speichern unter"), start + proposed,
                                     QStringLiteral("JWD Sicherungsdatei (*.zip)"));
    if (file.isEmpty())
        return;
    // A chosen name without a suffix gets .zip. For example, "sicherung" becomes "sicherung.zip",
    // while "a.bak" stays as it is.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".zip");
    BackupFile = file;
    if (!runBackup())
        return;
    // runBackup sets iZipFileCount to 0 for any outcome other than Done, so a count of zero is
    // reported as a cancellation.
    reportBackup(iZipFileCount == 0);
}

// Writes and tests the archive; false when it failed (reported here), true when it was written
// or cancelled.
bool TfrmQXDBBackup::runBackup()
{
    // Every path below reaches setRunning(false), because exceptions from the writer are caught
    // inside.
    setRunning(true, btBackup);
    DBFolderBackup::Result result;
    try {
        // masks(true) is used here, while TfrmQXDirBackupZIP passes masks(false).
        const DBFolderBackup::Job job{BackupFile, QXProgObj->DataDir(), DataBaseName, QXProgObj->PBackupCode,
                                      DBFolderBackup::masks(true), BackupSession()};
        result = DBFolderBackup::write(job, [this](const ZipProgress& p) { return ZipForgeProgress(p); });
    } catch (const std::exception& error) {
        // A thrown std::exception takes the same path as a Failed outcome, with its text as the
        // error.
        result.outcome = DBFolderBackup::Outcome::Failed;
        result.error = MaintenanceErrorText::of(error);
    }
    // Only a fully written archive is tested. For a cancelled or failed run the short-circuit
    // counts it as tested, so nothing is tested or deleted.
    const bool tested = result.outcome != DBFolderBackup::Outcome::Done || testBackup();
    // Warnings are collected anew for each run, so reportBackup shows only those of this run.
    backupWarnings_.clear();
    if (!result.warning.isEmpty())
        backupWarnings_.append(result.warning);
    if (!result.leftOut.isEmpty())
        backupWarnings_.append(QStringLiteral("Symbolische Verknüpfungen werden nicht gesichert; nicht in der "
                                              "Sicherungsdatei: ") +
                               result.leftOut.join(QStringLiteral(", ")));
    // The progress display ends before any message, so the dialog is idle when the message shows.
    setRunning(false, btBackup);
    if (result.outcome == DBFolderBackup::Outcome::Failed) {
        Ask::error(this, QXMessageTitle(), result.error);
        return false;
    }
    // testBackup has already deleted the file and reported the problem.
    if (!tested)
        return false;
    iZipFileCount = result.outcome == DBFolderBackup::Outcome::Done ? result.fileCount : 0;
    return true;
}

// Reads every entry of the new archive back. A damaged archive is no backup: it is removed and
// the run counts as failed.
bool TfrmQXDBBackup::testBackup()
{
    // The wait info is hidden on both outcomes before any message shows.
    ShowWaitInfo(QStringLiteral("Sicherungsdatei wird geprüft"));
    ZipArchive archive;
    // If open fails, test is not called; errorString is read while the archive is still open.
    const bool ok = archive.open(BackupFile) && archive.test();
    const QString problem = archive.errorString();
    archive.close();
    HideWaitInfo();
    if (ok)
        return true;
    // The damaged file is removed before the message, so no file is left that only looks like a
    // backup.
    QFile::remove(BackupFile);
    Ask::error(this, QXMessageTitle(),
               QStringLiteral("Die Sicherungsdatei enthält fehlerhafte Dateien\n\n") + problem +
                   QStringLiteral("\n\nDie fehlerhafte Sicherungsdatei wurde gelöscht. Bitte wiederholen Sie die "
                                  "Datensicherung."));
    return false;
}

void TfrmQXDBBackup::reportBackup(bool cancelled)
{
    // After the cancel notice, the data folder is opened through lbDataBaseNameClick so the files
    // can be copied by hand; that step still needs the admin check.
    if (cancelled) {
        QXMessageDlg(this, QStringLiteral("Datensicherung abgebrochen"),
                     QStringLiteral("Die Datensicherung wurde abgebrochen. Es wurde keine vollständige "
                                    "Sicherungsdatei erstellt.<br><br>Bitte wiederholen Sie den Vorgang oder öffnen "
                                    "Sie den Datenordner im Windows-Explorer und sichern Sie die Dateien von Hand"),
                     QStringLiteral("I"));
        lbDataBaseNameClick();
        return;
    }
    const QFileInfo archive(BackupFile);
    QXMessageDlg(this, QStringLiteral("Datensicherung durchgeführt"),
                 QStringLiteral("Eine Sicherungsdatei mit dem Namen<br><br><b>") + esc(archive.fileName()) +
                     QStringLiteral("</b><br><br>wurde in folgendem Ordner gespeichert:<br><br><b>") +
                     esc(AddBackslash(archive.absolutePath())) +
                     QStringLiteral("</b><br><br>(Die Sicherungsdatei enthält ") + QString::number(iZipFileCount) +
                     QStringLiteral(" Einzeldateien)") +
                     warningsText(backupWarnings_),
                 backupWarnings_.isEmpty() ? QStringLiteral("I") : QStringLiteral("W"));
}

// Restores a chosen backup file. The file itself decides the path: engine backups go to
// maintenance.restoreEngineBackup, all others to restoreZip.
void TfrmQXDBBackup::btDataRestoreClick()
{
    if (mRunning || !QXProgObj->CheckPWAdmin())
        return;
    mCancel = false;
    const QString start = DBBackupRules::restoreStartFolder(QXProgObj->BackupDir(), QXProgObj->DataDir());
    const QString file = Ask::openFileName(this, QStringLiteral("JWD Sicherungsdatei auswählen"), start,
                                           QStringLiteral("JWD Sicherungsdatei (*.qxz *.zip *.bkp);;"
                                                          "JWD Sicherungsdatei (*.zip);;"
                                                          "JWD Sicherungsdatei (*.qxz);;"
                                                          "JWD Sicherungsdatei (*.bkp)"));
    // A cancelled dialog, or a path that is not a regular file, ends quietly.
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    if (!DBZipRestore::isEngineBackup(file)) {
        restoreZip(file);
        return;
    }
    try {
        // This path shows no success message; only a thrown std::exception is reported.
        maintenance.restoreEngineBackup(file);
    } catch (const std::exception& error) {
        QXMessageDlg(this, QStringLiteral("Fehler beim Wiederherstellen der Datenbank"),
                     esc(MaintenanceErrorText::of(error)) + QString::fromUtf8(OldDatabaseKept), QStringLiteral("E"));
    }
}

// A ZIP restore in order: open and check the archive, ask, check its identity against PBackupCode,
// check the space in the data folder, restore with progress, then report the result and refresh
// the lists.
void TfrmQXDBBackup::restoreZip(const QString& file)
{
    DBZipRestore restore;
    // An archive that cannot be opened is reported with the restorer's own error text appended.
    if (!restore.open(file)) {
        Ask::information(this, QXMessageTitle(),
                         QStringLiteral("Die ausgewählte Sicherungsdatei enhält keine verwendbaren Daten.\n\n") +
                             restore.error());
        return;
    }
    const QString dataDir = QXProgObj->DataDir();
    const QString question =
        QStringLiteral("Die ausgewählte Sicherungsdatei \"") + esc(file) +
        QStringLiteral("\" enthält die Datenbank mit dem Namen:<BR><BR><B>") + esc(restore.databaseName()) +
        QStringLiteral("</B><BR><BR>Möchten Sie diese Datenbank im aktuellen Datenordner wiederherstellen?<BR><BR><B>") +
        esc(dataDir) +
        QStringLiteral("</B><BR><BR>Die Datenbank wird aus der Sicherungsdatei ausgelesen und in den Datenordner "
                       "kopiert.<BR><BR>Falls im Datenordner bereits eine Datenbank mit dem gleichen Namen vorhanden "
                       "ist, wird diese gelöscht und durch die Version aus der Sicherungsdatei ersetzt.");
    if (QXQuestionDlg(this, QStringLiteral("Datenbank aus Sicherungsdatei wiederherstellen?"), question,
                      QStringLiteral("Datenbank wiederherstellen"), QStringLiteral("Abbrechen")) != 1)
        return;
    QString updateTitle;
    // Refused stops here. Update shows RepairHint under updateTitle and continues, and any other
    // identity continues silently.
    const DBZipRestore::Identity identity = DBZipRestore::identity(QXProgObj->PBackupCode, restore.comment(), &updateTitle);
    if (identity == DBZipRestore::Identity::Refused) {
        QXMessageDlg(this, QStringLiteral("Wiederherstellen nicht möglich"),
                     QStringLiteral("Die ausgewählte Sicherungsdatei enthält keine gültigen Daten, oder wurde mit "
                                    "einer anderen Programmversion erstellt."),
                     QStringLiteral("I"));
        return;
    }
    if (identity == DBZipRestore::Identity::Update)
        QXMessageDlg(this, updateTitle, QString::fromUtf8(RepairHint), QStringLiteral("I"));
    // The size check runs before anything is written, so a failure here leaves the data folder
    // untouched.
    if (!restore.checkSize(dataDir)) {
        QXMessageDlg(this, QStringLiteral("Wiederherstellen nicht möglich"), esc(restore.error()), QStringLiteral("W"));
        return;
    }

    restore.setSession(BackupSession());
    setRunning(true, btDataRestore);
    // If restore throws, the outcome stays Failed, and the exception's text becomes the error
    // shown.
    DBZipRestore::Outcome outcome = DBZipRestore::Outcome::Failed;
    QString error;
    try {
        outcome = restore.restore(dataDir, [this](const ZipProgress& p) { return ZipForgeProgress(p); });
        error = restore.error();
    } catch (const std::exception& e) {
        error = MaintenanceErrorText::of(e);
    }
    setRunning(false, btDataRestore);
    // Each database listed by recovered() gets its own notice before the outcome report.
    for (const QString& name : restore.recovered())
        Ask::information(this, QXMessageTitle(), InterruptedRestore::notice(name));
    reportRestore(outcome, error, restore.warnings());
    // The lists are refreshed after every outcome, including cancellation and failure.
    SetDBListe();
    ShowOrdner();
}

void TfrmQXDBBackup::reportRestore(DBZipRestore::Outcome outcome, const QString& error, const QStringList& warnings)
{
    switch (outcome) {
    case DBZipRestore::Outcome::Done:
        QXMessageDlg(this, QStringLiteral("Wiederherstellung ausgeführt"),
                     QStringLiteral("Dateien wurden aus der ausgewählten Sicherungsdatei eingelesen und die betreffende "
                                    "Datenbank im aktuellen Datenordner wiederhergestellt.<br><br>Über <i>Datei>Datenbank "
                                    "auswählen</i>  können Sie jetzt die Datenbank auswählen und öffnen.<br><br>"
                                    "Datenordner:<br><br>") +
                         esc(QXProgObj->DataDir()) + warningsText(warnings),
                     warnings.isEmpty() ? QStringLiteral("I") : QStringLiteral("W"));
        return;
    case DBZipRestore::Outcome::Cancelled:
        QXMessageDlg(this, QStringLiteral("Wiederherstellung abgebrochen"),
                     QStringLiteral("Die Datensicherung wurde nicht vollständig wiederhergstellt und kann nicht "
                                    "verwendet werden.") +
                         QString::fromUtf8(OldDatabaseKept),
                     QStringLiteral("I"));
        return;
    case DBZipRestore::Outcome::Failed:
        // The error is escaped first and only then are its line breaks turned into <br>, so those
        // tags survive.
        QXMessageDlg(this, QStringLiteral("Wiederherstellung fehlgeschlagen"),
                     QStringLiteral("Die Datenbank wurde nicht wiederhergestellt.") + QString::fromUtf8(OldDatabaseKept) +
                         QStringLiteral("<br><br>") + esc(error).replace(QLatin1Char('\n'), QStringLiteral("<br>")),
                     QStringLiteral("E"));
        return;
    }
}
