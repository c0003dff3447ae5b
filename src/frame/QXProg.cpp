/*
 * Implements the program object: its identity from the build, folders derived from the program
 * file, app-data and setup.ini, the settings files, its private temporary folder, and small
 * helpers for messages and web links. QXProgInitialization builds the one global QXProgObj in a
 * fixed order. Identity comes first because PName shapes the temporary folder, the settings paths
 * and the data paths. The portable flag follows; it later sends DefaultDataDir and TrimIniFileName
 * to the program folder. Then come the temporary folder and the program password.
 * QXProgFinalization removes the temporary folder and the object, after which QXProgName and
 * QXProgVersion answer the built values.
 */
#include "frame/QXProg.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

#include "BuildInfo.h"
#include "frame/QXFile.h"
#include "frame/QXMessageDlg.h"
#include "frame/QXMessageText.h"
#include "frame/QXQuestionDlg.h"
#include "frame/QXShowMessageNr.h"
#include "frame/QXSystem.h"
#include "frame/ShowInfoVorversion.h"
#include "frame/TfrmQXPInfoFRM.h"
#include "frame/TfrmQXWaitInfo.h"
#include "platform/system/Administrator.h"
#include "platform/system/IniFile.h"
#include "platform/system/InstanceTempDir.h"
#include "platform/system/ShellOpen.h"
#include "platform/widgets/LightMarkup.h"

TQXProg* QXProgObj = nullptr;

namespace {

// Folder level placed between the app-data folder and PName in data and settings paths and in the
// registry keys. It is also the desktop sub-folder CreateDesktopIcon asks for.
const QString CompanyFolder = QStringLiteral("Brelom Software");

// The file's path with its last extension replaced (or ext appended when it has none).
QString changeFileExt(const QString& fileName, const QString& ext)
{
    // Only a dot after the first character counts as an extension. With ext ".ini",
    // "/opt/x/prog.bin" gives "/opt/x/prog.ini", "/opt/x/prog" gives "/opt/x/prog.ini", and
    // ".prog" gives ".prog.ini".
    const QFileInfo info(fileName);
    QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        name.truncate(dot);
    return AddBackslash(info.absolutePath()) + name + ext;
}

} // namespace

TQXProg::TQXProg(const QString& progFile)
    : FProgFile(progFile.isEmpty() ? QCoreApplication::applicationFilePath() : QFileInfo(progFile).absoluteFilePath())
{
    // The command line is read only when an application object exists; otherwise Arguments stays
    // empty.
    if (QCoreApplication::instance())
        Arguments = QCoreApplication::arguments();
}

TQXProg::~TQXProg() = default;

QString TQXProg::ProgDir() const
{
    return AddBackslash(QFileInfo(FProgFile).absolutePath());
}

QString TQXProg::DataDir() const
{
    return AddBackslash(FDataDir);
}

QString TQXProg::DefaultDataDir() const
{
    // The portable version always keeps its data in "Daten/" beside the program. So does a system
    // without an app-data folder.
    if (PPortableVersion)
        return DefDataDir();
    const QString appData = GetAppDataDir();
    if (appData.isEmpty())
        return DefDataDir();
    // For example, app-data "/home/u/.local/share" gives "/home/u/.local/share/<company
    // folder>/<PName>/".
    return AddBackslash(appData) + CompanyFolder + QLatin1Char('/') + PName + QLatin1Char('/');
}

QString TQXProg::DefDataDir() const
{
    return ProgDir() + QStringLiteral("Daten/");
}

QString TQXProg::DataDirCommon() const
{
    // The key DatenordnerF is looked up in section SETUP, first in setup.ini beside the program.
    // Only when that is empty is the setup.ini in the PName folder below
    // GetCommonAppDataCompanyDir tried. Without either value the answer is empty.
    const QString key = QStringLiteral("DatenordnerF");
    const QString local = IniFile(ProgDir() + QStringLiteral("setup.ini")).ReadString(QStringLiteral("SETUP"), key, QString());
    if (!local.isEmpty())
        return local;
    const QString common = GetCommonAppDataCompanyDir();
    if (common.isEmpty())
        return {};
    return IniFile(AddBackslash(common) + PName + QStringLiteral("/setup.ini")).ReadString(QStringLiteral("SETUP"), key, QString());
}

QString TQXProg::DefaultImgDir() const
{
    return DataDir() + QStringLiteral("_Bilder/");
}

QString TQXProg::UserDir() const
{
    // FUser is appended to the data folder exactly as it was set, not to DataDir().
    return AddBackslash(FDataDir + FUser);
}

void TQXProg::setBackupDir(const QString& value)
{
    FBackupDir = AddBackslash(value);
}

QString TQXProg::TemplateDir() const
{
    return AddBackslash(FTemplateDir);
}

QString TQXProg::TemplateImageDir() const
{
    if (!FTemplateImageDir.isEmpty())
        return AddBackslash(FTemplateImageDir);
    // An explicitly set image folder wins; otherwise it is "Bilder/" inside the template folder.
    return AddBackslash(FTemplateDir) + QStringLiteral("Bilder/");
}

QString TQXProg::ADir() const
{
    const QString dir = AddBackslash(FADir);
    // The set folder is used only while it exists on disk; otherwise the documents folder stands
    // in.
    if (!dir.isEmpty() && QFileInfo(dir).isDir())
        return dir;
    return GetMyDocumentsDir();
}

QString TQXProg::ProgIniFile() const
{
    return changeFileExt(FProgFile, QStringLiteral(".ini"));
}

QString TQXProg::PasswordFile() const
{
    return changeFileExt(FProgFile, QStringLiteral(".qxl"));
}

void TQXProg::GetVersionInfo()
{
    PName = QString::fromUtf8(BuildInfo::ProgramName);
    PVersion = QString::fromUtf8(BuildInfo::Version);
    PCopyright = QString::fromUtf8(BuildInfo::Copyright);
    POSName = QSysInfo::prettyProductName();
    // The user key and the machine key both become "Software/<company folder>/<PName>".
    RegKeyUser = QStringLiteral("Software/") + CompanyFolder + QLatin1Char('/') + PName;
    RegKeyMachine = RegKeyUser;
}

bool TQXProg::CreateProgTempDir()
{
    // Assigning a new object releases any earlier one. The folder is named after PName, so
    // GetVersionInfo must run first.
    FTempDir = std::make_unique<InstanceTempDir>(PName);
    // chopped(1) removes the trailing "/" only from a valid folder's path, as TMPDir must not end
    // in one.
    TMPDir = FTempDir->path().chopped(FTempDir->isValid() ? 1 : 0);
    if (!FTempDir->isValid())
        QXMessageDlg(nullptr, QStringLiteral("Kein Ordner für temporäre Dateien"),
                     LightMarkup::escape(FTempDir->errorText())
                         + QStringLiteral("<br><br>Ohne diesen Ordner können weder der Kalender zur "
                                          "Homepage übertragen noch Updates geladen werden."),
                     QStringLiteral("W"));
    return FTempDir->isValid();
}

void TQXProg::DeleteProgTempDir()
{
    FTempDir.reset();
    TMPDir.clear();
}

bool TQXProg::CheckPPortableVersion() const
{
    IniFile setup(ProgDir() + QStringLiteral("setup.ini"));
    // Only PV=1 in section SETUP makes the version portable. A missing file or key, or any other
    // value, means installed.
    return setup.ReadInteger(QStringLiteral("SETUP"), QStringLiteral("PV"), 0) == 1;
}

bool TQXProg::CheckDataDir(bool ShowErrorMessage)
{
    // ForceDir creates the data folder when it is missing. Message 201 is shown only when that
    // fails and the caller asked for it.
    const bool exists = ForceDir(DataDir());
    if (!exists && ShowErrorMessage)
        QXShowMessageNr(201);
    return exists;
}

bool TQXProg::QXIsAdmin() const
{
    return Administrator::isAdministrator();
}

bool TQXProg::RestartAfterUpdate()
{
    if (!QXIsAdmin())
        return false;
    // Arguments.value(1) is empty when no parameter was passed, so a plain start is never treated
    // as an update. The test is a case-sensitive substring match.
    if (!Arguments.value(1).contains(QStringLiteral("UPDATE")))
        return false;
    QXMessageText = QStringLiteral("<b>Programmversion ") + PVersion + QStringLiteral(" wurde installiert.</b><br><br>")
        + QStringLiteral("Klicken Sie auf OK, um den Vorgang abzuschließen ")
        + QStringLiteral("und starten Sie dann das Progamm unter Ihrem gewohnten Windows-Benutzerkonto neu.");
    QXMessageDlg(nullptr, QStringLiteral("Update ausgeführt"), QXMessageText, QStringLiteral("I"), QString());
    // Returns true so the caller can stop starting up after the quit request.
    QCoreApplication::quit();
    return true;
}

void TQXProg::CreateDesktopIcon()
{
    // Quiet means CreateShortcut shows only its failures; the result here gets its own message.
    // The company sub-folder is used only if it already exists on the desktop.
    if (CreateShortcut(FProgFile, ProgDir(), PName, CompanyFolder, SHORTCUT_DESKTOP, true)) {
        QXMessageText = QStringLiteral("Auf dem Desktop wurde ein Programmsymbol mit dem Namen <b>") + PName
            + QStringLiteral("</b> angelegt.<br><br>")
            + QStringLiteral("Zukünftig können Sie das Programm durch Klick auf dieses Symbol starten.");
        QXMessageDlg(nullptr, QStringLiteral("Programmsymbol angelegt"), QXMessageText, QStringLiteral("I"));
    } else {
        QXMessageText = QStringLiteral("Programmsymbol auf dem Desktop konnte nicht angelegt werden.");
        QXMessageDlg(nullptr, QStringLiteral("Fehler"), QXMessageText, QStringLiteral("W"));
    }
}

void TQXProg::StartURL(const QString& url)
{
    ShellOpen::openUrl(url);
}

void TQXProg::UpdatesInternet()
{
    const QString address = QString::fromLatin1(MakerHomePage);
    const QString content = QStringLiteral("Möchten Sie im Internet nach aktuellen Informationen und neuen "
                                           "Programmversionen suchen?<br><br>(Es wird eine Verbindung zur Seite ")
        + address + QStringLiteral(" aufgebaut)");
    const int answer = QXQuestionDlg(nullptr, QStringLiteral("Verbindung zu ") + QUrl(address).host(), content,
                                     QStringLiteral("Weiter"), QStringLiteral("Abbrechen"), QString());
    // QXQuestionDlg answers 1 for the first button, "Weiter". Cancelling or closing answers 2 and
    // opens nothing.
    if (answer == 1)
        StartURL(address);
}

bool TQXProg::CheckReadOnly(bool MShowMessage)
{
    // Returns the flag in either case; the notice appears only when writing is barred and
    // MShowMessage asks for it.
    if (ReadOnly && MShowMessage)
        QXMessageDlg(nullptr, QStringLiteral("Schreibschutz aktiv"),
                     QStringLiteral("Sie haben keine Berechtigung zum Ändern der Daten."), QStringLiteral("I"));
    return ReadOnly;
}

QString TQXProg::TrimIniFileName(const QString& aFileName) const
{
    // Portable runs always use the program's ini file, whatever name is asked for.
    if (PPortableVersion || aFileName == QLatin1String("prog"))
        return ProgIniFile();
    QString base;
    if (aFileName == QLatin1String("commonappdata"))
        base = GetSpecialFolder(CSIDL_COMMON_APPDATA);
    else if (aFileName.isEmpty())
        base = GetAppDataDir();
    // Any other name, or a system without the folder, names no file.
    if (base.isEmpty())
        return {};
    // For example, an empty name with app-data "/home/u/.local/share" and program "/opt/x/prog"
    // gives "/home/u/.local/share/<company folder>/<PName>/prog.ini".
    return AddBackslash(base) + CompanyFolder + QLatin1Char('/') + PName + QLatin1Char('/')
        + QFileInfo(ProgIniFile()).fileName();
}

bool TQXProg::INIWriteString(const QString& aInIFile, const QString& aKategorie, const QString& aKey,
                             const QString& aStr)
{
    const QString fileName = TrimIniFileName(aInIFile);
    if (fileName.isEmpty())
        return false;
    // The folder is made first because the settings file may live in a per-user folder that does
    // not exist yet. An unknown name answers false without writing.
    ForceDir(QFileInfo(fileName).absolutePath());
    IniFile ini(fileName);
    ini.WriteString(aKategorie, aKey, aStr);
    return ini.UpdateFile();
}

QString TQXProg::INIReadString(const QString& aInIFile, const QString& aKategorie, const QString& aKey,
                               const QString& aStrDefault) const
{
    const QString fileName = TrimIniFileName(aInIFile);
    // A name that resolves to no file gives the default instead of reading.
    if (fileName.isEmpty())
        return aStrDefault;
    return IniFile(fileName).ReadString(aKategorie, aKey, aStrDefault);
}

QString TQXProg::QXGetWinVersion() const
{
    return QXSystem::GetWinVersionName();
}

void TQXProg::ShowProgInfo(const QString& aTitle)
{
    TfrmQXPInfoFRM::Execute(aTitle);
}

void TQXProg::ShowWaitInfo(const QString& s)
{
    ::ShowWaitInfo(s);
}

void TQXProg::HideWaitInfo()
{
    ::HideWaitInfo();
}

void TQXProg::WaitInfoSetText(const QString& s)
{
    ::WaitInfoSetText(s);
}

void TQXProg::ShowInfoVorversion()
{
    ::ShowInfoVorversion();
}

bool QXProgInitialization(const QString& progFile)
{
    // Any earlier program object is deleted, so a second call starts fresh rather than leaking.
    delete QXProgObj;
    QXProgObj = new TQXProg(progFile);
    QXProgObj->GetVersionInfo();
    QXProgObj->PPortableVersion = QXProgObj->CheckPPortableVersion();
    // An empty backup folder stays empty.
    QXProgObj->setBackupDir(QString());
    QXProgObj->ReadOnly = false;
    // A missing temporary folder does not stop the start; only the password check decides the
    // answer.
    QXProgObj->CreateProgTempDir();
    return QXProgObj->CheckPWProg();
}

void QXProgFinalization()
{
    if (QXProgObj) {
        QXProgObj->DeleteProgTempDir();
        // The global is cleared before the delete, so QXProgName called meanwhile answers the
        // built name.
        TQXProg* obj = QXProgObj;
        QXProgObj = nullptr;
        delete obj;
    }
    // The shared message text is emptied so nothing carries into a later run in the same process.
    QXMessageText.clear();
}

QString QXProgName()
{
    return QXProgObj ? QXProgObj->PName : QString::fromUtf8(BuildInfo::ProgramName);
}

QString QXProgVersion()
{
    return QXProgObj ? QXProgObj->PVersion : QString::fromUtf8(BuildInfo::Version);
}
