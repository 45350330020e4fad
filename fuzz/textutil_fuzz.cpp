// The text utilities against their properties. The first byte picks the
// routine and its small arguments; the rest is the text or the number.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "textutil/parseinteger.h"
#include "textutil/shorttext.h"
#include "textutil/textutil.h"

namespace {

void require(bool condition)
{
    if (!condition)
        abort();
}

std::string str(const ShortText& t)
{
    return std::string(t.bytes, t.length);
}

std::string trimModel(const std::string& s)
{
    size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

void checkTrim(const ShortText& text)
{
    ShortText inPlace = text;
    trimSpaces(inPlace);
    require(str(trimmed(text)) == trimModel(str(text)));
    require(inPlace == trimmed(text));
}

// After its leading spaces, text is A + delimiter + B with no delimiter in
// A: head is A trimmed and rest B trimmed; without a delimiter, head is the
// trimmed text and rest is empty. Passing the text as rest changes nothing.
void checkSplit(const ShortText& text, char delimiter)
{
    ShortText head, rest;
    bool found = splitAt(text, delimiter, head, rest);
    std::string s = str(text);
    size_t start = s.find_first_not_of(' ');
    size_t at = start == std::string::npos ? std::string::npos : s.find(delimiter, start);
    require(found == (at != std::string::npos));
    require(str(head) == trimModel(found ? s.substr(0, at) : s));
    require(str(rest) == (found ? trimModel(s.substr(at + 1)) : ""));

    ShortText line = text, aliasedHead;
    require(splitAt(line, delimiter, aliasedHead, line) == found);
    require(aliasedHead == head && line == rest);
}

// The length is the larger of width and the digits written with the sign,
// at most 255. Written in base 10 or 16 with spaces in front, a number whose digits all
// fit reads back through parseInteger as itself.
void checkNumber(int32_t value, int16_t width, int16_t base, char fill)
{
    ShortText text = numberToText(value, width, base, fill);
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    int digits = 1;
    for (uint64_t m = magnitude / static_cast<uint64_t>(base); m != 0; m /= static_cast<uint64_t>(base))
        digits++;
    int written = width > 0 && width < digits ? width : digits;
    int expectedLength = written + (value < 0 ? 1 : 0);
    if (width > expectedLength)
        expectedLength = width;
    require(text.length == (expectedLength > 255 ? 255 : expectedLength));
    if ((base != 10 && base != 16) || fill != ' ' || written < digits || expectedLength > 255)
        return;
    std::string s = str(text);
    if (base == 16) {
        size_t digitAt = s.find_first_not_of(" -");
        s.insert(digitAt, "$");
        if (s.size() > 255)
            return;
    }
    ParsedInteger parsed = parseInteger(shortTextOf(s.data(), s.size()));
    require(parsed.errorPosition == 0 && parsed.value == value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    uint8_t selector = data[0];
    ShortText text = shortTextOf(reinterpret_cast<const char*>(data + 2), size - 2);
    switch (selector % 3) {
    case 0: checkTrim(text); break;
    case 1: checkSplit(text, static_cast<char>(data[1])); break;
    default: {
        int32_t value = 0;
        int16_t width = 0;
        memcpy(&value, data + 2, size - 2 < 4 ? size - 2 : 4);
        if (size >= 8)
            memcpy(&width, data + 6, 2);
        width = static_cast<int16_t>(width % 300);
        int16_t base = (selector >> 2) & 1 ? 16 : static_cast<int16_t>(2 + (data[1] % 15));
        char fill = (selector >> 3) & 1 ? '0' : ' ';
        checkNumber(value, width, base, fill);
    }
    }
    return 0;
}
