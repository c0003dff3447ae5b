/*
 * Judges a backup's unpacked size against its packed size. 300 MB from 1 MB is over the 64 MB
 * allowance, and 300 MB / 200 = 1.5 MB is more than 1 MB, so that backup is refused.
 */
#include "platform/system/UnpackLimit.h"

namespace UnpackLimit {

QString megabytes(qint64 bytes)
{
    return QString::number((bytes + 1024 * 1024 - 1) / (1024 * 1024));
}

QString refusal(qint64 packed, qint64 unpacked)
{
    if (unpacked <= Allowance || unpacked / MaxRatio <= packed)
        return {};
    return QStringLiteral("Die Sicherungsdatei (%1 MB) würde entpackt %2 MB ergeben. Das ist für eine "
                          "Datensicherung nicht möglich; die Datei ist beschädigt oder manipuliert.")
        .arg(megabytes(packed), megabytes(unpacked));
}

} // namespace UnpackLimit
