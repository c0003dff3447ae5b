#pragma once

#include <QString>

// The FTP server as the user types it: "ftp.schule.de", "ftp.schule.de:2121",
// "ftp://ftp.schule.de:2121/", "[2001:db8::1]:2121" or a bare IPv6 address. Without a port the
// caller's default applies.
struct FtpAddress {
    QString host; // an IPv6 address without its brackets
    int port = 21;

    // False with a German reason when text names no server, or also a folder or login data,
    // another protocol or a port outside 1 to 65535.
    static bool parse(const QString& text, int defaultPort, FtpAddress& address, QString& reason);

    bool isIpv6() const;
    // "ftp://host:port" with an IPv6 address in brackets, without a closing "/".
    QString url() const;
};
