/*
 * Maps an errno value to a full German sentence for the end of an error message. Values with the
 * same cause share a text, and any value not listed, say 9999, yields "Fehler 9999 des
 * Betriebssystems."
 */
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
    // EDQUOT is not defined on every system, so it joins the full-disk case only where it exists.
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
        return QStringLiteral("Zu viele Verknüpfungen.");
    case ELOOP:
        // TrustedPath gives this error for a link it will not follow, so the text names that case
        // rather than a loop of links.
        return QStringLiteral("Der Pfad führt über eine symbolische Verknüpfung; ihr wird nicht gefolgt.");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("Unter diesem Namen liegt keine gewöhnliche Datei.");
    case EEXIST:
    // ENOTEMPTY, which rename gives for a target folder that still has entries, reads the same as
    // a name already taken.
    case ENOTEMPTY:
        return QStringLiteral("Unter diesem Namen besteht bereits eine Datei oder ein Ordner.");
    case EXDEV:
        return QStringLiteral("Die Datei liegt auf einem anderen Datenträger.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("Die Datei oder der Ordner wird gerade verwendet.");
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
