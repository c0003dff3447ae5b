#pragma once

#include <QString>

struct sqlite3;

// SQL functions and the collation that translated texts use; install them on every connection
// that runs translated SQL:
//   zb_lower(x), zb_upper(x): case mapping that knows umlauts (SQLite's own only knows A-Z);
//   zb_upper_az(x): only a to z upper-cased, for codes that must match across case in exactly
//   these letters and nowhere else (UPPER_AZ in the dialect);
//   collation zb_german: German order (QCollator), used for ORDER BY on text columns.
// Returns false when SQLite refused one of them.
bool registerDialectFunctions(sqlite3* db);

inline constexpr const char* kDialectGermanCollation = "zb_german";

// The case mapping of zb_lower and zb_upper. A text compared with LOWER(field) is lowered by
// dialectLower so both sides follow one rule ("İ" gives "i" on both).
QString dialectLower(const QString& text);
QString dialectUpper(const QString& text);
QString dialectUpperAz(const QString& text);
