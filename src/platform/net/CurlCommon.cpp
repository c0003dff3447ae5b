/*
 * Shared helpers for the libcurl clients. It runs libcurl's global initialisation once, quotes
 * names and checks them for control characters, and turns curl result codes into German messages.
 */
#include "platform/net/CurlCommon.h"

#include <curl/curl.h>

#include <mutex>

namespace CurlCommon {

void globalInit()
{
    static std::once_flag once;
    // call_once makes first calls from several threads run the initialisation exactly once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString quoted(const QString& text)
{
    return QStringLiteral("„") + text + QStringLiteral("“");
}

bool hasControlCharacters(const QString& text)
{
    for (const QChar c : text) {
        // Codes below 0x20 and DEL count as control characters; all characters above 0x7f pass.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

QString errorText(int curlCode, const QString& host, int port, const QString& detail)
{
    // The header takes an int and does not include curl.h; the cast lets the cases use curl's
    // names.
    switch (static_cast<CURLcode>(curlCode)) {
    case CURLE_URL_MALFORMAT:
    case CURLE_UNSUPPORTED_PROTOCOL:
        return QStringLiteral("Ungültige Serveradresse %1.").arg(quoted(host));
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Der Server %1 wurde nicht gefunden.").arg(quoted(host));
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Keine Verbindung zum Server %1 (Port %2) möglich.").arg(quoted(host)).arg(port);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Zeitüberschreitung: Der Server %1 antwortet nicht.").arg(quoted(host));
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("Die Übertragung wurde abgebrochen.");
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("Die Verbindung zum Server wurde unterbrochen (%1).").arg(detail);
    default:
        // An empty text tells the caller to word the failure itself.
        return {};
    }
}

} // namespace CurlCommon
