// The password file and the password gates of the program object.
#include "frame/QXProg.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include "frame/QXMessageDlg.h"
#include "frame/QXShowMessageNr.h"
#include "frame/TfrmQXGetKennwort.h"
#include "frame/TfrmQXKennwortChange.h"
#include "frame/TfrmQXPasswordGetDB.h"
#include "platform/system/IniFile.h"
#include "platform/widgets/Ask.h"
#include "platform/widgets/LightMarkup.h"

namespace {
// Section and keys of the password file; both passwords are stored together in it.
const QString PasswordSection = QStringLiteral("Kennwort");
const QString AdminKey = QStringLiteral("PWAdmin");
const QString ProgKey = QStringLiteral("PWProg");
} // namespace

void TQXProg::PWLoad()
{
    // Each load replaces both passwords and the unreadable flag. An absent key leaves its password
    // empty, which keeps that gate open.
    const IniFile file(PasswordFile());
    PWFileUnreadable = file.readFailed();
    PWAdmin = file.ReadString(PasswordSection, AdminKey, QString());
    PWProg = file.ReadString(PasswordSection, ProgKey, QString());
}

void TQXProg::PWSave()
{
    // Nothing is written when the folder of the password file does not exist; it is never created
    // here.
    if (!QFileInfo(QFileInfo(PasswordFile()).absolutePath()).isDir())
        return;
    IniFile file(PasswordFile());
    file.WriteString(PasswordSection, AdminKey, PWAdmin);
    file.WriteString(PasswordSection, ProgKey, PWProg);
    file.UpdateFile();
}

// A password file that exists but cannot be read keeps both gates shut instead of opening them.
void TQXProg::showPasswordFileUnreadable() const
{
    QXMessageDlg(nullptr, QStringLiteral("Kennwortdatei kann nicht gelesen werden"),
                 QStringLiteral("Die Kennwortdatei <b>") + LightMarkup::escape(QDir::toNativeSeparators(PasswordFile()))
                     + QStringLiteral("</b> ist vorhanden, kann aber nicht gelesen werden.<br><br>"
                                      "Ohne sie kann das Kennwort nicht geprüft werden. "
                                      "Bitte wenden Sie sich an den Administrator."),
                 QStringLiteral("W"));
}

QString TQXProg::QXGetKennwort(const QString& aTitel, const QString& aText)
{
    TfrmQXGetKennwort dialog(QApplication::activeWindow());
    return dialog.execute(aTitel, aText);
}

bool TQXProg::CheckPWProg()
{
    // Reloads the file on every call, so a change on disk is seen at the next check.
    PWLoad();
    if (PWFileUnreadable) {
        showPasswordFileUnreadable();
        return false;
    }
    // An empty program password admits without a prompt. Otherwise the typed text must match it
    // exactly.
    if (PWProg.isEmpty())
        return true;
    if (QXGetKennwort(QStringLiteral("Programmkennwort"), QString()) == PWProg)
        return true;
    Ask::information(nullptr, QString(),
                     QStringLiteral("Sie haben ein ungültiges Kennwort eingegeben\n"
                                    "und dürfen das Programm nicht verwenden."));
    return false;
}

bool TQXProg::CheckPWAdmin()
{
    // Reads no file itself; it relies on the flag and passwords from the last PWLoad.
    if (PWFileUnreadable) {
        showPasswordFileUnreadable();
        return false;
    }
    if (PWAdmin.isEmpty())
        return true;
    // PWAdminTMP keeps the last typed answer, so after one right answer later checks pass without
    // a prompt. A wrong answer stays stored and does not match, so the next check prompts again;
    // message 510 reports the refusal.
    if (PWAdminTMP == PWAdmin)
        return true;
    PWAdminTMP = QXGetKennwort(QStringLiteral("Administratorkennwort"), QString());
    if (PWAdminTMP == PWAdmin)
        return true;
    QXShowMessageNr(510);
    return false;
}

QString TQXProg::GetDBPassword(const QString& ATitle, const QString& ADatabase, const QString& ABackupFile,
                               bool ARefused)
{
    Q_UNUSED(ATitle);
    TfrmQXPasswordGetDB dialog(QApplication::activeWindow());
    dialog.ProgramName = PName;
    // With no database named, the current database is the one the prompt asks for.
    dialog.DatabaseName = ADatabase.isEmpty() ? DataBase() : ADatabase;
    dialog.BackupFile = ABackupFile;
    dialog.Refused = ARefused;
    return dialog.execute();
}

QString TQXProg::KennwortChange(const QString& ADataBase, const QString& ATitle)
{
    TfrmQXKennwortChange dialog(QApplication::activeWindow());
    dialog.ProgramName = PName;
    dialog.lbTitle->setText(ATitle);
    dialog.lbDataBase->setText(ADataBase);
    // The dialog gets only the last path part of the current database, while the labels show the
    // caller's title and database text.
    dialog.DatabaseName = QFileInfo(DataBase()).fileName();
    return dialog.execute();
}
