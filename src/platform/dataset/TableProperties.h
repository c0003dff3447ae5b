#pragma once

#include <QString>

// Properties kept with each table file in its small metadata table.
struct TableProperties {
    QString description;
    int userMajorVersion = 1;
    int userMinorVersion = 0;
    int locale = 1031;     // German
    int layoutVersion = 1; // version of our file layout; upgrades compare it
};
