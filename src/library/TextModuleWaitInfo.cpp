/*
 * Limits how often the program's wait window is repainted with new text, and hides it at the end
 * of the scope once it was shown.
 */
#include "library/TextModuleWaitInfo.h"

#include "frame/QXProg.h"

namespace {
constexpr qint64 RepaintMs = 100;
}

TextModuleWaitInfo::~TextModuleWaitInfo()
{
    if (shown_.isValid() && QXProgObj)
        QXProgObj->HideWaitInfo();
}

void TextModuleWaitInfo::show(const QString& text)
{
    if (!QXProgObj || (shown_.isValid() && shown_.elapsed() < RepaintMs))
        return;
    QXProgObj->ShowWaitInfo(text);
    shown_.start();
}
