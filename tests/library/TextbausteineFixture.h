/*
 * Fixture for tests that work on the text module table directly. SetUp brings up the store, then
 * the text module object and the Zeugnis object, and requires Setup to succeed. TearDown finalizes
 * them in reverse. insert writes a row through a parameterized query, and modules reads the rows
 * back in ID order. removeTable deletes the table's file so that later statements fail.
 */
#pragma once

#include <gtest/gtest.h>

#include "database/TQXZeugnis.h"
#include "frame/StoreFixture.h"
#include "library/TQXTextbausteine.h"

#include <QFile>

// The collection set up on a database named as the data module's, with rows put in directly.
class TextbausteineFixture : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        QXTextbausteineInitialization();
        QXZeugnisInitialization();
        ASSERT_TRUE(tb().Setup());
    }
    void TearDown() override
    {
        // Finalized in the reverse order of SetUp.
        QXZeugnisFinalization();
        QXTextbausteineFinalization();
        StoreFixture::TearDown();
    }

    TQXTextbausteine& tb() { return *QXTextbausteineObj; }

    // Writes one row with the given collection, group, mark, code, text and area. It returns the
    // highest ID after the insert, which is the new row's ID.
    int insert(int sammlung, const QString& kz, const QString& text, const QString& bereich = QString(), bool mark = false,
               int gruppe = 0)
    {
        Query query(&database);
        query.setSql(QStringLiteral("INSERT INTO Textbausteine (SammlungID, GruppeID, M, KZ, Text, Fachbereich) "
                                    "VALUES (:S, :G, :M, :KZ, :T, :F)"));
        query.paramByName(QStringLiteral("S")).setAsInteger(sammlung);
        query.paramByName(QStringLiteral("G")).setAsInteger(gruppe);
        query.paramByName(QStringLiteral("M")).setAsBoolean(mark);
        query.paramByName(QStringLiteral("KZ")).setAsString(kz);
        query.paramByName(QStringLiteral("T")).setAsString(text);
        query.paramByName(QStringLiteral("F")).setAsString(bereich);
        query.execSql();
        // value(0) on an empty result gives an invalid QVariant, which toInt turns into 0.
        return rows(QStringLiteral("SELECT MAX(ID) AS Hoechste FROM Textbausteine")).value(0).toInt();
    }

    // "SammlungID|KZ|Text|Fachbereich" of every module in ID order; empty values as "".
    QStringList modules()
    {
        Query query(&database);
        query.setSql(QStringLiteral("SELECT SammlungID, KZ, Text, Fachbereich FROM Textbausteine ORDER BY ID"));
        query.open();
        QStringList result;
        for (query.first(); !query.eof(); query.next()) {
            QStringList values;
            for (Field* field : query.fields())
                values.append(field->asString());
            result.append(values.join(QLatin1Char('|')));
        }
        return result;
    }

    // The table file gone under the collection's feet: every statement fails in the engine.
    void removeTable()
    {
        // Either spelling of the file name is tried. The assertion fails only when neither removal
        // succeeds.
        ASSERT_TRUE(QFile::remove(dbDir() + QStringLiteral("Textbausteine.dat")) ||
                    QFile::remove(dbDir() + QStringLiteral("textbausteine.dat")));
    }
};
