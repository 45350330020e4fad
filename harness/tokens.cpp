// Token reading, the general way: lines, tokens between a skip set and a
// stop set, and integers, taken a character at a time (what can be taken in
// place is in harness/inplace.h). Every fault goes through report, so it is
// the contestant's presentation error on the output file and a failure on
// the jury's files.

#include "harness/checkstream.h"
#include "harness/messages.h"
#include "textutil/parseinteger.h"

// One line end is CR LF, a lone CR or a lone LF; LF CR is two line ends.
void CheckStream::skipLine()
{
    while (!atEnd() && lookahead != '\n' && lookahead != '\r')
        takeChar();
    if (!atEnd() && lookahead == '\r')
        takeChar();
    if (!atEnd() && lookahead == '\n')
        takeChar();
}

// The stop character, or the end, stays in the lookahead. A token of 255
// characters is whole; a 256th character fails before it is taken.
ShortText CheckStream::readToken(const CharSet& skipSet, const CharSet& stopSet)
{
    skipChars(skipSet);
    ShortText text;
    while (!atEnd() && !stopSet.has(lookahead)) {
        if (text.length == ShortText::capacity)
            report(Verdict::PresentationError, lineTooLongMessage());
        text.bytes[text.length++] = static_cast<char>(lookahead);
        takeRunOutside(stopSet, text);
        takeChar();
    }
    return text;
}

// Moves the bytes after the lookahead that continue the token straight from
// the reader's block into text, as many as it can hold: the same as taking
// them one by one, in one step.
void CheckStream::takeRunOutside(const CharSet& stopSet, ShortText& text)
{
    if (!isOpen)
        return;
    size_t count;
    const uint8_t* bytes = textFile.buffered(count);
    size_t room = static_cast<size_t>(ShortText::capacity - text.length);
    size_t run = spanOutside(stopSet, bytes, count < room ? count : room);
    __builtin_memcpy(text.bytes + text.length, bytes, run);
    text.length = static_cast<uint8_t>(text.length + run);
    textFile.skipBuffered(run);
}

// Without its line end; at the end of the stream, empty text on every call.
ShortText CheckStream::readLine()
{
    ShortText line = readToken(NoChars, LineEndChars);
    skipLine();
    return line;
}

// A token runs to the next blank whatever it holds, so "1,2" or "12abc" is
// one token, and not a number. Most plain numbers never come here: readNumber
// takes them in place.
int32_t CheckStream::readNumberGeneral()
{
    skipChars(BlankChars);
    if (atEnd())
        report(Verdict::PresentationError, noNumberLeftMessage());
    ShortText token = readToken(NoChars, BlankChars);
    ParsedInteger number = parseInteger(token);
    if (number.errorPosition != 0)
        reportNotANumber(token);
    if (numberRead != nullptr)
        numberRead(number.value);
    return number.value;
}

void CheckStream::reportNotANumber(const ShortText& token) const
{
    report(Verdict::PresentationError, notANumberMessage(token));
}
