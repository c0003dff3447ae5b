#pragma once

#include "ui/UpdateControl.h"

#include <QString>
#include <QUrl>

#include <atomic>

class HttpClient;

// The online update without its window: fetches the control file, compares the versions,
// downloads the files into the instance's private temporary folder and checks each by size and
// SHA-256, and only when every file is complete replaces the installed ones. Where the program's
// folder cannot be written the checked files are saved in a folder of the user instead.
// check() and download() may run on a worker thread; they touch no window.
class WebUpdate {
public:
    struct Config {
        QUrl controlUrl;
        QString programName;
        QString currentVersion;
        QString programFile; // the running program
        QString tempDir;     // the instance's private temporary folder
        QString saveDir;     // for a new version that cannot be installed here
    };

    // NoFiles: the control file names no file to download.
    enum class Check { Newer, Same, Older, NoFiles, NotFound, Unreachable, Damaged };
    enum class Install { Replaced, Saved, Failed };

    explicit WebUpdate(const Config& config);
    const Config& config() const { return config_; }

    // The address of the control file: [SETUP] UpdateURL of setup.ini beside the program,
    // else the maker's server. A version that cannot be installed goes to the user's documents.
    static Config defaultConfig();
    // Replaces the first {APP}, then the first {APPDIR} by the program folder and the first
    // {PARENTAPPDIR} by its parent folder, each without regard to case and without a trailing "/".
    static void WebUpdateConvertPrefix(QString& path, const QString& programFile);

    Check check(HttpClient& http);
    const UpdateControl& control() const { return control_; }

    // Downloads every file of the control file; false when one failed, was cancelled or does
    // not match, and then no download is kept.
    bool download(HttpClient& http);
    // Bytes of the files finished before the one now loading, and its index.
    qint64 bytesBefore() const { return bytesBefore_; }
    int fileIndex() const { return fileIndex_; }

    // Puts the downloaded files in place; nothing is replaced unless all could be prepared.
    Install install();
    // Where Install::Saved put the new version.
    QString savedFolder() const { return savedFolder_; }
    QString errorText() const { return error_; }

    // Tells the maker's server which program and version were updated (best effort).
    void sendUpdateInfo(HttpClient& http) const;
    QUrl infoUrl() const;

private:
    QString downloadFolder() const;
    QString downloadedFile(int index) const;
    bool saveElsewhere();
    bool fail(const QString& text);

    Config config_;
    UpdateControl control_;
    std::atomic<qint64> bytesBefore_{0};
    std::atomic<int> fileIndex_{0};
    bool downloaded_ = false;
    QString savedFolder_;
    QString error_;
};
