#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QImage>
#include <QString>

#include <functional>

// Reads JPEG 2000 pictures, both the JP2 file format (.jp2) and bare code streams
// (.j2k, .j2c), into a QImage. A file that is not JPEG 2000 or cannot be decoded gives
// a null image. Pictures wider or higher than 2048 pixels (the preview needs no more) are
// read at a reduced resolution (halved until they fit); when the file has too few
// resolution levels for that, the result is a null image.
//
// Before decoding, what the header declares is checked (Jpeg2000Header): more than four
// components, more than 4096 tiles, so many code blocks that their bookkeeping alone would
// be slow, or an estimated memory need beyond the budget give a null image without a byte
// allocated for the picture. Decoding is slow work: callers run it off the GUI thread.
namespace Jpeg2000Reader {

struct Budget {
    qint64 maxBytes = qint64(256) << 20; // the file itself and the decoder's estimated memory
    QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever); // over it: a null image
    std::function<bool()> stop; // answers true when the picture is no longer wanted
};

// True when the data starts like a JP2 file or a JPEG 2000 code stream.
bool isJpeg2000(const QByteArray& head);
QImage read(const QByteArray& data, const Budget& budget = {});
QImage readFile(const QString& fileName, const Budget& budget = {});

} // namespace Jpeg2000Reader
