#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>

// A blocking HTTP(S) client over libcurl for small answers and file downloads. Only http and
// https are spoken, also after a redirect, and at most MaxRedirects redirects are followed; a
// refused redirect is reported with the address it pointed to. Every answer is held to a size
// limit that is checked before anything is kept, so a server can neither fill the memory nor the
// disk. One thread uses it at a time; cancel() may be called from any thread and ends the running
// call at its next progress report. Every failure leaves a German text in errorText().
class HttpClient {
public:
    struct Settings {
        int connectTimeoutMs = 20000;
        // A server that sends nothing for this long is given up.
        int stallTimeoutS = 30;
    };

    static constexpr int MaxRedirects = 5;

    HttpClient();
    explicit HttpClient(const Settings& settings);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Bytes received of the running call and its announced size (0 when not announced).
    std::function<void(qint64 done, qint64 total)> onProgress;

    // The answer to a GET; refused when it is larger than maxBytes.
    bool get(const QUrl& url, qint64 maxBytes, QByteArray& body);
    // Writes the answer to a GET into fileName (replacing it); refused when more than maxBytes
    // arrive. sha256 receives the digest of the bytes written. A failed download leaves no file.
    bool download(const QUrl& url, const QString& fileName, qint64 maxBytes, QByteArray* sha256 = nullptr);

    // "name=value&..." with every name and value percent-encoded.
    static QByteArray query(const QList<QPair<QString, QString>>& items);

    // Ends the running call and refuses further calls until clearCancel().
    void cancel() { cancelled_ = true; }
    void clearCancel() { cancelled_ = false; }
    bool cancelled() const { return cancelled_; }
    QString errorText() const { return error_; }
    // The status code of the last answer; 0 when none arrived.
    long httpStatus() const { return status_; }

private:
    struct Sink;
    bool perform(const QUrl& url, Sink& sink);
    // Leaves the German text of a failed call in errorText() and answers false; code is curl's.
    bool failed(const QUrl& url, int code, const Sink& sink, const QString& detail);
    bool fail(const QString& text);
    bool transferProgress(qint64 done, qint64 total);
    friend struct HttpCallbacks;

    Settings settings_;
    QString error_;
    long status_ = 0;
    std::atomic<bool> cancelled_{false};
};
