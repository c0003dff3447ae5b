#pragma once

#include <functional>

#include <QString>

// Tests run as root in CI, and root may write where file permissions forbid it. A check of
// read-only folders therefore runs in a child process as the unprivileged user "nobody"; for
// a normal user it runs in this process. The check's answer comes back as the child's exit
// status; what it wants to explain it prints to stderr.
bool runAsOtherUser(const std::function<bool()>& check);

// Lets other users pass through the folder (a temporary folder is private to its owner).
void openForOtherUsers(const QString& folder);
