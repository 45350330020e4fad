#include "jury/common/text.h"

#include "textutil/cp866.h"
#include "textutil/display.h"

std::string bytesOf(const ShortText& text)
{
    return std::string(text.bytes, text.length);
}

std::string readable(const std::string& bytes)
{
    std::string shown;
    char piece[maxShownBytes];
    for (char byte : bytes) {
        auto c = static_cast<unsigned char>(byte);
        uint16_t point = cp866::codePointOf(c);
        bool russian = (point >= 0x410 && point <= 0x44F) || point == 0x401 || point == 0x451;
        if ((c >= 0x20 && c < 0x7F) || russian)
            shown.append(piece, putUtf8(piece, point));
        else
            shown.append(piece, putEscaped(piece, c));
    }
    return shown;
}

std::string xmlEscaped(const std::string& text)
{
    std::string out;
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
