/*
 * Maps the read-only attribute onto the owner's write permission bit.
 */
#include "platform/system/ReadOnlyAttribute.h"

#include <QFile>

namespace ReadOnlyAttribute {

bool isReadOnly(const QString& fileName)
{
    return !QFile::permissions(fileName).testFlag(QFileDevice::WriteOwner);
}

bool clear(const QString& fileName)
{
    // The other permission bits are kept; only WriteOwner is added.
    return QFile::setPermissions(fileName, QFile::permissions(fileName) | QFileDevice::WriteOwner);
}

} // namespace ReadOnlyAttribute
