#pragma once

#include <QString>

#include "platform/system/TDateTime.h"

// What the selection dialogs hand to the print query: the days from ADatum to EDatum (each
// whole), and the optional conditions. An empty text and false add no condition.
struct PrintFilter {
    TDateTime ADatum = 0;
    TDateTime EDatum = 0;
    QString Kategorie{};
    QString Ort{};
    bool Mark = false;
    bool Internet = false;
    bool SortNewFirst = false;
};
