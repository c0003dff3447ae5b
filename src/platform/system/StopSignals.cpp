/*
 * Turns SIGINT and SIGTERM into the Qt signal received() through globals that all instances share:
 * the socket pair, the saved former actions and a counter. The constructor installs onSignal for
 * both signals and watches the read end. onSignal writes one byte for the first signal only, and
 * readSignal turns the bytes back into received().
 */
#include "platform/system/StopSignals.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 2> kSignals = {SIGINT, SIGTERM};

// [0] written by the handler, [1] read in the event loop.
int gSockets[2] = {-1, -1};
struct sigaction gFormer[kSignals.size()];
// Signals handled since the handlers were set; lock-free, so the handler may count.
std::atomic<int> gHandled{0};
static_assert(std::atomic<int>::is_always_lock_free);

// The default action once the handler returns: the signal stays blocked until then.
void endByDefault(int signalNumber)
{
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signalNumber, &byDefault, nullptr);
    ::raise(signalNumber);
}

void onSignal(int signalNumber)
{
    // fetch_add returns the count from before this signal, so only the very first signal of either
    // kind reaches the socket.
    if (gHandled.fetch_add(1) > 0) {
        endByDefault(signalNumber);
        return;
    }
    // write may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(gSockets[0], &number, 1);
    errno = savedErrno;
}

void closeSockets()
{
    for (int& fd : gSockets) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent)
{
    // An open pair means another instance holds the handlers, so this one stays invalid.
    // Nonblocking keeps the handler's write and the drain loop's read from waiting.
    if (gSockets[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gSockets) != 0)
        return;
    gHandled = 0;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (::sigaction(kSignals[i], &action, &gFormer[i]) != 0) {
            // The handlers already set are put back before the sockets close, so none is left
            // writing into a closed descriptor.
            for (std::size_t j = 0; j < i; ++j)
                ::sigaction(kSignals[j], &gFormer[j], nullptr);
            closeSockets();
            return;
        }
    }
    notifier_ = new QSocketNotifier(gSockets[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::readSignal);
}

StopSignals::~StopSignals()
{
    if (!notifier_)
        return;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &gFormer[i], nullptr);
    delete notifier_;
    closeSockets();
}

void StopSignals::readSignal()
{
    unsigned char number = 0;
    // Reads until the nonblocking socket is empty, so one activation delivers every byte that is
    // waiting.
    while (::read(gSockets[1], &number, 1) == 1)
        emit received(number);
}
