#pragma once

#include <QString>

class Query;
class SQLiteFile;

// Small database functions of the shared library parts: running a program's SQL script,
// finding out whether an SQLite file needs a password, and whether it holds a table.

// The names by which the data module's engine session and database are found.
inline constexpr const char* QXDBSessionName = "Session_1";
inline constexpr const char* QXDBDataBaseName = "Data";

// Runs the script resource ResName (several statements separated by ";", comments in /* */)
// as one batch on Qy, which is closed before and after, also after an error. A missing
// resource (QXFileError) and an engine error (EngineError) reach the caller.
void ExecSQLResource(const QString& ResName, Query& Qy);
// The same on a query of the data module's database; EngineError NotConnected when there is none.
void ExecSQLResource(const QString& ResName);

// "" when the file opens as SQLite without a key; else what the user typed into the password
// dialog (not tried against the file), or "***Cancel***" when the dialog was cancelled. A missing
// or unreadable file also asks.
QString GetSQLiteFilePassword(const QString& FileName);

// Whether the open file holds the table TableName, compared without regard to case.
bool UniTableExists(SQLiteFile& Connection, const QString& TableName);
