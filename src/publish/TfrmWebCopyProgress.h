#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

// The progress window of the picture upload: which file of how many goes from where to where,
// the completion over all bytes, the speed, the elapsed and the remaining time. "Abbrechen"
// and the close box ask to stop (cancelRequested); once done the window says "Fertig".
class TfrmWebCopyProgress : public QDialog {
    Q_OBJECT
public:
    explicit TfrmWebCopyProgress(QWidget* parent = nullptr);

    // Starts the clock for totalBytes to send in total.
    void begin(qint64 totalBytes);
    // File number (1-based) of count starts: source path and target address.
    void startFile(int number, int count, const QString& source, const QString& target);
    // Bytes sent of the current file.
    void fileProgress(qint64 done);
    // The file has arrived whole.
    void fileDone(qint64 size);
    void finish();

    void reject() override;

    QLabel* lbAction = nullptr;
    QLabel* lbFile = nullptr;
    QLabel* lbFrom = nullptr;
    QLabel* lbTo = nullptr;
    QProgressBar* pbProgress = nullptr;
    QLabel* lbSpeed = nullptr;
    QLabel* lbRemaining = nullptr;
    QLabel* lbElapsed = nullptr;
    QPushButton* btCancel = nullptr;

signals:
    void cancelRequested();

private:
    void showTimes();

    QElapsedTimer clock_;
    qint64 total_ = 0;
    qint64 finished_ = 0; // bytes of the files that have arrived
    qint64 current_ = 0;  // bytes sent of the current file
    bool done_ = false;
};
