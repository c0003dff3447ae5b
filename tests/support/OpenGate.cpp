/*
 * Holds the first open under a folder with a fanotify permission event until a callback has run,
 * then allows that open and every later one. The constructor sets up the fanotify descriptor, a
 * stop pipe and the listener thread. The destructor writes to the pipe, joins the thread and
 * closes all three descriptors.
 */
#include "support/OpenGate.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

OpenGate::OpenGate(const QString& folder, std::function<void()> atFirstOpen) : atFirstOpen_(std::move(atFirstOpen))
{
    fd_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
    // On any failure fd_ ends at -1, so armed() reports false and no thread starts; a pipe that
    // was already made is closed by the destructor.
    if (fd_ < 0 || ::pipe2(stop_, O_CLOEXEC) != 0 ||
        ::fanotify_mark(fd_, FAN_MARK_ADD, FAN_OPEN_PERM | FAN_ONDIR, AT_FDCWD,
                        QFile::encodeName(folder).constData()) != 0) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        return;
    }
    listener_ = std::thread([this] { listen(); });
}

OpenGate::~OpenGate()
{
    if (stop_[1] >= 0)
        static_cast<void>(::write(stop_[1], "x", 1));
    if (listener_.joinable())
        listener_.join();
    for (const int fd : {fd_, stop_[0], stop_[1]})
        if (fd >= 0)
            ::close(fd);
}

void OpenGate::listen()
{
    for (;;) {
        pollfd waits[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        // A byte on the stop pipe, or a failed poll, ends the thread.
        if (::poll(waits, 2, -1) < 0 || (waits[1].revents & POLLIN))
            return;
        alignas(fanotify_event_metadata) char buffer[4096];
        ssize_t n = ::read(fd_, buffer, sizeof buffer); // FAN_EVENT_NEXT counts it down
        if (n <= 0)
            return;
        for (auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer); FAN_EVENT_OK(event, n);
             event = FAN_EVENT_NEXT(event, n)) {
            // exchange lets the callback run only for the first event, even when several arrive in
            // one read; the opener stays blocked until the FAN_ALLOW below is written.
            if (!passed_.exchange(true) && atFirstOpen_)
                atFirstOpen_();
            const fanotify_response allow{event->fd, FAN_ALLOW};
            static_cast<void>(::write(fd_, &allow, sizeof allow));
            if (event->fd >= 0)
                ::close(event->fd);
        }
    }
}
