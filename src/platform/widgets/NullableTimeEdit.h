#pragma once

#include <QTime>

#include <functional>

#include "platform/widgets/NullableEdit.h"

// A time entry "hh:mm" that may stay empty. The default parser reads
// "9:30", "9.30", "9,30", "930", "0930" and a bare hour "9".
class NullableTimeEdit : public NullableEdit {
    Q_OBJECT
public:
    using Parser = std::function<QTime(const QString&)>;

    explicit NullableTimeEdit(QWidget* parent = nullptr);

    // An invalid time when the field is empty.
    QTime value() const;
    void setValue(const QTime& time);
    void setParser(Parser parser);

    static QTime parseGermanTime(const QString& text);

signals:
    void valueChanged(const QTime& time);
    void valueEdited(const QTime& time);

protected:
    QVariant parseText(const QString& text) const override;
    QString formatValue(const QVariant& value) const override;
    void notifyChanged(bool byUser) override;

private:
    Parser parser_;
};
