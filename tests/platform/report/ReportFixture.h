#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportTemplate.h"
#include "platform/report/ReportVariables.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

// Rows of variable values, walked one at a time, and a resolver answering from the
// current row first and then from the values that hold for the whole report.
class RowSource : public ReportDataSource {
public:
    using Row = QHash<QString, QString>;

    explicit RowSource(QList<Row> rows, Row globals = {}) : rows_(std::move(rows)), globals_(std::move(globals)) {}

    bool first() override;
    bool next() override;
    ReportVariables variables() const;
    int pulls() const { return pulls_; }

private:
    QList<Row> rows_;
    Row globals_;
    qsizetype current_ = -1;
    int pulls_ = 0;
};

// A chronicle of about sixty events over three years, in two categories and places,
// some with a description, some spanning several days.
QList<RowSource::Row> chronicleRows(int count = 60);
RowSource::Row chronicleGlobals();

// Where a report's objects are, for checks on prepared pages (copies: a report unpacks a
// page for each look).
struct Placed {
    int page = 0;
    std::shared_ptr<const PreparedObject> object;
};
QList<Placed> objectsNamed(const PreparedReport& report, const QString& name);
QString pageText(const PreparedPage& page);
PreparedReport prepareFromXml(const QByteArray& xml, RowSource& rows);
