#pragma once

#include <QString>

class TbsValueReader;
class TbsValueWriter;

// One text module as the collection loads, saves and exchanges it.
class TQXTextbaustein {
public:
    bool M = false;
    int ID = -1; // -1: not yet stored
    int SammlungID = 1;
    int GruppeID = 0;
    QString Code;
    QString Text;
    QString Format;
    QString Bereich;
    int Wertung = 0;
    int GruppeVon = 0; // carried only by the .tbs item
    int GruppeBis = 0;

    void Clear() { *this = TQXTextbaustein(); }

    // One item of a .tbs file: Code, Text, Bereich, Wertung, GruppeVon, GruppeBis.
    void TBS_Save(TbsValueWriter& writer) const;
    // False when a value of the item is of the wrong kind: these six fields are then emptied
    // and the reader stands after the bytes consumed. A truncated file throws TbsReadError.
    bool TBS_Load(TbsValueReader& reader);
};

// Code and text as the code entry and the pick list hand them back.
struct TTBCodeText {
    QString Code;
    QString Text;
};
