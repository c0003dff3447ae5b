#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

// A file of packed pages in a private temporary folder: each page is appended and read back by
// its place. The file is removed with the object; a killed program leaves it to the folder.
class PageFile {
public:
    struct Place {
        qint64 offset = 0;
        qint64 length = 0;
    };

    explicit PageFile(const QString& folder);

    // Appends bytes; false when they could not be written (errorText() says why).
    bool append(const QByteArray& bytes, Place* place);
    // The bytes at place; empty and errorText() set when they cannot be read.
    QByteArray read(const Place& place);

    // Why writing or reading failed, in German; empty while all went well.
    QString errorText() const { return error_; }

private:
    bool fail(const QString& text);

    QTemporaryFile file_;
    qint64 end_ = 0;
    QString error_;
};
