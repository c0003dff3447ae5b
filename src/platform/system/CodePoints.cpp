#include "platform/system/CodePoints.h"

qsizetype codePointCount(QStringView text)
{
    // A plain loop: texts of megabytes are counted as they are read.
    qsizetype lowSurrogates = 0;
    for (const char16_t *p = text.utf16(), *end = p + text.size(); p < end; ++p)
        lowSurrogates += (*p & 0xFC00) == 0xDC00;
    return text.size() - lowSurrogates;
}
