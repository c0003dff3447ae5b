/*
 * Builds the engine backup's file name, its description and its folder from the database name and
 * a time, and reads a description back into the name of the folder a restore goes into.
 */
#include "database/EngineBackupName.h"

#include "frame/QXFile.h"

namespace EngineBackupName {

QString fileName(const QString& dbName, const QDateTime& when)
{
    return QStringLiteral("ZTB_") + dbName + QLatin1Char('_') + when.toString(QStringLiteral("yyyyMMdd-HHmm")) +
           QStringLiteral(".bkp");
}

QString description(const QString& dbName, const QDateTime& when)
{
    return dbName + QStringLiteral(" # Datenbanksicherung ") + when.toString(QStringLiteral("dd.MM.yyyy HH:mm"));
}

QString folder(const QString& backupDir, const QString& dataDir)
{
    if (!backupDir.isEmpty())
        return AddBackslash(backupDir);
    // An empty data folder gives an empty result, not a relative "_Backup/" path.
    return dataDir.isEmpty() ? QString() : AddBackslash(dataDir) + QStringLiteral("_Backup/");
}

QString restoreFolderName(const QString& description)
{
    // Only the part before the first "#" is taken, which is the database name that description()
    // writes before " # "; trimming drops the space before the "#".
    const QString name = MakeValidFileName(description.section(QLatin1Char('#'), 0, 0).trimmed(), false);
    // Only a name that stays one folder inside the data folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("Wiederherstellung");
    return name;
}

} // namespace EngineBackupName
