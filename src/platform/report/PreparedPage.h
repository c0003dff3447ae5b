#pragma once

#include "platform/report/PreparedObject.h"

#include <QList>
#include <QSizeF>

// A page ready to draw: its size and its objects in drawing order.
struct PreparedPage {
    QSizeF sizeMm;
    QList<PreparedObject> objects;
};
