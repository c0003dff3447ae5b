/*
 * Moves the dataset's own cursor for the report engine, tells whether it stands on a row, and
 * calls onRow_ for each row reached.
 */
#include "frame/DatasetRows.h"

#include "platform/dataset/Dataset.h"

bool DatasetRows::onRow() const
{
    return dataset_ && dataset_->isActive() && !dataset_->eof() && !dataset_->isEmpty();
}

bool DatasetRows::reached(bool onRow) const
{
    if (onRow && onRow_)
        onRow_(*dataset_);
    return onRow;
}

bool DatasetRows::first()
{
    if (!dataset_ || !dataset_->isActive())
        return false;
    dataset_->first();
    return reached(onRow());
}

bool DatasetRows::next()
{
    // After the last row, or on an inactive dataset, next leaves the cursor where it is.
    if (!onRow())
        return false;
    dataset_->next();
    return reached(onRow());
}
