#pragma once

#include <functional>

#include "platform/report/ReportDataSource.h"

class Dataset;

// The rows of an open dataset for the report engine: walks the dataset's own cursor, so the
// report variables read the current row from the dataset itself. Never opens or closes it.
// A forward-only dataset is walked once. onRow, when set, sees each row the report reaches.
class DatasetRows : public ReportDataSource {
public:
    using RowSeen = std::function<void(const Dataset&)>;

    explicit DatasetRows(Dataset* dataset, RowSeen onRow = {}) : dataset_(dataset), onRow_(std::move(onRow)) {}

    bool first() override;
    bool next() override;

private:
    bool onRow() const;
    bool reached(bool onRow) const;

    Dataset* dataset_;
    RowSeen onRow_;
};
