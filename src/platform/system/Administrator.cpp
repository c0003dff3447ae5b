/*
 * Answers from a fixed value set by tests when there is one, otherwise from an effective user id
 * of 0 on Unix, and false elsewhere.
 */
#include "platform/system/Administrator.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {
std::optional<bool>& fixedAnswer()
{
    static std::optional<bool> answer;
    return answer;
}
} // namespace

bool Administrator::isAdministrator()
{
    if (fixedAnswer())
        return *fixedAnswer();
#ifdef Q_OS_UNIX
    return geteuid() == 0;
#else
    return false;
#endif
}

void Administrator::setOverride(std::optional<bool> answer)
{
    fixedAnswer() = answer;
}
