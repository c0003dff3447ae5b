#include "database/TdmData.h"

// Placeholders until the engine's maintenance operations are wired in.

void TdmData::DBRepair(const QString& sDataBase)
{
    Q_UNUSED(sDataBase);
}

void TdmData::DBOptimize(const QString& sDataBase)
{
    Q_UNUSED(sDataBase);
}

void TdmData::DBSetPassword(const QString& NewPassword)
{
    Q_UNUSED(NewPassword);
}

void TdmData::DataBaseBackup() {}

void TdmData::DataBaseRestore(const QString& ABackupFile)
{
    Q_UNUSED(ABackupFile);
}

bool TdmData::DBDelete(const QString& sDataBase)
{
    Q_UNUSED(sDataBase);
    return false;
}
