/*
 * Turns the dataset notifier's signals into the one dataChange signal that followers of the
 * current record connect to.
 */
#include "database/DataSource.h"

#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetNotifier.h"

DataSource::DataSource(Dataset* dataset, QObject* parent)
    : QObject(parent)
    , dataset_(dataset)
{
    DatasetNotifier* notifier = dataset->notifier();
    connect(notifier, &DatasetNotifier::dataChanged, this, &DataSource::dataChange);
    // Row resets, insertions and removals concern the whole list, so they pass on a null field
    // rather than one field.
    const auto whole = [this] { emit dataChange(nullptr); };
    connect(notifier, &DatasetNotifier::rowsReset, this, whole);
    connect(notifier, &DatasetNotifier::rowInserted, this, whole);
    connect(notifier, &DatasetNotifier::rowRemoved, this, whole);
}
