#pragma once

#include "platform/report/ReportDataSource.h"

class Dataset;

// The rows of an open dataset for the report engine: walks the dataset's own cursor, so the
// report variables read the current row from the dataset itself. Never opens or closes it.
class DatasetRows : public ReportDataSource {
public:
    explicit DatasetRows(Dataset* dataset) : dataset_(dataset) {}

    bool first() override;
    bool next() override;

private:
    bool onRow() const;

    Dataset* dataset_;
};
