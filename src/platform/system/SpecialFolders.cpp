/*
 * Answers a well-known folder's path, taken from a process-wide override table when it has an
 * entry and from QStandardPaths otherwise. Either way the result passes through withSlash, so
 * callers can append a file name directly. setOverride and clearOverrides change only that table.
 */
#include "platform/system/SpecialFolders.h"

#include <QHash>
#include <QStandardPaths>

namespace {
// Created on its first call, so its use does not depend on the order in which statics are
// initialised. It is keyed by the enum's integer value.
QHash<int, QString>& overrides()
{
    static QHash<int, QString> map;
    return map;
}

QString withSlash(const QString& dir)
{
    // An empty path stays empty, so "no folder" never turns into "/"; a path that already ends in
    // "/" is not given a second one.
    if (dir.isEmpty() || dir.endsWith(QLatin1Char('/')))
        return dir;
    return dir + QLatin1Char('/');
}

QString systemPath(SpecialFolders::Folder folder)
{
    switch (folder) {
    case SpecialFolders::Folder::Documents:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case SpecialFolders::Folder::AppData:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case SpecialFolders::Folder::CommonAppData: {
        // The last entry of the search list is the machine-wide one (/etc/xdg on Linux).
        const QStringList all = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
        // The first entry is the user's writable folder, so with one entry or none no shared
        // folder is named.
        return all.size() > 1 ? all.last() : QString();
    }
    case SpecialFolders::Folder::Desktop:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    case SpecialFolders::Folder::Applications:
        return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    }
    return {};
}
} // namespace

QString SpecialFolders::path(Folder folder)
{
    const auto found = overrides().constFind(static_cast<int>(folder));
    // An override wins even when it is empty, which makes the folder read as unnamed; setting a
    // folder again replaces its earlier path.
    if (found != overrides().constEnd())
        return withSlash(found.value());
    return withSlash(systemPath(folder));
}

void SpecialFolders::setOverride(Folder folder, const QString& path)
{
    overrides().insert(static_cast<int>(folder), path);
}

void SpecialFolders::clearOverrides()
{
    overrides().clear();
}
