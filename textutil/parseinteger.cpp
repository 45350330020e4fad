#include "textutil/parseinteger.h"

namespace {

// Before a digit is added, an accumulator at or above this bound could leave
// 32 bits (hexadecimal) or the signed range (decimal): the test keeps a
// decimal accumulator below 2684354560, so it never overflows.
constexpr uint32_t digitBound = 0x10000000;

struct Cursor {
    const char* bytes;
    int length;
    int p = 1;

    bool within() const { return p <= length; }
    uint8_t byte() const { return static_cast<uint8_t>(bytes[p - 1]); }
};

ParsedInteger failAt(int p)
{
    return {0, static_cast<int16_t>(p)};
}

int hexDigitValue(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

ParsedInteger parseDecimal(Cursor& at, bool negative)
{
    uint32_t v = 0;
    while (at.within() && at.byte() >= '0' && at.byte() <= '9') {
        if (v >= digitBound)
            return failAt(at.p);
        v = v * 10 + (at.byte() - '0');
        at.p++;
    }
    if (v > (negative ? 2147483648u : 2147483647u))
        return failAt(at.p);
    if (at.within()) // a stray byte after the digits, or no digit at all
        return failAt(at.p);
    return {static_cast<int32_t>(negative ? 0u - v : v), 0};
}

// Up to 32 significant bits, read as two's complement: $FFFFFFFF is -1.
ParsedInteger parseHexadecimal(Cursor& at, bool negative)
{
    at.p++; // the "$"
    if (!at.within())
        return failAt(at.p);
    uint32_t v = 0;
    for (int d; at.within() && (d = hexDigitValue(at.byte())) >= 0; at.p++) {
        if (v >= digitBound)
            return failAt(at.p);
        v = v * 16 + static_cast<uint32_t>(d);
    }
    if (at.within())
        return failAt(at.p);
    return {static_cast<int32_t>(negative ? 0u - v : v), 0};
}

} // namespace

ParsedInteger parseInteger(const char* bytes, int length)
{
    Cursor at{bytes, length};
    while (at.within() && at.byte() == ' ')
        at.p++;
    if (!at.within())
        return failAt(at.p);
    bool negative = false;
    if (at.byte() == '+' || at.byte() == '-') {
        negative = at.byte() == '-';
        at.p++;
        if (!at.within())
            return failAt(at.p);
    }
    return at.byte() == '$' ? parseHexadecimal(at, negative) : parseDecimal(at, negative);
}
