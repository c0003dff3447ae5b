/*
 * Checks the QXText string helpers used to build display texts. GetToken and TokenCount split a
 * text on a single separator character, with 1-based token numbers and empty tokens counted.
 * TokenByGender picks a word form, and the count helpers join numbers with singular or plural
 * nouns. The join helpers place separators only between non-empty parts. TextToHTML converts line
 * breaks and German special characters into HTML while leaving markup untouched.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "frame/QXText.h"

namespace {

using namespace QXText;

struct TokenCase {
    QString text;
    QChar sep;
    int n;
    QString token;
};

TEST(QXText, GetToken)
{
    // Tokens are numbered from 1, and n of 0, a negative n, or an n past the last token gives an
    // empty string. Empty tokens count, so in "a--c" token 2 is empty and token 3 is "c". A
    // leading separator makes token 1 empty, and a trailing one adds an empty last token.
    const TokenCase cases[] = {
        {"a-b-c", '-', 1, "a"},   {"a-b-c", '-', 2, "b"}, {"a-b-c", '-', 3, "c"},   {"a-b-c", '-', 4, ""},
        {"a-b-c", '-', 0, ""},    {"a-b-c", '-', -1, ""}, {"abc", '-', 1, "abc"},   {"abc", '-', 2, ""},
        {"", '-', 1, ""},         {"a--c", '-', 2, ""},   {"a--c", '-', 3, "c"},    {"a-b-", '-', 3, ""},
        {"-b", '-', 1, ""},       {"-b", '-', 2, "b"},    {"2024-03-15", '-', 3, "15"},
        {"Müller;Jürgen;#3", ';', 2, "Jürgen"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetToken(c.text, c.sep, c.n), c.token) << c.text.toStdString() << " #" << c.n;
}

// The joined text of 1 to 300 is over 1000 characters long. Token 256 covers an index past 255,
// token 300 the very end, and 301 is one past it and must be empty.
TEST(QXText, TokensOfLongTextsAreCountedOverTheWholeText)
{
    QStringList parts;
    for (int i = 1; i <= 300; ++i)
        parts << QString::number(i);
    const QString text = parts.join(QLatin1Char(','));
    ASSERT_GT(text.size(), 1000);
    EXPECT_EQ(TokenCount(text, ','), 300);
    EXPECT_EQ(GetToken(text, ',', 256), QStringLiteral("256"));
    EXPECT_EQ(GetToken(text, ',', 300), QStringLiteral("300"));
    EXPECT_EQ(GetToken(text, ',', 301), QString());
}

TEST(QXText, TokenCount)
{
    // An empty text has 0 tokens, but a lone separator has 2. In "a*b#" only the given separator
    // '#' splits, so '*' stays inside a token.
    const std::tuple<QString, QChar, int> cases[] = {
        {"a;b;c", ';', 3}, {"abc", ';', 1}, {"", ';', 0}, {";", ';', 2}, {"a#b", '#', 2}, {"a*b#", '#', 2},
    };
    for (const auto& [text, sep, count] : cases)
        EXPECT_EQ(TokenCount(text, sep), count) << text.toStdString();
}

TEST(QXText, TokenByGender)
{
    // Only exactly "W" or "w" selects the second form; "Weiblich", "M" and an empty kind all give
    // the first. A text without the separator is returned whole.
    const std::tuple<QString, QString, QString> cases[] = {
        {"Schüler/Schülerin", "W", "Schülerin"}, {"Schüler/Schülerin", "w", "Schülerin"},
        {"Schüler/Schülerin", "M", "Schüler"},   {"Schüler/Schülerin", "", "Schüler"},
        {"Schüler/Schülerin", "Weiblich", "Schüler"}, {"Lehrkraft", "W", "Lehrkraft"},
    };
    for (const auto& [text, kind, expected] : cases)
        EXPECT_EQ(TokenByGender(text, kind, '/'), expected) << kind.toStdString();
}

TEST(QXText, CountedTexts)
{
    // The number and the noun are joined with one space, and the singular is used only for exactly
    // 1, so 0 and -1 take the plural. A noun with a leading space keeps it, which gives the double
    // space in "1  Seite".
    EXPECT_EQ(CountText(1, "Eintrag", "Einträge"), QStringLiteral("1 Eintrag"));
    EXPECT_EQ(CountText(0, "Eintrag", "Einträge"), QStringLiteral("0 Einträge"));
    EXPECT_EQ(CountText(2, "Eintrag", "Einträge"), QStringLiteral("2 Einträge"));
    EXPECT_EQ(CountText(-1, "Eintrag", "Einträge"), QStringLiteral("-1 Einträge"));
    EXPECT_EQ(CountText(1, " Seite", " Seiten"), QStringLiteral("1  Seite"));
    EXPECT_EQ(IfOne(1, "Datei", "Dateien"), QStringLiteral("Datei"));
    EXPECT_EQ(IfOne(3, "Datei", "Dateien"), QStringLiteral("Dateien"));
    // IntToStrOrText replaces only 0, while negatives are printed. IntToStrMin gives the text
    // below the minimum and the number from the minimum upward, as 4 against 5 versus 5 against 5
    // shows.
    EXPECT_EQ(IntToStrOrText(0, "keine"), QStringLiteral("keine"));
    EXPECT_EQ(IntToStrOrText(-7, "keine"), QStringLiteral("-7"));
    EXPECT_EQ(IntToStrMin(4, 5, "-"), QStringLiteral("-"));
    EXPECT_EQ(IntToStrMin(5, 5, "-"), QStringLiteral("5"));
}

TEST(QXText, JoinsWithSeparators)
{
    // The prefix "Nr. " goes before the second part, and the separator appears only when both
    // parts are non-empty. An empty second part drops the prefix as well.
    EXPECT_EQ(AppendWithSep("A", "B", ", ", "Nr. "), QStringLiteral("A, Nr. B"));
    EXPECT_EQ(AppendWithSep("", "B", ", ", "Nr. "), QStringLiteral("Nr. B"));
    EXPECT_EQ(AppendWithSep("A", "", ", ", "Nr. "), QStringLiteral("A"));
    EXPECT_EQ(AppendWithSep("A", "B", " und "), QStringLiteral("A und B"));
    // PrependWithSep puts its second argument in front of the first.
    EXPECT_EQ(PrependWithSep("Anna", "Meier", ", "), QStringLiteral("Meier, Anna"));
    EXPECT_EQ(PrependWithSep("", "Meier", ", "), QStringLiteral("Meier"));
    EXPECT_EQ(PrependWithSep("Anna", "", ", "), QStringLiteral("Anna"));
    // The comparison is case-sensitive: "<Alle>" does not match "<alle>" and is returned
    // unchanged.
    EXPECT_EQ(EmptyIfSame("<alle>", "<alle>"), QString());
    EXPECT_EQ(EmptyIfSame("<alle>", "Sport"), QStringLiteral("Sport"));
    EXPECT_EQ(EmptyIfSame("<alle>", "<Alle>"), QStringLiteral("<Alle>"));
}

TEST(QXText, TextToHTML)
{
    // \r\n, a lone \n and a lone \r each become one <BR>. Ä, Ö, Ü, ä, ö, ü, ß, § and € become
    // named entities, other non-ASCII letters such as é stay as they are, and &, <, > and quotes
    // are left alone.
    const std::pair<QString, QString> cases[] = {
        {"Grüße\r\nStraße", "Gr&uuml;&szlig;e<BR>Stra&szlig;e"},
        {"ÄÖÜ äöü ß § 5 €", "&Auml;&Ouml;&Uuml; &auml;&ouml;&uuml; &szlig; &sect; 5 &euro;"},
        {"Zeile 1\nZeile 2", "Zeile 1<BR>Zeile 2"},
        {"Zeile 1\rZeile 2\r\n\r\nEnde", "Zeile 1<BR>Zeile 2<BR><BR>Ende"},
        // Markup stays: whole lines of HTML pass through here.
        {"<td class=\"x\">A & B's</td>", "<td class=\"x\">A & B's</td>"},
        {"&nbsp;", "&nbsp;"},
        {"é ñ", "é ñ"},
        {"", ""},
    };
    for (const auto& [text, html] : cases)
        EXPECT_EQ(TextToHTML(text), html) << text.toStdString();
}

TEST(QXText, EscapedUserTextStaysEscaped)
{
    const QString userText = QStringLiteral("Schüler & <b>Eltern</b> \"Sommerfest\"");
    // Because TextToHTML leaves & and < untouched, user text has to be escaped first; the existing
    // entities then survive and only the umlaut is converted.
    EXPECT_EQ(TextToHTML(userText.toHtmlEscaped()),
              QStringLiteral("Sch&uuml;ler &amp; &lt;b&gt;Eltern&lt;/b&gt; &quot;Sommerfest&quot;"));
}

} // namespace
