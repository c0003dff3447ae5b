/*
 * Counts, per thread, how deep the caller is in nested OperationScopes; active() is true at any
 * depth above zero.
 */
#include "platform/system/OperationScope.h"

#include <QCoreApplication>

namespace {

thread_local int gDepth = 0;

} // namespace

OperationScope::OperationScope()
{
    ++gDepth;
}

OperationScope::~OperationScope()
{
    --gDepth;
}

bool OperationScope::active()
{
    return gDepth > 0;
}

void OperationScope::processEvents(QEventLoop::ProcessEventsFlags flags)
{
    // The scope lasts exactly as long as the processEvents call.
    const OperationScope scope;
    QCoreApplication::processEvents(flags);
}
