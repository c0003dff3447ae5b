/*
 * Runs one upload session behind the progress window. run sums the file sizes for the window, then
 * hands FtpTask a function that connects, creates the target folder and sends each file in binary.
 * Each progress step is posted to the window through inWindow rather than calling it directly. The
 * outcome is read back from the task afterwards, and the connected flag set inside the function
 * tells a failed login apart from a failure after login.
 */
#include "publish/PictureUpload.h"

#include "platform/net/FtpTask.h"
#include "publish/TfrmWebCopyProgress.h"

#include <QFileInfo>
#include <QPointer>

namespace {

// Runs f in the window's thread once the event loop gets to it; dropped when the window is gone.
template <typename F> void inWindow(TfrmWebCopyProgress* window, F f)
{
    QMetaObject::invokeMethod(window, f, Qt::QueuedConnection);
}

} // namespace

PictureUpload::Result PictureUpload::run(QWidget* parent)
{
    TfrmWebCopyProgress window(parent);
    FtpTask task;
    task.setSettings(access_);
    QObject::connect(&window, &TfrmWebCopyProgress::cancelRequested, &task, &FtpTask::cancel);

    // A file that cannot be read counts as size 0 here.
    qint64 total = 0;
    for (const QString& file : files_)
        total += QFileInfo(file).size();
    window.begin(total);
    window.show();

    bool connected = false;
    TfrmWebCopyProgress* shown = &window;
    const bool ok = task.run([&](FtpClient& ftp) {
        ftp.onProgress = [shown](qint64 done, qint64) { inWindow(shown, [shown, done] { shown->fileProgress(done); }); };
        if (!ftp.connectToHost())
            return false;
        // Set only after login succeeds, so a failing makeFolder already counts as TransferFailed.
        connected = true;
        if (!ftp.makeFolder(targetFolder_))
            return false;
        // Only for the window's display: current folder "bilder" gives "/bilder/" after the server
        // URL, and each file name is appended to that.
        QString target = ftp.currentFolder() + QLatin1Char('/');
        if (!target.startsWith(QLatin1Char('/')))
            target.prepend(QLatin1Char('/'));
        target.prepend(ftp.serverUrl());
        for (int i = 0; i < files_.size(); ++i) {
            const QFileInfo file(files_.at(i));
            const qint64 size = file.size();
            inWindow(shown, [shown, i, count = files_.size(), source = file.filePath(), to = target + file.fileName()] {
                shown->startFile(i + 1, count, source, to);
            });
            // Checking for a cancel before each file stops between files, before the next one
            // starts.
            if (ftp.cancelled() || !ftp.upload(file.filePath(), file.fileName(), FtpClient::Mode::Binary))
                return false;
            inWindow(shown, [shown, size] { shown->fileDone(size); });
        }
        ftp.quit();
        return true;
    });
    window.finish();
    window.hide();
    error_ = task.errorText();
    if (ok)
        return Result::Done;
    // Cancellation is tested before the connected flag, so a stopped transfer is never reported as
    // a failure.
    if (task.cancelled())
        return Result::Cancelled;
    return connected ? Result::TransferFailed : Result::ConnectFailed;
}
