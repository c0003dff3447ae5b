/*
 * Takes the title from QXProgName, so it also works before the program object exists.
 */
#include "frame/QXMessageTitle.h"

#include "BuildInfo.h"
#include "frame/QXProg.h"

QString QXMessageTitle()
{
    return QXProgName();
}
