#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "support/TempDir.h"

// Puts a temporary folder first on the PATH, so that stand-in shell scripts take the
// place of desktop tools such as xdg-open for the life of the object. Each stand-in
// writes its arguments, one a line, to "<name>.args" in that folder.
class StandInTools {
  public:
    // onlyStandIns: the PATH holds the folder alone, so every other tool is missing.
    explicit StandInTools(bool onlyStandIns = false) : oldPath_(qgetenv("PATH"))
    {
        qputenv("PATH", onlyStandIns ? QFile::encodeName(dir_.path())
                                     : QFile::encodeName(dir_.path()) + ':' + oldPath_);
    }
    ~StandInTools() { qputenv("PATH", oldPath_); }
    StandInTools(const StandInTools&) = delete;
    StandInTools& operator=(const StandInTools&) = delete;

    // A tool that records its arguments and then runs `body` (e.g. "exit 3").
    void add(const QString& name, const QByteArray& body) const
    {
        const QString script = dir_.write(
            name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n" + body + "\n");
        QFile::setPermissions(script,
                              QFile::permissions(script) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    }

    QString file(const QString& name) const { return dir_.file(name); }

    // The arguments the tool was last called with; empty when it never ran.
    QStringList arguments(const QString& name) const
    {
        QFile file(dir_.file(name + QStringLiteral(".args")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

  private:
    TempDir dir_;
    QByteArray oldPath_;
};
