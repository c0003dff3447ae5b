/*
 * Shows a dataset's view rows as a flat Qt table model. The constructor connects the dataset's
 * notifier to the model's reset, insert, remove and move calls, so views follow each change the
 * dataset announces. Columns are all fields in dataset order, or after setColumns the named fields
 * in the given order. fieldAt maps a column to its field for both data and headers. The current
 * row is handed through to the dataset's view position.
 */
#include "platform/dataset/TableModel.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetNotifier.h"

TableModel::TableModel(Dataset* dataset, QObject* parent) : QAbstractTableModel(parent), dataset_(dataset)
{
    connectDataset();
}

void TableModel::connectDataset()
{
    const DatasetNotifier* notifier = dataset_->notifier();
    connect(notifier, &DatasetNotifier::rowsAboutToBeReset, this, &TableModel::beginResetModel);
    connect(notifier, &DatasetNotifier::rowsReset, this, &TableModel::endResetModel);
    connect(notifier, &DatasetNotifier::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows({}, row, row); });
    connect(notifier, &DatasetNotifier::rowInserted, this, &TableModel::endInsertRows);
    connect(notifier, &DatasetNotifier::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows({}, row, row); });
    connect(notifier, &DatasetNotifier::rowRemoved, this, &TableModel::endRemoveRows);
    connect(notifier, &DatasetNotifier::rowAboutToBeMoved, this, [this](int from, int to) {
        // beginMoveRows takes the row before which the moved row lands, so a move down adds one: 2
        // to 5 passes 6, while 5 to 2 passes 2. It answers false for a move Qt rejects, such as 2
        // to 2, and moving_ records that so rowMoved only ends a move that began.
        moving_ = beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    });
    connect(notifier, &DatasetNotifier::rowMoved, this, [this] {
        if (moving_)
            endMoveRows();
        moving_ = false;
    });
    connect(notifier, &DatasetNotifier::rowChanged, this, [this](int row) {
        // A negative row or a model without columns emits nothing; otherwise the whole row, first
        // to last column, counts as changed.
        if (row >= 0 && columnCount() > 0)
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(notifier, &DatasetNotifier::currentRowChanged, this, &TableModel::currentRowChanged);
}

void TableModel::setColumns(const QStringList& fieldNames)
{
    beginResetModel();
    columns_ = fieldNames;
    endResetModel();
}

Field* TableModel::fieldAt(int column) const
{
    if (column < 0)
        return nullptr;
    // With no columns set, column i is the dataset's i-th field; a named column whose field is
    // missing gives null.
    if (columns_.isEmpty())
        return column < dataset_->fieldCount() ? &dataset_->field(column) : nullptr;
    return column < columns_.size() ? dataset_->findField(columns_.at(column)) : nullptr;
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    // Rows exist only at the top level, and only while the dataset is active.
    return parent.isValid() || !dataset_->isActive() ? 0 : dataset_->viewRowCount();
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // Named columns are counted even while the dataset is inactive.
    return columns_.isEmpty() ? (dataset_->isActive() ? dataset_->fieldCount() : 0)
                              : static_cast<int>(columns_.size());
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !dataset_->isActive() || index.row() >= dataset_->viewRowCount())
        return {};
    const Field* field = fieldAt(index.column());
    if (!field)
        return {};
    const bool boolean = field->type() == FieldType::Boolean;
    try {
        switch (role) {
        case Qt::DisplayRole:
            // Boolean fields show no text and paint as a check box through CheckStateRole.
            return boolean ? QVariant() : QVariant(dataset_->displayTextAt(index.row(), *field));
        case Qt::EditRole:
            return dataset_->valueAt(index.row(), *field);
        case Qt::CheckStateRole:
            if (!boolean)
                return {};
            return dataset_->valueAt(index.row(), *field).toBool() ? Qt::Checked : Qt::Unchecked;
        default:
            return {};
        }
    } catch (const std::exception&) {
        return {}; // a row that cannot be read now (locked by another user) paints empty
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    if (const Field* field = fieldAt(section))
        return field->displayLabel();
    // A named column the dataset lacks still shows its name as header.
    return section < columns_.size() ? QVariant(columns_.at(section)) : QVariant();
}

int TableModel::currentRow() const
{
    return dataset_->currentViewRow();
}

void TableModel::setCurrentRow(int row)
{
    dataset_->moveToViewRow(row);
}
