/*
 * Tests CategoryList on its own: adding ignores case variants, the list keeps German sort order
 * and search and removal ignore case.
 */
#include <gtest/gtest.h>

#include "database/CategoryList.h"

namespace {

TEST(CategoryList, KeepsGermanOrderAndIgnoresCaseVariants)
{
    CategoryList list;
    EXPECT_TRUE(list.add(QStringLiteral("Sport")));
    // add() returns false for any spelling that differs only in case, and the first spelling is
    // kept.
    EXPECT_FALSE(list.add(QStringLiteral("sport")));
    EXPECT_FALSE(list.add(QStringLiteral("SPORT")));
    list.add(QStringLiteral("Öffentlichkeit"));
    list.add(QStringLiteral("Ausflug:Schüler"));
    list.add(QStringLiteral("Zeugnis"));
    list.add(QStringLiteral("Ausflug"));
    list.add(QStringLiteral("ausflug:lehrer"));
    list.add(QStringLiteral("Ober"));

    // Case is ignored in sorting, and "Ö" sorts with "O", so "Ober" comes before "Öffentlichkeit".
    const QStringList expected{QStringLiteral("Ausflug"),         QStringLiteral("ausflug:lehrer"),
                               QStringLiteral("Ausflug:Schüler"), QStringLiteral("Ober"),
                               QStringLiteral("Öffentlichkeit"),  QStringLiteral("Sport"),
                               QStringLiteral("Zeugnis")};
    EXPECT_EQ(list.items(), expected);
    EXPECT_EQ(list.at(5), QStringLiteral("Sport")); // the first spelling stays
}

TEST(CategoryList, FindsAndRemovesWithoutRegardToCase)
{
    CategoryList list;
    for (const char* name : {"Ferien", "Theater", "Konferenz:Zeugnis", "Konferenz"})
        list.add(QString::fromUtf8(name));

    // Sorted, the list reads Ferien, Konferenz, Konferenz:Zeugnis, Theater, so "Konferenz" is at
    // index 1.
    EXPECT_EQ(list.indexOf(QStringLiteral("KONFERENZ")), 1);
    EXPECT_EQ(list.indexOf(QStringLiteral("Konferenz:Eltern")), -1);
    // Only whole names match; a prefix does not.
    EXPECT_FALSE(list.contains(QStringLiteral("Konf")));
    EXPECT_TRUE(list.remove(QStringLiteral("theater")));
    // A second remove() of the same name finds nothing and returns false.
    EXPECT_FALSE(list.remove(QStringLiteral("theater")));
    EXPECT_EQ(list.count(), 3);
    list.clear();
    EXPECT_TRUE(list.isEmpty());
}

} // namespace
