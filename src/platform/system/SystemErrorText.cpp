#include "platform/system/SystemErrorText.h"

#include <cerrno>

namespace SystemErrorText {

QString of(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return QStringLiteral("Es fehlt die Berechtigung.");
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("Der Datenträger ist voll.");
    case EROFS:
        return QStringLiteral("Der Datenträger ist schreibgeschützt.");
    case ENOENT:
        return QStringLiteral("Die Datei oder der Ordner wurde nicht gefunden.");
    case ENOTDIR:
        return QStringLiteral("Ein Teil des Pfads ist kein Ordner.");
    case EMLINK:
    case ELOOP:
        return QStringLiteral("Zu viele Verknüpfungen.");
    case EISDIR:
        return QStringLiteral("Unter diesem Namen besteht ein Ordner.");
    case ENAMETOOLONG:
        return QStringLiteral("Der Name ist zu lang.");
    case EIO:
        return QStringLiteral("Der Datenträger kann nicht gelesen oder beschrieben werden.");
    case ENOLCK:
        return QStringLiteral("Das Dateisystem kann keine Sperre setzen.");
    default:
        break;
    }
    return QStringLiteral("Fehler %1 des Betriebssystems.").arg(error);
}

} // namespace SystemErrorText
