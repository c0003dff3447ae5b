#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Reads JPEG 2000 pictures, both the JP2 file format (.jp2) and bare code streams
// (.j2k, .j2c), into a QImage. A file that is not JPEG 2000 or cannot be decoded gives
// a null image. Pictures wider or higher than 2048 pixels (the preview needs no more) are read at a reduced
// resolution (halved until they fit); when the file has too few resolution levels
// for that, the result is a null image.
namespace Jpeg2000Reader {

// True when the data starts like a JP2 file or a JPEG 2000 code stream.
bool isJpeg2000(const QByteArray& head);
QImage read(const QByteArray& data);
QImage readFile(const QString& fileName);

} // namespace Jpeg2000Reader
