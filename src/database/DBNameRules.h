#pragma once

#include <QChar>
#include <QString>

// The name of a new database: it becomes one folder inside the data folder.
// Typed and pasted text keeps only the characters of the key filter; the final name
// must be a folder name that the selection list shows and no existing database.
namespace DBNameRules {

// Backspace, the blank, "0"-"9", "A"-"Z", "_", "a"-"z", and the codes 196-220, 223 and
// 228-252 (umlauts, sharp s and the Western letters between them).
bool keyAccepted(QChar c);

// Text with every character dropped that the key filter refuses.
QString filtered(const QString& text);

struct Edit {
    QString text;
    int cursor = 0;
};

// The edit's text after a change by the user (typing, pasting, dropping): only the part
// that the change inserted is filtered, so a preset name keeps its characters.
Edit afterUserEdit(const QString& before, const QString& after, int cursor);

// "OK" may be pressed: the name holds more than blanks.
bool okEnabled(const QString& text);

// The name as it is stored: without blanks at either end.
QString finalName(const QString& text);

// Whether a database folder holds an event table. What an interrupted create left
// (no table, an empty one, only a temporary file) does not count: it may be created anew.
bool holdsTable(const QString& folder);

// Whether dataDir holds a database of this name (letter case ignored): a folder with
// an event table.
bool databaseExists(const QString& dataDir, const QString& name);

// Empty when the name may be created in dataDir, else the German message that says why not.
QString nameError(const QString& text, const QString& dataDir);

} // namespace DBNameRules
