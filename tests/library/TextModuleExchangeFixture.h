#pragma once

#include "TextbausteineFixture.h"


#include "platform/xls/XlsReaders.h" // also shows failing texts as text

#include <QVariantMap>

// The collection with a handful of modules that every exchange file must carry unchanged:
// umlauts, ";", line breaks, ratings 0 and 9, an area with ";" and one with "<".
class TextModuleExchangeFixture : public TextbausteineFixture {
protected:
    struct Sample {
        int sammlung;
        const char* kz;
        const char* text;
        const char* bereich;
        int wertung;
    };

    static QList<Sample> samples()
    {
        return {
            {1, "A1", "Grüße aus Köln; bis bald", "Deutsch", 0},
            {1, "b2", "Zeile eins\r\nZeile zwei\nZeile drei", "Mathematik", 9},
            {1, "Ö3", "Er hat \"sehr gut\" mitgearbeitet. Note < 3 & > 1", "Sport; Spiel", 5},
            {1, "ÄßÜ", "Äpfel, Öl und Übermut", "", 1},
        };
    }

    void add(const Sample& s)
    {
        tb().ASammlungID = s.sammlung;
        tb().AddTBString(QString::fromUtf8(s.kz), QString::fromUtf8(s.text), QString::fromUtf8(s.bereich), s.wertung);
    }

    void addSamples()
    {
        for (const Sample& s : samples())
            add(s);
        tb().ASammlungID = 1;
        tb().SetSammlungen();
        tb().SetFachbereiche();
    }

    // "SammlungID|KZ|Text|Fachbereich|Wertung" of every module, sorted; null and empty alike as "".
    QStringList stored()
    {
        QStringList result = modules();
        const QStringList ratings = rows(QStringLiteral("SELECT Wertung FROM Textbausteine ORDER BY ID"));
        for (qsizetype i = 0; i < result.size(); ++i)
            result[i] += QLatin1Char('|') + ratings.value(i);
        result.sort();
        return result;
    }

    // The same line of a module that another program read, its values named by keys.
    static QString line(const QVariantMap& values, const char* sammlung)
    {
        QStringList fields;
        for (const char* key : {sammlung, "KZ", "Text", "Fachbereich", "Wertung"})
            fields.append(values.value(QString::fromLatin1(key)).toString());
        return fields.join(QLatin1Char('|'));
    }

    static QStringList expectedRows(const QList<Sample>& list, int sammlung = 0)
    {
        QStringList result;
        for (const Sample& s : list)
            result.append(QStringLiteral("%1|%2|%3|%4|%5")
                              .arg(sammlung > 0 ? sammlung : s.sammlung)
                              .arg(QString::fromUtf8(s.kz), QString::fromUtf8(s.text), QString::fromUtf8(s.bereich))
                              .arg(s.wertung));
        result.sort();
        return result;
    }

    // ExportFile with the options dialog answered (true: as preset) and the save dialog choosing file.
    void exportTo(const QString& file, const QVariant& form = true)
    {
        UserDoor::queueAnswer(form);
        UserDoor::queueAnswer(file);
        tb().ExportFile(nullptr);
        EXPECT_EQ(UserDoor::pendingAnswers(), 0);
    }

    // ImportFile with the options dialog answered, then each further answer (a password).
    void importFrom(const QString& file, const QVariant& form = true, const QVariantList& more = {})
    {
        UserDoor::queueAnswer(form);
        for (const QVariant& answer : more)
            UserDoor::queueAnswer(answer);
        tb().ImportFile(file, nullptr);
        EXPECT_EQ(UserDoor::pendingAnswers(), 0);
    }

    // Instruction and content of every message shown, forms left out.
    static QString messages()
    {
        QStringList texts;
        for (const UserDoor::Prompt& prompt : UserDoor::shown()) {
            if (!prompt.kind.startsWith(QLatin1String("form:")) && prompt.kind != QLatin1String("saveFile") &&
                prompt.kind != QLatin1String("password"))
                texts.append(prompt.text + QLatin1Char(' ') + prompt.detail);
        }
        return texts.join(QLatin1Char('\n'));
    }

    static bool asked(const QString& kindStart)
    {
        for (const UserDoor::Prompt& prompt : UserDoor::shown()) {
            if (prompt.kind.startsWith(kindStart))
                return true;
        }
        return false;
    }
};
