// Reading in place: event lines and plan values taken straight from a
// reader's block, many in one pass, where they lie whole in the text a read
// gave. Everything else, and every error, is read the general way, a
// character at a time through takeChar (harness/tokens.cpp); the two ways
// give the same lines, numbers and stream state on every file.
//
// The contract, for every step below:
// - The lookahead rule. A step starts at the stream's lookahead only when
//   the lookahead is the last byte read from the block (block[position - 1]):
//   then the text from the lookahead on lies in the block in one piece. That
//   is never so at the end, whose EndMarker no block holds, nor before a
//   first read.
// - What must be readable. A step reads only bytes of the text in the block,
//   before the reader's limit, so that it never reads a byte a read did not
//   give or a page no read touched. A wide test reads a whole window from a
//   line's first byte: the narrow one (narrowWindow bytes), which holds a
//   usual line, or the wide one (wideWindow); a line is taken only when
//   the window it needs lies in the text, and lineEndRoom bytes after the
//   first of its line end. The last few lines of each read are left to the
//   general way.
// - What the caller may assume. A line handed out is 1 to 255 bytes before
//   its line end (CR or LF), with lineEndRoom bytes of text after the line
//   end's first byte, so that the byte after the line end, the next
//   lookahead, lies in the text, and so do the four bytes from any word's
//   first. Its bytes stay valid until the stream reads again. After a step
//   the stream is exactly where the general way would have left it: the
//   reader's position one past the new lookahead.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/files.h"
#include "textutil/charset.h"
#include "textutil/parseinteger.h"
#include "textutil/shorttext.h"

// The bytes of one wide test: a usual line lies in the narrow window, a
// longer one in the wide window, and a line longer still is scanned for its
// end up to its 256th byte.
inline constexpr size_t narrowWindow = 16;
inline constexpr size_t wideWindow = 32;
static_assert(narrowWindow == 16 && wideWindow == 32, "one maskOf16 and one maskOf32 are the tests");
// The bytes of text a line taken in place has after the first of its line
// end: the LF of a CR LF, the next lookahead, and the last of the four bytes
// that parseIntegerInPlace reads from a word that ends the line.
inline constexpr size_t lineEndRoom = 2;
static_assert(lineEndRoom + 2 >= sizeof(uint32_t), "a one-byte word before the line end reads up to lineEndRoom on");
static_assert(ShortText::capacity >= wideWindow, "a line of the window's length is a line the stream reads");

// The text from the lookahead on, as it lies in the reader's block.
struct TextInPlace {
    const uint8_t* start; // the lookahead's byte
    size_t available;     // the bytes of the text from start on
};

// The lookahead rule.
inline bool textInPlace(const TextReader& reader, uint8_t lookahead, TextInPlace& text)
{
    if (!reader.lastReadIs(lookahead))
        return false;
    size_t count;
    text.start = reader.buffered(count) - 1;
    text.available = count + 1;
    return true;
}

// Takes the used bytes from the lookahead on, as takeChar would one by one:
// the byte after them, which must lie in the text, becomes the lookahead.
inline void takeInPlace(TextReader& reader, uint8_t& lookahead, const TextInPlace& text, size_t used)
{
    reader.skipBuffered(used);
    lookahead = text.start[used];
}

// The usual line, as the jury writes it: single-spaced, a one-byte word,
// a number of one to four plain digits, then none, one or two more one-byte
// words ("+ 12 Л Д", "- 12 Л", "+ 12"). The words it lacks come as the
// byte of its line end, CR or LF, which no word holds.
struct UsualLine {
    uint8_t first, third, fourth;
    int32_t number;
};

// The spaces after a usual line's number, from the one that ends it, by
// the bytes from there to the line's end: none, one (before a third word)
// or two (before a third and a fourth). Any other count of bytes gets a
// pattern without that first space, which no line after a number can match.
inline constexpr uint8_t usualSpacesAfterNumber[32] = {0, 2, 1, 2, 5, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
                                                       2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2};

// A line taken in place.
struct LineInPlace {
    const char* bytes;
    int length; // 1 to 255, without the line end that follows
    // Bit i set where bytes[i] is a space, for i below length and the wide
    // window; the bits from length on hold anything.
    uint32_t spaces;

    // Its first count words, runs of bytes other than the space, and empty
    // texts for those it lacks, handed to take: what as many calls of
    // splitAt give from the line. A single-spaced line within the window,
    // the usual one whatever its count of fields, is split by its spaces'
    // bits alone, each way with words of its own, so that the usual one's
    // stay in registers.
    template <size_t count, class Take>
    [[gnu::always_inline]] void splitWords(const Take& take) const
    {
        const uint32_t own = spaces & ((uint32_t{1} << (length & 31)) - 1);
        if (static_cast<size_t>(length) < wideWindow && (own & (own >> 1 | 1)) == 0) {
            TextView words[count];
            splitSingleSpaced(words);
            take(words);
        } else {
            TextView words[count];
            splitWordByWord(words);
            take(words);
        }
    }

    // Whether the line has the usual form, and its words: in a few tests of
    // its spaces' bits, with no branch on which of the forms it has, which
    // follows no pattern in a test.
    [[gnu::always_inline]] bool isUsual(UsualLine& usual) const
    {
        const size_t n = static_cast<size_t>(length);
        if (n >= wideWindow)
            return false;
        const uint32_t end = uint32_t{1} << n;
        const size_t afterNumber = static_cast<size_t>(__builtin_ctz((spaces & ~uint32_t{3}) | end)); // or the end
        const size_t tail = n - afterNumber; // 0, 2 or 4 in the usual forms
        const uint32_t expected = 2u | static_cast<uint32_t>(usualSpacesAfterNumber[tail]) << afterNumber;
        const size_t digits = afterNumber - 2;
        if ((spaces & (end - 1)) != expected || digits - 1 > 3 || !plainDigitsInPlace(bytes + 2, digits))
            return false;
        const uint8_t* const u = reinterpret_cast<const uint8_t*>(bytes);
        usual.first = u[0];
        usual.third = u[afterNumber + 1 - (tail == 0)]; // the line end when the number ends the line
        usual.fourth = u[n - (tail == 4)];              // the last byte, or the line end
        usual.number = static_cast<int32_t>(digitsInPlace(bytes + 2, digits));
        return true;
    }

    // The integer of one of its words, as parseInteger gives it: the four
    // bytes from the word's first lie in the text.
    [[gnu::always_inline]] static ParsedInteger integerOf(TextView word)
    {
        return parseIntegerInPlace(word.bytes, word.length);
    }

private:
    // No leading space and no two spaces together: word i runs from the
    // byte after space i - 1 to space i. Every bit from the line's end on
    // stands for a space too, so that the words it lacks come out empty.
    template <size_t count>
    [[gnu::always_inline]] void splitSingleSpaced(TextView (&into)[count]) const
    {
        uint64_t stops = spaces | ~uint64_t{0} << length;
        int first = 0;
        for (size_t i = 0; i < count; i++) {
            const int stop = __builtin_ctzll(stops);
            into[i] = {bytes + first, stop - first};
            first = stop + 1;
            stops &= stops - 1;
        }
    }

    // The line end after the line stops every scan.
    template <size_t count>
    [[gnu::noinline]] void splitWordByWord(TextView (&into)[count]) const
    {
        const char* at = bytes;
        for (size_t i = 0; i < count; i++) {
            while (*at == ' ')
                at++;
            const char* first = at;
            while (*at != ' ' && *at != '\r' && *at != '\n')
                at++;
            into[i] = {first, static_cast<int>(at - first)};
        }
    }
};

// The line from at when the narrow window holds no line end: its length,
// from the wide window or else looked for up to its 256th byte, 0 when its
// line end is not in the available bytes; no byte past them is read. And
// the spaces of the wide window.
struct LineWindow {
    size_t length;
    uint32_t spaces;
};

[[gnu::noinline]] inline LineWindow widerLineWindow(const uint8_t* at, size_t available)
{
    if (available < wideWindow)
        return {0, 0};
    const uint32_t spaces = maskOf32(at, ' ', ' ');
    const uint32_t ends = maskOf32(at, '\r', '\n');
    if (ends != 0) {
        const size_t length = static_cast<size_t>(__builtin_ctz(ends));
        return {length + lineEndRoom < available ? length : 0, spaces};
    }
    const size_t bound = available < ShortText::capacity + 1 ? available : ShortText::capacity + 1;
    const size_t length = wideWindow + findLineEnd(at + wideWindow, bound - wideWindow);
    return {length < bound && length + lineEndRoom < available ? length : 0, spaces};
}

// The narrow window lies in the text with the room after any line it holds.
inline constexpr size_t narrowWindowRoom = narrowWindow + lineEndRoom;

[[gnu::always_inline]] inline LineWindow lineWindowAt(const uint8_t* at, size_t available)
{
    const uint32_t ends = maskOf16(at, '\r', '\n');
    if (ends == 0)
        return widerLineWindow(at, available);
    return {static_cast<size_t>(__builtin_ctz(ends)), maskOf16(at, ' ')};
}

// The lines from the lookahead on, one after another, while each can be
// taken in place: each handed to take, no more than most of them; returns
// how many. take must not read this stream. An empty line, one of more
// than 255 bytes, one whose line end or the lineEndRoom bytes after it are
// not in the text, and a CR whose LF could follow in the next read stop
// the run.
template <class Take>
int32_t takeLinesInPlace(TextReader& reader, uint8_t& lookahead, int32_t most, const Take& take)
{
    TextInPlace text;
    if (most <= 0 || !textInPlace(reader, lookahead, text))
        return 0;
    const uint8_t* const textEnd = text.start + text.available;
    const uint8_t* at = text.start; // the next line's first byte
    int32_t taken = 0;
    while (taken != most && textEnd - at > static_cast<ptrdiff_t>(narrowWindowRoom)) {
        const LineWindow window = lineWindowAt(at, static_cast<size_t>(textEnd - at));
        const size_t length = window.length;
        if (length == 0)
            break;
        uint16_t pair;
        __builtin_memcpy(&pair, at + length, 2);
        take(LineInPlace{reinterpret_cast<const char*>(at), static_cast<int>(length), window.spaces});
        at += length + 1 + (pair == ('\r' | '\n' << 8));
        taken++;
    }
    takeInPlace(reader, lookahead, text, static_cast<size_t>(at - text.start));
    return taken;
}

// The blanks from the lookahead on and 1 to mostPlainDigits plain digits after them,
// when a blank follows the digits in the text: the number the general way
// gives, in one step. Otherwise takes nothing.
inline bool takeDigitsInPlace(TextReader& reader, uint8_t& lookahead, const TextInPlace& text, int32_t& value)
{
    const size_t first = spanOf(BlankChars, text.start, text.available);
    // A digit after mostPlainDigits is no blank: the general way takes it.
    const size_t room = text.available - first < mostPlainDigits ? text.available - first : mostPlainDigits;
    uint32_t digits;
    const size_t stop = first + leadingDigits(text.start + first, room, digits);
    if (stop == first || stop == text.available || !BlankChars.has(text.start[stop]))
        return false;
    takeInPlace(reader, lookahead, text, stop);
    value = static_cast<int32_t>(digits);
    return true;
}

// A number in place, as takeDigitsInPlace takes it. The usual plan value,
// one digit after one blank (a space, a lone LF) or two (CR LF) with a blank
// after it, is seen in a few tests of four bytes.
inline bool takeNumberInPlace(TextReader& reader, uint8_t& lookahead, int32_t& value)
{
    TextInPlace text;
    if (!textInPlace(reader, lookahead, text))
        return false;
    const uint8_t* const s = text.start;
    if (text.available > 3) {
        const size_t blanks = BlankChars.has(s[1]) ? 2 : 1;
        const uint32_t digit = static_cast<uint32_t>(s[blanks] - '0');
        const uint8_t after = s[blanks + 1];
        if (BlankChars.has(s[0]) && digit <= 9 && BlankChars.has(after)) {
            reader.skipBuffered(blanks + 1);
            lookahead = after;
            value = static_cast<int32_t>(digit);
            return true;
        }
    }
    return takeDigitsInPlace(reader, lookahead, text, value);
}
