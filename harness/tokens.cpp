// Token reading: lines, tokens between a skip set and a stop set, and
// integers. Every fault goes through report, so it is the contestant's
// presentation error on the output file and a failure on the jury's files.

#include "harness/checkstream.h"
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
            report(Verdict::PresentationError, "Слишком длинная строка во входном файле"_cp);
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
// one token, and not a number. Plain numbers in the block never come here:
// readNumber takes them in place.
int32_t CheckStream::readAnyNumber()
{
    skipChars(BlankChars);
    if (atEnd())
        report(Verdict::PresentationError, "Неожиданный конец файла, ожидалось целое число"_cp);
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
    report(Verdict::PresentationError, "Вместо \""_cp + token + "\" ожидалось целое число"_cp);
}

namespace {

// The offset of the first line end in start[0..available) when it comes
// within 256 bytes, else that bound: a short line is found in one wide test
// of the window of bytes from start on, which must all be in the block's
// text (available is at least the window).
size_t lineEndWithin(const uint8_t* start, size_t available)
{
    constexpr size_t window = TextReader::wideWindow;
    static_assert(window == 32, "one maskOf32 is the wide test");
    uint32_t ends = maskOf32(start, '\r', '\n');
    if (ends != 0)
        return static_cast<size_t>(__builtin_ctz(ends));
    size_t bound = available < ShortText::capacity + 1 ? available : ShortText::capacity + 1;
    return window + findLineEnd(start + window, bound - window);
}

} // namespace

// The last few lines of a block's text are left to the general way, so that
// no wide test reads past the text into a page that was never touched.
bool CheckStream::wholeLineAt(const uint8_t* start, size_t available, size_t& length, size_t& used)
{
    if (available < TextReader::wideWindow)
        return false;
    length = lineEndWithin(start, available);
    if (length == 0 || length > ShortText::capacity || length == available)
        return false;  // an empty line, one too long, or one whose end is not here
    used = length + 1; // the line end too
    if (start[length] == '\r' && used < available && start[used] == '\n')
        used++;
    return used < available; // else a CR whose LF could follow, or no byte after the line
}
