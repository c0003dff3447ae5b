#pragma once

#include <QString>

#include <stdexcept>

// Malformed filter or SQL text. The message is German and names the place of the fault.
class DialectError : public std::runtime_error {
  public:
    DialectError(const QString& message, int position = -1);

    QString message() const { return message_; }
    // Character offset in the text where the fault was found; -1 when unknown.
    int position() const { return position_; }

  private:
    QString message_;
    int position_;
};
