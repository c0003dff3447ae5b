#pragma once

#include <QHash>
#include <QList>
#include <QString>

class BiffStream;

// The shared string table of a workbook: every distinct cell text once, cells refer
// to it by index. Written as SST with CONTINUE records and the EXTSST index.
class SharedStrings {
public:
    // The index of text, adding it when new; counts one more cell.
    quint32 add(const QString& text);
    void write(BiffStream& stream) const;
    // Bytes the table will take at most, so its buffer grows only once.
    qsizetype byteSizeEstimate() const;

private:
    QList<QString> strings_;
    QHash<QString, quint32> indexes_;
    quint32 cells_ = 0;
    qsizetype units_ = 0;
};
