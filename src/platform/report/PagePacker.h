#pragma once

#include "platform/report/PreparedPage.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QRawFont>

// Packs prepared pages into compact bytes and back: what every object shares with others of
// its kind (name, font, colours, frame) is kept once, the text once with its lines as ranges
// of it, the glyphs as indexes and steps, and all that compressed. A report keeps its pages
// so, about a twentieth of their size in memory, and unpacks one only to draw or change it.
class PagePacker {
public:
    // An object without its place and text.
    struct Style : PreparedObject {
        Style(const PreparedObject& object) : PreparedObject(object) {}
        bool operator==(const Style& other) const;
    };

    QByteArray pack(const PreparedPage& page);
    PreparedPage unpack(const QByteArray& packed) const;

private:
    int styleIndex(const PreparedObject& object);
    int fontIndex(const QRawFont& font);

    QList<Style> styles_;
    QHash<Style, int> styleIndex_;
    QList<QRawFont> fonts_;
    QHash<QRawFont, int> fontIndex_;
};

size_t qHash(const PagePacker::Style& style, size_t seed = 0);
