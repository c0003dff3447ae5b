/*
 * Loads and saves QXProgObj's program-wide settings, either below the user key RegKeyUser or, in a
 * portable run, in the program's ini file. ProgIniLoad always reads the user key first and then
 * lets a portable run override it. It then resolves the data folder from the data-folder code,
 * creates it and makes it ADir as well. ProgIniSave writes to only one of the two stores, so a
 * portable run never touches the user key. Both functions do nothing while QXProgObj is null.
 */
#include "frame/Progini.h"

#include <QSettings>

#include <cmath>

#include "frame/QXFile.h"
#include "frame/QXProg.h"
#include "platform/system/Clock.h"
#include "platform/system/IniFile.h"
#include "platform/system/UserKey.h"

namespace {

// Section names shared by the user key paths and the ini file sections, so both stores use the
// same grouping.
const QString Programm = QStringLiteral("Programm");
const QString Datei = QStringLiteral("Datei");

// QSettings treats "/" as a group separator, so ("Datei", "DO") addresses the key DO in group
// Datei.
QString path(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}

// Flags are stored as "1"/"0"; any other number is true, a text that is no number the default.
bool readFlag(const QSettings& key, const QString& name, bool defaultValue)
{
    bool ok = false;
    const int value = key.value(name).toString().trimmed().toInt(&ok);
    // Values are trimmed before parsing. "0" gives false, "1" or " 2 " gives true, and "ja" or an
    // empty value fails toInt, so the default is returned.
    return ok ? value != 0 : defaultValue;
}

QString flagText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString dayText(TDateTime value)
{
    // The value counts days from the base day in the code, and the time of day is dropped by
    // floor. 2.9 becomes 2, two days after the base, and -0.5 floors to -1, the day before it.
    return QDate(1899, 12, 30).addDays(static_cast<qint64>(std::floor(value))).toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

QString DataDirOfCode(const TQXProg& prog)
{
    const QString& code = prog.DataDirCode;
    if (code.isEmpty() || code == QLatin1String("S"))
        return prog.DefaultDataDir();
    if (code == QLatin1String("P"))
        return prog.DefDataDir();
    if (code == QLatin1String("E")) {
        // Without a documents folder there is no data folder, rather than one relative to the working folder.
        const QString documents = GetMyDocumentsDir();
        // An existing documents folder gives that folder plus the program name plus a trailing
        // slash.
        return documents.isEmpty() ? QString() : AddBackslash(documents) + prog.PName + QLatin1Char('/');
    }
    if (code == QLatin1String("A"))
        return AddBackslash(prog.DataDirA());
    // An unknown code returns the data folder already set on the program object, so ProgIniLoad
    // then sets it to itself.
    return prog.DataDir();
}

namespace {

void loadUserKey(TQXProg& prog)
{
    // Read in every run, including portable ones, so values the ini file lacks keep what the user
    // key held.
    const auto key = UserKey::open(prog.RegKeyUser);
    prog.AutoBackup = readFlag(*key, path(Programm, QStringLiteral("AutoBackup")), true);
    prog.DataDirCode = key->value(path(Datei, QStringLiteral("DO"))).toString();
    prog.setDataDirA(key->value(path(Datei, QStringLiteral("DatenordnerA"))).toString());
    prog.setAFileName(key->value(path(Datei, QStringLiteral("Datenbank"))).toString());
    prog.setBackupDir(key->value(path(Datei, QStringLiteral("Backupordner"))).toString());
}

void loadPortable(TQXProg& prog)
{
    // A portable run always uses the "P" code and the program's own folder, whatever code the user
    // key gave.
    prog.DataDirCode = QStringLiteral("P");
    prog.setDataDir(prog.DefDataDir());
    const IniFile ini(prog.ProgIniFile());
    // When the ini file cannot be read, the database name, backup folder and AutoBackup stay as
    // loadUserKey set them.
    if (ini.readFailed())
        return;
    prog.setAFileName(ini.ReadString(Datei, QStringLiteral("Datenbank"), QString()));
    prog.AutoBackup = ini.ReadBool(Programm, QStringLiteral("AutoBackup"), true);
    prog.setBackupDir(ini.ReadString(Datei, QStringLiteral("Backupordner"), QString()));
}

} // namespace

void ProgIniLoad()
{
    if (!QXProgObj)
        return;
    TQXProg& prog = *QXProgObj;
    // These two codes are set to fixed texts on every load; they are not read from either store.
    prog.PBackupCode = QStringLiteral("VURirerizizevazod");
    prog.PBackupProgCode = QStringLiteral("ZEITBUCH_");
    prog.ReadOnly = false;
    loadUserKey(prog);
    if (prog.PPortableVersion)
        loadPortable(prog);
    // Runs after the portable override, so a portable run resolves "P" to DefDataDir; the resolved
    // folder is created before it also becomes ADir.
    prog.setDataDir(DataDirOfCode(prog));
    ForceDir(prog.DataDir());
    prog.setADir(prog.DataDir());
}

void ProgIniSave()
{
    if (!QXProgObj)
        return;
    const TQXProg& prog = *QXProgObj;
    // Only three values go to the ini file. The data-folder code is left out because loading
    // forces "P" in portable runs anyway.
    if (prog.PPortableVersion) {
        IniFile ini(prog.ProgIniFile());
        ini.WriteString(Programm, QStringLiteral("AutoBackup"), flagText(prog.AutoBackup));
        ini.WriteString(Datei, QStringLiteral("Datenbank"), prog.AFileName());
        ini.WriteString(Datei, QStringLiteral("Backupordner"), prog.BackupDir());
        // UpdateFile writes the collected values to disk; without it the WriteString calls would
        // not reach the file.
        ini.UpdateFile();
        return;
    }
    const auto key = UserKey::open(prog.RegKeyUser);
    key->setValue(path(Programm, QStringLiteral("AutoBackup")), flagText(prog.AutoBackup));
    key->setValue(path(Datei, QStringLiteral("DO")), prog.DataDirCode);
    key->setValue(path(Datei, QStringLiteral("DatenordnerA")), prog.DataDirA());
    key->setValue(path(Datei, QStringLiteral("Datenbank")), prog.AFileName());
    key->setValue(path(Datei, QStringLiteral("Backupordner")), prog.BackupDir());
    // The save day and the last update check are stored only in the user key, both as dd.MM.yyyy;
    // the update check goes through dayText.
    key->setValue(path(Programm, QStringLiteral("DatumLS")), Clock::today().toString(QStringLiteral("dd.MM.yyyy")));
    key->setValue(path(Programm, QStringLiteral("DatumLUCHK")), dayText(prog.DatumLastUpdateCheck));
    // Flushes the settings at once instead of waiting for the QSettings object to be destroyed.
    key->sync();
}
