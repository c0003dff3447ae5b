#pragma once

#include "platform/dataset/FieldType.h"
#include "platform/system/TDateTime.h"

#include <QString>
#include <QVariant>

// A named parameter ":Name" of a query. Its type follows the last setter:
// dates are bound as 'yyyy-mm-dd', times as 'hh:mm:ss', date-times as
// 'yyyy-mm-dd hh:mm:ss', Booleans as 0/1; a cleared parameter is NULL.
class QueryParam {
  public:
    explicit QueryParam(const QString& name = {}) : name_(name) {}

    const QString& name() const { return name_; }
    FieldType type() const { return type_; }
    bool isNull() const { return !value_.isValid(); }
    const QVariant& value() const { return value_; }

    void clear() { value_ = QVariant(); }
    void setAsString(const QString& value);
    void setAsInteger(qint64 value);
    void setAsFloat(double value);
    void setAsBoolean(bool value);
    void setAsDate(TDateTime value); // whole days only
    void setAsTime(TDateTime value); // time of day only
    void setAsDateTime(TDateTime value);
    void setValue(const QVariant& value, FieldType type);

    // The value as SQLite receives it.
    QVariant sqlValue() const;

  private:
    QString name_;
    FieldType type_ = FieldType::Unknown;
    QVariant value_;
};
