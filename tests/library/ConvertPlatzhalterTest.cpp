/*
 * Checks that ConvertPlatzhalter turns bracketed placeholders into angle-bracket ones, renaming
 * the known names and keeping unknown ones as they are.
 */
#include <gtest/gtest.h>

#include "library/ConvertPlatzhalter.h"

namespace {

QString u(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(ConvertPlatzhalterTest, BracketPlaceholdersBecomeTheCollectionsOwn)
{
    const struct {
        const char* text;
        const char* converted;
    } cases[] = {
        {"[Vorname] kommt in [Folgeklasse].", "<Schülervorname> kommt in <SchülerNeueStufe>."},
        {"[Nachname], [Name]", "<Schülername>, <Schülername>"},
        {"ab [Wiederbeginn]", "ab <Konferenzdatum>"},
        {"[vorname]", "<vorname>"}, // names are compared with their case
        {"[Klasse] und [Datum]", "<Klasse> und <Datum>"},
        {"a]b[c", "a>b<c"},
        {"[[Vorname]]", "<<Schülervorname>>"},
        {"ohne Platzhalter", "ohne Platzhalter"},
        {"", ""},
    };
    // Brackets convert one at a time without pairing, so stray, reversed or doubled brackets each
    // map to their angle counterpart.
    for (const auto& c : cases)
        EXPECT_EQ(ConvertPlatzhalter(u(c.text)), u(c.converted)) << c.text;
}

} // namespace
