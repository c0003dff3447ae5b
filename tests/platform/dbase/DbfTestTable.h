#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QList>
#include <QProcess>
#include <QString>
#include <QVariantMap>

#include "platform/dbase/DbfField.h"

// The exchange table of the text modules: the columns our export writes.
inline QList<DbfField> exchangeFields()
{
    return {DbfField::logical("M"),
            DbfField::numeric("Sammlung", 11),
            DbfField::numeric("Gruppe", 11),
            DbfField::numeric("Nummer", 11),
            DbfField::character("Fachbereich", 100),
            DbfField::character("KZ", 20),
            DbfField::numeric("Wertung", 11),
            DbfField::character("Titel", 200),
            DbfField::memo("Text")};
}

inline QByteArray fileBytes(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool putFileBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The table as python3-dbfread reads it, by the language driver it finds in the file:
// {"fields": [[name, type, length, decimals], ...], "records": [{name: value}, ...]}.
// Fails (an "error" entry) when the module is missing, as the test then proves nothing.
inline QVariantMap readWithDbfread(const QString& tableFile)
{
    static const char* script = R"(
import json, sys
from dbfread import DBF
table = DBF(sys.argv[1])
print(json.dumps({
    "encoding": table.encoding,
    "fields": [[f.name, f.type, f.length, f.decimal_count] for f in table.fields],
    "records": [dict(r) for r in table],
}))
)";
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3"))
                               ? QStringLiteral("/usr/bin/python3")
                               : QStringLiteral("python3");
    QProcess process;
    process.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), tableFile});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {{QStringLiteral("error"), QString::fromUtf8(process.readAllStandardError())}};
    return QJsonDocument::fromJson(process.readAllStandardOutput()).toVariant().toMap();
}
