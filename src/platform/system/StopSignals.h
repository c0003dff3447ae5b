#pragma once

#include <QObject>

class QSocketNotifier;

// SIGINT and SIGTERM as a Qt signal: the handler only writes the signal's number into a socket
// pair (the one async-signal-safe way into the event loop); a socket notifier reads it there
// and emits received(). Only the first signal goes that way: a second one, of either kind, takes
// the default action in the handler itself and ends the process at once, for a stop that waits
// or hangs. One instance at a time; the destructor puts the former handlers back.
class StopSignals : public QObject {
    Q_OBJECT
  public:
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // False when the socket pair or a handler could not be set up; the signals then act as before.
    bool isValid() const { return notifier_ != nullptr; }

  signals:
    void received(int signalNumber);

  private:
    void readSignal();

    QSocketNotifier* notifier_ = nullptr;
};
