#include "platform/system/XmlAttributeScan.h"

namespace {

constexpr char16_t CommentStart[] = u"--";
constexpr char16_t CDataStart[] = u"[CDATA[";
constexpr int CommentLength = 2;
constexpr int CDataLength = 7;

// The first c in [from, end), or end.
const char16_t* find(const char16_t* from, const char16_t* end, char16_t c)
{
    const qsizetype at = QStringView(from, end).indexOf(QChar(c));
    return at < 0 ? end : from + at;
}

} // namespace

XmlAttributeScan::Result XmlAttributeScan::scan(QStringView piece)
{
    const char16_t* p = piece.utf16();
    const char16_t* const end = p + piece.size();
    while (p < end && result_ == Result::Ok) {
        // Text and attribute values are most of a document: they are searched, not stepped through.
        if (state_ == State::Text || state_ == State::Value) {
            const char16_t* stop = find(p, end, state_ == State::Text ? u'<' : quote_);
            line_ += QStringView(p, stop).count(u'\n');
            run_ += stop - p;
            if (runTooLong() || stop == end)
                break;
            if (state_ == State::Text) {
                startRun(1);
                state_ = State::Open;
            } else {
                ++run_;
                state_ = State::StartTag;
            }
            p = stop + 1;
            continue;
        }
        const char16_t c = *p++;
        if (c == u'\n')
            ++line_;
        ++run_;
        step(c);
        if (result_ == Result::Ok && !runTooLong() && state_ == State::Text)
            startRun(0);
    }
    return result_;
}

void XmlAttributeScan::startRun(qsizetype length)
{
    run_ = length;
    runLine_ = line_;
}

bool XmlAttributeScan::runTooLong()
{
    if (run_ <= maxRun_)
        return false;
    result_ = Result::TooLong;
    line_ = runLine_;
    return true;
}

void XmlAttributeScan::step(char16_t c)
{
    switch (state_) {
    case State::Open:
        if (c == u'!') {
            state_ = State::Bang;
            matched_ = 0;
        } else if (c == u'?') {
            state_ = State::Instruction;
            previous_ = 0;
        } else if (c == u'/') {
            state_ = State::EndTag;
        } else {
            state_ = State::StartTag;
            attributes_ = 0;
            step(c);
        }
        break;
    case State::Bang:
        bang(c);
        break;
    case State::StartTag:
        if (c == u'"' || c == u'\'') {
            quote_ = c;
            state_ = State::Value;
            if (++attributes_ > maxAttributes_)
                result_ = Result::TooManyAttributes;
        } else if (c == u'>') {
            state_ = State::Text;
        }
        break;
    case State::EndTag:
        if (c == u'>')
            state_ = State::Text;
        break;
    case State::Comment:
    case State::CData: {
        const char16_t doubled = state_ == State::Comment ? u'-' : u']';
        if (c == u'>' && repeated_ >= 2)
            state_ = State::Text;
        repeated_ = c == doubled ? repeated_ + 1 : 0;
        break;
    }
    case State::Instruction:
        if (c == u'>' && previous_ == u'?')
            state_ = State::Text;
        previous_ = c;
        break;
    case State::Text:
    case State::Value:
        break;
    }
}

// After "<!": a comment, a CDATA section or else a declaration, which only a document type has.
// The first character tells the first two apart.
void XmlAttributeScan::bang(char16_t c)
{
    const bool comment = matched_ == 0 ? c == u'-' : opening_ == CommentStart;
    const char16_t* expected = comment ? CommentStart : CDataStart;
    if (expected[matched_] != c) {
        result_ = Result::DocumentType;
        return;
    }
    opening_ = expected;
    repeated_ = 0;
    if (++matched_ == (comment ? CommentLength : CDataLength))
        state_ = comment ? State::Comment : State::CData;
}
