#include "textutil/textutil.h"

ShortText numberToText(int64_t value, int16_t width, int16_t base, char fill)
{
    if (base < 2 || base > 16)
        return {};
    constexpr char digitTable[] = "0123456789ABCDEF";
    const bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);

    char digits[64]; // least significant first
    int digitCount = 0;
    int remaining = width;
    do {
        digits[digitCount++] = digitTable[magnitude % static_cast<uint64_t>(base)];
        magnitude /= static_cast<uint64_t>(base);
        remaining--;
    } while (magnitude != 0 && remaining != 0);

    ShortText text; // appendByte keeps the first 255 bytes
    for (int fills = remaining - (negative ? 1 : 0); fills > 0; fills--)
        appendByte(text, fill);
    if (negative)
        appendByte(text, '-');
    while (digitCount > 0)
        appendByte(text, digits[--digitCount]);
    return text;
}

ShortText decimalText(int64_t value, int16_t width)
{
    return numberToText(value, width, 10, ' ');
}

namespace {

// Sets text to the bytes of source from first to last without the spaces at
// either end. source may be text itself.
void assignTrimmed(ShortText& text, const ShortText& source, int first, int last)
{
    while (first <= last && source.bytes[first - 1] == ' ')
        first++;
    while (last >= first && source.bytes[last - 1] == ' ')
        last--;
    assignSlice(text, source, first, last);
}

} // namespace

void trimSpaces(ShortText& text)
{
    assignTrimmed(text, text, 1, text.length);
}

ShortText trimmed(ShortText text)
{
    trimSpaces(text);
    return text;
}

// head is written from text before rest, and rest moves its bytes only to
// the left, so passing one variable as text and rest needs no copy.
bool splitAt(const ShortText& text, char delimiter, ShortText& head, ShortText& rest)
{
    const int length = text.length;
    int p = 1;
    while (p <= length && text.bytes[p - 1] == ' ')
        p++;
    const int headFirst = p;
    while (p <= length && text.bytes[p - 1] != delimiter)
        p++;
    assignTrimmed(head, text, headFirst, p - 1);
    assignTrimmed(rest, text, p + 1, length);
    return p <= length;
}
