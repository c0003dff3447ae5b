#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The one door through which the program asks or tells the user anything.
// Every dialog helper describes what it would show as a Prompt and calls ask().
// Interactive: ask() returns std::nullopt and the helper runs its real dialog.
// Scripted (tests): ask() records the prompt and returns the next queued answer,
// or the prompt's cancel answer when the queue is empty, so no test ever blocks.
class UserDoor {
public:
    struct Prompt {
        QString kind;          // "message", "question", "password", "input", "openFile", ...
        QString title;
        QString text;          // main text or instruction
        QString detail;        // secondary text (content of a task dialog)
        QStringList buttons;   // captions in the order shown
        QVariant cancelAnswer; // what closing the dialog without a choice answers
    };

    static bool scripted();
    static void setScripted(bool on);

    static void queueAnswer(const QVariant& answer);
    static int pendingAnswers();

    // Records the prompt. Returns the queued answer in scripted mode, an invalid
    // QVariant in interactive mode (the caller then shows its dialog).
    static QVariant ask(const Prompt& prompt);

    static const QList<Prompt>& shown();
    static Prompt lastShown();
    static void clear();
};
