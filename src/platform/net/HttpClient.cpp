/*
 * Performs one GET per call with libcurl. get() and download() each fill a Sink with their limit
 * and target. perform() sets up a fresh easy handle whose write, header and progress callbacks
 * feed that Sink and this client. failed() turns curl's code, the HTTP status and the Sink's flags
 * into one German message through fail(). status_ and error_ are reset at the start of each
 * perform, and cancelled_ is read before the transfer and at every progress report.
 */
#include "platform/net/HttpClient.h"

#include "platform/net/CurlCommon.h"

#include <curl/curl.h>

#include <QCryptographicHash>
#include <QFile>

using CurlCommon::quoted;

namespace {

// Where a redirect pointed: its Location against the address that gave it, as far as that is
// an address; a server's text is shortened for the message.
QString redirectTarget(const QUrl& from, const QByteArray& location)
{
    const QUrl target = from.resolved(QUrl::fromEncoded(location));
    const QString text = target.isValid() ? target.toDisplayString() : QString::fromLatin1(location);
    // The text is capped at 200 characters plus an ellipsis, so a long header does not flood the
    // message.
    return text.size() > 200 ? text.left(200) + QStringLiteral("…") : text;
}

} // namespace

// Holds the state of one transfer and is handed to curl as the write and header userdata.
// Whichever of body or file is set receives the bytes.
struct HttpClient::Sink {
    qint64 maxBytes = 0;
    qint64 received = 0;
    QByteArray* body = nullptr;
    QFile* file = nullptr;
    // The digest covers every accepted byte, whether or not it is kept in body.
    QCryptographicHash hash{QCryptographicHash::Sha256};
    bool tooLarge = false;
    bool writeFailed = false;
    // The Location of the last answer, as the server sent it, the redirects followed and the
    // address last asked for.
    QByteArray location;
    long redirects = 0;
    QUrl last;
};

// Holds static functions with curl's C signatures. Because this struct is a friend of HttpClient,
// they can reach the private Sink and transferProgress.
struct HttpCallbacks {
    static size_t write(char* data, size_t size, size_t count, void* target)
    {
        auto* sink = static_cast<HttpClient::Sink*>(target);
        const auto bytes = static_cast<qint64>(size * count);
        // The limit is checked before the chunk is kept. With maxBytes 100 and 90 received, a
        // 20-byte chunk is refused whole, and returning 0 makes curl abort with a write error.
        if (sink->received + bytes > sink->maxBytes) {
            sink->tooLarge = true;
            return 0;
        }
        // A short write to the file is also reported to curl as an abort, and failed() names
        // writeFailed instead of curl's generic code.
        if (sink->file && sink->file->write(data, bytes) != bytes) {
            sink->writeFailed = true;
            return 0;
        }
        if (sink->body)
            sink->body->append(data, bytes);
        sink->hash.addData(QByteArrayView(data, bytes));
        sink->received += bytes;
        return size * count;
    }

    static size_t header(char* data, size_t size, size_t count, void* target)
    {
        const QByteArray line(data, static_cast<qsizetype>(size * count));
        // Each status line starts a new answer in a redirect chain, so the Location of an earlier
        // hop is dropped. mid(9) skips the nine letters of "location:", and trimmed() removes the
        // space and the line end.
        if (line.startsWith("HTTP/"))
            static_cast<HttpClient::Sink*>(target)->location.clear();
        else if (line.toLower().startsWith("location:"))
            static_cast<HttpClient::Sink*>(target)->location = line.mid(9).trimmed();
        return size * count;
    }

    static int progress(void* client, curl_off_t dltotal, curl_off_t dlnow, curl_off_t, curl_off_t)
    {
        // A nonzero return makes curl abort the transfer, which is how cancel() from another
        // thread takes effect.
        return static_cast<HttpClient*>(client)->transferProgress(dlnow, dltotal) ? 0 : 1;
    }
};

HttpClient::HttpClient() : HttpClient(Settings()) {}

HttpClient::HttpClient(const Settings& settings) : settings_(settings)
{
    CurlCommon::globalInit();
}

HttpClient::~HttpClient() = default;

QByteArray HttpClient::query(const QList<QPair<QString, QString>>& items)
{
    QByteArray text;
    for (const auto& item : items) {
        if (!text.isEmpty())
            text += '&';
        text += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    return text;
}

bool HttpClient::get(const QUrl& url, qint64 maxBytes, QByteArray& body)
{
    // body is cleared before the call and again on failure, so a caller never sees a partial
    // answer.
    body.clear();
    Sink sink;
    sink.maxBytes = maxBytes;
    sink.body = &body;
    if (perform(url, sink))
        return true;
    body.clear();
    return false;
}

bool HttpClient::download(const QUrl& url, const QString& fileName, qint64 maxBytes, QByteArray* sha256)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(QStringLiteral("Die Datei %1 kann nicht angelegt werden.").arg(quoted(fileName)));
    Sink sink;
    sink.maxBytes = maxBytes;
    sink.file = &file;
    bool ok = perform(url, sink);
    // The flush is checked separately because buffered bytes may fail to reach the disk only at
    // this point.
    if (ok && !file.flush())
        ok = fail(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(quoted(fileName)));
    file.close();
    if (!ok) {
        // The file is removed on any failure, including a failed flush, so a partial download is
        // never left behind.
        file.remove();
        return false;
    }
    if (sha256)
        *sha256 = sink.hash.result();
    return true;
}

bool HttpClient::perform(const QUrl& url, Sink& sink)
{
    // Both are reset so that errorText() and httpStatus() describe only this call.
    error_.clear();
    status_ = 0;
    if (cancelled_)
        return fail(QStringLiteral("Die Übertragung wurde abgebrochen."));
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return fail(QStringLiteral("Ungültige Serveradresse %1.").arg(quoted(url.toString())));

    // A fresh handle is created for each call, so no connection or option state carries over
    // between calls.
    CURL* curl = curl_easy_init();
    if (!curl)
        return fail(QStringLiteral("Die Verbindung kann nicht angelegt werden."));
    // curl writes its message here; the array is zero-filled so it reads as empty when curl leaves
    // it untouched.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray address = url.toEncoded();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    // These limit both the first request and every redirect to http and https.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(MaxRedirects));
    // With this option, a status of 400 or above ends the transfer as CURLE_HTTP_RETURNED_ERROR
    // instead of handing over the error page as the body.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // This keeps curl from using signals for its timeouts, which libcurl requires when it runs
    // outside the main thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.connectTimeoutMs));
    // A transfer that stays below 1 byte per second for stallTimeoutS seconds is aborted; with the
    // default of 30, a server that sends nothing for 30 seconds is given up.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings_.stallTimeoutS));
    // An announced size above the limit is refused before anything arrives.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(sink.maxBytes));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // Progress reports are off unless this is set to 0, and without them the progress callback,
    // and so cancel(), would never run.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &HttpCallbacks::progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &HttpCallbacks::write);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &HttpCallbacks::header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "TWebUpdate");

    const CURLcode result = curl_easy_perform(curl);
    // The status, the redirect count and the last address are read before cleanup because they
    // belong to the handle. failed() needs them to word its message.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status_);
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_COUNT, &sink.redirects);
    char* effective = nullptr;
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
    sink.last = QUrl(QString::fromUtf8(effective));
    curl_easy_cleanup(curl);
    if (result == CURLE_OK)
        return true;
    return failed(url, result, sink, QString::fromUtf8(errorBuffer).trimmed());
}

bool HttpClient::failed(const QUrl& url, int code, const Sink& sink, const QString& detail)
{
    const auto result = static_cast<CURLcode>(code);
    const QString name = url.fileName().isEmpty() ? url.toString() : url.fileName();
    // A refusal counts before its error page's size.
    if (result == CURLE_HTTP_RETURNED_ERROR || status_ >= 400) {
        // Both 404 and 410 mean the file is gone; any other status of 400 or above is reported
        // with its number.
        if (status_ == 404 || status_ == 410)
            return fail(QStringLiteral("Die Datei %1 wurde auf dem Server nicht gefunden.").arg(quoted(name)));
        return fail(QStringLiteral("Der Server hat die Anfrage abgelehnt (HTTP %1).").arg(status_));
    }
    // tooLarge covers bytes that passed the limit while arriving, and CURLE_FILESIZE_EXCEEDED
    // covers a size that was announced above it.
    if (sink.tooLarge || result == CURLE_FILESIZE_EXCEEDED)
        return fail(QStringLiteral("Die Datei %1 ist größer als erwartet.").arg(quoted(name)));
    if (sink.writeFailed)
        return fail(QStringLiteral("Die Datei %1 kann nicht gespeichert werden (Datenträger voll?).").arg(quoted(name)));
    // The last address and its Location show where the chain was heading when curl stopped
    // following it.
    if (result == CURLE_TOO_MANY_REDIRECTS)
        return fail(QStringLiteral("Der Server leitet die Anfrage mehr als %1-mal weiter, zuletzt auf %2; "
                                   "weiteren Weiterleitungen folgt das Programm nicht.")
                        .arg(QString::number(MaxRedirects), quoted(redirectTarget(sink.last, sink.location))));
    // The first address was checked before; a refused one came from a redirect.
    if (sink.redirects > 0 && (result == CURLE_UNSUPPORTED_PROTOCOL || result == CURLE_URL_MALFORMAT))
        return fail(QStringLiteral("Der Server leitet die Anfrage auf die Adresse %1 weiter. Dieser Weiterleitung "
                                   "folgt das Programm nicht; es folgt nur gültigen http- und https-Adressen.")
                        .arg(quoted(redirectTarget(sink.last, sink.location))));
    const int port = url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80);
    QString text = CurlCommon::errorText(result, url.host(), port, detail);
    // An empty text means CurlCommon has no wording for this code, so curl's own description and
    // the detail are used instead.
    if (text.isEmpty())
        text = QStringLiteral("Übertragungsfehler: %1 (%2).").arg(QString::fromUtf8(curl_easy_strerror(result)), detail);
    return fail(text);
}

bool HttpClient::fail(const QString& text)
{
    error_ = text;
    return false;
}

bool HttpClient::transferProgress(qint64 done, qint64 total)
{
    // Returning false makes the progress callback abort curl, and onProgress is no longer called
    // once the call is cancelled.
    if (cancelled_)
        return false;
    // onProgress runs on whichever thread runs perform().
    if (onProgress)
        onProgress(done, total);
    return true;
}
