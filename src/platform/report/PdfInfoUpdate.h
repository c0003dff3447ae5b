#pragma once

#include "platform/report/PdfDocumentInfo.h"

#include <QByteArray>
#include <QIODevice>

// Passes a PDF writer's output on to the target and then appends an incremental update that
// replaces the document information with the full one, author and subject included, which
// Qt's PDF writer cannot set. Only the end of the output is kept, to find the trailer.
class PdfInfoUpdate : public QIODevice {
public:
    explicit PdfInfoUpdate(QIODevice* target);

    // Appends the update after the writer has finished; false when the output has no
    // trailer to update or the target refuses the bytes.
    bool finish(const PdfDocumentInfo& info);

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    static constexpr qsizetype tailBytes = 2048;

    QIODevice* target_;
    QByteArray tail_;
    qint64 written_ = 0;
};
