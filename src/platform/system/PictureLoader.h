#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

#include "platform/system/Jpeg2000Reader.h"

// Reads pictures for a preview away from the GUI thread, within a memory and time budget.
// Only the newest request counts: an earlier one still being read is told to stop, and
// its result never arrives. The reading threads touch no widget; the result comes back
// as a signal in the loader's thread.
class PictureLoader : public QObject {
    Q_OBJECT
  public:
    // A picture that takes longer ends with a null picture.
    static constexpr int TimeLimitMs = 5000;

    explicit PictureLoader(QObject* parent = nullptr);
    ~PictureLoader() override;

    // True when the file starts like a picture that read() knows (looks at its head only).
    static bool isPicture(const QString& fileName);
    // The file's picture, read in the calling thread; null when it is none, is too large
    // or broken, or the budget ran out.
    static QImage read(const QString& fileName, const Jpeg2000Reader::Budget& budget);

    void load(const QString& fileName);
    // Forgets the current request.
    void cancel();
    // True from load() until its result arrived or was cancelled.
    bool busy() const { return m_busy; }

  signals:
    void loaded(const QString& fileName, const QImage& picture);

  private:
    struct Mailbox;
    void deliver(quint64 ticket, const QString& fileName, const QImage& picture);

    std::shared_ptr<Mailbox> m_mailbox;
    bool m_busy = false;
};
