#pragma once

#include <QString>
#include <QStringList>

#include <memory>

#include "platform/system/TDateTime.h"

class InstanceTempDir;

// The program object: identity, folders, portable mode, the user's settings key, passwords and
// the state of the run. Folder paths use "/" and end in "/"; an empty path stays empty.
class TQXProg {
public:
    // progFile: path of the program file; empty means the running executable. Tests pass a file
    // inside a temporary folder so that nothing is written beside the test binary.
    explicit TQXProg(const QString& progFile = QString());
    ~TQXProg();
    TQXProg(const TQXProg&) = delete;
    TQXProg& operator=(const TQXProg&) = delete;

    QString PName = QStringLiteral("JWD-Programm");
    QString PVersion;
    QString POSName;
    QString PCopyright;
    QString PBackupCode = QStringLiteral("JWDDaten");
    QString PBackupProgCode = QStringLiteral("JWD_");
    bool PPortableVersion = false;
    QString RegKeyUser;
    QString RegKeyMachine;
    QString Password;
    QString PWAdmin;
    QString PWAdminTMP;
    QString PWProg;
    QString DefaultPW;
    // The password file exists but could not be read at the last PWLoad; both gates stay shut.
    bool PWFileUnreadable = false;
    qint32 ProgFarbID = 0;
    bool DBOpen = false;
    QString DBSessionTyp;
    QString DBDataBase;
    QString DBHost;
    QString DBAdress;
    qint32 DBPort = 0;
    QString DBUser;
    QString DBPassword;
    qint32 DBMajorVersion = 1;
    qint32 DBMinorVersion = 0;
    QString DBSessionName;
    QString DBDataBaseName;
    TDateTime DatumLastProgStart = 0;
    TDateTime DatumLastDBOpen = 0;
    TDateTime DatumLastUpdateCheck = 0;
    bool AutoUpdateCheck = true;
    // The instance's private temporary folder (without a trailing "/"); empty when there is none.
    QString TMPDir;
    QString DataDirCode;
    bool ReadOnly = false;
    QString DBIndex;
    bool AutoBackup = false;
    bool Sound = false;
    qint32 Farben = 0;
    // Command line of the run; the first parameter follows the program path.
    QStringList Arguments;

    QString ProgFile() const { return FProgFile; }
    QString ProgDir() const;
    QString DataDir() const;
    void setDataDir(const QString& value) { FDataDir = value; }
    QString DataDirA() const { return FDataDirA; }
    void setDataDirA(const QString& value) { FDataDirA = value; }
    QString DataBase() const { return FDataBase; }
    void setDataBase(const QString& value) { FDataBase = value; }
    QString user() const { return FUser; }
    void setUser(const QString& value) { FUser = value; }
    QString ProofDir() const { return FProofDir; }
    void setProofDir(const QString& value) { FProofDir = value; }
    QString AFileName() const { return FAFileName; }
    void setAFileName(const QString& value) { FAFileName = value; }
    QString AFileSignatur() const { return FAFileSignatur; }
    void setAFileSignatur(const QString& value) { FAFileSignatur = value; }
    QString DefaultDataDir() const;
    QString DefDataDir() const;
    QString DataDirCommon() const;
    QString DefaultImgDir() const;
    QString UserDir() const;
    QString BackupDir() const { return FBackupDir; }
    void setBackupDir(const QString& value);
    QString TemplateDir() const;
    void setTemplateDir(const QString& value) { FTemplateDir = value; }
    QString TemplateImageDir() const;
    void setTemplateImageDir(const QString& value) { FTemplateImageDir = value; }
    QString ADir() const;
    void setADir(const QString& value) { FADir = value; }
    QString ProgIniFile() const;
    QString PasswordFile() const;

    void GetVersionInfo();
    // Makes the instance's private temporary folder (see InstanceTempDir) and sets TMPDir to it.
    // Without one TMPDir stays empty and the reason is shown.
    bool CreateProgTempDir();
    // Deletes the instance's own temporary folder, never another one; TMPDir becomes empty.
    void DeleteProgTempDir();
    bool CheckPPortableVersion() const;
    bool CheckDataDir(bool ShowErrorMessage);
    bool QXIsAdmin() const;
    bool RestartAfterUpdate();
    void CreateDesktopIcon();
    void StartURL(const QString& url);
    void UpdatesInternet();
    bool CheckReadOnly(bool MShowMessage);
    QString TrimIniFileName(const QString& aFileName) const;
    bool INIWriteString(const QString& aInIFile, const QString& aKategorie, const QString& aKey,
                        const QString& aStr);
    QString INIReadString(const QString& aInIFile, const QString& aKategorie, const QString& aKey,
                          const QString& aStrDefault) const;
    QString QXGetWinVersion() const;

    // The wait window and the program information.
    void ShowProgInfo(const QString& aTitle);
    void ShowWaitInfo(const QString& s);
    void HideWaitInfo();
    void WaitInfoSetText(const QString& s);
    void ShowInfoVorversion();

    // Password file and gates.
    void PWLoad();
    void PWSave();
    QString QXGetKennwort(const QString& aTitel, const QString& aText);
    bool CheckPWProg();
    bool CheckPWAdmin();
    // Asks for the password of the database ADatabase (its folder name); with ABackupFile, for
    // the password of that database inside the backup file. ARefused: the password typed last
    // time did not fit, and the prompt says so.
    QString GetDBPassword(const QString& ATitle, const QString& ADatabase = QString(),
                          const QString& ABackupFile = QString(), bool ARefused = false);
    QString KennwortChange(const QString& ADataBase, const QString& ATitle);

private:
    void showPasswordFileUnreadable() const;

    std::unique_ptr<InstanceTempDir> FTempDir;

    QString FProgFile;
    QString FUser;
    QString FDataBase;
    QString FDataDir;
    QString FDataDirA;
    QString FDataDirCommon;
    QString FBackupDir;
    QString FTemplateDir;
    QString FTemplateImageDir;
    QString FProofDir;
    QString FADir;
    QString FAFileName;
    QString FAFileSignatur;
};

// The one program object; it exists between QXProgInitialization and QXProgFinalization.
extern TQXProg* QXProgObj;

// The program's name and version: those of the program object, the built ones before it exists.
QString QXProgName();
QString QXProgVersion();

// Start-up of the program object, called first by main(): creates QXProgObj, reads the
// identity and the portable flag, makes the temporary folder and asks for the program password.
// Answers false when the password was refused; the program must then end.
bool QXProgInitialization(const QString& progFile = QString());

// Shutdown, called last by main(): deletes the instance's temporary folder and frees QXProgObj.
void QXProgFinalization();

// The maker's web site, opened by the web links and the update question.
inline constexpr const char* MakerHomePage = "https://www.example.org/";
