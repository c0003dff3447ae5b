#include "support/FtpTestServer.h"

#include <QDir>
#include <QFile>

namespace {

const char* const Script = R"PY(
import logging, os, sys, threading
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

home, user, password, throttle = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
logging.basicConfig(level=logging.ERROR)
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, home, perm="elradfmwMT")

class Handler(FTPHandler):
    def on_login(self, username):
        self.fs.cwd = "/login"

Handler.authorizer = authorizer
if throttle > 0:
    class Slow(ThrottledDTPHandler):
        read_limit = throttle
    Handler.dtp_handler = Slow
# The test holds our input open; when it ends, even by a crash, the server ends too.
threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
server = FTPServer(("127.0.0.1", 0), Handler)
print(server.address[1], flush=True)
server.serve_forever()
)PY";

} // namespace

FtpTestServer::FtpTestServer(int throttleBytesPerSecond)
{
    QDir(home()).mkpath(QStringLiteral("login"));
    server_ = std::make_unique<PythonServer>(Script, QStringList{home(), QString::fromLatin1(User),
                                                                 QString::fromLatin1(Password),
                                                                 QString::number(throttleBytesPerSecond)});
}

FtpTestServer::~FtpTestServer()
{
    stop();
}

QByteArray FtpTestServer::fileContent(const QString& relativePath) const
{
    QFile file(home() + relativePath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void FtpTestServer::stop()
{
    server_->stop();
}
