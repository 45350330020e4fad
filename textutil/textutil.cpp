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

void trimSpaces(ShortText& text)
{
    int first = 1;
    while (first <= text.length && text.bytes[first - 1] == ' ')
        first++;
    int last = text.length;
    while (last >= first && text.bytes[last - 1] == ' ')
        last--;
    text = slice(text, first, last);
}

ShortText trimmed(ShortText text)
{
    trimSpaces(text);
    return text;
}

bool splitAt(ShortText text, char delimiter, ShortText& head, ShortText& rest)
{
    int p = 1;
    while (p <= text.length && text.bytes[p - 1] == ' ')
        p++;
    while (p <= text.length && text.bytes[p - 1] != delimiter)
        p++;
    if (p > text.length) {
        head = trimmed(text);
        rest = {};
        return false;
    }
    head = trimmed(slice(text, 1, p - 1));
    rest = trimmed(slice(text, p + 1, text.length));
    return true;
}
