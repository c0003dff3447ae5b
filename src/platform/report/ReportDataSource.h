#pragma once

// The rows a report lists, pulled one at a time. The report asks its variables for the
// current row's values, so a source never hands its rows over as a whole.
class ReportDataSource {
public:
    virtual ~ReportDataSource() = default;
    // Moves to the first row; false when there is none.
    virtual bool first() = 0;
    // Moves to the next row; false after the last.
    virtual bool next() = 0;
};
