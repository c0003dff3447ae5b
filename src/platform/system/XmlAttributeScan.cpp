#include "platform/system/XmlAttributeScan.h"

#include "platform/system/CodePoints.h"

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
    while (p < end && (result_ == Result::Ok || measuring_)) {
        // Text and attribute values are most of a document: they are searched, not stepped through.
        if (state_ == State::Text || state_ == State::Value) {
            const char16_t* stop = find(p, end, state_ == State::Text ? u'<' : quote_);
            line_ += QStringView(p, stop).count(u'\n');
            run_ += codePointCount(QStringView(p, stop));
            checkRun();
            if (stop == end)
                break;
            p = stop + 1;
            if (state_ == State::Value) {
                ++run_;
                state_ = State::StartTag;
            } else if (nextRun(1)) {
                state_ = State::Open;
            } else {
                break;
            }
            continue;
        }
        const char16_t c = *p++;
        if (c == u'\n')
            ++line_;
        if (!QChar::isLowSurrogate(c))
            ++run_;
        step(c);
        checkRun();
        if (state_ == State::Text && !nextRun(0))
            break;
    }
    return result_;
}

// A refusal found while the run refused as too long is measured is no refusal of its own.
void XmlAttributeScan::refuse(Result result)
{
    if (result_ == Result::Ok)
        result_ = result;
}

void XmlAttributeScan::checkRun()
{
    if (run_ > maxRun_ && result_ == Result::Ok) {
        result_ = Result::TooLong;
        measuring_ = true;
    }
}

// The current run ends, and the next begins with length characters; false when the run that
// ends is the one refused as too long, which has now been counted whole.
bool XmlAttributeScan::nextRun(qsizetype length)
{
    if (measuring_) {
        measuring_ = false;
        return false;
    }
    run_ = length;
    runLine_ = line_;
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
                refuse(Result::TooManyAttributes);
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
        refuse(Result::DocumentType);
        return;
    }
    opening_ = expected;
    repeated_ = 0;
    if (++matched_ == (comment ? CommentLength : CDataLength))
        state_ = comment ? State::Comment : State::CData;
}
