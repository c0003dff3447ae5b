// The pages "Reparieren", "Kennwort" and "Speichern" of the backup dialog, and the links that
// open folders in the desktop's file manager.

#include "database/TfrmQXDBBackup.h"

#include "database/MaintenanceErrorText.h"
#include "database/TfrmQXPasswordSet.h"
#include "frame/Progini.h"
#include "frame/QXFile.h"
#include "frame/QXMessageDlg.h"
#include "frame/QXMessageTitle.h"
#include "frame/QXProg.h"
#include "frame/QXQuestionDlg.h"
#include "frame/TfrmQXWaitInfo.h"
#include "platform/system/FolderHandle.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/LightMarkup.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>

#include <exception>

namespace {

QString esc(const QString& text)
{
    return LightMarkup::escape(text);
}

QString databaseHeading(const QString& name)
{
    return QStringLiteral("<b>Datenbank: ") + esc(name) + QStringLiteral("</b><br><br>");
}

} // namespace

// Repairs the database selected in the tree (RepairDataBaseName), which need not be the open
// DataBaseName. It asks first, runs the three repairStep calls on DataDir() plus that name,
// collects their error texts, then reports success or the failures.
void TfrmQXDBBackup::btDBRepairClick()
{
    const QString name = RepairDataBaseName;
    // With nothing selected there is nothing to repair, and no question is shown.
    if (name.isEmpty())
        return;
    const QString question =
        databaseHeading(name) +
        QStringLiteral("Die Reparaturfunktion kann Fehler in den Datenbankdateien reparieren oder nach Programmupdates "
                       "erforderliche Änderungen vornehmen.<br><br>Sie können diese Reparaturfunktion jederzeit "
                       "ausführen und beliebig oft wiederholen.<br><br>Beim Einsatz in Netzwerken, sollten vorher alle "
                       "Verbindungen von anderen Rechnern beendet werden.<br><br>Bei großen Datenbanken kann der "
                       "Vorgang einige Minuten dauern.");
    // Only the first button (answer 1) starts the repair; any other answer, including closing the
    // question, leaves here.
    if (QXQuestionDlg(this, QStringLiteral("Datenbank reparieren"), question, QStringLiteral("Reparaturfunktion starten"),
                      QStringLiteral("Abbrechen")) != 1)
        return;

    const QString folder = QXProgObj->DataDir() + name;
    QStringList errors;
    {
        // The buttons that could start another operation or close the dialog stay disabled for the
        // whole run.
        for (QPushButton* b : {btDBRepair, btDBDelete, btnOK})
            b->setEnabled(false);
        // The guard runs when the block is left, also when a step throws something not derived
        // from std::exception. It hides the wait info, re-enables btnOK and calls tvFormuChanging
        // again with the current selection for the repair and delete buttons.
        const auto restore = qScopeGuard([this] {
            HideWaitInfo();
            btnOK->setEnabled(true);
            tvFormuChanging(RepairDataBaseName);
        });
        // Every step runs even after an earlier one failed. For example, step 1 failing while
        // steps 2 and 3 pass gives one error line and still optimises.
        for (int step = 1; step <= 3; ++step) {
            const QString error = repairStep(step, folder);
            if (!error.isEmpty())
                errors.append(error);
        }
    }
    if (errors.isEmpty()) {
        QXMessageDlg(nullptr, QStringLiteral("Datenbankreparatur ausgeführt"),
                     databaseHeading(name) +
                         QStringLiteral("Soweit möglich, wurde die Datenbank repariert und neu geordnet.<br><br>Beenden "
                                        "Sie jetzt das Programm und starten Sie es anschließend neu."),
                     QStringLiteral("I"), QStringLiteral("signal"));
        return;
    }
    // The same failure from both repair passes would otherwise be listed twice.
    errors.removeDuplicates();
    QXMessageDlg(nullptr, QStringLiteral("Datenbankreparatur fehlgeschlagen"),
                 databaseHeading(name) +
                     QStringLiteral("Die Datenbank konnte nicht vollständig repariert werden:<br><br>") +
                     errors.join(QStringLiteral("<br>")),
                 QStringLiteral("E"), QStringLiteral("signal"));
}

// One step of the repair with its wait text: the engine's repair twice, then its optimisation.
// The German error text of a failed step, empty when it went through.
QString TfrmQXDBBackup::repairStep(int step, const QString& folder)
{
    // Shown before the engine call so the user sees which of the three steps runs; the caller's
    // guard hides it after the last one.
    ShowWaitInfo(QStringLiteral("Datenbankreparatur: Schritt %1 von 3").arg(step));
    try {
        // Steps 1 and 2 both repair and step 3 optimises; any step number of 3 or more would
        // optimise.
        if (step < 3)
            maintenance.repair(folder);
        else
            maintenance.optimize(folder);
    } catch (const std::exception& error) {
        // Only std::exception is turned into text. It is escaped because it goes into the markup
        // of the failure message.
        return esc(MaintenanceErrorText::of(error));
    }
    return {};
}

// Deletes the database selected in the tree after the admin check and a question. On success it
// leaves the program with no database set.
void TfrmQXDBBackup::btDBDeleteClick()
{
    // A failed admin check ends here without a message from this method.
    if (!QXProgObj->CheckPWAdmin())
        return;
    const QString name = RepairDataBaseName;
    const QString failed = QStringLiteral("Datenbank konnte nicht gelöscht werden");
    QString why;
    // An empty result means the name may not be deleted; the reason is then in why and is shown
    // below.
    const QString folder = DBBackupRules::deletableFolder(QXProgObj->DataDir(), name, &why);
    // Opened before the question: the deletion acts on this folder, whatever its name names later.
    const FolderHandle opened = folder.isEmpty() ? FolderHandle() : FolderHandle::open(folder);
    // Both failures get one message: the rule's reason when no folder came back, otherwise the
    // handle's error text.
    if (folder.isEmpty() || !opened.isValid()) {
        QXMessageDlg(this, failed, esc(folder.isEmpty() ? why : opened.errorString()), QStringLiteral("W"),
                     QStringLiteral("signal"));
        return;
    }
    const QString question = databaseHeading(name) +
                             QStringLiteral("Die Datenbank wird komplett gelöscht.<br><br>Dieser Vorgang kann nicht "
                                            "rückgängig gemacht werden.<BR><BR>Einige Dateien werden erst nach einem "
                                            "Neustart des Programms gelöscht.");
    if (QXQuestionDlg(this, QStringLiteral("Datenbank löschen"), question, QStringLiteral("Datenbank löschen"),
                      QStringLiteral("Abbrechen")) != 1)
        return;

    // From here on, the list and the folder display are refreshed on every way out, whether the
    // engine throws, declines or deletes.
    const auto refresh = qScopeGuard([this] {
        SetDBListe();
        ShowOrdner();
    });
    bool engineDone = false;
    try {
        engineDone = maintenance.deleteDatabase(opened);
    } catch (const std::exception& error) {
        QXMessageDlg(this, failed, esc(MaintenanceErrorText::of(error)), QStringLiteral("W"), QStringLiteral("signal"));
        return;
    }
    if (!engineDone)
        return; // declined or reported by the data module; the folder stays
    QApplication::beep();
    // The engine reported success but the folder is still on disk. This is reported as an
    // incomplete deletion, and the file and database names are left as they are.
    if (QFileInfo::exists(folder)) {
        QXMessageDlg(this, failed,
                     QStringLiteral("Die Datenbank <b>") + esc(name) +
                         QStringLiteral("</b> konnte nicht vollständig gelöscht werden,da sie gerade verwendet wird "
                                        "oder keine Berechtigung zum Löschen von Dateien vorhanden sind."),
                     QStringLiteral("W"), QStringLiteral("signal"));
        return;
    }
    // A second beep marks that the folder is gone as well.
    QApplication::beep();
    // No database is open when the dialog closes, whichever was deleted.
    QXProgObj->setAFileName(QString());
    QXProgObj->setDataBase(QString());
}

// Changes the password of the open database (DataBaseName), not of the one selected in the repair
// list.
void TfrmQXDBBackup::btChangePasswordClick()
{
    // Needs both the admin check and an open database; otherwise it ends silently.
    if (!QXProgObj->CheckPWAdmin() || DataBaseName.isEmpty())
        return;
    QString password;
    {
        // The dialog is scoped so it is gone before the confirmation question or an error message
        // shows.
        TfrmQXPasswordSet dialog(this);
        if (!dialog.execute(QStringLiteral("Passwort ändern")))
            return;
        password = dialog.Password();
    }
    if (!confirmPassword(password))
        return;
    try {
        // The program's stored password is changed only after this call returned without throwing.
        // A failure therefore leaves the old password in effect both here and in the message.
        maintenance.setPassword(password);
    } catch (const std::exception& error) {
        QXMessageDlg(this, QStringLiteral("Datenbankkennwort konnte nicht geändert werden"),
                     databaseHeading(DataBaseName) + esc(MaintenanceErrorText::of(error)) +
                         QStringLiteral("<br><br>Das bisherige Kennwort gilt weiter."),
                     QStringLiteral("E"));
        return;
    }
    QXProgObj->Password = password;
}

// Two empty entries remove the password: asked before it happens.
bool TfrmQXDBBackup::confirmPassword(const QString& password)
{
    // A non-empty password needs no question; only the empty one, which removes encryption, is
    // confirmed.
    if (!password.isEmpty())
        return true;
    return QXQuestionDlg(this, QStringLiteral("Datenbankkennwort entfernen?"),
                         databaseHeading(DataBaseName) +
                             QStringLiteral("Sie haben kein Kennwort eingegeben. Die Datenbank wird dann nicht mehr "
                                            "verschlüsselt und kann ohne Kennwort geöffnet werden."),
                         QStringLiteral("Kennwort entfernen"), QStringLiteral("Abbrechen")) == 1;
}

// Makes a browsed folder the data folder. It sets choice A both in the radio buttons and in
// DataDirCode, and stores the folder with AddBackslash applied.
void TfrmQXDBBackup::btDatenordnerClick()
{
    const QString folder = BrowseForFolder(CSIDL_DESKTOP, QStringLiteral("Datenordner auswählen"));
    // A cancelled browse returns empty and changes nothing.
    if (folder.isEmpty())
        return;
    rbDDCodeA->setChecked(true);
    QXProgObj->DataDirCode = QStringLiteral("A");
    QXProgObj->setDataDirA(AddBackslash(folder));
    pgc1->setTabVisible(pgc1->indexOf(tsSichern), false);
    pgc1->setTabVisible(pgc1->indexOf(tsKennwort), false);
    // Saved and loaded first, so the list and the displays show the chosen folder.
    ProgIniSave();
    ProgIniLoad();
    SetDBListe();
    ShowOrdner();
}

void TfrmQXDBBackup::btBackupDirSelectClick()
{
    // An empty answer keeps the old backup folder, but the display is refreshed anyway.
    const QString folder = Ask::existingFolder(this, QStringLiteral("Standard-Sicherungsordner festlegen"));
    if (!folder.isEmpty())
        QXProgObj->setBackupDir(folder);
    ShowOrdner();
}

// Drops the other-folder choice. The radio button goes back to S and folder A is emptied at once;
// unlike btDatenordnerClick it neither sets DataDirCode nor saves the ini.
void TfrmQXDBBackup::pmnuDataDirADeleteClick()
{
    edDataDir->clear();
    rbDDCodeS->setChecked(true);
    QXProgObj->setDataDirA(QString());
    ShowOrdner();
}

void TfrmQXDBBackup::pmnuBackupDirDeleteClick()
{
    // With no backup folder, btBackupDirOpenClick falls back to the data folder's Backup
    // subfolder.
    eBackupDir->clear();
    QXProgObj->setBackupDir(QString());
    ShowOrdner();
}

void TfrmQXDBBackup::btHelpClick()
{
    // The help text is built from the live program folders, so each choice shows its real path.
    // The paths are escaped, while the fixed parts carry the markup.
    const TQXProg& prog = *QXProgObj;
    const QString content =
        QStringLiteral("Hier können Sie festlegen in welchem Ordner die Datenbankdateien gespeichert werden.<BR><BR>"
                       "<B>Standardordner (empfohlen)</B><BR>") +
        esc(AddBackslash(prog.DefaultDataDir())) + QStringLiteral("<BR><BR><B>Progammordner (bei USB-Stick-Version)</B><BR>") +
        esc(AddBackslash(prog.ProgDir())) +
        QStringLiteral("Daten\\<BR><BR> (nicht bei Festplatteninstallation verwenden)<BR><BR><B>Eigene Dokumente</B><BR>") +
        esc(AddBackslash(GetMyDocumentsDir()) + prog.PName + QLatin1Char('/')) +
        QStringLiteral("<BR><BR><B>anderer Ordner</B><BR>ein beliebiger anderer Ordner<BR><BR>Normalerweise sollten Sie "
                       "den vom Programm vorgegebenen persönlichen Standardordner verwenden.<BR><BR><B>Wichtig</B><BR>"
                       "Alle Benutzer benötigen Zugriffsrechte für den ausgwählten Ordner, um Daten speichern zu können. "
                       "Wenn Sie unter Windows mit eingschränkten Benutzerrechten arbeiten, sollten Sie den "
                       "Standardordner verwenden oder vom Administrator entsprechende Berechtigungen einrichten lassen.");
    QXMessageDlg(this, QStringLiteral("Datenordner auswählen"), content, QStringLiteral("I"));
}

void TfrmQXDBBackup::btDataDirOpenClick()
{
    // Opening the data folder needs the admin check, while lbSichernDatenbankClick only shows the
    // path.
    if (!QXProgObj->CheckPWAdmin())
        return;
    SetDatenordner();
    ExploreFolder(QXProgObj->DataDir());
}

void TfrmQXDBBackup::btBackupDirOpenClick()
{
    if (!QXProgObj->CheckPWAdmin())
        return;
    QString folder = QXProgObj->BackupDir();
    // With no backup folder, or one that is not an existing directory, the data folder's Backup
    // subfolder is used; ForceDir is called on it first. For example, data folder C:/X/ gives
    // C:/X/Backup/.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QXProgObj->DataDir() + QStringLiteral("Backup/");
        ForceDir(folder);
    }
    ExploreFolder(folder);
}

void TfrmQXDBBackup::lbDataBaseNameClick()
{
    if (!QXProgObj->CheckPWAdmin())
        return;
    ExploreFolder(QXProgObj->DataDir());
}

void TfrmQXDBBackup::lbSichernDatenbankClick()
{
    Ask::information(this, QXMessageTitle(), QXProgObj->DataDir() + DataBaseName);
}
