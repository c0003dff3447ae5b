#pragma once

#include <QString>

#include <stdexcept>

// A .tbs file that cannot be read on; the message is German. A truncated file ends reading
// for good, as nothing after the missing bytes can be trusted; a wrong value tag lets the
// reader go on after the bytes it consumed.
class TbsReadError : public std::runtime_error {
public:
    TbsReadError(const QString& message, bool truncated)
        : std::runtime_error(message.toStdString())
        , message_(message)
        , truncated_(truncated)
    {
    }
    QString message() const { return message_; }
    bool truncated() const { return truncated_; }

private:
    QString message_;
    bool truncated_;
};
