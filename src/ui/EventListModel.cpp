/*
 * Adapts the event table for the list view. Columns come from the field names in EventListColumns,
 * alignment and headers come from the same table, and the two picture columns show an icon only
 * when their hidden flag column is true.
 */
#include "ui/EventListModel.h"

#include "ui/EventListColumns.h"
#include "ui/EventListIcons.h"

namespace {

QStringList columnFields()
{
    QStringList fields;
    for (int column = 0; column < EventListColumns::Count; ++column)
        fields.append(QLatin1String(EventListColumns::at(column).field));
    return fields;
}

} // namespace

EventListModel::EventListModel(Dataset* dataset, QObject* parent)
    : TableModel(dataset, parent), markIcon_(EventListIcons::mark()), homepageIcon_(EventListIcons::homepage())
{
    // The picture columns have empty field names, so their data is built in data instead of being
    // read from a field.
    setColumns(columnFields());
}

QVariant EventListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(EventListColumns::at(column).alignment);
    // Picture columns answer only the decoration role; the mark or homepage icon appears when the
    // hidden flag in the same row holds true.
    if (column == EventListColumns::MPicture || column == EventListColumns::HPPicture) {
        if (role != Qt::DecorationRole)
            return {};
        const int source = column == EventListColumns::MPicture ? EventListColumns::MFlag : EventListColumns::HPFlag;
        if (!TableModel::data(index.siblingAtColumn(source), Qt::EditRole).toBool())
            return {};
        return column == EventListColumns::MPicture ? markIcon_ : homepageIcon_;
    }
    return TableModel::data(index, role);
}

QVariant EventListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and out-of-range sections fall back to the base model; other roles of valid
    // horizontal sections return nothing.
    if (orientation != Qt::Horizontal || section < 0 || section >= EventListColumns::Count)
        return TableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(EventListColumns::at(section).header);
    return {};
}
