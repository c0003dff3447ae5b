#include "frame/DatasetRows.h"

#include "platform/dataset/Dataset.h"

bool DatasetRows::onRow() const
{
    return dataset_ && dataset_->isActive() && !dataset_->eof() && !dataset_->isEmpty();
}

bool DatasetRows::first()
{
    if (!dataset_ || !dataset_->isActive())
        return false;
    dataset_->first();
    return onRow();
}

bool DatasetRows::next()
{
    if (!onRow())
        return false;
    dataset_->next();
    return onRow();
}
