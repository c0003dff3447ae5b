#include <gtest/gtest.h>

#include "database/TQXZeugnis.h"
#include "frame/StoreFixture.h"
#include "library/TQXTextbausteine.h"

namespace {

// The collection set up on a database named as the data module's.
class TextbausteineTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        QXTextbausteineInitialization();
        QXZeugnisInitialization();
        ASSERT_TRUE(QXTextbausteineObj->Setup());
    }
    void TearDown() override
    {
        QXZeugnisFinalization();
        QXTextbausteineFinalization();
        StoreFixture::TearDown();
    }

    void insert(int sammlung, const QString& kz, const QString& text)
    {
        Query query(&database);
        query.setSql(QStringLiteral("INSERT INTO Textbausteine (SammlungID, GruppeID, KZ, Text) VALUES (:S, 0, :KZ, :T)"));
        query.paramByName(QStringLiteral("S")).setAsInteger(sammlung);
        query.paramByName(QStringLiteral("KZ")).setAsString(kz);
        query.paramByName(QStringLiteral("T")).setAsString(text);
        query.execSql();
    }
};

TEST_F(TextbausteineTest, CodesAreLookedUpExactlyOrUpperCasedInTheCurrentCollection)
{
    insert(1, QStringLiteral("VA"), QStringLiteral("wird versetzt"));
    insert(1, QStringLiteral("wä"), QStringLiteral("mit Umlaut"));
    insert(2, QStringLiteral("VB"), QStringLiteral("andere Sammlung"));
    TQXTextbausteine& tb = *QXTextbausteineObj;
    const struct {
        int sammlung;
        const char* code;
        const char* text;
    } cases[] = {
        {1, "VA", "wird versetzt"},
        {1, "va", "wird versetzt"},
        {1, "wä", "mit Umlaut"},
        {1, "Wä", ""}, // only a to z of the code are upper-cased
        {1, "VB", ""},
        {-1, "vb", "andere Sammlung"},
        {1, "V' OR '1'='1", ""},
    };
    for (const auto& c : cases) {
        tb.ASammlungID = c.sammlung;
        EXPECT_EQ(tb.GetTBText(QString::fromUtf8(c.code)), QString::fromUtf8(c.text)) << c.code;
    }
}

TEST_F(TextbausteineTest, VersetzungsvermerkJoinsTheKnownCodes)
{
    insert(1, QStringLiteral("A"), QStringLiteral("Er wird"));
    insert(1, QStringLiteral("B"), QStringLiteral("versetzt."));
    QXZeugnisObj->VersetzungsvermerkKZ = QStringLiteral("A+X+B");
    EXPECT_EQ(QXZeugnisObj->GetFieldText(QStringLiteral("Versetzungsvermerk"), {}, {}), QStringLiteral("Er wird versetzt."));
    EXPECT_EQ(QXTextbausteineObj->ListeLetzteBausteine, QStringList{QStringLiteral("Er wird versetzt.")});

    QXTextbausteineObj->NeueZeile = true;
    EXPECT_EQ(QXTextbausteineObj->GetTBFromCode(QStringLiteral("a+b")), QStringLiteral("Er wird\nversetzt."));
}

TEST(TextbausteineUnbound, AnswersAsAnEmptyCollection)
{
    QXTextbausteineInitialization();
    QXZeugnisInitialization();
    QXZeugnisObj->VersetzungsvermerkKZ = QStringLiteral("A+B");
    EXPECT_EQ(QXZeugnisObj->GetFieldText(QStringLiteral("Versetzungsvermerk"), QStringLiteral("alt"), {}), QString());
    EXPECT_TRUE(QXTextbausteineObj->ListeLetzteBausteine.isEmpty());
    QXZeugnisFinalization();
    QXTextbausteineFinalization();
}

TEST(TextbausteineRecent, KeepsTwentyMostRecentWithoutDuplicates)
{
    TQXTextbausteine tb;
    for (int i = 1; i <= 21; ++i)
        tb.ListeLetzteBausteineAdd(QStringLiteral("Text %1").arg(i));
    ASSERT_EQ(tb.ListeLetzteBausteine.size(), 20);
    EXPECT_EQ(tb.ListeLetzteBausteine.first(), QStringLiteral("Text 21"));
    EXPECT_EQ(tb.ListeLetzteBausteine.last(), QStringLiteral("Text 2"));

    tb.ListeLetzteBausteineAdd(QStringLiteral("TEXT 5"));
    EXPECT_EQ(tb.ListeLetzteBausteine.size(), 20);
    EXPECT_EQ(tb.ListeLetzteBausteine.first(), QStringLiteral("TEXT 5"));
    EXPECT_FALSE(tb.ListeLetzteBausteine.contains(QStringLiteral("Text 5")));

    tb.ListeLetzteBausteineAdd(QString());
    EXPECT_EQ(tb.ListeLetzteBausteine.first(), QStringLiteral("TEXT 5"));
}

} // namespace
