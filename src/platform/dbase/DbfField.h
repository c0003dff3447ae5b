#pragma once

#include <QString>

// One column of a dBase table: its name (up to 11 ASCII bytes), its type letter and
// its width in bytes; decimals only for numbers.
struct DbfField {
    enum Type : char { Character = 'C', Numeric = 'N', Float = 'F', Logical = 'L', Memo = 'M', Date = 'D' };

    QString name;
    char type = Character;
    int width = 0;
    int decimals = 0;

    static DbfField character(const QString& name, int width) { return {name, Character, width, 0}; }
    static DbfField numeric(const QString& name, int width, int decimals = 0)
    {
        return {name, Numeric, width, decimals};
    }
    static DbfField logical(const QString& name) { return {name, Logical, 1, 0}; }
    // The record holds the number of the memo's first block; the text lies in the memo file.
    static DbfField memo(const QString& name) { return {name, Memo, 10, 0}; }
};
