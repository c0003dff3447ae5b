/*
 * Shows the upload's progress in a fixed-size window that stays on top. The caller calls begin
 * with the byte total, then for each file calls startFile, fileProgress as bytes go out, and
 * fileDone once the file has arrived. Each of these calls ends in showTimes, which derives
 * completion, speed, elapsed and remaining time from the finished files' bytes, the current file's
 * bytes and the clock started in begin. finish switches the window to its done state, after which
 * the cancel button closes it instead of asking to stop.
 */
#include "publish/TfrmWebCopyProgress.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>
#include <QVBoxLayout>

namespace {

QLabel* valueLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    // Plain text, so a path or address containing markup characters is shown literally rather than
    // read as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setMinimumWidth(360);
    return label;
}

QString clockText(qint64 seconds)
{
    // QTime wraps at midnight, so the seconds are capped at 86399 (23:59:59); without the cap,
    // 90000 seconds would show as 01:00:00.
    return QTime(0, 0).addSecs(static_cast<int>(qMin<qint64>(seconds, 86399))).toString(QStringLiteral("hh:mm:ss"));
}

} // namespace

TfrmWebCopyProgress::TfrmWebCopyProgress(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWebCopyProgress"));
    setWindowTitle(QStringLiteral("Download"));
    // The fixed-size hint goes with the layout's SetFixedSize constraint at the end of the
    // constructor, so the window cannot be resized.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    lbAction = new QLabel(QStringLiteral("Hochladen"), this);
    QFont bold = lbAction->font();
    bold.setBold(true);
    lbAction->setFont(bold);
    lbFile = valueLabel(this);
    lbFrom = valueLabel(this);
    lbFrom->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbTo = valueLabel(this);
    lbTo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pbProgress = new QProgressBar(this);
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
    lbSpeed = valueLabel(this);
    lbRemaining = valueLabel(this);
    lbElapsed = valueLabel(this);
    btCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    // The button goes through reject, as do Escape and the close box, so all three take the same
    // stop-or-close path.
    connect(btCancel, &QPushButton::clicked, this, &TfrmWebCopyProgress::reject);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Datei :"), lbFile);
    form->addRow(QStringLiteral("Von:"), lbFrom);
    form->addRow(QStringLiteral("Nach"), lbTo);
    form->addRow(QStringLiteral("Fortschritt :"), pbProgress);
    form->addRow(QStringLiteral("Übertragungsgeschwindigkeit :"), lbSpeed);
    form->addRow(QStringLiteral("Verbleibende Zeit :"), lbRemaining);
    form->addRow(QStringLiteral("Vergangene Zeit :"), lbElapsed);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbAction);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmWebCopyProgress::begin(qint64 totalBytes)
{
    // Every counter is reset, so one window can serve another run.
    total_ = totalBytes;
    finished_ = 0;
    current_ = 0;
    done_ = false;
    // Until begin starts the clock it is invalid, and showTimes counts zero seconds.
    clock_.start();
    showTimes();
}

void TfrmWebCopyProgress::startFile(int number, int count, const QString& source, const QString& target)
{
    // The previous file's bytes were moved into finished_ by fileDone, so the new file starts from
    // zero.
    current_ = 0;
    lbFile->setText(QStringLiteral("%1 von: %2").arg(number).arg(count));
    lbFrom->setText(source);
    lbTo->setText(target);
    showTimes();
}

void TfrmWebCopyProgress::fileProgress(qint64 done)
{
    current_ = done;
    showTimes();
}

void TfrmWebCopyProgress::fileDone(qint64 size)
{
    // current_ is zeroed together with adding the size, so the file's bytes are not counted twice
    // in showTimes.
    finished_ += size;
    current_ = 0;
    showTimes();
}

void TfrmWebCopyProgress::finish()
{
    done_ = true;
    lbAction->setText(QStringLiteral("Fertig"));
    btCancel->setText(QStringLiteral("Schließen"));
    pbProgress->setValue(100);
    lbRemaining->setText(clockText(0));
}

void TfrmWebCopyProgress::reject()
{
    // After finish the button reads "Schließen" and closes the window normally.
    if (done_) {
        QDialog::reject();
        return;
    }
    // Before finish the window stays open; the button is disabled so only one stop request is
    // sent, and what follows is up to the handler of cancelRequested.
    btCancel->setEnabled(false);
    emit cancelRequested();
}

void TfrmWebCopyProgress::showTimes()
{
    const qint64 sent = finished_ + current_;
    const double seconds = clock_.isValid() ? clock_.elapsed() / 1000.0 : 0.0;
    // Integer percent over all files; for example, 1500000 of 6000000 bytes gives 25. A total of 0
    // shows 0 instead of dividing by zero.
    pbProgress->setValue(total_ > 0 ? static_cast<int>(sent * 100 / total_) : 0);
    // Bytes per second since begin; for example, 3145728 bytes after 10 seconds gives 314572.8,
    // shown as "307,2 KB/s" with the German decimal comma.
    const double speed = seconds > 0.0 ? sent / seconds : 0.0;
    lbSpeed->setText(QStringLiteral("%1 KB/s").arg(QLocale(QLocale::German).toString(speed / 1024.0, 'f', 1)));
    lbElapsed->setText(clockText(static_cast<qint64>(seconds)));
    // Remaining bytes divided by the average speed; for example, 4500000 bytes left at 300000
    // bytes per second gives 15 seconds, shown as 00:00:15. Before any byte has been measured
    // there is no speed, so placeholders are shown.
    lbRemaining->setText(speed > 0.0 ? clockText(static_cast<qint64>((total_ - sent) / speed)) : QStringLiteral("--:--:--"));
}
