#pragma once

#include <QIcon>

// Our own small set of command pictures, drawn in code so they stay sharp at
// every size and screen scaling. Disabled icons are drawn in grey.
class StockIcons {
public:
    enum Id {
        Open,
        Settings,
        EditRecord,
        Filter,
        Print,
        Calendar,
        Export,
        Import,
        Globe,
        Update,
        Desktop,
        Help,
        Info,
        Backup,
        Exit,
    };
    static constexpr int Count = Exit + 1;

    static QIcon icon(Id id);
};
