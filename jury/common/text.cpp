/*
 * Builds new strings and leaves its arguments unchanged: bytesOf copies by the stored length, not
 * up to a zero byte, and the other two convert one byte at a time.
 */
#include "jury/common/text.h"

#include <cstdint>

#include "textutil/display.h"

std::string bytesOf(const ShortText& text)
{
    return std::string(text.bytes, text.length);
}

std::string readable(const std::string& bytes)
{
    std::string shown;
    char piece[maxShownBytes];
    for (char byte : bytes)
        shown.append(piece, putShown(piece, static_cast<uint8_t>(byte), ShownPlace{true, false}));
    return shown;
}

std::string xmlEscaped(const std::string& text)
{
    std::string out;
    // UTF-8 passes through whole, since no byte of a multi-byte character equals these four.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}
