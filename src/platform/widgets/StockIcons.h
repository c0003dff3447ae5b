#pragma once

#include <QIcon>

#include <functional>

class QPainter;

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
    // A picture of our own, drawn by draw on a 32 x 32 grid at each size when it is first asked
    // for; its colours stay on a selected row.
    static QIcon drawn(std::function<void(QPainter&)> draw);
};
