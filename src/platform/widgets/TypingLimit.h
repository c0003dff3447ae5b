#pragma once

#include <QValidator>

// Limits what the user types into a line edit to a number of characters (code points: an emoji is
// one, as the table's size check counts it). Unlike maxLength it never cuts a longer text that the
// program sets.
class TypingLimit : public QValidator {
public:
    TypingLimit(int limit, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    int limit_;
};
