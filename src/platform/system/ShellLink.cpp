/*
 * Writes a ShellLink as a desktop-entry launcher, escaping each value for the string type and
 * quoting the target for the Exec key, and then saves it atomically with execute permission.
 */
#include "platform/system/ShellLink.h"

#include <QFile>

#include "platform/system/AtomicFile.h"

namespace {
// Escapes of the desktop-entry string type.
QString escapeString(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        // Each character is handled once, so the backslashes added here are never escaped again.
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else
            out += c;
    }
    return out;
}

// One argument of the Exec key: quoted, with ", `, $ and \ escaped inside the
// quotes and % doubled; the string escapes apply on top.
QString execArgument(const QString& argument)
{
    QString quoted;
    for (const QChar c : argument) {
        // Example: a"b%c becomes "a\"b%%c" here, and escapeString then doubles the backslash to
        // "a\\"b%%c".
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    return escapeString(QLatin1Char('"') + quoted + QLatin1Char('"'));
}
} // namespace

QByteArray ShellLink::desktopEntry() const
{
    QString text = QStringLiteral("[Desktop Entry]\n"
                                  "Type=Application\n"
                                  "Version=1.0\n");
    text += QStringLiteral("Name=") + escapeString(name) + QLatin1Char('\n');
    text += QStringLiteral("Exec=") + execArgument(target) + QLatin1Char('\n');
    // Path and Icon lines are written only when set.
    if (!workDir.isEmpty())
        text += QStringLiteral("Path=") + escapeString(workDir) + QLatin1Char('\n');
    if (!icon.isEmpty())
        text += QStringLiteral("Icon=") + escapeString(icon) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

bool ShellLink::save(const QString& fileName) const
{
    if (!AtomicFile::writeAll(fileName, desktopEntry()))
        return false;
    // Execute bits are added only after the write succeeded; the existing permissions are kept.
    return QFile::setPermissions(fileName, QFile::permissions(fileName) | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}
