#pragma once

#include <QString>
#include <QStringList>

// The modules an export or import could not handle, as the plain text of one message: the
// introduction, then one line per module, at most MaxLines of them and the count of the rest.
namespace TextModuleProblemList {

inline constexpr int MaxLines = 20;

QString text(const QString& introduction, const QStringList& problems);

} // namespace TextModuleProblemList
