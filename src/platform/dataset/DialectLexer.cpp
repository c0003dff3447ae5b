/*
 * Turns filter or SQL text into a flat token list for the parser. A Lexer walks the text once with
 * a single cursor. It skips blanks and block comments, then picks a scanner by the first character
 * (word, number, quoted text, parameter or symbol). Each scanner moves the cursor past what it
 * read and records the start and end offsets. An unclosed comment or quote, a malformed number and
 * any character that fits no scanner all raise DialectError, with a 1-based position in the
 * message and the 0-based offset in the exception.
 */
#include "platform/dataset/DialectLexer.h"

#include "platform/dataset/DialectError.h"

namespace {

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

// Any script's letters may start a word, so umlauts are valid in bare names; digits may follow but
// not lead.
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

class Lexer {
  public:
    explicit Lexer(const QString& text) : text_(text) {}

    QList<DialectToken> run()
    {
        QList<DialectToken> tokens;
        while (true) {
            skipSpace();
            if (pos_ >= text_.size()) {
                // The End token is empty and sits at the text length, which gives end-of-text
                // errors a position.
                tokens.append({DialectTokenKind::End, QString(), pos_, pos_});
                return tokens;
            }
            tokens.append(next());
        }
    }

  private:
    // Blanks, line breaks and /* comments */.
    void skipSpace()
    {
        while (pos_ < text_.size()) {
            if (text_.at(pos_).isSpace()) {
                ++pos_;
            } else if (at(0) == u'/' && at(1) == u'*') {
                const int end = text_.indexOf(QStringLiteral("*/"), pos_ + 2);
                if (end < 0)
                    throw DialectError(
                        QStringLiteral("Kommentar ab Position %1 ist nicht abgeschlossen.").arg(pos_ + 1),
                        pos_);
                pos_ = end + 2;
            } else {
                return;
            }
        }
    }

    // Past the end this yields a null QChar, which matches none of the tests, so lookahead needs
    // no bounds checks.
    QChar at(int offset) const
    {
        const int index = pos_ + offset;
        return index < text_.size() ? text_.at(index) : QChar();
    }

    DialectToken next()
    {
        const QChar c = at(0);
        if (isWordStart(c))
            return word();
        if (c.isDigit())
            return number();
        if (c == u'\'')
            return quoted(u'\'', DialectTokenKind::String);
        if (c == u'"')
            return quoted(u'"', DialectTokenKind::QuotedIdentifier);
        if (c == u':')
            return parameter();
        return symbol();
    }

    DialectToken make(DialectTokenKind kind, int start, const QString& text)
    {
        return {kind, text, start, pos_};
    }

    DialectToken word()
    {
        const int start = pos_;
        while (pos_ < text_.size() && isWordChar(text_.at(pos_)))
            ++pos_;
        return make(DialectTokenKind::Identifier, start, text_.mid(start, pos_ - start));
    }

    DialectToken number()
    {
        const int start = pos_;
        while (at(0).isDigit())
            ++pos_;
        DialectTokenKind kind = DialectTokenKind::Integer;
        // A dot counts only when a digit follows, so '1.' gives Integer 1 and then the symbol '.',
        // while '1.5' gives one Float.
        if (at(0) == u'.' && at(1).isDigit()) {
            kind = DialectTokenKind::Float;
            ++pos_;
            while (at(0).isDigit())
                ++pos_;
        }
        // Letters or underscores right after the digits, as in '12ab' or '1.5x', are refused
        // rather than split into a number and a name.
        if (isWordChar(at(0)))
            throw DialectError(QStringLiteral("Ungültige Zahl an Position %1.").arg(start + 1), start);
        return make(kind, start, text_.mid(start, pos_ - start));
    }

    // A doubled quote character inside stands for one.
    DialectToken quoted(QChar quote, DialectTokenKind kind)
    {
        const int start = pos_;
        ++pos_;
        QString value;
        while (true) {
            if (pos_ >= text_.size()) {
                const QString what = kind == DialectTokenKind::String
                                         ? QStringLiteral("Zeichenkette")
                                         : QStringLiteral("Name in Anführungszeichen");
                throw DialectError(QStringLiteral("%1 ab Position %2 ist nicht abgeschlossen.")
                                       .arg(what, QString::number(start + 1)),
                                   start);
            }
            // For 'it''s' the first quote of the pair is appended and the second skipped, giving
            // the value it's.
            const QChar c = text_.at(pos_++);
            if (c == quote) {
                if (at(0) != quote)
                    break;
                ++pos_;
            }
            value.append(c);
        }
        // Names made only of blanks are refused, while blank strings are allowed.
        if (kind == DialectTokenKind::QuotedIdentifier && value.trimmed().isEmpty())
            throw DialectError(QStringLiteral("Leerer Name an Position %1.").arg(start + 1), start);
        return make(kind, start, value);
    }

    DialectToken parameter()
    {
        const int start = pos_;
        ++pos_;
        if (!isWordStart(at(0)))
            throw DialectError(
                QStringLiteral("Nach \":\" fehlt der Parametername (Position %1).").arg(start + 1), start);
        while (pos_ < text_.size() && isWordChar(text_.at(pos_)))
            ++pos_;
        // The token text drops the colon, so ':Von' gives Von, while position still points at the
        // colon.
        return make(DialectTokenKind::Parameter, start, text_.mid(start + 1, pos_ - start - 1));
    }

    DialectToken symbol()
    {
        const int start = pos_;
        // Two-character operators are tried first so that '<=' is not read as '<' followed by '='.
        static const char* const twoChar[] = {"<>", "!=", "<=", ">="};
        for (const char* candidate : twoChar) {
            if (at(0) == QLatin1Char(candidate[0]) && at(1) == QLatin1Char(candidate[1])) {
                pos_ += 2;
                return make(DialectTokenKind::Symbol, start, QString::fromLatin1(candidate));
            }
        }
        const QChar c = at(0);
        // A minus is always a plain symbol here; the parser joins it with a following number into
        // a negative literal.
        if (QStringLiteral("(),;*.=<>-").contains(c)) {
            ++pos_;
            return make(DialectTokenKind::Symbol, start, QString(c));
        }
        throw DialectError(
            QStringLiteral("Unerwartetes Zeichen \"%1\" an Position %2.").arg(c, QString::number(start + 1)),
            start);
    }

    const QString& text_;
    int pos_ = 0;
};

} // namespace

bool DialectToken::isKeyword(const char* keyword) const
{
    // Keywords match case-insensitively and only as bare words, so a quoted "Select" is never a
    // keyword.
    return kind == DialectTokenKind::Identifier &&
           text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

bool DialectToken::isSymbol(const char* symbol) const
{
    // Symbols must match exactly, including their length.
    return kind == DialectTokenKind::Symbol && text == QLatin1String(symbol);
}

QList<DialectToken> tokenizeDialect(const QString& text)
{
    return Lexer(text).run();
}
