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
// a number of one to usualNumberDigits plain digits, then none, one or two
// more one-byte words ("+ 12 Л Д", "- 12 Л", "+ 12"). The words it lacks
// come as the byte of its line end, CR or LF, which no word holds. Three
// digits, not four: the checker stores such a number as it is, with no
// range test (checker/testdescription.cpp), and takes a longer one by
// itself.
struct UsualLine {
    uint8_t first, third, fourth;
    int32_t number;
};

inline constexpr size_t usualNumberDigits = 3;
static_assert(usualNumberDigits <= sizeof(uint32_t), "the digits are tested and taken four bytes at a time");

// The longest usual line: a one-byte word, a space, the digits and two
// more one-byte words each after a space.
inline constexpr size_t longestUsualLine = 2 + usualNumberDigits + 4;

// What a usual line's form tells of it: where its number's digits end (as
// the shift that puts leading zeros in place of the bytes after them) and
// where its third and fourth words lie, or its line end when it lacks them.
// Any other form is unusual, 1, so that one test of unusual and of the
// digits' bits together sees both.
struct UsualShape {
    uint8_t unusual;
    uint8_t digitShift;
    uint8_t third, fourth;
};

// A line's form in one number: bit i set where byte i is a space, for the
// bytes before the line end, and the bit of the line end itself, which is
// the highest. The usual forms, by the number's digits (1 to
// usualNumberDigits) and the words after it (0 to 2), are the only keys
// marked usual.
inline constexpr size_t usualShapeKeys = size_t{2} << longestUsualLine;

struct UsualShapes {
    UsualShape of[usualShapeKeys];
};

inline constexpr UsualShapes usualShapes = [] {
    UsualShapes shapes{};
    for (UsualShape& shape : shapes.of)
        shape.unusual = 1;
    for (size_t digits = 1; digits <= usualNumberDigits; digits++) {
        for (size_t words = 0; words <= 2; words++) {
            const size_t afterNumber = 2 + digits, length = afterNumber + 2 * words;
            size_t key = 2 | size_t{1} << length; // the space after the first word, and the line end
            for (size_t w = 0; w < words; w++)
                key |= size_t{1} << (afterNumber + 2 * w);
            shapes.of[key] = {0, static_cast<uint8_t>(8 * (4 - digits)),
                              static_cast<uint8_t>(words >= 1 ? afterNumber + 1 : length),
                              static_cast<uint8_t>(words == 2 ? afterNumber + 3 : length)};
        }
    }
    return shapes;
}();

// The bits of a line's key, by its length: up to its line end's, one
// load in place of a shift by the length; none for a line longer than the
// usual one, whose key is then 0, which no usual form has.
struct LineKeyBits {
    uint32_t of[ShortText::capacity + 1];
};

inline constexpr LineKeyBits throughLineEnd = [] {
    LineKeyBits bits{};
    for (size_t n = 0; n <= longestUsualLine; n++)
        bits.of[n] = (uint32_t{2} << n) - 1;
    return bits;
}();
static_assert(usualShapes.of[0].unusual != 0, "a long line's key is no usual form");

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

    // Whether the line has the usual form, and its words: its form looked up
    // by its key, with no branch on which of the forms it has, which follows
    // no pattern in a test; the digits tested and taken four bytes at a time.
    [[gnu::always_inline]] bool isUsual(UsualLine& usual) const
    {
        const UsualShape shape = usualShapes.of[spaces & throughLineEnd.of[static_cast<uint32_t>(length)]];
        // The shift puts the bytes after the digits out and zeros in, which
        // stand for leading zeros: digits to the test and to the value.
        const uint32_t digits = fourBytesAt(bytes + 2) << shape.digitShift;
        if ((notDigitBits(digits) | shape.unusual) != 0)
            return false;
        const uint8_t* const u = reinterpret_cast<const uint8_t*>(bytes);
        usual.first = u[0];
        usual.third = u[shape.third];
        usual.fourth = u[shape.fourth];
        usual.number = static_cast<int32_t>(valueOfDigits(digits));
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
// line end is not in the available bytes; no byte past them is read. The
// offset of the next line's first byte. And the spaces of the wide window,
// with the line end's bit (LineInPlace::spaces).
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

[[gnu::noinline]] inline LineWindow widerLineWindow(const uint8_t* at, size_t available)
{
    if (available < wideWindow)
        return {0, 0, 0};
    const uint32_t ends = maskOf32(at, '\r', '\n');
    const uint32_t spaces = maskOf32(at, ' ', ' ') | ends;
    const size_t bound = available < ShortText::capacity + 1 ? available : ShortText::capacity + 1;
    const uint32_t length =
        static_cast<uint32_t>(ends != 0 ? static_cast<size_t>(__builtin_ctz(ends))
                                        : wideWindow + findLineEnd(at + wideWindow, bound - wideWindow));
    if (length >= bound || length + lineEndRoom >= available)
        return {0, 0, spaces};
    return {length, nextLineAt(length, at), spaces};
}

// The narrow window lies in the text with the room after any line it holds.
inline constexpr size_t narrowWindowRoom = narrowWindow + lineEndRoom;

// A line in the narrow window ends two bytes before its end, at the latest,
// so that the byte after its line end lies in the window too.
inline constexpr uint32_t narrowLineEnds = (uint32_t{1} << (narrowWindow - 1)) - 1;

// The next line's offset comes from the masks of the window alone, not from
// a load at the line end, so that finding where the next line begins waits
// for nothing but the window: the tests of a line run beside the next one's.
// A CR LF is a CR whose next byte is an LF: a bit of cr & lf >> 1.
[[gnu::always_inline]] inline LineWindow lineWindowAt(const uint8_t* at, size_t available)
{
    const Bytes16 window(at);
    const uint32_t cr = window.mask('\r'), lf = window.mask('\n');
    const uint32_t ends = (cr | lf) & narrowLineEnds;
    if (ends == 0)
        return widerLineWindow(at, available);
    const uint32_t length = static_cast<uint32_t>(__builtin_ctz(ends));
    const uint32_t crLf = (cr & lf >> 1) >> length & 1;
    return {length, length + 1 + crLf, window.mask(' ') | ends};
}

// The lines whose line ends lie in the window of lineWindow bytes from at,
// a line's first byte, each handed to takeUsual, no more than left of them:
// the lines and where each next one begins are read off the window's masks
// at once, so that no line waits for the one before it. A line end there is
// at most lineWindow - 1 - lineEndRoom, so that the LF of a CR LF and the
// room after it lie in the window. Advances at past the lines taken and
// counts them off left. A line that takeUsual refuses stops the run with at
// on its first byte, and an empty line stops the whole run of lines.
inline constexpr size_t lineWindow = 64;

enum class WindowRun { Went, Refused, EmptyLine };

template <class TakeUsual>
[[gnu::always_inline]] inline WindowRun takeWindowLines(const uint8_t*& at, int32_t& left, const TakeUsual& takeUsual)
{
    const Bytes64 window(at);
    const uint64_t cr = window.mask('\r'), lf = window.mask('\n'), spaces = window.mask(' ') | cr | lf;
    const uint64_t crLf = cr & lf >> 1;        // the CR of each CR LF
    uint64_t ends = (cr | lf) & ~(crLf << 1);  // the first byte of each line end
    uint64_t nexts = ((cr | lf) & ~crLf) << 1; // the byte after each one's last byte, one for one
    ends &= (uint64_t{1} << (lineWindow - 1 - lineEndRoom)) - 1;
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
        if (!takeUsual(LineInPlace{reinterpret_cast<const char*>(at + first), static_cast<int>(end - first),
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
// taken in place: each handed to takeUsual or take, no more than most of
// them; returns how many. Neither may read this stream. A window of
// lineWindow bytes hands the lines that end in it to takeUsual at once,
// which may refuse one: a loop that calls nothing out of line keeps its
// masks in registers. Where no line ends in a window, where takeUsual
// refused a line, and in the last bytes of the text, a line is taken by
// itself from its narrow or wide window and handed to take, which takes
// every line. An empty line, one of more than 255 bytes, one whose line end
// or the lineEndRoom bytes after it are not in the text, and a CR whose LF
// could follow in the next read stop the run.
template <class TakeUsual, class Take>
[[gnu::always_inline]] inline int32_t takeLinesInPlace(TextReader& reader, uint8_t& lookahead, int32_t most,
                                                       const TakeUsual& takeUsual, const Take& take)
{
    TextInPlace text;
    if (most <= 0 || !textInPlace(reader, lookahead, text))
        return 0;
    const uint8_t* const textEnd = text.start + text.available;
    const uint8_t* at = text.start; // the next line's first byte
    int32_t left = most;
    while (left != 0) {
        if (static_cast<size_t>(textEnd - at) >= lineWindow) {
            const uint8_t* const before = at;
            const WindowRun run = takeWindowLines(at, left, takeUsual);
            if (run == WindowRun::EmptyLine)
                break;
            if (run == WindowRun::Went && at != before)
                continue;
        }
        if (static_cast<size_t>(textEnd - at) <= narrowWindowRoom)
            break;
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
// values, as 0 or 1, at most most of them, sixteen bytes of text at a time;
// returns how many. Only numbers whose digit and the blank after it lie in
// the text are taken, so nothing is read again; the first number in any
// other form (another digit, a sign, two digits), or not whole in the text,
// stops the run, for readNumber to take, and so do sixteen bytes without a
// number. The stream is left after the last number taken.
inline int32_t takeBitsInPlace(TextReader& reader, uint8_t& lookahead, uint8_t* values, int32_t most)
{
    TextInPlace text;
    if (most <= 0 || !textInPlace(reader, lookahead, text))
        return 0;
    // No two digits of a window are side by side: at most every other byte.
    constexpr int32_t mostInWindow = narrowWindow / 2;
    // The usual plans' windows: one blank between values, digits at bytes
    // 1, 3, ..., 13; and one value a line with CR LF, digits at 2, 5, ...,
    // 14; each digit with its blank after it.
    constexpr uint32_t everyOddDigit = 0x2AAA, everyThirdDigit = 0x4924;
    constexpr int32_t everyOddDigitCount = 7, everyThirdDigitCount = 5;
    int32_t taken = 0;
    size_t used = 0; // the bytes from the lookahead to the blank after the last digit taken
    while (taken != most && text.available - used >= narrowWindow) {
        const uint8_t* const at = text.start + used;
        const Bytes16 window(at);
        const uint32_t digits = bitDigitsOf(window);
        // The bytes that are neither blanks nor bit digits, and two digits
        // side by side, stop the run at the first of them.
        const uint32_t stops = ~(digits | blanksOf(window)) | (digits & digits >> 1) | (digits & digits << 1);
        const uint32_t limit = static_cast<uint32_t>(__builtin_ctz(stops | 1u << narrowWindow));
        // A digit below limit - 1 has its blank after it below limit.
        uint32_t whole = digits & (((uint32_t{1} << limit) - 1) >> 1);
        if (whole == 0)
            break;
        uint32_t last = static_cast<uint32_t>(31 - __builtin_clz(whole)); // the last digit taken
        if (whole == everyOddDigit && most - taken >= mostInWindow) {
            // The usual plan, one blank between values: the seven at the
            // odd bytes in one step (bit 0 of '0' and '1' is the value), and
            // an eighth byte written past them, taken by the next window.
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
