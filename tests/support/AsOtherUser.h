#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class QProcess;

// Tests run as root in CI, and root may write where file permissions forbid it. A check of
// read-only folders therefore runs in a child process as the unprivileged user "nobody"; for
// a normal user it runs in this process. The check's answer comes back as the child's exit
// status; what it wants to explain it prints to stderr.
bool runAsOtherUser(const std::function<bool()>& check);

// Lets other users pass through the folder (a temporary folder is private to its owner).
void openForOtherUsers(const QString& folder);

// Whether a second real user is at hand: this process runs as root and may become "nobody".
bool otherUserAvailable();
// Starts a program as "nobody" (where otherUserAvailable(), else as this user).
void startAsOtherUser(QProcess& process, const QString& program, const QStringList& arguments);
// Whether every user may pass through the folder and all folders above it.
bool passableByAll(const QString& folder);
