#pragma once

#include <QStringView>
#include <QtGlobal>

#include <limits>

// Counts the attributes of every start tag of an XML text handed over in pieces of any size,
// in one pass over the text. QXmlStreamReader checks the attributes of a tag for duplicates
// pairwise, so a tag must be refused before the reader sees it. Every attribute value is
// quoted, so a start tag has as many attributes as quoted values. Comments, CDATA sections
// and processing instructions are passed over; a document type declaration is refused, as no
// reader of ours takes one. Text that is no well-formed XML is left to the reader to refuse.
// The reader holds a tag with its attributes, a comment, a CDATA section, a processing
// instruction or a run of text between two of them whole before it hands it on, so each of
// these is refused when it is longer than maxRun characters (code points). The scan goes on
// counting the refused run to its end, so that its whole length can be told.
class XmlAttributeScan {
  public:
    enum class Result { Ok, TooManyAttributes, DocumentType, TooLong };

    explicit XmlAttributeScan(int maxAttributes, qsizetype maxRun = std::numeric_limits<qsizetype>::max())
        : maxAttributes_(maxAttributes), maxRun_(maxRun)
    {
    }

    // The outcome so far. Once it is a refusal it stays one and no further text is looked at.
    Result scan(QStringView piece);
    // The line (from 1) that the scan has reached: after a refusal, that of the refused markup,
    // or where the run that is too long begins.
    qint64 line() const { return result_ == Result::TooLong ? runLine_ : line_; }
    // After TooLong: the characters of the refused run as far as it has been scanned, and whether
    // it goes on past that; more text scanned then counts on to its end.
    qsizetype runLength() const { return run_; }
    bool measuring() const { return measuring_; }

  private:
    enum class State { Text, Open, Bang, StartTag, Value, EndTag, Comment, CData, Instruction };

    void step(char16_t c);
    void bang(char16_t c);
    void refuse(Result result);
    void checkRun();
    bool nextRun(qsizetype length);

    const int maxAttributes_;
    const qsizetype maxRun_;
    Result result_ = Result::Ok;
    bool measuring_ = false;
    State state_ = State::Text;
    qint64 line_ = 1;
    qsizetype run_ = 0; // characters of the current tag, comment, ... or text so far
    qint64 runLine_ = 1;
    int attributes_ = 0;
    char16_t quote_ = 0;
    const char16_t* opening_ = nullptr; // "--" or "[CDATA[", as far as matched_ after "<!"
    int matched_ = 0;
    int repeated_ = 0; // "-" before the end of a comment, "]" before the end of a CDATA section
    char16_t previous_ = 0;
};
