#pragma once

#include "platform/report/PreparedPage.h"

// Takes a report's pages one at a time, each once it is finished.
class PageSink {
public:
    virtual ~PageSink() = default;
    // False when the page could not be taken (a write failed): the report stops.
    virtual bool addPage(const PreparedPage& page) = 0;
};
