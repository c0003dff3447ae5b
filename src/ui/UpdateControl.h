#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The control file of the update server, a text of our own (UTF-8, lines "Key=Value"; lines
// starting with ";" or "#" are comments):
//
//   WebUpdate 1
//   Version=1.4.0
//   Datei=zeitbuch-1.4.0|{APP}/zeitbuch|1834567|<SHA-256, 64 hex digits>
//   Neu=One line of what's new (any number of lines)
//
// The first line names the format. Each "Datei" names the file on the server (a plain name
// beside the control file), its place in the installation (beginning with {APP}, {APPDIR} or
// {PARENTAPPDIR}), its size in bytes and its SHA-256; a download must match both. A control file
// without any "Datei" is read; it offers nothing to download.
struct UpdateControl {
    struct File {
        QString name;
        QString target;
        qint64 size = 0;
        QByteArray sha256; // 32 bytes
    };

    static constexpr qint64 MaxControlBytes = 64 * 1024;
    static constexpr int MaxFiles = 50;
    static constexpr qint64 MaxFileBytes = 1024LL * 1024 * 1024;
    static constexpr int MaxNewsLines = 500;

    QString version;
    QList<File> files;
    QStringList news;

    // Reads the control file; false with a German reason when it is damaged.
    static bool parse(const QByteArray& text, UpdateControl& control, QString* reason);
    qint64 totalSize() const;
};

// Compares dotted version numbers part by part ("1.10" is newer than "1.9", "1.2" equals
// "1.2.0"): negative, 0 or positive. ok is false when either is no version number.
int CompareVersions(const QString& a, const QString& b, bool* ok);
