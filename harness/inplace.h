// Reading in place: lines and values taken straight from a reader's block,
// many in one pass, where they lie whole in the text a read gave.
// Everything else, and every error, is read the general way, a character
// at a time through takeChar (harness/tokens.cpp); the two ways give the
// same lines, numbers and stream state on every file.
//
// The contract, for every step below:
// - The lookahead rule. A step starts at the stream's lookahead only when
//   the lookahead is the last byte read from the block (block[position - 1]):
//   then the text from the lookahead on lies in the block in one piece. That
//   is never so at the end, whose EndMarker no block holds, nor before a
//   first read.
// - What may be read: the text from the lookahead on and the reader's room
//   after it (platform/files.h), spaces that no read gave. A step loads a
//   window of up to the room's width from any byte of the text, with no
//   test of where the text ends; what it sees past the end is spaces, which
//   end no line and make no digit.
// - What may be taken: only what lies whole in the text with the byte after
//   it, which becomes the next lookahead. So a line is taken only with its
//   whole line end (a CR that ends the text may be the first byte of a CR
//   LF), and a number only with the blank after it (digits that end the
//   text may go on in the next read); the rest is left to the general way.
// - What the caller may assume. A line handed out is 1 to 255 bytes before
//   its line end (CR or LF), which is in the text; the room's width from any
//   of its bytes can be read. Its bytes stay valid until the stream reads
//   again. After a step the stream is exactly where the general way would
//   have left it: the reader's position one past the new lookahead.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/files.h"
#include "textutil/charset.h"
#include "textutil/parseinteger.h"
#include "textutil/shorttext.h"

// The windows a line is looked for in: a run of lines in the line window; a
// line by itself in the narrow one, or the wide one when it is longer, and
// a line longer still scanned for its end up to its 256th byte.
inline constexpr size_t narrowWindow = 16;
inline constexpr size_t wideWindow = 32;
inline constexpr size_t lineWindow = 64;
static_assert(narrowWindow == 16 && wideWindow == 32 && lineWindow == 64,
              "one maskOf16, one maskOf32 and one Bytes64 are the tests");
static_assert(lineWindow <= TextReader::roomAfterText, "a window from any byte of the text can be read");
static_assert(sizeof(uint32_t) <= TextReader::roomAfterText, "four bytes from any byte of the text can be read");
static_assert(ShortText::capacity >= wideWindow, "a line of the window's length is a line the stream reads");

// A line end at offset end of the count bytes looked at from a line's first
// byte (a window, or the text, whichever is less) is taken where the two
// bytes after its first lie there too: the LF of a CR LF, and the next
// line's first byte, the lookahead after the line. takenLineEnds is the
// same as a mask of offsets, for count 3 to 64.
constexpr bool lineEndTaken(size_t end, size_t count)
{
    return end + 2 < count;
}

constexpr uint64_t takenLineEnds(size_t count)
{
    return (uint64_t{1} << (count - 2)) - 1;
}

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

// A line taken in place.
struct LineInPlace {
    const char* bytes;
    int length; // 1 to 255, without the line end that follows
    // Bit i set where bytes[i] is a space, for i below length and the wide
    // window, and bit length, for the line end, when it lies in the wide
    // window; the bits above hold anything.
    uint32_t spaces;

    // Its first count words, runs of bytes other than the space, and empty
    // texts for those it lacks, handed to take: what as many calls of
    // splitAt give from the line. A single-spaced line within the window is
    // split by its spaces' bits alone, each way with words of its own, so
    // that the single-spaced one's stay in registers.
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

    // The integer of one of its words, as parseInteger gives it: the four
    // bytes from the word's first can be read.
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

// The line from at, a line's first byte: its length, 0 when it is not
// taken (an empty line, one of more than 255 bytes, one whose line end is
// not taken); the offset of the next line's first byte; and the spaces of
// the window it was found in, with the line end's bit (LineInPlace::spaces).
struct LineWindow {
    uint32_t length;
    uint32_t next;
    uint32_t spaces;
};

// After the line end at offset length: one byte, or two for a CR LF.
inline uint32_t nextLineAt(uint32_t length, const uint8_t* at)
{
    return length + 1 + (at[length] == '\r' && at[length + 1] == '\n');
}

// When the narrow window holds no line end: the wide one, and past it a
// scan of the text up to the line's 256th byte.
[[gnu::noinline]] inline LineWindow widerLineWindow(const uint8_t* at, size_t available)
{
    const uint32_t ends = maskOf32(at, '\r', '\n');
    const uint32_t spaces = maskOf32(at, ' ', ' ') | ends;
    const size_t scanned = available < ShortText::capacity + 1 ? available : ShortText::capacity + 1;
    const size_t length = ends != 0              ? static_cast<size_t>(__builtin_ctz(ends))
                          : scanned > wideWindow ? wideWindow + findLineEnd(at + wideWindow, scanned - wideWindow)
                                                 : wideWindow;
    if (length > ShortText::capacity || !lineEndTaken(length, available))
        return {0, 0, spaces};
    const uint32_t end = static_cast<uint32_t>(length);
    return {end, nextLineAt(end, at), spaces};
}

// The next line's offset comes from the masks of the window alone, not from
// a load at the line end, so that finding where the next line begins waits
// for nothing but the window: the tests of a line run beside the next one's.
// A CR LF is a CR whose next byte is an LF: a bit of cr & lf >> 1.
[[gnu::always_inline]] inline LineWindow lineWindowAt(const uint8_t* at, size_t available)
{
    const Bytes16 window(at);
    const uint32_t cr = window.mask('\r'), lf = window.mask('\n');
    const uint32_t ends = (cr | lf) & static_cast<uint32_t>(takenLineEnds(narrowWindow));
    if (ends == 0)
        return widerLineWindow(at, available);
    const uint32_t length = static_cast<uint32_t>(__builtin_ctz(ends));
    if (!lineEndTaken(length, available))
        return {0, 0, 0};
    const uint32_t crLf = (cr & lf >> 1) >> length & 1;
    return {length, length + 1 + crLf, window.mask(' ') | ends};
}

// The lines whose line ends are taken in the window of lineWindow bytes
// from at, a line's first byte, which lies in the text with the whole
// window: each handed to tryTake, no more than left of them. The lines and
// where each next one begins are read off the window's masks at once, so
// that no line waits for the one before it. Advances at past the lines
// taken and counts them off left. A line that tryTake refuses stops the
// run with at on its first byte, and an empty line stops the whole run of
// lines.
enum class WindowRun { Went, Refused, EmptyLine };

template <class TryTake>
[[gnu::always_inline]] inline WindowRun takeWindowLines(const uint8_t*& at, int32_t& left, const TryTake& tryTake)
{
    const Bytes64 window(at);
    const uint64_t cr = window.mask('\r'), lf = window.mask('\n'), spaces = window.mask(' ') | cr | lf;
    const uint64_t crLf = cr & lf >> 1;        // the CR of each CR LF
    uint64_t ends = (cr | lf) & ~(crLf << 1);  // the first byte of each line end
    uint64_t nexts = ((cr | lf) & ~crLf) << 1; // the byte after each one's last byte, one for one
    ends &= takenLineEnds(lineWindow);         // and then each end has its next in the window
    // An empty line is a line end where a line begins: the lines before
    // the first one are taken. (x & -x) - 1 has the bits below x's lowest,
    // and all of them when x is 0.
    const uint64_t empty = ends & (nexts | 1);
    ends &= (empty & (0 - empty)) - 1;
    // No two line ends of a window are side by side but a CR LF's: it holds
    // fewer than lineWindow / 2 lines, and only near left's end are they
    // counted one by one.
    if (left < static_cast<int32_t>(lineWindow / 2)) {
        uint64_t beyond = ends;
        for (int32_t kept = 0; kept < left && beyond != 0; kept++)
            beyond &= beyond - 1;
        ends ^= beyond;
    }
    size_t first = 0;
    for (; ends != 0; ends &= ends - 1, nexts &= nexts - 1, left--) {
        const size_t end = static_cast<size_t>(__builtin_ctzll(ends));
        if (!tryTake(LineInPlace{reinterpret_cast<const char*>(at + first), static_cast<int>(end - first),
                                 static_cast<uint32_t>(spaces >> first)})) {
            at += first;
            return WindowRun::Refused;
        }
        first = static_cast<size_t>(__builtin_ctzll(nexts));
    }
    at += first;
    return left == 0 || empty == 0 ? WindowRun::Went : WindowRun::EmptyLine;
}

// The lines from the lookahead on, one after another, while each can be
// taken in place: each handed to tryTake or take, no more than most of
// them; returns how many. Neither may read this stream. Where a whole
// window lies in the text, the lines that end in it are handed to tryTake
// at once, which may refuse one: a loop that calls nothing out of line
// keeps its masks in registers. Where no line ends in a window, where
// tryTake refused a line, and in the text's last bytes, a line is taken by
// itself from its narrow or wide window and handed to take, which takes
// every line. A line that is not taken (lineWindowAt) stops the run.
template <class TryTake, class Take>
[[gnu::always_inline]] inline int32_t takeLinesInPlace(TextReader& reader, uint8_t& lookahead, int32_t most,
                                                       const TryTake& tryTake, const Take& take)
{
    TextInPlace text;
    if (most <= 0 || !textInPlace(reader, lookahead, text))
        return 0;
    const uint8_t* const textEnd = text.start + text.available;
    const uint8_t* at = text.start; // the next line's first byte, in the text
    int32_t left = most;
    while (left != 0) {
        if (static_cast<size_t>(textEnd - at) >= lineWindow) {
            const uint8_t* const before = at;
            const WindowRun run = takeWindowLines(at, left, tryTake);
            if (run == WindowRun::EmptyLine)
                break;
            if (run == WindowRun::Went && at != before)
                continue;
        }
        const LineWindow window = lineWindowAt(at, static_cast<size_t>(textEnd - at));
        if (window.length == 0)
            break;
        const uint8_t* const line = at;
        at += window.next; // first, so that the next window waits for nothing of take
        take(LineInPlace{reinterpret_cast<const char*>(line), static_cast<int>(window.length), window.spaces});
        left--;
    }
    takeInPlace(reader, lookahead, text, static_cast<size_t>(at - text.start));
    return most - left;
}

// The same with every line handed to take.
template <class Take>
[[gnu::always_inline]] inline int32_t takeLinesInPlace(TextReader& reader, uint8_t& lookahead, int32_t most,
                                                       const Take& take)
{
    return takeLinesInPlace(
        reader, lookahead, most,
        [&take](const LineInPlace& line) __attribute__((always_inline)) {
            take(line);
            return true;
        },
        take);
}

// The blanks from the lookahead on and 1 to mostPlainDigits plain digits
// after them, when a blank follows the digits in the text: the number the
// general way gives, in one step. Otherwise takes nothing.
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

// A number in place, as takeDigitsInPlace takes it. The most common value,
// one digit after one blank (a space, a lone LF) or two (CR LF) with a blank
// after it, is seen in a few tests of four bytes.
inline bool takeNumberInPlace(TextReader& reader, uint8_t& lookahead, int32_t& value)
{
    TextInPlace text;
    if (!textInPlace(reader, lookahead, text))
        return false;
    const uint8_t* const s = text.start;
    const size_t blanks = BlankChars.has(s[1]) ? 2 : 1;
    const uint32_t digit = static_cast<uint32_t>(s[blanks] - '0');
    const uint8_t after = s[blanks + 1];
    if (BlankChars.has(s[0]) && digit <= 9 && BlankChars.has(after) && blanks + 1 < text.available) {
        reader.skipBuffered(blanks + 1);
        lookahead = after;
        value = static_cast<int32_t>(digit);
        return true;
    }
    return takeDigitsInPlace(reader, lookahead, text, value);
}

// The bytes of a bit value: '0' or '1', the bytes that b | 1 turns into '1'.
inline uint32_t bitDigitsOf(const Bytes16& window)
{
    return window.maskOr1('1');
}

// The blanks of the window: tab, line feed, carriage return and space.
inline uint32_t blanksOf(const Bytes16& window)
{
    return window.maskAny(' ', '\r', '\n', '\t');
}

// The numbers from the lookahead on that are one digit, 0 or 1, after any
// blanks and with a blank after it, each as readNumber would take it: into
// values, as 0 or 1, at most most of them, sixteen bytes at a time; returns
// how many. Only numbers whose digit and the blank after it lie in the text
// are taken, so nothing is read again; the first number in any other form
// (another digit, a sign, two digits), or not whole in the text, stops the
// run, for readNumber to take, and so do sixteen bytes without a number.
// The stream is left after the last number taken.
inline int32_t takeBitsInPlace(TextReader& reader, uint8_t& lookahead, uint8_t* values, int32_t most)
{
    TextInPlace text;
    if (most <= 0 || !textInPlace(reader, lookahead, text))
        return 0;
    // No two digits of a window are side by side: at most every other byte.
    constexpr int32_t mostInWindow = narrowWindow / 2;
    // The common layouts' windows: one blank between values, digits at
    // bytes 1, 3, ..., 13; and one value a line with CR LF, digits at 2, 5,
    // ..., 14; each digit with its blank after it.
    constexpr uint32_t everyOddDigit = 0x2AAA, everyThirdDigit = 0x4924;
    constexpr int32_t everyOddDigitCount = 7, everyThirdDigitCount = 5;
    int32_t taken = 0;
    size_t used = 0; // the bytes from the lookahead to the blank after the last digit taken
    while (taken != most && used < text.available) {
        const uint8_t* const at = text.start + used;
        const size_t textLeft = text.available - used;
        const Bytes16 window(at);
        const uint32_t digits = bitDigitsOf(window);
        // The bytes that are neither blanks nor bit digits, two digits side
        // by side, and the end of the window or of the text, whichever comes
        // first, stop the run at the first of them.
        const uint32_t end = static_cast<uint32_t>(textLeft < narrowWindow ? textLeft : narrowWindow);
        const uint32_t stops = ~(digits | blanksOf(window)) | (digits & digits >> 1) | (digits & digits << 1);
        const uint32_t limit = static_cast<uint32_t>(__builtin_ctz(stops | 1u << end));
        // A digit below limit - 1 has its blank after it below limit.
        uint32_t whole = digits & (((uint32_t{1} << limit) - 1) >> 1);
        if (whole == 0)
            break;
        uint32_t last = static_cast<uint32_t>(31 - __builtin_clz(whole)); // the last digit taken
        if (whole == everyOddDigit && most - taken >= mostInWindow) {
            // One blank between values: the seven at the odd bytes in one
            // step (bit 0 of '0' and '1' is the value), and an eighth byte
            // written past them, taken by the next window.
            window.oddLowBitsInto(values + taken);
            taken += everyOddDigitCount;
        } else if (whole == everyThirdDigit && most - taken >= mostInWindow) {
            for (int32_t k = 0; k < everyThirdDigitCount; k++)
                values[taken + k] = static_cast<uint8_t>(at[2 + 3 * k] - '0');
            taken += everyThirdDigitCount;
        } else if (most - taken >= mostInWindow) {
            for (; whole != 0; whole &= whole - 1)
                values[taken++] = static_cast<uint8_t>(at[__builtin_ctz(whole)] - '0');
        } else {
            for (; whole != 0 && taken != most; whole &= whole - 1) {
                last = static_cast<uint32_t>(__builtin_ctz(whole));
                values[taken++] = static_cast<uint8_t>(at[last] - '0');
            }
        }
        used += last + 1;
        if (limit < narrowWindow)
            break;
    }
    if (taken > 0)
        takeInPlace(reader, lookahead, text, used);
    return taken;
}
