// parseInteger against a plain model of the integer grammar, written from the
// grammar alone: the value and the error position must agree on every text.
// And the in-place parse, which reads four bytes whatever the text's length,
// against parseInteger: the input's first byte gives the text's length, the
// bytes after the text are read past its end and must not count.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "textutil/parseinteger.h"
#include "textutil/shorttext.h"

namespace {

struct Model {
    int64_t value;
    int position;
};

int hexValue(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
        return (c | 0x20) - 'a' + 10;
    return -1;
}

// Positions from 1. A decimal run stops at a digit that would follow a value
// of 268435456 or more; a hexadecimal one at its ninth significant digit.
Model model(const uint8_t* s, int n)
{
    int i = 0;
    while (i < n && s[i] == ' ')
        i++;
    if (i == n)
        return {0, i + 1};
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') {
        negative = s[i++] == '-';
        if (i == n)
            return {0, i + 1};
    }
    if (s[i] == '$') {
        if (++i == n)
            return {0, i + 1};
        uint64_t v = 0;
        int significant = 0;
        for (; i < n && hexValue(s[i]) >= 0; i++) {
            if (significant == 8)
                return {0, i + 1};
            if (v != 0 || s[i] != '0')
                significant++;
            v = v * 16 + static_cast<uint64_t>(hexValue(s[i]));
        }
        if (i < n)
            return {0, i + 1};
        uint32_t bits = static_cast<uint32_t>(negative ? 0 - v : v);
        return {static_cast<int32_t>(bits), 0};
    }
    uint64_t v = 0;
    for (; i < n && s[i] >= '0' && s[i] <= '9'; i++) {
        if (v >= 268435456)
            return {0, i + 1};
        v = v * 10 + (s[i] - '0');
    }
    if (v > (negative ? 2147483648u : 2147483647u) || i < n)
        return {0, i + 1};
    return {negative ? -static_cast<int64_t>(v) : static_cast<int64_t>(v), 0};
}

void checkInPlace(const uint8_t* data, size_t size)
{
    if (size == 0)
        return;
    char bytes[256 + sizeof(uint32_t)] = {};
    const size_t rest = size - 1 < sizeof bytes ? size - 1 : sizeof bytes;
    __builtin_memcpy(bytes, data + 1, rest);
    const size_t wanted = data[0] % 8; // one to four digits in place, and longer texts
    const int length = static_cast<int>(wanted < rest ? wanted : rest);
    ParsedInteger inPlace = parseIntegerInPlace(bytes, length), general = parseInteger(bytes, length);
    if (inPlace.value != general.value || inPlace.errorPosition != general.errorPosition)
        abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ShortText text = shortTextOf(reinterpret_cast<const char*>(data), size);
    ParsedInteger parsed = parseInteger(text);
    Model expected = model(reinterpret_cast<const uint8_t*>(text.bytes), text.length);
    if (parsed.value != expected.value || parsed.errorPosition != expected.position)
        abort();
    checkInPlace(data, size);
    return 0;
}
