/*
 * Starts a Python script under the system interpreter and reads its port from the first line it
 * prints. stop and the destructor kill the process and wait up to five seconds for it.
 */
#include "support/PythonServer.h"

#include <QFile>

namespace {

QString python()
{
    // The system's interpreter has the server libraries; another one on the path may not.
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}

} // namespace

PythonServer::PythonServer(const char* script, const QStringList& arguments)
{
    process_.setProcessChannelMode(QProcess::SeparateChannels);
    process_.start(python(), QStringList{QStringLiteral("-c"), QString::fromUtf8(script)} + arguments);
    if (!process_.waitForStarted(10000))
        return;
    // Waits in ten-second steps until a whole line is there; if none comes, or the start failed,
    // port_ stays or becomes 0.
    while (!process_.canReadLine() && process_.waitForReadyRead(10000)) {
    }
    port_ = process_.readLine().trimmed().toInt();
}

PythonServer::~PythonServer()
{
    stop();
}

void PythonServer::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.kill();
    process_.waitForFinished(5000);
}
