/*
 * Runs a pyftpdlib server in a Python child process, passing home folder, credentials, throttle,
 * fault and address as arguments. The script binds port 0 so the system picks a free port, and
 * prints that port. The settings are fixed when the constructor starts the script.
 */
#include "support/FtpTestServer.h"

#include <QDir>
#include <QFile>

namespace {

// The fault check compares only the file's base name, so the faulty name matches in any folder. A
// refused STOR answers 550 before any data arrives, while halving happens only after the 226
// reply.
const char* const Script = R"PY(
import logging, os, sys, threading
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

home, user, password, throttle = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
fault, faulty, address = sys.argv[5], sys.argv[6], sys.argv[7]
logging.basicConfig(level=logging.ERROR)
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, home, perm="elradfmwMT")

class Handler(FTPHandler):
    def on_login(self, username):
        self.fs.cwd = "/login"

    def ftp_STOR(self, file, mode="w"):
        if fault == "refuses" and os.path.basename(file) == faulty:
            self.respond("550 Not enough storage.")
            return None
        return super().ftp_STOR(file, mode)

    # Runs after the 226 reply, before the next command is read.
    def on_file_received(self, file):
        if fault == "half" and os.path.basename(file) == faulty:
            os.truncate(file, os.path.getsize(file) // 2)

Handler.authorizer = authorizer
if throttle > 0:
    class Slow(ThrottledDTPHandler):
        read_limit = throttle
    Handler.dtp_handler = Slow
# The test holds our input open; when it ends, even by a crash, the server ends too.
threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
server = FTPServer((address, 0), Handler)
print(server.address[1], flush=True)
server.serve_forever()
)PY";

// Fault::None maps to "none", which matches neither fault branch of the script.
QString faultName(FtpTestServer::Fault fault)
{
    switch (fault) {
    case FtpTestServer::Fault::KeepsHalf:
        return QStringLiteral("half");
    case FtpTestServer::Fault::Refuses:
        return QStringLiteral("refuses");
    case FtpTestServer::Fault::None:
        break;
    }
    return QStringLiteral("none");
}

} // namespace

FtpTestServer::FtpTestServer(int throttleBytesPerSecond, Fault fault, const QString& faultyFile, const QString& address)
{
    // The login folder must exist before a client logs in, because the handler moves every login
    // there.
    QDir(home()).mkpath(QStringLiteral("login"));
    server_ = std::make_unique<PythonServer>(
        Script, QStringList{home(), QString::fromLatin1(User), QString::fromLatin1(Password),
                            QString::number(throttleBytesPerSecond), faultName(fault), faultyFile, address});
}

FtpTestServer::~FtpTestServer()
{
    stop();
}

QByteArray FtpTestServer::fileContent(const QString& relativePath) const
{
    // home() ends in "/", so relativePath comes without a leading slash, e.g. "login/a.txt". A
    // missing file reads as empty.
    QFile file(home() + relativePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void FtpTestServer::stop()
{
    server_->stop();
}
