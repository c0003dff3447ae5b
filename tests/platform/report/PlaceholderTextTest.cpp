/*
 * Tests that PlaceholderText::parse and join replace each bracketed name with value(name), keep
 * the text around it and leave unclosed or empty brackets as they are.
 */
#include "platform/report/PlaceholderText.h"

#include <gtest/gtest.h>

TEST(PlaceholderText, FillsEveryPlaceholderAndKeepsTheTextAround)
{
    // Returning a bracketed value for A shows that join does not parse substituted text again.
    const auto value = [](const QString& name) { return name == "A" ? QString("[B]") : "<" + name + ">"; };
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"Seite [PAGE#] von [TOTALPAGES#]", "Seite <PAGE#> von <TOTALPAGES#>"},
        {"[Zeitbuch.Tag] [Zeitbuch.Startdatum]", "<Zeitbuch.Tag> <Zeitbuch.Startdatum>"},
        {"[A]", "[B]"}, // a value is not searched again
        {"ohne", "ohne"},
        {"offen [x", "offen [x"},
        {"leer [] bleibt", "leer [] bleibt"},
        {"a [b [c] d", "a [b <c> d"},
        {"] [x]]", "] <x>]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlaceholderText::join(PlaceholderText::parse(c.text), value), QString(c.expected)) << c.text;
}
