/*
 * Checks that QXSystem::GetWinVersionName turns an OSVersionInfoEx record into a display name.
 * Platform id, major and minor version, product type, suite mask and R2 flag choose the base name.
 * For NT-family records an edition word follows, and a non-empty service-pack text is appended
 * after a space. A last check runs the overload without arguments against the running system.
 */
#include <gtest/gtest.h>

#include "frame/QXSystem.h"

namespace {

using QXSystem::OSVersionInfoEx;

// Defaults give product type 1, no suite bits, no service pack and no R2 flag, so most cases need
// only the three version numbers.
OSVersionInfoEx record(int platform, int major, int minor, int productType = 1, unsigned suite = 0,
                       const QString& servicePack = QString(), bool r2 = false)
{
    OSVersionInfoEx info;
    info.platformId = platform;
    info.majorVersion = major;
    info.minorVersion = minor;
    info.productType = productType;
    info.suiteMask = suite;
    info.servicePack = servicePack;
    info.serverR2 = r2;
    return info;
}

TEST(QXSystem, NamesWindowsVersions)
{
    // Platform 0 gives Win32s, 1 the 9x names by minor version, and 2 the NT names with an edition
    // word. Suite 0x200 turns Professional into Home Edition. Unmatched NT versions fall back to
    // the unknown-version text plus edition. An unknown platform such as 7 gets no edition. The
    // service pack "A " shows that surrounding spaces are trimmed.
    const std::pair<OSVersionInfoEx, const char*> cases[] = {
        {record(0, 1, 0), "Win32s"},
        {record(1, 4, 0), "Windows 95"},
        {record(1, 4, 10, 0, 0, "A "), "Windows 98 A"},
        {record(1, 4, 90), "Windows Millennium Edition"},
        {record(2, 4, 0), "Windows NT Professional"},
        {record(2, 5, 0), "Windows 2000 Professional"},
        {record(2, 5, 1, 1, 0x200, "Service Pack 3"), "Windows XP Home Edition Service Pack 3"},
        {record(2, 5, 2, 3, 0, QString(), true), "Windows Server 2003 \"R2\" Professional"},
        {record(2, 5, 2, 1), "Windows XP x64 Professional"},
        {record(2, 5, 2, 3, 0x8000), "Windows Home Server Professional"},
        {record(2, 5, 2, 3), "Windows Server 2003 Professional"},
        {record(2, 6, 0, 1), "Windows Vista Professional"},
        {record(2, 6, 0, 3), "Windows Server 2008 Professional"},
        {record(2, 6, 1, 1, 0, "Service Pack 1"), "Windows 7 Professional Service Pack 1"},
        {record(2, 6, 1, 2), "Windows Server 2008 R2 Professional"},
        {record(2, 6, 2, 1), "Unbekannte Windows-Version Professional"},
        {record(2, 10, 0, 1, 0, "SP"), "Unbekannte Windows-Version Professional SP"},
        {record(7, 6, 1), "Unbekannte Windows-Version"},
    };
    for (const auto& [info, name] : cases)
        EXPECT_EQ(QXSystem::GetWinVersionName(info), QString::fromUtf8(name)) << name;
}

TEST(QXSystem, ServicePackTextIsCutAt128Characters)
{
    const QString longText(200, QLatin1Char('x'));
    // The service-pack text is 200 characters long, and only its first 128 may follow "Win32s ".
    EXPECT_EQ(QXSystem::GetWinVersionName(record(0, 1, 0, 0, 0, longText)), "Win32s " + longText.left(128));
}

TEST(QXSystem, NamesThisSystem)
{
    // The real name depends on the machine, so only non-emptiness and the absence of surrounding
    // whitespace are checked.
    const QString name = QXSystem::GetWinVersionName();
    EXPECT_FALSE(name.isEmpty());
    EXPECT_EQ(name, name.trimmed());
}

} // namespace
