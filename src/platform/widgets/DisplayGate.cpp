#include "platform/widgets/DisplayGate.h"

#include <QtGlobal>

#include <algorithm>

#include <cstdio>
#include <cstdlib>

namespace DisplayGate {

namespace {

const char* const kPrefix = "JWD Zeitbuch braucht einen Bildschirm: ";

QString notSet(const QString& variables)
{
    return QString::fromUtf8(kPrefix) + QStringLiteral("Es wurde keiner gefunden (%1).").arg(variables);
}

// The display the program tried, for the message about a failed connection.
QString triedDisplay()
{
    const QString x11 = qEnvironmentVariable("DISPLAY");
    return x11.isEmpty() ? qEnvironmentVariable("WAYLAND_DISPLAY") : x11;
}

void printLine(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

QtMessageHandler gFormerHandler = nullptr;
// Qt's lines about the platform plugin while the application object is made: shown only when
// the start fails for another reason than the display.
QStringList gHeldLines;

// Whether Qt's lines tell of a display that could not be reached, rather than, say, a plugin name
// that does not exist.
bool displayUnreachable(const QStringList& lines)
{
    return std::any_of(lines.cbegin(), lines.cend(), [](const QString& line) {
        return line.contains(QLatin1String("could not connect to display"), Qt::CaseInsensitive)
            || line.contains(QLatin1String("failed to connect to display"), Qt::CaseInsensitive)
            || line.contains(QLatin1String("Failed to create wl_display"), Qt::CaseInsensitive);
    });
}

// While the application object is made: Qt's lines about the platform plugin are held back; its
// fatal message (no plugin could start) becomes the German line when the display could not be
// reached, and otherwise comes out with the held lines as Qt words them (with its list of plugins).
void connectionHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg) {
        if (displayUnreachable(gHeldLines)) {
            const QString display = triedDisplay();
            printLine(QString::fromUtf8(kPrefix)
                      + (display.isEmpty() ? QStringLiteral("Es ließ sich keiner öffnen.")
                                           : QStringLiteral("Der Bildschirm „%1“ ließ sich nicht öffnen.").arg(display)));
        } else {
            for (const QString& line : std::as_const(gHeldLines))
                printLine(line);
            printLine(message);
        }
        std::_Exit(1);
    }
    if (context.category && qstrncmp(context.category, "qt.qpa", 6) == 0) {
        gHeldLines << message;
        return;
    }
    if (gFormerHandler)
        gFormerHandler(type, context, message);
    else
        printLine(qFormatLogMessage(type, context, message));
}

} // namespace

QString requestedPlatform(const QStringList& arguments, const QString& environmentPlatform)
{
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("-platform") || arguments[i] == QLatin1String("--platform"))
            return arguments[i + 1];
    }
    return environmentPlatform;
}

QString missingDisplay(const QString& platform, const std::function<QString(const char*)>& getenv)
{
    const bool x11 = !getenv("DISPLAY").isEmpty();
    const bool wayland = !getenv("WAYLAND_DISPLAY").isEmpty();
    if (platform.isEmpty())
        return x11 || wayland ? QString() : notSet(QStringLiteral("weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt"));
    // "wayland;xcb" names fallbacks; "xcb:option" carries options.
    QStringList wanted;
    for (const QString& entry : platform.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (name == QLatin1String("xcb")) {
            if (x11)
                return QString();
            wanted << QStringLiteral("DISPLAY");
        } else if (name.startsWith(QLatin1String("wayland"))) {
            if (wayland)
                return QString();
            wanted << QStringLiteral("WAYLAND_DISPLAY");
        } else {
            return QString();
        }
    }
    wanted.removeDuplicates();
    if (wanted.isEmpty())
        return QString();
    return notSet(wanted.join(QStringLiteral(" und ")) + (wanted.size() > 1 ? QStringLiteral(" sind") : QStringLiteral(" ist"))
                  + QStringLiteral(" nicht gesetzt"));
}

bool present(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString missing = missingDisplay(requestedPlatform(arguments, qEnvironmentVariable("QT_QPA_PLATFORM")),
                                           [](const char* name) { return qEnvironmentVariable(name); });
    if (!missing.isEmpty())
        printLine(missing);
    return missing.isEmpty();
}

void guardConnection(const std::function<void()>& makeApplication)
{
    gFormerHandler = qInstallMessageHandler(connectionHandler);
    makeApplication();
    qInstallMessageHandler(gFormerHandler);
    gFormerHandler = nullptr;
    gHeldLines.clear(); // a fallback plugin started: the lines about the others do not matter
}

} // namespace DisplayGate
