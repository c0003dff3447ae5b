#include "platform/system/PictureLoader.h"

#include <QFile>
#include <QImageReader>
#include <QMutex>
#include <QThreadPool>

#include <atomic>
#include <mutex>

// Shared with the reading threads, which may outlive the loader: they post their result
// only while the loader lives and still waits for that ticket.
// Locked through std::lock_guard, which takes the mutex by reference: QMutexLocker's test for a
// null mutex (the mailbox's own address) let the compiler assume a null mailbox.
struct PictureLoader::Mailbox {
    QMutex mutex;
    PictureLoader* owner = nullptr;
    std::atomic<quint64> current{0};
};

PictureLoader::PictureLoader(QObject* parent) : QObject(parent), m_mailbox(std::make_shared<Mailbox>())
{
    m_mailbox->owner = this;
}

PictureLoader::~PictureLoader()
{
    const std::lock_guard lock(m_mailbox->mutex);
    m_mailbox->owner = nullptr;
    ++m_mailbox->current;
}

bool PictureLoader::isPicture(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (Jpeg2000Reader::isJpeg2000(file.peek(16)))
        return true;
    QImageReader reader(&file);
    return reader.canRead();
}

QImage PictureLoader::read(const QString& fileName, const Jpeg2000Reader::Budget& budget)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > budget.maxBytes)
        return {};
    if (Jpeg2000Reader::isJpeg2000(file.peek(16)))
        return Jpeg2000Reader::read(file.readAll(), budget);
    QImageReader reader(&file);
    reader.setAllocationLimit(static_cast<int>(budget.maxBytes >> 20));
    reader.setAutoTransform(true);
    return reader.read();
}

void PictureLoader::load(const QString& fileName)
{
    const quint64 ticket = ++m_mailbox->current;
    m_busy = true;
    QThreadPool::globalInstance()->start([mailbox = m_mailbox, ticket, fileName] {
        Jpeg2000Reader::Budget budget;
        budget.deadline = QDeadlineTimer(TimeLimitMs);
        budget.stop = [&mailbox, ticket] { return mailbox->current != ticket; };
        QImage picture = read(fileName, budget);
        if (budget.deadline.hasExpired())
            picture = QImage();
        const std::lock_guard lock(mailbox->mutex);
        if (!mailbox->owner || mailbox->current != ticket)
            return;
        PictureLoader* owner = mailbox->owner;
        QMetaObject::invokeMethod(
            owner, [owner, ticket, fileName, picture] { owner->deliver(ticket, fileName, picture); },
            Qt::QueuedConnection);
    });
}

void PictureLoader::cancel()
{
    ++m_mailbox->current;
    m_busy = false;
}

void PictureLoader::deliver(quint64 ticket, const QString& fileName, const QImage& picture)
{
    if (ticket != m_mailbox->current)
        return;
    m_busy = false;
    emit loaded(fileName, picture);
}
