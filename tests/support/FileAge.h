#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>

// Sets a file's modification time to the given number of seconds ago.
inline bool makeOlder(const QString& fileName, int seconds)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadWrite)
        && file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime);
}
