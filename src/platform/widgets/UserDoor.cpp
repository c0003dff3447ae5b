/*
 * Keeps process-wide state for prompts in one function-local static: the scripted flag, a first-in
 * first-out queue of answers and a list of every prompt asked while scripted.
 */
#include "platform/widgets/UserDoor.h"

#include <QQueue>

namespace {
struct DoorState {
    bool scripted = false;
    QQueue<QVariant> answers;
    QList<UserDoor::Prompt> shown;
};

DoorState& state()
{
    static DoorState s;
    return s;
}
} // namespace

bool UserDoor::scripted()
{
    return state().scripted;
}

void UserDoor::setScripted(bool on)
{
    state().scripted = on;
}

void UserDoor::queueAnswer(const QVariant& answer)
{
    state().answers.enqueue(answer);
}

int UserDoor::pendingAnswers()
{
    return static_cast<int>(state().answers.size());
}

QVariant UserDoor::ask(const Prompt& prompt)
{
    // In interactive mode nothing is recorded, and the invalid QVariant tells the caller to show
    // its own dialog.
    if (!state().scripted)
        return {};
    state().shown.append(prompt);
    if (state().answers.isEmpty())
        return prompt.cancelAnswer.isValid() ? prompt.cancelAnswer : QVariant(QString());
    return state().answers.dequeue();
}

const QList<UserDoor::Prompt>& UserDoor::shown()
{
    return state().shown;
}

UserDoor::Prompt UserDoor::lastShown()
{
    return state().shown.isEmpty() ? Prompt{} : state().shown.last();
}

void UserDoor::clear()
{
    // The scripted flag is left as it is.
    state().answers.clear();
    state().shown.clear();
}
