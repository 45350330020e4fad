// The console is standard output. On a pipe or a file it receives exactly the
// bytes written, in code page 866. On a terminal each write is coloured and
// reset afterwards, code page 866 is shown as UTF-8 when the locale is UTF-8,
// and bytes that could drive the terminal are shown escaped as \xHH.
#pragma once

#include <stddef.h>
#include <stdint.h>

void consoleStart();

// Writes the bytes in colour (0 to 15 of the sixteen-colour text palette)
// and makes them visible at once.
void consoleWrite(uint8_t colour, const char* bytes, size_t count);

// The terminal bell; nothing at all on a pipe or a file.
void soundTone(int frequency, int milliseconds);
