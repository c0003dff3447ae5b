#pragma once

#include <QByteArray>
#include <QString>

#include "platform/system/AnsiText.h"
#include "publish/HomepageCalendar.h"

// A page of the homepage calendar as it is read from the school's template and written to
// disk: lines ended by CR LF, in the encoding the template came in.
struct HomepagePage {
    // The template is a file the school edits; larger ones are refused before reading.
    static constexpr qint64 MaxTemplateBytes = 1024 * 1024;
    // No web page is larger; a filled page beyond it is refused.
    static constexpr qint64 MaxPageBytes = 64 * 1024 * 1024;

    QString text;
    // Ansi: the 8-bit code page (UTF-8 with a byte-order mark when a character does not fit).
    AnsiText::Encoding encoding = AnsiText::Encoding::Ansi;

    // The template file; on failure error holds the German message and the page is empty.
    static HomepagePage fromTemplate(const QString& fileName, QString* error);
    // The built-in lines, in the 8-bit code page.
    static HomepagePage builtIn();

    // Every line ended by CR LF, a byte-order mark before any Unicode encoding.
    QByteArray bytes() const;
    // The page with every placeholder filled, as bytes() writes it. A page larger than maxBytes
    // is refused before its text is built: the answer is empty and error holds the German
    // message naming fileName.
    QByteArray filled(const HomepageCalendar::PageValues& values, const QString& fileName, QString* error,
                      qint64 maxBytes = MaxPageBytes) const;
};
