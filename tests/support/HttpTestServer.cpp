#include "support/HttpTestServer.h"

#include <QFile>

namespace {

const char* const Script = R"PY(
import functools, http.server, os, sys, threading
root, log = sys.argv[1], sys.argv[2]

class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def do_GET(self):
        with open(log, "a") as out:
            out.write(self.path + "\n")
        super().do_GET()

# The test holds our input open; when it ends, even by a crash, the server ends too.
threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=root))
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";

} // namespace

HttpTestServer::HttpTestServer()
    : server_(std::make_unique<PythonServer>(Script, QStringList{root_.path(), log_.file(QStringLiteral("requests"))}))
{
}

QString HttpTestServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1/%2").arg(port()).arg(path);
}

QString HttpTestServer::put(const QString& path, const QByteArray& content) const
{
    return root_.write(path, content);
}

QStringList HttpTestServer::requests() const
{
    QFile file(log_.file(QStringLiteral("requests")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
