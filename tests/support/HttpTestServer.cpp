/*
 * Runs Python's threaded HTTP server in a child process. It hands the script the served folder and
 * two files in a second folder: a request log that gets each GET path appended, and a
 * tab-separated redirect table. The server reads both files on every request, so redirect() and
 * requests() work while it runs.
 */
#include "support/HttpTestServer.h"

#include <QFile>

namespace {

// Redirect lookup drops the query, but the log keeps the path with it.
const char* const Script = R"PY(
import functools, http.server, os, sys, threading
root, log, redirects = sys.argv[1], sys.argv[2], sys.argv[3]

def redirect_of(path):
    if not os.path.exists(redirects):
        return None
    with open(redirects) as table:
        for line in table:
            source, _, target = line.rstrip("\n").partition("\t")
            if source == path:
                return target
    return None

class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def do_GET(self):
        with open(log, "a") as out:
            out.write(self.path + "\n")
        target = redirect_of(self.path.split("?")[0])
        if target is None:
            return super().do_GET()
        self.send_response(302)
        self.send_header("Location", target)
        self.send_header("Content-Length", "0")
        self.end_headers()

# The test holds our input open; when it ends, even by a crash, the server ends too.
threading.Thread(target=lambda: (sys.stdin.read(), os._exit(0)), daemon=True).start()
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=root))
print(server.server_address[1], flush=True)
server.serve_forever()
)PY";

} // namespace

// root_ and log_ are declared before server_, so they exist before the script gets their paths.
HttpTestServer::HttpTestServer()
    : server_(std::make_unique<PythonServer>(Script, QStringList{root_.path(), log_.file(QStringLiteral("requests")),
                                                                           log_.file(QStringLiteral("redirects"))}))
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

void HttpTestServer::redirect(const QString& path, const QString& location) const
{
    // The leading slash matches the request path as the server sees it, e.g. redirect("a", x)
    // answers GET /a and also /a?q=1.
    QFile file(log_.file(QStringLiteral("redirects")));
    if (file.open(QIODevice::Append))
        file.write('/' + path.toUtf8() + '\t' + location.toUtf8() + '\n');
}

QStringList HttpTestServer::requests() const
{
    QFile file(log_.file(QStringLiteral("requests")));
    // The log appears only with the first request, so a missing file means no requests yet.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
