/*
 * Replaces the desktop launchers with shell scripts that log each call to a shared file and then
 * exit as told. calls() parses that log back into calls.
 */
#include "support/LaunchRecorder.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Each call appends its stand-in's path, the number of its arguments and the arguments, each
// ended by a zero byte.
const QString Log = QStringLiteral("aufrufe");

QByteArray bodyFor(const ExternalLauncher::Outcome& answer, const QString& log)
{
    // Single quotes wrap the log path, and each quote inside becomes '\'' so the shell reads the
    // path literally.
    const QByteArray quoted = "'" + QFile::encodeName(log).replace("'", "'\\''") + "'";
    // printf repeats its format for each argument, writing the script path, the argument count and
    // every argument, each followed by a zero byte.
    const QByteArray record = "printf '%s\\000' \"$0\" \"$#\" \"$@\" >> " + quoted + "\n";
    if (answer.result != ExternalLauncher::Result::Failed)
        return record + "exit 0";
    return record +
           (answer.exitCode > 0 ? "exit " + QByteArray::number(answer.exitCode) : QByteArray("kill -9 $$"));
}

} // namespace

LaunchRecorder::LaunchRecorder(ExternalLauncher::Outcome answer)
    : tools_(answer.result == ExternalLauncher::Result::NotFound), body_(bodyFor(answer, tools_.file(Log)))
{
    if (answer.result == ExternalLauncher::Result::NotFound)
        return;
    add(QStringLiteral("xdg-open"));
    add(QStringLiteral("xdg-email"));
}

void LaunchRecorder::add(const QString& name) const
{
    tools_.add(name, body_);
}

QString LaunchRecorder::program(const QString& name) const
{
    // Lives in a subfolder of the tools folder and is returned by its full path.
    const QString inFolder = QStringLiteral("Programme/") + name;
    add(inFolder);
    return tools_.file(inFolder);
}

QList<LaunchRecorder::Call> LaunchRecorder::calls() const
{
    QFile log(tools_.file(Log));
    QList<Call> calls;
    if (!log.open(QIODevice::ReadOnly))
        return calls;
    const QList<QByteArray> fields = log.readAll().split('\0');
    // Each record needs at least a path and a count. E.g. the fields prog, 2, a, b and the empty
    // one after the last zero byte yield one call, and the loop stops at that trailing field.
    for (qsizetype at = 0; at + 1 < fields.size();) {
        Call call{QFileInfo(QFile::decodeName(fields.at(at))).fileName(), {}};
        const int count = fields.at(at + 1).toInt();
        for (at += 2; call.arguments.size() < count && at < fields.size(); ++at)
            call.arguments.append(QFile::decodeName(fields.at(at)));
        calls.append(call);
    }
    return calls;
}

void LaunchRecorder::clear() const
{
    QFile::remove(tools_.file(Log));
}

QStringList LaunchRecorder::opened() const
{
    QStringList opened;
    for (const Call& call : calls())
        if (call.program == QLatin1String("xdg-open"))
            opened += call.arguments;
    return opened;
}
