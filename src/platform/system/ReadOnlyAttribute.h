#pragma once

#include <QString>

// The read-only attribute of a file: here, the owner's write permission.
namespace ReadOnlyAttribute {

bool isReadOnly(const QString& fileName);
// Gives the owner write permission; answers whether that worked.
bool clear(const QString& fileName);

} // namespace ReadOnlyAttribute
