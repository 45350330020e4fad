// ShortText: the one text type of the checker, 0 to 255 bytes with its length.
// Every join keeps the first 255 bytes of its result and drops the rest.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "textutil/cp866.h"

// Only the first length bytes are meaningful; the others are left as they
// are, so that making a text costs nothing: ShortText{} is all zeros, a
// plain ShortText holds the empty text and leaves the rest uninitialized.
struct ShortText {
    static constexpr int capacity = 255;

    uint8_t length = 0;
    char bytes[capacity];

    constexpr bool empty() const { return length == 0; }
};

constexpr void appendByte(ShortText& text, char byte)
{
    if (text.length < ShortText::capacity)
        text.bytes[text.length++] = byte;
}

constexpr void appendBytes(ShortText& text, const char* bytes, size_t count)
{
    for (size_t i = 0; i < count; i++)
        appendByte(text, bytes[i]);
}

constexpr ShortText operator+(ShortText head, const ShortText& tail)
{
    appendBytes(head, tail.bytes, tail.length);
    return head;
}

// Bytes that lie elsewhere, in a ShortText or in a reader's block: valid as
// long as they stay there.
struct TextView {
    const char* bytes;
    int length;
};

constexpr TextView viewOf(const ShortText& text)
{
    return {text.bytes, text.length};
}

constexpr bool operator==(TextView a, const ShortText& b)
{
    if (a.length != b.length)
        return false;
    for (int i = 0; i < a.length; i++)
        if (a.bytes[i] != b.bytes[i])
            return false;
    return true;
}

constexpr bool operator==(const ShortText& a, const ShortText& b)
{
    return viewOf(a) == b;
}

// The first 255 bytes of a byte run or of a C string.
constexpr ShortText shortTextOf(const char* bytes, size_t count)
{
    ShortText text{};
    appendBytes(text, bytes, count);
    return text;
}

constexpr ShortText shortTextOf(const char* cString)
{
    return shortTextOf(cString, __builtin_strlen(cString));
}

// Sets text to the bytes of source from position first to last, counted
// from 1 and inclusive. source may be text itself.
inline void assignSlice(ShortText& text, const ShortText& source, int first, int last)
{
    int count = last >= first ? last - first + 1 : 0;
    if (count > 0)
        __builtin_memmove(text.bytes, source.bytes + first - 1, static_cast<size_t>(count));
    text.length = static_cast<uint8_t>(count);
}

// A UTF-8 literal as code page 866 bytes, converted at compile time:
// "ОШИБКА"_cp is six bytes 8E 98 88 81 8A 80.
consteval ShortText operator""_cp(const char* utf8, size_t size)
{
    ShortText text{};
    for (size_t i = 0; i < size;) {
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
