#include "platform/console.h"

#include <stdlib.h>
#include <string.h>
#include <sys/uio.h>
#include <unistd.h>

#include "platform/files.h"

namespace {

struct ConsoleMode {
    bool known; // asked once, at the first need: a run whose report goes to a file never asks
    bool terminal;
    bool colour;
    bool utf8;
} console;

// ANSI colour numbers of the palette's first eight entries (black, blue,
// green, cyan, red, magenta, brown, light grey); 8 to 15 are their bright forms.
constexpr uint8_t ansiOfPalette[8] = {0, 4, 2, 6, 1, 5, 3, 7};

bool isSet(const char* value)
{
    return value != nullptr && value[0] != '\0';
}

bool localeIsUtf8()
{
    const char* names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char* name : names) {
        const char* value = getenv(name);
        if (isSet(value))
            return strcasestr(value, "UTF-8") != nullptr || strcasestr(value, "UTF8") != nullptr;
    }
    return false;
}

constexpr char colourReset[] = "\x1b[39m";
constexpr size_t colourCodeBytes = 5; // ESC [ 9 2 m

struct ColourCode {
    char bytes[colourCodeBytes];
};

ColourCode colourCodeOf(uint8_t colour)
{
    unsigned code = ansiOfPalette[colour & 7] + (colour & 8 ? 90u : 30u);
    return {{'\x1b', '[', static_cast<char>('0' + code / 10), static_cast<char>('0' + code % 10), 'm'}};
}

// On a terminal with colour each piece is a colour code, its bytes and the
// reset; out of line, since a judging system never sees it.
[[gnu::cold, gnu::noinline]] void writeColoured(const ConsolePiece* pieces, size_t count)
{
    ColourCode codes[mostConsolePieces];
    iovec parts[3 * mostConsolePieces];
    size_t partCount = 0;
    for (size_t i = 0; i < count; i++) {
        const bool coloured = pieces[i].colour != noColour;
        if (coloured) {
            codes[i] = colourCodeOf(pieces[i].colour);
            parts[partCount++] = {codes[i].bytes, colourCodeBytes};
        }
        parts[partCount++] = {const_cast<char*>(pieces[i].bytes), pieces[i].count};
        if (coloured)
            parts[partCount++] = {const_cast<char*>(colourReset), sizeof colourReset - 1};
    }
    writeAll(STDOUT_FILENO, parts, partCount);
}

const ConsoleMode& consoleMode()
{
    if (console.known)
        return console;
    console.known = true;
    console.terminal = isatty(STDOUT_FILENO) == 1;
    if (!console.terminal)
        return console;
    const char* term = getenv("TERM");
    console.colour = !(term != nullptr && strcmp(term, "dumb") == 0) && !isSet(getenv("NO_COLOR"));
    console.utf8 = localeIsUtf8();
    return console;
}

} // namespace

bool consoleIsTerminal()
{
    return consoleMode().terminal;
}

bool consoleTakesUtf8()
{
    return consoleMode().utf8;
}

void consoleWrite(const ConsolePiece* pieces, size_t count)
{
    count = count < mostConsolePieces ? count : mostConsolePieces;
    if (consoleMode().colour)
        return writeColoured(pieces, count);
    iovec parts[mostConsolePieces];
    for (size_t i = 0; i < count; i++)
        parts[i] = {const_cast<char*>(pieces[i].bytes), pieces[i].count};
    writeAll(STDOUT_FILENO, parts, count);
}
