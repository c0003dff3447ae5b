#pragma once

#include <QIcon>

#include "database/ListPeriod.h"

// The pictures of the event list: the mark and homepage symbols of the picture
// columns and the glyphs of the period buttons, drawn in code.
namespace EventListIcons {

QIcon mark();
QIcon homepage();

QIcon period(Period period);

} // namespace EventListIcons
