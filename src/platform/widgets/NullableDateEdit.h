#pragma once

#include <QDate>

#include <functional>

#include "platform/widgets/NullableEdit.h"

class QAction;
class QCalendarWidget;
class QFrame;

// A date entry "dd.mm.yyyy" that may stay empty, with a calendar to pick from.
// Typed text goes through the parser, so callers can accept shorthand forms;
// the default parser reads "d.m.yyyy".
class NullableDateEdit : public NullableEdit {
    Q_OBJECT
public:
    using Parser = std::function<QDate(const QString&)>;

    explicit NullableDateEdit(QWidget* parent = nullptr);

    // An invalid date when the field is empty.
    QDate value() const;
    void setValue(const QDate& date);
    void setParser(Parser parser);

    void setReadOnly(bool readOnly) override;

    void showCalendar();
    QCalendarWidget* calendar() const { return calendar_; }
    QAction* calendarAction() const { return calendarAction_; }

    static QDate parseGermanDate(const QString& text);

signals:
    // Every change, also by setValue.
    void valueChanged(const QDate& date);
    // Only changes the user typed or picked.
    void valueEdited(const QDate& date);

protected:
    QVariant parseText(const QString& text) const override;
    QString formatValue(const QVariant& value) const override;
    void notifyChanged(bool byUser) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCalendar();
    void pick(const QDate& date);

    Parser parser_;
    QAction* calendarAction_;
    QFrame* popup_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
};
