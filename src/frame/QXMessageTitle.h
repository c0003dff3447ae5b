#pragma once

#include <QString>

// Title of every message: the program name.
QString QXMessageTitle();
