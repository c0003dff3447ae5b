/*
 * Turns a libzip error code, together with the errno libzip noted for it, into a German sentence
 * for the user. A full disk or an exhausted quota wins over whatever the libzip code says. Related
 * codes share one text, and any unknown code falls back to a generic text that shows its number.
 */
#include "platform/archive/ZipErrorText.h"

#include <zip.h>

#include <cerrno>

namespace ZipErrorText {

QString describe(int zipError, int systemError)
{
    // Checked before the code, because a failed write on a full disk arrives as ZIP_ER_WRITE or
    // ZIP_ER_TMPOPEN; ZipOutputSource sets ENOSPC for that case, and EDQUOT, a used-up quota, gets
    // the same text.
    if (systemError == ENOSPC || systemError == EDQUOT)
        return QStringLiteral("Der Datenträger ist voll");
    switch (zipError) {
    case ZIP_ER_OK:
        return QStringLiteral("kein Fehler");
    case ZIP_ER_MULTIDISK:
        return QStringLiteral("Archive über mehrere Datenträger werden nicht unterstützt");
    case ZIP_ER_RENAME:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_REMOVE:
        return QStringLiteral("die Datei kann nicht geschrieben werden (Zugriffsrechte oder Speicherplatz prüfen)");
    case ZIP_ER_SEEK:
    case ZIP_ER_READ:
    case ZIP_ER_TELL:
        return QStringLiteral("Lesefehler");
    case ZIP_ER_CRC:
        return QStringLiteral("Prüfsummenfehler (die Daten sind beschädigt)");
    case ZIP_ER_NOENT:
        return QStringLiteral("die Datei wurde nicht gefunden");
    case ZIP_ER_EXISTS:
        return QStringLiteral("die Datei ist bereits vorhanden");
    case ZIP_ER_OPEN:
        return QStringLiteral("die Datei kann nicht geöffnet werden");
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
        return QStringLiteral("die komprimierten Daten sind beschädigt");
    case ZIP_ER_MEMORY:
        return QStringLiteral("nicht genügend Arbeitsspeicher");
    case ZIP_ER_COMPNOTSUPP:
        return QStringLiteral("das Komprimierungsverfahren wird nicht unterstützt");
    case ZIP_ER_EOF:
    case ZIP_ER_INCONS:
        return QStringLiteral("das Archiv ist unvollständig oder beschädigt");
    case ZIP_ER_NOZIP:
        return QStringLiteral("die Datei ist kein ZIP-Archiv");
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        // A missing or wrong password is reported as unsupported encryption too, so the user sees
        // one reason for all encrypted entries.
        return QStringLiteral("verschlüsselte Einträge werden nicht unterstützt");
    case ZIP_ER_RDONLY:
        return QStringLiteral("das Archiv ist schreibgeschützt");
    case ZIP_ER_CANCELLED:
        return QStringLiteral("der Vorgang wurde abgebrochen");
    default:
        // Any other code, such as ZIP_ER_OPNOTSUPP from a source's default branch, shows its
        // number so it can still be traced.
        return QStringLiteral("interner Fehler des ZIP-Moduls (Code %1)").arg(zipError);
    }
}

} // namespace ZipErrorText
