#pragma once

#include "library/TBTextLines.h"

#include <QStyledItemDelegate>

// Paints the text column of the module table: the text wrapped into the lines the row was
// fitted to, and the yellow star of a marked row near the cell's top right corner.
class TBTabelleDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TBTabelleDelegate(const QFont& font, QObject* parent);

    static constexpr int StarRoom = 18;  // the star stands this far left of the cell's right edge
    static constexpr int StarTop = 2;
    static constexpr int MinRowHeight = 18;
    static constexpr int MarkValue = 99; // kept with the area cell of a marked row
    static constexpr int MarkRole = Qt::UserRole;
    static constexpr int MarkColumn = 2;

    // The height that shows the whole text in a cell of the given column width.
    int rowHeight(const QString& text, int columnWidth) const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    qreal wrapWidth(int columnWidth) const;

    TBTextLines lines_;
    int margin_;
};
