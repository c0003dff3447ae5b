#include "frame/QXMessageTitle.h"

#include "BuildInfo.h"
#include "frame/QXProg.h"

QString QXMessageTitle()
{
    return QXProgObj ? QXProgObj->PName : QString::fromUtf8(BuildInfo::ProgramName);
}
