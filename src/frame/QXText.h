#pragma once

#include <QChar>
#include <QString>

// Text helpers used all over the program: tokens of separated lists, counted and gendered
// texts, joining with separators, and German text to HTML entities.
namespace QXText {

// Tokens are numbered from 1; the last token is the rest after the last separator.
QString GetToken(const QString& s, QChar sep, int n);
int TokenCount(const QString& s, QChar sep); // separators + 1; 0 for an empty text

// "Schüler/Schülerin": the second form when kind is "W" in any case, else the first.
QString TokenByGender(const QString& s, const QString& kind, QChar sep);

QString IntToStrOrText(int n, const QString& text);        // text when n is 0
QString IntToStrMin(int n, int min, const QString& text);  // text when n < min
QString AppendWithSep(const QString& s1, const QString& s2, const QString& sep, const QString& prefix = QString());
QString PrependWithSep(const QString& s1, const QString& s2, const QString& sep);
QString EmptyIfSame(const QString& a, const QString& b);   // b, or empty when b equals a
QString CountText(int n, const QString& singular, const QString& plural);
QString IfOne(int n, const QString& a, const QString& b);

// Umlauts, ß, § and € become entities and line breaks "<BR>". Markup characters (& < > ")
// stay as they are, because whole lines of HTML pass through here: escape user values
// (QString::toHtmlEscaped) before they are put into such a line.
QString TextToHTML(const QString& s);

} // namespace QXText
