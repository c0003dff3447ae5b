// CreateShortcut of QXFile: a launcher on the desktop or in the program menu.
#include "frame/QXFile.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QSaveFile>

#include "platform/system/ShellLink.h"
#include "platform/system/SpecialFolders.h"
#include "platform/widgets/Ask.h"

namespace {

struct Place {
    QString folder;
    QString name; // as the messages name it
    bool subFolderAllowed = false;
};

Place placeOf(int location)
{
    const QString applications = SpecialFolders::path(SpecialFolders::Folder::Applications);
    switch (location) {
    case SHORTCUT_QUICKLAUNCH:
        return {QString(), QStringLiteral("Quick Launch (SysTray) area"), false};
    case SHORTCUT_SENDTO:
        return {QString(), QStringLiteral("SendTo menu"), true};
    case SHORTCUT_STARTMENU:
        return {applications, QStringLiteral("Start Menu"), false};
    case SHORTCUT_PROGRAMS:
        return {applications, QStringLiteral("\"Start | Programs\" menu"), true};
    default:
        return {QString(), QStringLiteral("Desktop"), true};
    }
}

QString linkNameOf(const QString& target, const QString& linkName)
{
    QString name = linkName.isEmpty() ? QFileInfo(target).fileName() : linkName;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? name.left(dot) : name;
}

// A sub-folder name from outside must name a folder below the place, nothing else.
bool isPlainSubFolder(const QString& subFolder)
{
    if (subFolder.startsWith(QLatin1Char('/')))
        return false;
    for (const QString& part : subFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

void showPlain(const QString& text)
{
    Ask::information(QApplication::activeWindow(), QString(), text);
}

bool sameFolder(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    return (ca.isEmpty() || cb.isEmpty()) ? AddBackslash(a) == AddBackslash(b) : ca == cb;
}

// Writes the program's icon as a PNG into the user's icon folder, for the launcher's Icon
// key (a launcher has no icon of its own). Answers the file, or empty when there is none.
QString installIcon(const QString& target)
{
    constexpr int Side = 256;
    const QIcon icon = QApplication::windowIcon();
    const QString dataDir = SpecialFolders::path(SpecialFolders::Folder::AppData);
    const QString name = MakeValidFileName(QFileInfo(target).completeBaseName(), true);
    if (icon.isNull() || dataDir.isEmpty() || name.isEmpty())
        return {};
    QImage image = icon.pixmap(QSize(Side, Side), 1.0).toImage();
    if (image.isNull())
        return {};
    if (image.size() != QSize(Side, Side))
        image = image.scaled(Side, Side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QString dir = dataDir + QStringLiteral("icons/hicolor/%1x%1/apps/").arg(Side);
    const QString file = dir + name + QStringLiteral(".png");
    QSaveFile out(file);
    if (!ForceDir(dir) || !out.open(QIODevice::WriteOnly) || !image.save(&out, "PNG") || !out.commit())
        return {};
    return file;
}

} // namespace

bool CreateShortcut(const QString& Target, const QString& WorkDir, const QString& LinkName,
                    const QString& SubFolder, int Location, bool Quiet)
{
    ShellLink link;
    link.target = Target;
    if (!WorkDir.isEmpty() && QFileInfo(WorkDir).isDir())
        link.workDir = WorkDir;
    const QString name = linkNameOf(Target, LinkName);
    link.name = name;
    link.icon = installIcon(Target);

    Place place = placeOf(Location);
    const QString desktop = SpecialFolders::path(SpecialFolders::Folder::Desktop);
    if (place.folder.isEmpty())
        place.folder = desktop;
    if (place.folder.isEmpty()) {
        showPlain(QStringLiteral("Could not determine where to create new shortcut!"));
        return false;
    }

    QString message = QStringLiteral("Added shortcut \"%1\" to the %2").arg(name, place.name);
    if (!SubFolder.isEmpty() && place.subFolderAllowed) {
        const QString sub = PathJoin(place.folder, SubFolder);
        if (isPlainSubFolder(SubFolder) && QFileInfo(sub).isDir()) {
            place.folder = AddBackslash(sub);
            message += QStringLiteral(" in the subfolder \"%1\"").arg(SubFolder);
        } else {
            message = QStringLiteral("\"%1\" is not a subfolder of the %2. Added the shortcut directly instead.")
                          .arg(SubFolder, place.name);
        }
    }

    bool saved = SaveShellLink(name, place.folder, link);
    if (!saved)
        message = QStringLiteral("Could not create shortcut to ") + Target;
    if (!saved || !Quiet)
        showPlain(message);

    if (!desktop.isEmpty() && !sameFolder(desktop, place.folder)
        && Ask::yesNo(QApplication::activeWindow(), QString(),
                      QStringLiteral("Möchten Sie auch ein Symbol auf dem Desktop einfügen?"))) {
        const bool onDesktop = SaveShellLink(name, desktop, link);
        saved = saved || onDesktop;
        message = onDesktop ? QStringLiteral("Desktop shortcut to ") + Target + QStringLiteral(" successfully created!")
                            : QStringLiteral("Could not create desktop shortcut to ") + Target;
        if (!onDesktop || !Quiet)
            showPlain(message);
    }
    return saved;
}
