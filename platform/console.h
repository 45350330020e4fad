// The console is standard output: on a pipe or a file what a judging system
// reads, on a terminal what a person reads.
#pragma once

#include <stddef.h>
#include <stdint.h>

// Whether standard output is a terminal, and whether its locale takes UTF-8
// (LC_ALL, else LC_CTYPE, else LANG: the first one set and not empty).
// On a terminal the caller gives text in the form a person should see, in
// which no byte can drive the terminal.
bool consoleIsTerminal();
bool consoleTakesUtf8();

// Bytes in one colour, 0 to 15 of the sixteen-colour text palette, or in
// none: noColour, for bytes that are no text, such as the bell.
struct ConsolePiece {
    const char* bytes;
    size_t count;
    uint8_t colour;
};
inline constexpr uint8_t noColour = 0xFF;
inline constexpr size_t mostConsolePieces = 4;

// Writes up to mostConsolePieces pieces in one system call, so that a write
// that fails loses all of them or none, and nothing is held back. A pipe or
// a file receives exactly their bytes; on a terminal each coloured piece is
// set in its colour and reset after it, unless colour is off (TERM=dumb or
// a NO_COLOR that is not empty).
void consoleWrite(const ConsolePiece* pieces, size_t count);
