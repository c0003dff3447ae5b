#pragma once

#include <QString>

#include <stdexcept>

// A file operation that had to fail loudly (copying a file, writing a program
// resource); the message is German and names the file.
class QXFileError : public std::runtime_error {
public:
    explicit QXFileError(const QString& message)
        : std::runtime_error(message.toStdString())
        , message_(message)
    {
    }
    QString message() const { return message_; }

private:
    QString message_;
};
