// Text helpers for the harness and the problem check. A space is the byte 32
// alone: tabs and line ends are ordinary characters here.
#pragma once

#include <stdint.h>

#include "textutil/shorttext.h"

// value in base 2 to 16 ("0123456789ABCDEF" digits, a leading "-" when
// negative), filled on the left with fill up to width characters, sign
// included, and cut to the first 255 bytes. A positive width also caps the
// digits written: the higher ones are dropped (567 at width 2 gives 67). A
// width of 0 or below writes every digit. Any other base gives empty text.
// The value is 64-bit so that exact counts can be written; every 32-bit
// value comes out the same as it would in 32 bits.
ShortText numberToText(int64_t value, int16_t width, int16_t base, char fill);

// numberToText in base 10 with the space as fill; width 0 gives plain decimal.
ShortText decimalText(int64_t value, int16_t width);

void trimSpaces(ShortText& text);
ShortText trimmed(ShortText text);

// Cuts text at the first delimiter after its leading spaces into a trimmed
// head and a trimmed rest; further delimiters stay in rest. Without a
// delimiter, head is the trimmed text and rest is empty. Tells whether a
// delimiter was found. The caller may pass its rest variable as text (not
// its head): the result is the same as if text had been copied first.
bool splitAt(const ShortText& text, char delimiter, ShortText& head, ShortText& rest);
