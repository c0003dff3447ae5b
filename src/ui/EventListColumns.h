#pragma once

#include <QString>
#include <Qt>

// The columns of the main window's event list: header, field of the event table
// (empty for the two picture columns), least width and alignment.
namespace EventListColumns {

struct Column {
    const char* header;
    const char* field;
    int width;
    Qt::Alignment alignment;
    const char* widest; // the widest usual content, so the fonts of the desktop never cut it

};

enum Index { KW, Tag, Datum, Zeit, Ereignis, Kategorie, Ort, MFlag, HPFlag, MPicture, HPPicture, Count };

const Column& at(int index);

// The check-box columns that feed the pictures: never shown.
bool isHidden(int index);
// The column that fills the width left over.
inline constexpr int Stretched = Ereignis;

// The index that orders the list by a column header; "" (the primary key, the order of ID)
// for every header without an index of its own.
QString IndexForHeader(const QString& header);

} // namespace EventListColumns
