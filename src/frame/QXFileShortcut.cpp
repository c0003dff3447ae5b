// CreateShortcut of QXFile: a launcher on the desktop or in the program menu.
#include "frame/QXFile.h"

#include <QApplication>
#include <QDir>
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
    QString where; // "auf dem Desktop": where the messages put the link
    QString of;    // "des Desktops": whose sub-folder the messages name
    bool subFolderAllowed = false;
};

Place placeOf(int location)
{
    const QString applications = SpecialFolders::path(SpecialFolders::Folder::Applications);
    switch (location) {
    case SHORTCUT_QUICKLAUNCH:
        return {QString(), QStringLiteral("in der Schnellstartleiste"), QStringLiteral("der Schnellstartleiste"),
                false};
    case SHORTCUT_SENDTO:
        return {QString(), QStringLiteral("im Menü „Senden an“"), QStringLiteral("des Menüs „Senden an“"), true};
    case SHORTCUT_STARTMENU:
        return {applications, QStringLiteral("im Startmenü"), QStringLiteral("des Startmenüs"), false};
    case SHORTCUT_PROGRAMS:
        return {applications, QStringLiteral("im Menü „Programme“"), QStringLiteral("des Menüs „Programme“"), true};
    default:
        return {QString(), QStringLiteral("auf dem Desktop"), QStringLiteral("des Desktops"), true};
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

// A new account may lack the folder the system names for the place (the desktop of the
// XDG user folders, the program menu): it is made, as the desktop would make it.
bool saveInto(const QString& folder, const QString& name, const ShellLink& link)
{
    return ForceDir(folder) && SaveShellLink(name, folder, link);
}

QString notSaved(const QString& target, const QString& folder)
{
    return QStringLiteral("Die Verknüpfung zu „%1“ konnte im Ordner „%2“ nicht angelegt werden.")
        .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(folder));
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
        showPlain(QStringLiteral("Es ist kein Ordner bekannt, in dem die Verknüpfung angelegt werden kann."));
        return false;
    }

    QString message = QStringLiteral("Die Verknüpfung „%1“ wurde %2 angelegt.").arg(name, place.where);
    if (!SubFolder.isEmpty() && place.subFolderAllowed) {
        const QString sub = PathJoin(place.folder, SubFolder);
        if (isPlainSubFolder(SubFolder) && QFileInfo(sub).isDir()) {
            place.folder = AddBackslash(sub);
            message = QStringLiteral("Die Verknüpfung „%1“ wurde %2 im Unterordner „%3“ angelegt.")
                          .arg(name, place.where, SubFolder);
        } else {
            message = QStringLiteral("„%1“ ist kein Unterordner %2. Die Verknüpfung wurde direkt %3 angelegt.")
                          .arg(SubFolder, place.of, place.where);
        }
    }

    bool saved = saveInto(place.folder, name, link);
    if (!saved)
        message = notSaved(Target, place.folder);
    if (!saved || !Quiet)
        showPlain(message);

    if (!desktop.isEmpty() && !sameFolder(desktop, place.folder)
        && Ask::yesNo(QApplication::activeWindow(), QString(),
                      QStringLiteral("Möchten Sie auch ein Symbol auf dem Desktop einfügen?"))) {
        const bool onDesktop = saveInto(desktop, name, link);
        saved = saved || onDesktop;
        message = onDesktop ? QStringLiteral("Die Verknüpfung zu „%1“ wurde auf dem Desktop angelegt.")
                                  .arg(QDir::toNativeSeparators(Target))
                            : notSaved(Target, desktop);
        if (!onDesktop || !Quiet)
            showPlain(message);
    }
    return saved;
}
