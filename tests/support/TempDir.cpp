/*
 * Builds a QTemporaryDir name template under the temporary folder, or, for OtherUsers, under the
 * first candidate every user may pass through, and then opens the created folder to other users.
 * path, file and write all give names inside the folder, joined after its trailing slash.
 */
#include "support/TempDir.h"

#include "support/AsOtherUser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString templateFor(TempDir::Reach reach)
{
    QString base = QDir::tempPath();
    if (reach == TempDir::Reach::OtherUsers) {
        for (const QString& candidate :
             {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp")}) {
            // If no candidate passes, base stays QDir::tempPath().
            if (passableByAll(candidate)) {
                base = candidate;
                break;
            }
        }
    }
    // Named as QTemporaryDir names its folders by default.
    const QString program = QCoreApplication::applicationName();
    // For an application named app under /tmp this gives "/tmp/app-XXXXXX", and QTemporaryDir
    // fills in the Xs.
    return base + QLatin1Char('/') + (program.isEmpty() ? QStringLiteral("qt_temp") : program) +
           QStringLiteral("-XXXXXX");
}

} // namespace

TempDir::TempDir(Reach reach) : dir_(templateFor(reach))
{
    if (reach == Reach::OtherUsers)
        openForOtherUsers(dir_.path());
}

QString TempDir::path() const
{
    return dir_.path() + QLatin1Char('/');
}

QString TempDir::file(const QString& name) const
{
    return path() + name;
}

QString TempDir::write(const QString& name, const QByteArray& content) const
{
    const QString full = file(name);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    // If the open fails, no file is written, but the path is still returned.
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
    return full;
}
