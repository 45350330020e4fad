// Code page 866 bytes shown to a person: on a terminal, in a row of the
// judge, on a page or a picture. One policy for all of them, putShown.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "textutil/cp866.h"

// Writes the UTF-8 form of a code point below 0x10000 into out, one to three
// bytes; returns how many.
constexpr size_t putUtf8(char* out, uint16_t point)
{
    if (point < 0x80) {
        out[0] = static_cast<char>(point);
        return 1;
    }
    if (point < 0x800) {
        out[0] = static_cast<char>(0xC0 | (point >> 6));
        out[1] = static_cast<char>(0x80 | (point & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (point >> 12));
    out[1] = static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (point & 0x3F));
    return 3;
}

// The longest form of one byte: the four characters of \xHH.
inline constexpr size_t maxShownBytes = 4;

// Writes byte as \xHH, with capital hexadecimal digits, into out; returns 4.
constexpr size_t putEscaped(char* out, uint8_t byte)
{
    constexpr char digits[] = "0123456789ABCDEF";
    out[0] = '\\';
    out[1] = 'x';
    out[2] = digits[byte >> 4];
    out[3] = digits[byte & 15];
    return maxShownBytes;
}

// Where a text is shown: whether its reader takes UTF-8, and whether CR and
// LF may break it into lines (the console's report, whose usage text has
// two) or must be escaped to keep it on one (a row, a cell, a caption).
struct ShownPlace {
    bool utf8;
    bool lines;
};

// The letters of the Russian alphabet in code page 866: А to п, р to я, Ё, ё.
constexpr bool isRussianLetter(uint8_t byte)
{
    return (byte >= 0x80 && byte <= 0xAF) || (byte >= 0xE0 && byte <= 0xF1);
}

// Writes how byte is shown to a person into out, at most maxShownBytes;
// returns how many. Printable ASCII is itself; the Russian letters are
// letters, in UTF-8, where the reader takes UTF-8; every other byte is \xHH.
// That is the controls, which could drive a terminal (and 0x80 to 0x9F are
// 8-bit controls to some, which is why nothing beyond ASCII is itself where
// UTF-8 is not taken), and the rest of the upper half: pseudo-graphics, a few
// other letters, signs, the no-break space. No text of this system and no
// file it defines holds those; in a file they come of another encoding read
// as code page 866 (UTF-8's "Л", D0 9B, would look like "╨Ы"), and their
// codes show that mistake where their shapes hide it: a box corner says
// nothing of D0, and a no-break space looks like a blank.
constexpr size_t putShown(char* out, uint8_t byte, ShownPlace place)
{
    const bool lineEnd = byte == '\r' || byte == '\n';
    if ((byte >= 0x20 && byte < 0x7F) || (lineEnd && place.lines)) {
        out[0] = static_cast<char>(byte);
        return 1;
    }
    if (place.utf8 && isRussianLetter(byte))
        return putUtf8(out, cp866::codePointOf(byte));
    return putEscaped(out, byte);
}
