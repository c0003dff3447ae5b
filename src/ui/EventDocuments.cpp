/*
 * Manages one event's document folder under the database folder and the file chosen in it.
 * setEvent derives the folder path from the event ID and the database folder, select picks a file
 * by its plain name, and store, rename, removeFile and saveCopy act on those paths. All operations
 * refuse to act while the folder path is empty, which is the state after clear or after an invalid
 * setEvent.
 */
#include "ui/EventDocuments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "frame/QXFile.h"
#include "frame/QXFileError.h"
#include "platform/system/Clock.h"

namespace {

QString extensionOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // The extension keeps its dot and starts at the last dot: "a.b.pdf" gives ".pdf", and a name
    // without a dot gives an empty string.
    return dot < 0 ? QString() : name.mid(dot);
}

bool isPlainName(const QString& name)
{
    // A plain name is a single path component, so it cannot step out of the folder.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           name != QLatin1String(".") && name != QLatin1String("..");
}

} // namespace

QString EventDocuments::folderName(const QString& eventId)
{
    QString id = eventId;
    id.remove(QLatin1Char('{'));
    id.remove(QLatin1Char('}'));
    return MakeValidFileName(id, false);
}

int EventDocuments::pictureIndex(const QString& fileName)
{
    const QString ext = extensionOf(fileName).toLower();
    if (ext == QLatin1String(".doc") || ext == QLatin1String(".docx"))
        return 2;
    if (ext == QLatin1String(".xls") || ext == QLatin1String(".xlsx"))
        return 3;
    if (ext == QLatin1String(".htm") || ext == QLatin1String(".html"))
        return 4;
    if (ext == QLatin1String(".pdf"))
        return 5;
    static const QStringList pictures{".jpg", ".png", ".tif", ".tiff", ".bmp", ".gif", ".psd"};
    if (pictures.contains(ext))
        return 6;
    return 1;
}

bool EventDocuments::isValidNewName(const QString& entered)
{
    const QString name = entered.trimmed();
    // Rejects ".." anywhere in the name, so "a..b" is refused as well.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

QString EventDocuments::withExtensionOf(const QString& entered, const QString& currentName)
{
    const QString name = entered.trimmed();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Example: entered "Bericht.txt" with current "scan.pdf" gives "Bericht" + ".pdf"; entered
    // "neu" gives "neu.pdf".
    return (dot < 0 ? name : name.left(dot)) + extensionOf(currentName);
}

void EventDocuments::setEvent(const QString& eventId, const QString& dbDir)
{
    const QString name = folderName(eventId);
    // A relative database folder is treated like a missing one and leaves no current event.
    if (name.isEmpty() || dbDir.isEmpty() || !QDir::isAbsolutePath(dbDir)) {
        clear();
        return;
    }
    const QString dir = AddBackslash(dbDir) + QStringLiteral("Dokumente/") + name + QLatin1Char('/');
    // The chosen file is dropped only when the folder changes, so a refresh for the same event
    // keeps the selection.
    if (dir != m_docDir)
        m_docFile.clear();
    m_eventId = name;
    m_docDirName = name;
    m_docDir = dir;
}

void EventDocuments::clear()
{
    m_eventId.clear();
    m_docDirName.clear();
    m_docDir.clear();
    m_docFile.clear();
}

QString EventDocuments::docFileName() const
{
    return m_docFile.isEmpty() ? QString() : QFileInfo(m_docFile).fileName();
}

QStringList EventDocuments::fileNames() const
{
    if (m_docDir.isEmpty())
        return {};
    // Only files are listed, hidden and system files included; subfolders, "." and ".." are not.
    return QDir(m_docDir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
}

void EventDocuments::select(const QString& fileName)
{
    // A name that is not plain clears the selection instead of pointing outside the folder.
    m_docFile = m_docDir.isEmpty() || !isPlainName(fileName) ? QString() : m_docDir + fileName;
}

bool EventDocuments::folderExists() const
{
    return !m_docDir.isEmpty() && QFileInfo(m_docDir).isDir();
}

bool EventDocuments::fileExists() const
{
    return !m_docFile.isEmpty() && QFileInfo(m_docFile).isFile();
}

QString EventDocuments::targetFor(const QString& source, bool prefixDate) const
{
    if (m_docDir.isEmpty())
        return {};
    const QString name = QFileInfo(source).fileName();
    if (!prefixDate)
        return m_docDir + name;
    return m_docDir + Clock::today().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') + name;
}

bool EventDocuments::store(const QString& source, const QString& target) const
{
    // Copies only an existing source file, and only to a target whose path starts with this
    // event's folder.
    if (m_docDir.isEmpty() || !target.startsWith(m_docDir) || !QFileInfo(source).isFile())
        return false;
    try {
        // A QXFileError while creating the folder or copying is reported as false.
        return ForceDir(m_docDir) && CopyFileByStream(source, target);
    } catch (const QXFileError&) {
        return false;
    }
}

EventDocuments::RenameResult EventDocuments::rename(const QString& entered)
{
    if (!fileExists())
        return RenameResult::Failed;
    const QString current = docFileName();
    // The untrimmed input is compared here; a name that differs only by spaces reaches the later
    // check against the rebuilt name.
    if (entered == current)
        return RenameResult::Unchanged;
    if (!isValidNewName(entered))
        return RenameResult::InvalidName;
    const QString name = withExtensionOf(entered, current);
    if (name == current)
        return RenameResult::Unchanged;
    // Entered ".txt" with current "a.pdf" gives ".pdf", which equals the extension alone, so the
    // result is rejected.
    if (!isPlainName(name) || name == extensionOf(current))
        return RenameResult::InvalidName;
    const QString target = m_docDir + name;
    const QFileInfo targetInfo(target);
    // An existing target counts as a conflict only when it does not resolve to the current file
    // itself.
    if (targetInfo.exists() && targetInfo.canonicalFilePath() != QFileInfo(m_docFile).canonicalFilePath())
        return RenameResult::TargetExists;
    if (!QFile::rename(m_docFile, target))
        return RenameResult::Failed;
    // The selection follows the file to its new name.
    m_docFile = target;
    return RenameResult::Renamed;
}

bool EventDocuments::removeFile()
{
    if (!fileExists() || !QFile::remove(m_docFile))
        return false;
    m_docFile.clear();
    return true;
}

bool EventDocuments::saveCopy(const QString& target) const
{
    if (!fileExists() || target.isEmpty())
        return false;
    try {
        return CopyFileByStream(m_docFile, target);
    } catch (const QXFileError&) {
        return false;
    }
}
