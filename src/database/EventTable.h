#pragma once

#include "platform/dataset/TableDef.h"

#include <QString>

class Session;
class Table;

// The event table "zeitbuch": one row per event of the chronicle.
namespace EventTable {

inline constexpr const char* FileName = "zeitbuch.dat";
inline constexpr const char* Description = "Zeitbuch";

// The size of the category field: a statement that writes categories keeps to it as a save does.
inline constexpr int KategorieSize = 80;

// The longest text of the long-text fields "Bemerkung" and "Text" in characters (code points, so
// an emoji is one), as the messages count them. Every save keeps to it and the XML reader takes
// texts as long, so every event the program saves goes through its XML export and back.
inline constexpr qsizetype MaxMemoLength = qsizetype(1) << 20;

// Stored fields in physical order, the primary key and the four named indexes in
// creation order, and the table properties of a new, empty table.
TableDef definition();

// Throws EngineError unless the file at path (a restored table, before it replaces anything)
// opens as an event table with every stored field of definition() and reads whole, every page
// and every row; an encrypted file opens with a password of the session, whose callback may ask.
void requireFile(const QString& path, Session* session);

// The calculated display fields (STag, SDatum, SZeit, SStatus, Kalenderwoche, ETag);
// declared once, before the table opens for the first time.
void declareCalculatedFields(Table& table);

// A field as the event sheet labels it: "Bemerkung" is "Beschreibung", "Text" is
// "Kurzbeschreibung", any other field its own name.
QString fieldLabel(const QString& name);

// Display formats, widths and labels of the stored fields; after the table is open.
void applyDisplaySettings(Table& table);

} // namespace EventTable
