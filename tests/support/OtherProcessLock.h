#pragma once

#include <QFile>
#include <QString>

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

// A lock on a file (the whole file, shared or exclusive) held by a process of its own, as another
// program holds it. The constructor returns once the child holds it; the child lets go after
// holdMs, or when the object goes when holdMs is negative.
class OtherProcessLock {
  public:
    OtherProcessLock(const QString& path, bool exclusive, int holdMs = -1)
    {
        const QByteArray name = QFile::encodeName(path); // the child calls nothing but the system
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        child_ = ::fork();
        if (child_ == 0) {
            ::close(ready[0]);
            const int fd = ::open(name.constData(), O_RDWR | O_CREAT, 0666);
            struct flock range {};
            range.l_type = exclusive ? F_WRLCK : F_RDLCK;
            range.l_whence = SEEK_SET;
            const char taken = fd >= 0 && ::fcntl(fd, F_SETLK, &range) == 0 ? '1' : '0';
            if (::write(ready[1], &taken, 1) == 1 && holdMs >= 0)
                ::usleep(useconds_t(holdMs) * 1000);
            else if (taken == '1')
                ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char taken = '0';
        held_ = child_ > 0 && ::read(ready[0], &taken, 1) == 1 && taken == '1';
        ::close(ready[0]);
    }
    ~OtherProcessLock()
    {
        if (child_ <= 0)
            return;
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    OtherProcessLock(const OtherProcessLock&) = delete;
    OtherProcessLock& operator=(const OtherProcessLock&) = delete;

    bool held() const { return held_; }

  private:
    pid_t child_ = -1;
    bool held_ = false;
};
