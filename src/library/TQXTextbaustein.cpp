/*
 * Writes the six exchanged fields of a text module in a fixed order and reads them back in the
 * same order, telling a value of the wrong kind apart from a truncated file.
 */
#include "library/TQXTextbaustein.h"

#include "library/TbsReadError.h"
#include "library/TbsValueReader.h"
#include "library/TbsValueWriter.h"

void TQXTextbaustein::TBS_Save(TbsValueWriter& writer) const
{
    writer.writeString(Code);
    writer.writeString(Text);
    writer.writeString(Bereich);
    writer.writeInteger(Wertung);
    writer.writeInteger(GruppeVon);
    writer.writeInteger(GruppeBis);
}

bool TQXTextbaustein::TBS_Load(TbsValueReader& reader)
{
    try {
        Code = reader.readString();
        Text = reader.readString();
        Bereich = reader.readString();
        Wertung = reader.readInteger();
        GruppeVon = reader.readInteger();
        GruppeBis = reader.readInteger();
        return true;
    } catch (const TbsReadError& error) {
        // A truncated file is passed on with the fields only partly assigned. Any other read error
        // empties the six fields and returns false, so the caller can carry on with the next item.
        if (error.truncated())
            throw;
        Code.clear();
        Text.clear();
        Bereich.clear();
        Wertung = 0;
        GruppeVon = 0;
        GruppeBis = 0;
        return false;
    }
}
