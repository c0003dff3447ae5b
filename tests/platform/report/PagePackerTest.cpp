#include "platform/report/PagePacker.h"

#include <gtest/gtest.h>

namespace {

PreparedObject textObject(const QString& text, double widthMm)
{
    PreparedObject o;
    o.name = QStringLiteral("Text");
    o.rect = QRectF(10, 20, widthMm, 30);
    o.setText(text);
    return o;
}

void expectSameGlyphs(const PreparedObject& unpacked, const PreparedObject& packed)
{
    ASSERT_EQ(unpacked.glyphs.size(), packed.glyphs.size());
    for (qsizetype l = 0; l < packed.glyphs.size(); ++l) {
        ASSERT_EQ(unpacked.glyphs[l].size(), packed.glyphs[l].size()) << l;
        for (qsizetype r = 0; r < packed.glyphs[l].size(); ++r) {
            EXPECT_EQ(unpacked.glyphs[l][r].glyphIndexes(), packed.glyphs[l][r].glyphIndexes()) << l;
            EXPECT_EQ(unpacked.glyphs[l][r].positions(), packed.glyphs[l][r].positions()) << l;
        }
    }
}

// Texts are kept a byte a letter while every letter is Latin-1, else whole: letters on either
// side of that border come back as they were, as text, as lines (pieces of the text, or lines
// of their own) and as the parts of a text waiting for the page count.
TEST(PagePacker, TextsComeBackWithEveryLetter)
{
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"Latin-1 only", QStringLiteral("Grüße aus Köln, Straße ÿ")},
        {"letters from U+0100 to U+01FF", QStringLiteral("Łódź Őrség Čapek ĀſƀǿĂ")},
        {"Latin-1 text beside one letter above it", QStringLiteral("Ärger über \u0100")},
        {"empty", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PreparedPage page(QSizeF(210, 297), 3);
        page.objects.append(textObject(c.text, 25)); // wraps: lines are pieces of the text
        PreparedObject ownLines = textObject(QStringLiteral("Seite"), 60);
        ownLines.lines = QStringList{c.text, QStringLiteral("Čapek"), QStringLiteral("Zeile")};
        ownLines.glyphs.resize(ownLines.lines.size());
        page.objects.append(ownLines);
        page.objects.append(textObject(QString(), 60));
        page.pending.append({2,
                             {{QStringLiteral("Seite "), false},
                              {QStringLiteral("PAGE#"), true},
                              {QStringLiteral(" – ") + c.text, false},
                              {QStringLiteral("Łódź"), true}}});

        PagePacker packer;
        const PreparedPage unpacked = packer.unpack(packer.pack(page));
        EXPECT_EQ(unpacked.number, 3);
        ASSERT_EQ(unpacked.objects.size(), page.objects.size());
        for (qsizetype i = 0; i < page.objects.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(unpacked.objects[i].text, page.objects[i].text);
            EXPECT_EQ(unpacked.objects[i].lines, page.objects[i].lines);
            expectSameGlyphs(unpacked.objects[i], page.objects[i]);
        }
        ASSERT_EQ(unpacked.pending.size(), 1);
        EXPECT_EQ(unpacked.pending[0].object, 2);
        ASSERT_EQ(unpacked.pending[0].parts.size(), page.pending[0].parts.size());
        for (qsizetype i = 0; i < page.pending[0].parts.size(); ++i) {
            EXPECT_EQ(unpacked.pending[0].parts[i].text, page.pending[0].parts[i].text);
            EXPECT_EQ(unpacked.pending[0].parts[i].variable, page.pending[0].parts[i].variable);
        }
    }
}

} // namespace
