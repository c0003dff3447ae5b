/*
 * A hash shared by the whole process maps each kind to the folder of the file last chosen for it.
 * resolve keeps an absolute start whose folder exists. Any other start falls back to that
 * remembered folder, then Documents, then home, and keeps the file name. For example, a bare
 * "bericht.csv" becomes "<fallback>/bericht.csv".
 */
#include "platform/widgets/FileDialogStart.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include "platform/system/SpecialFolders.h"

namespace FileDialogStart {

namespace {

QHash<QString, QString>& lastFolders()
{
    static QHash<QString, QString> folders;
    return folders;
}

bool isFolder(const QString& path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// The folder to start in when the caller's own is missing.
QString fallbackFolder(const QString& kind)
{
    const QString last = lastFolders().value(kind);
    if (isFolder(last))
        return last;
    const QString documents = SpecialFolders::path(SpecialFolders::Folder::Documents);
    return isFolder(documents) ? documents : QDir::homePath();
}

} // namespace

QString resolve(const QString& start, const QString& kind)
{
    const QFileInfo proposed(start);
    if (proposed.isAbsolute() && (isFolder(start) || isFolder(proposed.path())))
        return start;
    // An existing folder given as a relative path contributes no name, so the result is the
    // fallback folder itself.
    const QString name = isFolder(start) ? QString() : proposed.fileName();
    return QDir(fallbackFolder(kind)).filePath(name);
}

void remember(const QString& chosenFile, const QString& kind)
{
    if (!chosenFile.isEmpty())
        lastFolders().insert(kind, QFileInfo(chosenFile).absolutePath());
}

void forget()
{
    lastFolders().clear();
}

} // namespace FileDialogStart
