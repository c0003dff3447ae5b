#pragma once

#include <QString>

// The operating system's name for the program information.
namespace QXSystem {

// The extended version record of Windows. On other systems platformId is kPlatformOther,
// the version numbers come from the kernel and servicePack holds the system's product name.
struct OSVersionInfoEx {
    static constexpr int kPlatformOther = -1;

    int platformId = kPlatformOther; // 0 Win32s, 1 Windows 9x, 2 Windows NT
    int majorVersion = 0;
    int minorVersion = 0;
    QString servicePack;             // at most 128 characters
    unsigned suiteMask = 0;          // 0x200 personal (Home), 0x8000 Home Server
    int productType = 0;             // 1 workstation, 2 domain controller, 3 server
    bool serverR2 = false;           // the second release of Windows Server 2003
};

OSVersionInfoEx GetOSVersionInfoEx();

// The German display name of a Windows version record ("Windows 7 Professional Service Pack 1").
QString GetWinVersionName(const OSVersionInfoEx& info);

// This system's name: the Windows name above on Windows, else the product name and version
// (for example "Debian GNU/Linux 12 (bookworm)").
QString GetWinVersionName();

} // namespace QXSystem
