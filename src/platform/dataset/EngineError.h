#pragma once

#include <QString>

#include <exception>

// An error of the dataset engine: a code and a German message for the user.
// The four codes that callers tell apart keep their well-known numbers; the
// others are the engine's own.
class EngineError : public std::exception {
  public:
    enum Code : int {
        General = 1,
        NotConnected = 2, // no database, or the database is not connected
        NotOpen = 3,      // the dataset is closed
        NotEditing = 4,   // a field was set or posted outside edit/insert
        ReadOnly = 5,     // the table or dataset cannot be changed
        FieldNotFound = 6,
        ParamNotFound = 7,
        RequiredField = 8, // a required field is empty when saving
        FieldTooLong = 9,  // a text longer than the field's size; never cut
        InvalidValue = 10, // a value that does not fit the field's type
        EmptyDataset = 11, // edit or delete without a current record
        TableNotFound = 12,
        TableExists = 13,
        NotATable = 14,        // not SQLite, or not one of our table files
        PasswordRequired = 15, // encrypted and no password of the session fits
        SqlError = 16,         // a statement failed (syntax, missing column, ...)
        FolderNotFound = 17,
        Corrupt = 18,
        InUse = 19,    // another program has the database open; it cannot be replaced now
        DiskFull = 20, // the disk (or the user's quota) has no room for the write
        Replaced = 21, // another program replaced or removed the table file; it must be opened again

        RecordChanged = 8708, // the row no longer holds what was read
        KeyViolation = 9729,  // unique or primary key constraint
        TableLocked = 10241,  // busy after the timeout
        RecordLocked = 10258,
    };

    EngineError(int code, const QString& message);

    // FieldTooLong for a text of length characters where the field takes at most maxLength.
    static EngineError fieldTooLong(const QString& field, qsizetype length, qsizetype maxLength);

    int code() const { return code_; }
    const QString& message() const { return message_; }
    const char* what() const noexcept override;

  private:
    int code_;
    QString message_;
    QByteArray utf8_;
};
