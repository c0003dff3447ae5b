/*
 * Runs a blocking FTP session through one reused libcurl easy handle. Each public call builds a
 * Request, and perform() resets the handle, sets it from settings_ and the request, then runs it.
 * perform() sorts failures into two kinds: a refused command leaves the session standing, and
 * every other failure drops the handle and marks the client disconnected. connectToHost() must
 * succeed first. It records the login folder and sets current_, which later calls resolve folders
 * against and turn into URLs through folderUrl(). curl reports progress to transferProgress(),
 * which passes on upload bytes and ends the call once cancel() has been called.
 */
#include "platform/net/FtpClient.h"

#include "platform/net/CurlCommon.h"
#include "platform/net/FtpAddress.h"

#include <curl/curl.h>

#include <QFile>
#include <QUrl>

namespace {

// A listing larger than this is no folder of ours; it is refused rather than held.
constexpr qsizetype MaxListingBytes = 4 * 1024 * 1024;

// curl_ is held as void* because the header does not include curl.h; this gives it back its type.
CURL* handle(void* curl)
{
    return static_cast<CURL*>(curl);
}

using CurlCommon::hasControlCharacters;
using CurlCommon::quoted;

// Folder parts of "a/b/../c"; ".." removes the part before it where there is one.
QStringList folderParts(const QString& folder)
{
    // Example: "a/b/../c" gives [a, c], and "a/../../x" gives ["..", "x"], because a ".." with
    // nothing before it is kept and climbs above the base.
    QStringList parts;
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        // A ".." after another ".." is kept as well, so "../.." stays two steps up.
        if (part == QLatin1String("..") && !parts.isEmpty() && parts.last() != QLatin1String(".."))
            parts.removeLast();
        else
            parts.append(part);
    }
    return parts;
}

// An absolute folder stays absolute; a relative one is relative to the login folder.
QString joinFolder(const QString& base, const QString& folder)
{
    // Example: base "/home/u" with "../pub" gives the parts of "/home/u/../pub", [home, pub], so
    // "/home/pub"; an absolute "/x/./y" gives "/x/y".
    if (folder.startsWith(QLatin1Char('/')))
        return QLatin1Char('/') + folderParts(folder).join(QLatin1Char('/'));
    const QStringList parts = folderParts(base + QLatin1Char('/') + folder);
    // With an empty base (no login folder reported) "a" stays "a", and folderUrl then builds a
    // path relative to where the server placed the login.
    return base.startsWith(QLatin1Char('/')) ? QLatin1Char('/') + parts.join(QLatin1Char('/'))
                                             : parts.join(QLatin1Char('/'));
}

QByteArray encoded(const QString& part)
{
    // "/" is encoded too, so one part can never add a path level to the URL.
    return QUrl::toPercentEncoding(part);
}

size_t readFile(char* buffer, size_t size, size_t count, void* file)
{
    // A read error aborts the upload; 0 bytes at the file's end tells curl the upload is complete.
    const qint64 read = static_cast<QFile*>(file)->read(buffer, static_cast<qint64>(size * count));
    return read < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(read);
}

size_t appendListing(char* data, size_t size, size_t count, void* target)
{
    auto* listing = static_cast<QByteArray*>(target);
    const size_t bytes = size * count;
    // Returning less than curl offered ends the transfer with CURLE_WRITE_ERROR, which list()
    // reports as a listing too large. The limit covers the whole listing across all chunks.
    if (listing->size() + static_cast<qsizetype>(bytes) > MaxListingBytes)
        return 0;
    listing->append(data, static_cast<qsizetype>(bytes));
    return bytes;
}

// An inclusive range of sizes the server may report.
struct StoredSizes {
    qint64 least = 0;
    qint64 most = 0;
};

// The sizes an uploaded file may have on the server. A binary file keeps its own; a text file's
// line ends may be stored as LF or as CR LF, so it may lose the CR of each CR LF or gain one for
// each lone LF. The file is read in blocks from its start.
StoredSizes storedSizes(QFile& file, FtpClient::Mode mode)
{
    const qint64 size = file.size();
    // When the file cannot be rewound, its exact size is the only expectation.
    if (mode == FtpClient::Mode::Binary || !file.seek(0))
        return {size, size};
    qint64 crlf = 0;
    qint64 lf = 0;
    // previous carries over between blocks, so a CR that ends one block still pairs with an LF
    // that begins the next.
    char previous = 0;
    for (QByteArray block = file.read(64 * 1024); !block.isEmpty(); block = file.read(64 * 1024)) {
        for (const char c : std::as_const(block)) {
            if (c == '\n') {
                ++lf;
                crlf += previous == '\r' ? 1 : 0;
            }
            previous = c;
        }
    }
    return {size - crlf, size + lf - crlf};
}

// Takes every byte so curl sees no write error, for example on a size request.
size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

} // namespace

// A named struct lets the friend declaration give curl's plain callback access to the private
// transferProgress().
struct FtpCallbacks {
    static int progress(void* client, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal, curl_off_t ulnow);
};

// The per-call options and results; curl writes into errorBuffer during perform(), so the Request
// must outlive that call.
struct FtpClient::Request {
    QByteArray url;
    bool nobody = false;
    bool text = false;
    bool createFolder = false; // a missing folder of the URL is made (MKD) and entered
    QFile* upload = nullptr;
    QByteArray* listing = nullptr;
    CURLcode result = CURLE_OK;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

FtpClient::FtpClient(const Settings& settings) : settings_(settings)
{
    // Each client calls it, but only the first call takes effect.
    CurlCommon::globalInit();
}

FtpClient::~FtpClient()
{
    if (curl_)
        curl_easy_cleanup(handle(curl_));
}

bool FtpClient::connectToHost()
{
    // Only connecting clears a cancel, so a cancel from an earlier call does not stop this one.
    cancelled_ = false;
    error_.clear();
    QString reason;
    // An address that does not parse fails before any network traffic.
    if (!FtpAddress::parse(settings_.host, settings_.port, address_, reason))
        return fail(reason);
    // A standing session is closed, so the login uses the current settings.
    if (connected_)
        quit();
    status(QStringLiteral("Verbinde mit %1 ...").arg(address_.url()));
    Request request;
    request.url = folderUrl(QString());
    // The URL names no folder and nobody is set, so the request only logs in.
    request.nobody = true;
    if (!perform(request))
        return false;
    const char* entry = nullptr;
    // The entry path is the folder the server reported after login; when it gives none, the login
    // folder and current_ stay empty, and relative paths then start from the server's own default.
    if (curl_easy_getinfo(handle(curl_), CURLINFO_FTP_ENTRY_PATH, &entry) == CURLE_OK && entry)
        loginFolder_ = QString::fromUtf8(entry);
    else
        loginFolder_.clear();
    current_ = loginFolder_;
    setConnected(true);
    status(QStringLiteral("Angemeldet als %1, Ordner %2.")
               .arg(settings_.user, loginFolder_.isEmpty() ? QStringLiteral("/") : loginFolder_));
    return true;
}

bool FtpClient::changeFolder(const QString& folder)
{
    return enterFolder(folder, false);
}

bool FtpClient::makeFolder(const QString& folder)
{
    return enterFolder(folder, true);
}

bool FtpClient::enterFolder(const QString& folder, bool create)
{
    if (!connected_)
        return fail(QStringLiteral("Keine Verbindung zum Server."));
    if (hasControlCharacters(folder))
        return fail(QStringLiteral("Ungültiger Ordnername %1.").arg(quoted(folder)));
    // An empty folder goes back to the login folder; otherwise the folder is resolved against
    // current_.
    const QString target = folder.isEmpty() ? loginFolder_ : joinFolder(current_, folder);
    status(QStringLiteral("Wechsle in den Ordner %1 ...").arg(target.isEmpty() ? QStringLiteral(".") : target));
    Request request;
    request.url = folderUrl(target);
    request.nobody = true;
    request.createFolder = create;
    if (!perform(request)) {
        // perform() has already left a generic text for this refused CWD; it is replaced by one
        // naming the folder. The session still stands.
        if (request.result == CURLE_REMOTE_ACCESS_DENIED)
            return fail(QStringLiteral("Der Ordner %1 ist auf dem Server nicht vorhanden oder nicht zugänglich.")
                            .arg(quoted(folder)));
        return false;
    }
    // current_ changes only on success, so a failed change keeps the earlier folder.
    current_ = target;
    return true;
}

bool FtpClient::list(QStringList& lines)
{
    lines.clear();
    if (!connected_)
        return fail(QStringLiteral("Keine Verbindung zum Server."));
    status(QStringLiteral("Lese den Inhalt des Ordners ..."));
    QByteArray listing;
    Request request;
    // The URL ends in "/", which makes curl list the folder instead of fetching a file.
    request.url = folderUrl(current_);
    request.listing = &listing;
    if (!perform(request)) {
        // Here a write error can only come from appendListing's size limit.
        if (request.result == CURLE_WRITE_ERROR)
            return fail(QStringLiteral("Der Inhalt des Ordners ist zu groß."));
        return false;
    }
    // Splitting on LF and dropping a trailing CR gives the same lines from servers that end lines
    // with LF or with CR LF; empty lines are dropped.
    for (QString line : QString::fromUtf8(listing).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines.append(line);
    }
    status(QStringLiteral("%1 Einträge im Ordner.").arg(lines.size()));
    return true;
}

bool FtpClient::upload(const QString& localFile, const QString& remoteName, Mode mode)
{
    if (!connected_)
        return fail(QStringLiteral("Keine Verbindung zum Server."));
    // A "/" would place the file in another folder, and "." and ".." name folders.
    if (remoteName.isEmpty() || remoteName.contains(QLatin1Char('/')) || hasControlCharacters(remoteName)
        || remoteName == QLatin1String(".") || remoteName == QLatin1String(".."))
        return fail(QStringLiteral("Ungültiger Dateiname %1.").arg(quoted(remoteName)));
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(quoted(localFile)));

    status(QStringLiteral("Übertrage %1 ...").arg(remoteName));
    // folderUrl ends with "/", so the encoded name is appended as the last path part.
    const QByteArray url = folderUrl(current_) + encoded(remoteName);
    Request request;
    request.url = url;
    request.upload = &file;
    // In ASCII mode line ends may be converted, which is why the size check below takes a range.
    request.text = mode == Mode::Ascii;
    if (!perform(request)) {
        if (request.result == CURLE_UPLOAD_FAILED || request.result == CURLE_REMOTE_ACCESS_DENIED)
            return fail(QStringLiteral("Der Server hat die Datei %1 nicht angenommen.").arg(quoted(remoteName)));
        return false;
    }

    // The size the server reports shows whether the file arrived whole.
    const StoredSizes expected = storedSizes(file, mode);
    Request size;
    size.url = url;
    size.nobody = true;
    // A nobody request on the file's URL only asks for its size; if it fails, perform()'s text
    // stands.
    if (!perform(size))
        return false;
    curl_off_t remoteSize = -1;
    curl_easy_getinfo(handle(curl_), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &remoteSize);
    // remoteSize stays -1 when the server reports no size, and the check is then skipped.
    if (remoteSize >= 0 && (remoteSize < expected.least || remoteSize > expected.most))
        return fail(QStringLiteral("Die Datei %1 ist nicht vollständig auf dem Server angekommen.")
                        .arg(quoted(remoteName)));
    status(QStringLiteral("%1 übertragen (%2 Bytes).").arg(remoteName).arg(file.size()));
    return true;
}

void FtpClient::quit()
{
    if (!curl_)
        return;
    status(QStringLiteral("Trenne die Verbindung ..."));
    // Cleaning up the handle sends QUIT on its open connection.
    curl_easy_cleanup(handle(curl_));
    // With curl_ null the next perform() creates a fresh handle, and a new login follows.
    curl_ = nullptr;
    setConnected(false);
}

QByteArray FtpClient::folderUrl(const QString& folder) const
{
    QByteArray url = address_.url().toLatin1() + '/';
    // A leading "%2F" makes the folder absolute.
    if (folder.startsWith(QLatin1Char('/')))
        url += "%2F";
    // A relative folder becomes a path from the login folder.
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        url += encoded(part) + '/';
    return url;
}

bool FtpClient::perform(Request& request)
{
    if (!curl_)
        curl_ = curl_easy_init();
    CURL* curl = handle(curl_);
    if (!curl)
        return fail(QStringLiteral("Die FTP-Verbindung kann nicht angelegt werden."));
    // A reset keeps the open connection, so the login stands between the calls.
    curl_easy_reset(curl);
    const QByteArray user = settings_.user.toUtf8();
    const QByteArray password = settings_.password.toUtf8();
    curl_easy_setopt(curl, CURLOPT_URL, request.url.constData());
    // Only ftp is allowed, so the URL cannot switch curl to another protocol.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    // curl then uses no signals for its timeouts, which matters when it runs outside the main
    // thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Names resolve to IPv4 addresses only; an IPv6 address given as such is used.
    curl_easy_setopt(curl, CURLOPT_IPRESOLVE, address_.isIpv6() ? CURL_IPRESOLVE_WHATEVER : CURL_IPRESOLVE_V4);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(settings_.stallTimeoutS));
    // The wait for the server to open the data connection in active mode.
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(settings_.connectTimeoutMs));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // A transfer slower than 1 byte per second for stallTimeoutS seconds is ended as a timeout.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(settings_.stallTimeoutS));
    // "-" asks for active mode on the default interface's address; nullptr keeps passive mode.
    curl_easy_setopt(curl, CURLOPT_FTPPORT, settings_.passive ? nullptr : "-");
    // Creating works one folder at a time; otherwise one CWD per request is enough.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD,
                     static_cast<long>(request.createFolder ? CURLFTPMETHOD_MULTICWD : CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS,
                     request.createFolder ? static_cast<long>(CURLFTP_CREATE_DIR) : 0L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, request.errorBuffer);
    // Progress reports must be on for the callback to run; a non-zero return ends the call with
    // CURLE_ABORTED_BY_CALLBACK.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &FtpCallbacks::progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_NOBODY, request.nobody ? 1L : 0L);
    // Text mode transfers in ASCII, so the server may convert line ends.
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, request.text ? 1L : 0L);
    if (request.upload) {
        curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &readFile);
        curl_easy_setopt(curl, CURLOPT_READDATA, request.upload);
        // The known size lets curl report the upload total to the progress callback.
        curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(request.upload->size()));
    }
    // Without a listing to keep, what the server sends (such as a file's size) is dropped.
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, request.listing ? &appendListing : &discard);
    // When discarding, the data pointer is null and discard() ignores it.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, request.listing);

    request.result = curl_easy_perform(curl);
    if (request.result == CURLE_OK)
        return true;

    const QString detail = QString::fromUtf8(request.errorBuffer).trimmed();
    switch (request.result) {
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_UPLOAD_FAILED:
    case CURLE_WRITE_ERROR:
        // The server refused one command; the connection still stands.
        error_ = QStringLiteral("Der Server hat den Auftrag abgelehnt: %1").arg(detail);
        status(error_);
        return false;
    default:
        break;
    }
    QString text;
    switch (request.result) {
    case CURLE_LOGIN_DENIED:
        text = QStringLiteral("Der Server hat die Anmeldung abgelehnt. Bitte prüfen Sie Benutzername und Kennwort.");
        break;
    case CURLE_FTP_WEIRD_SERVER_REPLY:
        text = QStringLiteral("Die Verbindung zum Server wurde unterbrochen (%1).").arg(detail);
        break;
    default:
        // Codes the shared texts do not cover fall back to curl's own description with the detail.
        text = CurlCommon::errorText(request.result, address_.host, address_.port, detail);
        if (text.isEmpty())
            text = QStringLiteral("FTP-Fehler: %1 (%2).")
                       .arg(QString::fromUtf8(curl_easy_strerror(request.result)), detail);
        break;
    }
    // After these the connection is gone; a new call logs in again.
    curl_easy_cleanup(curl);
    curl_ = nullptr;
    setConnected(false);
    return fail(text);
}

bool FtpClient::fail(const QString& text)
{
    error_ = text;
    status(text);
    return false;
}

void FtpClient::status(const QString& text) const
{
    if (onStatus)
        onStatus(text);
}

void FtpClient::setConnected(bool on)
{
    // An unchanged state sends no callback, so listeners see each change once.
    if (on == connected_)
        return;
    connected_ = on;
    if (!on)
        status(QStringLiteral("Verbindung getrennt."));
    if (onConnectionChanged)
        onConnectionChanged(on);
}

bool FtpClient::transferProgress(qint64 done, qint64 total)
{
    // cancelled_ is atomic, so a cancel from another thread is seen at the next report.
    if (cancelled_)
        return false;
    // Progress goes out only when the total is known, so onProgress never gets a total of 0.
    if (onProgress && total > 0)
        onProgress(done, total);
    return true;
}

int FtpCallbacks::progress(void* client, curl_off_t, curl_off_t, curl_off_t ultotal, curl_off_t ulnow)
{
    // Only the upload counts are passed on; false from transferProgress becomes 1, which aborts
    // the transfer.
    return static_cast<FtpClient*>(client)->transferProgress(ulnow, ultotal) ? 0 : 1;
}
