/*
 * Runs checks and programs as the user Nobody when this process is root, and in this process
 * otherwise. runAsOtherUser returns the check's result through a forked child's exit status.
 * startAsOtherUser drops rights in the QProcess child before it runs the program.
 */
#include "support/AsOtherUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <exception>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t Nobody = 65534;

bool becomeNobody()
{
    // Groups go first: once the user ID is no longer root, the process may no longer change its
    // groups. The chain stops at the first failed call.
    return setgroups(0, nullptr) == 0 && setresgid(Nobody, Nobody, Nobody) == 0 &&
           setresuid(Nobody, Nobody, Nobody) == 0;
}

} // namespace

bool runAsOtherUser(const std::function<bool()>& check)
{
    if (geteuid() != 0)
        return check();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        // _exit: no exit handlers of the parent's; an exception ends the child, not the parent's test run
        try {
            _exit(becomeNobody() && check() ? 0 : 1);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "%s\n", error.what());
        } catch (...) {
        }
        _exit(1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    // A child killed by a signal, or one that exits nonzero, counts as a failed check.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void openForOtherUsers(const QString& folder)
{
    QFile::setPermissions(folder, QFile::permissions(folder) | QFile::ReadOther | QFile::ExeOther |
                                      QFile::ReadGroup | QFile::ExeGroup);
}

bool otherUserAvailable()
{
    return geteuid() == 0;
}

void startAsOtherUser(QProcess& process, const QString& program, const QStringList& arguments)
{
    if (otherUserAvailable())
        process.setChildProcessModifier([] {
            if (!becomeNobody())
                _exit(126);
        });
    process.start(program, arguments);
}

bool passableByAll(const QString& folder)
{
    // Walks up from the folder through each parent, e.g. /tmp/a checks /tmp/a, /tmp and /. A
    // missing folder, or one without the others' search bit, gives false.
    for (QString f = QDir::cleanPath(folder);; f = QFileInfo(f).absolutePath()) {
        struct stat info {};
        if (::stat(QFile::encodeName(f).constData(), &info) != 0 || !(info.st_mode & S_IXOTH))
            return false;
        if (QDir(f).isRoot())
            return true;
    }
}
