#pragma once

#include <QByteArray>
#include <QtGlobal>

// What a JPEG 2000 picture declares about itself, read from the marker segments of its
// code stream (in a JP2 file: of its "jp2c" box) without decoding anything: the size,
// the components, the tiles, the decomposition levels and the smallest code block that
// any main or tile-part header asks for (precincts narrower than a code block included).
// It lets a reader refuse a picture whose decoding would cost too much before a byte is
// allocated for it.
struct Jpeg2000Header {
    bool valid = false; // false: no code stream, or its header is broken
    quint32 width = 0;  // of the picture area on the reference grid
    quint32 height = 0;
    quint32 components = 0;
    quint64 tiles = 0;
    quint32 minLevels = 0; // decomposition levels, the fewest and the most of any component
    quint32 maxLevels = 0;
    quint32 minCodeBlockLog2Area = 0; // log2 of the samples in the smallest code block

    static Jpeg2000Header read(const QByteArray& data);
};
