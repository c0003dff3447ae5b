#include "ui/EventListColumns.h"

namespace EventListColumns {

namespace {

constexpr Qt::Alignment Centred = Qt::AlignCenter;
constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;

// The rows must stay in the order of Index; at does no bounds check and expects an index from 0 to
// Count - 1.
const Column Columns[Count] = {
    {"KW", "Kalenderwoche", 28, Centred, "53"},
    {"Tag", "STag", 34, Centred, "Mo"},
    {"Datum", "SDatum", 79, Centred, "00.00.0000"},
    {"Zeit", "SZeit", 61, Centred, "00:00"},
    {"Ereignis", "Ereignis", 154, Left, ""},
    {"Kategorie", "Kategorie", 150, Left, "Fortbildung:Computer"},
    {"Ort", "Ort", 110, Left, "Musterhausener Forst"},
    {"", "M", 0, Centred, ""},
    {"HP", "Internet", 0, Centred, ""},
    {"M", "", 20, Left, "MM"},
    {"HP", "", 20, Left, "HP"},
};

} // namespace

const Column& at(int index)
{
    return Columns[index];
}

bool isHidden(int index)
{
    return index == MFlag || index == HPFlag;
}

QString IndexForHeader(const QString& header)
{
    struct Sort {
        const char* header;
        const char* index;
    };
    // Only these four headers have an index of their own; every other header gets an empty string.
    static const Sort sorts[] = {
        {"Datum", "ixDatum"}, {"Ereignis", "ixEreignis"}, {"Kategorie", "ixKategorie"}, {"Ort", "ixOrt"}};
    for (const Sort& sort : sorts) {
        if (header == QLatin1String(sort.header))
            return QLatin1String(sort.index);
    }
    return QString();
}

} // namespace EventListColumns
