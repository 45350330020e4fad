// ShortText: the one text type of the checker, 0 to 255 bytes with its length.
// Every join keeps the first 255 bytes of its result and drops the rest.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "textutil/cp866.h"

// Only the first length bytes are meaningful; the others are left as they
// are, so that making a text costs nothing: ShortText{} is all zeros, a
// plain ShortText holds the empty text and leaves the rest uninitialized.
struct ShortText {
    static constexpr int capacity = 255;

    uint8_t length = 0;
    char bytes[capacity];

    constexpr std::string_view view() const { return {bytes, length}; }
    constexpr bool empty() const { return length == 0; }
};

constexpr void appendByte(ShortText& text, char byte)
{
    if (text.length < ShortText::capacity)
        text.bytes[text.length++] = byte;
}

constexpr void appendBytes(ShortText& text, std::string_view bytes)
{
    for (char byte : bytes)
        appendByte(text, byte);
}

constexpr ShortText operator+(ShortText head, const ShortText& tail)
{
    appendBytes(head, tail.view());
    return head;
}

constexpr bool operator==(const ShortText& a, const ShortText& b)
{
    return a.view() == b.view();
}

// The first 255 bytes of a C string or other byte run.
constexpr ShortText shortTextOf(std::string_view bytes)
{
    ShortText text{};
    appendBytes(text, bytes);
    return text;
}

// Sets text to the bytes of source from position first to last, counted
// from 1 and inclusive. source may be text itself.
inline void assignSlice(ShortText& text, const ShortText& source, int first, int last)
{
    int count = last >= first ? last - first + 1 : 0;
    if (count > 0)
        std::copy_n(source.bytes + first - 1, count, text.bytes); // moves left only
    text.length = static_cast<uint8_t>(count);
}


// A UTF-8 literal as code page 866 bytes, converted at compile time:
// "ОШИБКА"_cp is six bytes 8E 98 88 81 8A 80.
consteval ShortText operator""_cp(const char* utf8, std::size_t size)
{
    ShortText text{};
    for (std::size_t i = 0; i < size;) {
        auto lead = static_cast<unsigned char>(utf8[i]);
        uint32_t point = lead;
        if (lead >= 0x80) {
            if ((lead & 0xE0) != 0xC0 || i + 1 >= size)
                cp866::invalidLiteral("only one- and two-byte UTF-8 sequences are expected");
            point = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
            i += 2;
        } else {
            i += 1;
        }
        if (text.length == ShortText::capacity)
            cp866::invalidLiteral("literal longer than 255 bytes");
        appendByte(text, static_cast<char>(cp866::fromCodePoint(point)));
    }
    return text;
}
