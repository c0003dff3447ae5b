#pragma once

#include "platform/report/ReportTemplate.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Reads report templates of our own XML format. Every size and count is checked while
// reading, before anything grows: a file larger than maxBytes, more than maxElements
// elements, an element with more than maxAttributes attributes (before the XML reader sees
// it) or nesting deeper than maxDepth is refused, as is anything malformed. A refused
// template gives nothing and a German message.
//
// <report name="...">
//   <page width="210" height="297" orientation="portrait" (landscape swaps the two) left="15" right="10" top="10" bottom="10"/>
//   <columns count="2" width="90" positions="0 92.5"/>
//   <pageheader height="..."> items </pageheader>       optional
//   <pagefooter height="..."> items </pagefooter>       optional
//   <columnheader height="..."> items </columnheader>   optional; atop every column with data
//   <columnfooter height="..."> items </columnfooter>   optional; right under a column's data
//   <groupheader name="..." height="..." condition="Var" keepwithnext="true" reprint="true"> items </groupheader>
//   <groupfooter name="..." height="..."> items </groupfooter>  optional; not after a group of one row
//   <masterdata name="Zeitbuch" height="..."> items </masterdata>
//   <child name="..." height="..." visibleif="Var"> items </child>   optional
// </report>
// items: <text name x y width height font size bold align wrap stretch stretchtoband frame
//              framewidth fill color>text with [Variables]</text>
//        <line name x y width height linewidth color stretch/>
class TemplateLoader {
public:
    static constexpr qint64 maxBytes = 1024 * 1024;
    static constexpr int maxElements = 5000;
    static constexpr int maxDepth = 3;
    static constexpr int maxAttributes = 50;
    static constexpr int maxTextLength = 4000;

    // The resource folder of the built-in templates.
    static QString resourceFolder() { return QStringLiteral(":/DBDATA/"); }

    static std::optional<ReportTemplate> fromBytes(const QByteArray& xml, QString* error);
    static std::optional<ReportTemplate> fromFile(const QString& path, QString* error);
    // A built-in template by its name, found without regard to case.
    static std::optional<ReportTemplate> fromResource(const QString& name, QString* error);
    // The names of the built-in templates.
    static QStringList resourceNames();
};
