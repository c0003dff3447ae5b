/*
 * Fills a Windows-style version record from Qt's operating-system information and turns such a
 * record into a German display name. On Windows, GetOSVersionInfoEx sets the NT platform, the
 * version numbers and a workstation or server product type. Elsewhere it leaves platformId at
 * kPlatformOther and stores the product name in servicePack. The GetWinVersionName without
 * arguments returns that product name directly; for a record with a platform id it maps the
 * version through ntName or windows9xName and appends the edition and service pack.
 */
#include "frame/QXSystem.h"

#include <QOperatingSystemVersion>
#include <QStringList>
#include <QSysInfo>

namespace QXSystem {

namespace {

constexpr int kServicePackLength = 128;
constexpr unsigned kSuitePersonal = 0x200;
constexpr unsigned kSuiteHomeServer = 0x8000;
constexpr int kWorkstation = 1;

QString ntName(const OSVersionInfoEx& info)
{
    const bool workstation = info.productType == kWorkstation;
    // Packs the version into one number: for example 6.1 gives 601, which is Windows 7 with
    // product type 1 and the 2008 R2 server with any other type.
    const int version = info.majorVersion * 100 + info.minorVersion;
    switch (version) {
    case 400:
        return QStringLiteral("Windows NT");
    case 500:
        return QStringLiteral("Windows 2000");
    case 501:
        return QStringLiteral("Windows XP");
    case 502:
        // The 502 checks run in order: the R2 flag wins over the workstation type, and Home Server
        // requires the suite mask to equal 0x8000 exactly.
        if (info.serverR2)
            return QStringLiteral("Windows Server 2003 \"R2\"");
        if (workstation)
            return QStringLiteral("Windows XP x64");
        if (info.suiteMask == kSuiteHomeServer)
            return QStringLiteral("Windows Home Server");
        return QStringLiteral("Windows Server 2003");
    case 600:
        return workstation ? QStringLiteral("Windows Vista") : QStringLiteral("Windows Server 2008");
    case 601:
        return workstation ? QStringLiteral("Windows 7") : QStringLiteral("Windows Server 2008 R2");
    default:
        return QStringLiteral("Unbekannte Windows-Version");
    }
}

QString windows9xName(const OSVersionInfoEx& info)
{
    if (info.majorVersion != 4)
        return QStringLiteral("Unbekannte Windows-Version");
    switch (info.minorVersion) {
    case 0:
        return QStringLiteral("Windows 95");
    case 10:
        return QStringLiteral("Windows 98");
    case 90:
        return QStringLiteral("Windows Millennium Edition");
    default:
        return QStringLiteral("Unbekannte Windows-Version");
    }
}

} // namespace

OSVersionInfoEx GetOSVersionInfoEx()
{
    OSVersionInfoEx info;
    const QOperatingSystemVersion os = QOperatingSystemVersion::current();
    if (os.type() == QOperatingSystemVersion::Windows) {
        info.platformId = 2;
        info.majorVersion = os.majorVersion();
        info.minorVersion = os.minorVersion();
        // Only the product type comes from the product version text; suite mask, service pack and
        // R2 flag keep their defaults.
        const bool server = QSysInfo::productVersion().contains(QLatin1String("server"), Qt::CaseInsensitive);
        info.productType = server ? 3 : kWorkstation;
        return info;
    }
    const QStringList kernel = QSysInfo::kernelVersion().split(QLatin1Char('.'));
    // A kernel version such as "6.1.0-18-amd64" gives major 6 and minor 1; a missing or
    // non-numeric part counts as 0.
    info.majorVersion = kernel.value(0).toInt();
    info.minorVersion = kernel.value(1).toInt();
    QString product = QSysInfo::prettyProductName();
    // Falls back to kernel type and version when Qt reports no product name.
    if (product.trimmed().isEmpty())
        product = QSysInfo::kernelType() + QLatin1Char(' ') + QSysInfo::kernelVersion();
    info.servicePack = product.left(kServicePackLength);
    return info;
}

QString GetWinVersionName(const OSVersionInfoEx& info)
{
    QString name = QStringLiteral("Unbekannte Windows-Version");
    if (info.platformId == 0) {
        name = QStringLiteral("Win32s");
    } else if (info.platformId == 1) {
        name = windows9xName(info);
    } else if (info.platformId == 2) {
        name = ntName(info);
        // Every NT name gets an edition suffix: Home Edition when the 0x200 bit is set, else
        // Professional, for example "Windows 7 Professional".
        name += info.suiteMask & kSuitePersonal ? QStringLiteral(" Home Edition") : QStringLiteral(" Professional");
    }
    // Trimming drops the joining space when the service pack is empty.
    return (name + QLatin1Char(' ') + info.servicePack.left(kServicePackLength)).trimmed();
}

QString GetWinVersionName()
{
    const OSVersionInfoEx info = GetOSVersionInfoEx();
    // A record from another system carries no Windows name, so only its product name is returned.
    if (info.platformId == OSVersionInfoEx::kPlatformOther)
        return info.servicePack.trimmed();
    return GetWinVersionName(info);
}

} // namespace QXSystem
