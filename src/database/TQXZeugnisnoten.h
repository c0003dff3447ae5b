#pragma once

#include <QString>

// The report cards' grade format: decimal places and calculation method of an average grade,
// read and written with the school data.
class TQXZeugnisnoten {
public:
    int DNotenFormat = 0;             // decimal places
    int DNotenBerechnungsmethode = 0; // 0: round to DNotenFormat places; else cut after them

    // A grade with the German decimal comma. A negative AStellen or ABerechnungsmethode takes
    // the field's value.
    QString QXFormatDNote(float aDNote, int AStellen, int ABerechnungsmethode) const;
    // "2,3" gives "Zwei-Komma-Drei".
    static QString QXDNoteStrInWorten(const QString& ADNoteStr);
};

extern TQXZeugnisnoten* QXZeugnisnotenObj;
