#pragma once

#include <QString>
#include <QTemporaryDir>

// A temporary folder for one test; its path ends in "/".
class TempDir {
public:
    TempDir();
    QString path() const;
    QString file(const QString& name) const;
    // Writes a file (creating sub-folders) and returns its full path.
    QString write(const QString& name, const QByteArray& content) const;

private:
    QTemporaryDir dir_;
};
