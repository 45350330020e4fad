#include "platform/console.h"

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "platform/files.h"
#include "textutil/cp866.h"
#include "textutil/display.h"

namespace {

struct ConsoleMode {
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

struct Buffer {
    char bytes[1024];
    size_t count = 0;

    void put(char c) { bytes[count++] = c; }
    void put(const char* text)
    {
        while (*text)
            put(*text++);
    }
};

constexpr char colourReset[] = "\x1b[39m";
constexpr size_t colourCodeBytes = 5; // ESC [ 9 2 m

void putColour(Buffer& out, uint8_t colour)
{
    unsigned code = ansiOfPalette[colour & 7] + (colour & 8 ? 90u : 30u);
    out.put("\x1b[");
    out.put(static_cast<char>('0' + code / 10));
    out.put(static_cast<char>('0' + code % 10));
    out.put('m');
}

// One byte as the terminal should see it: text, never a control.
void putShown(Buffer& out, uint8_t byte)
{
    if (byte == '\r' || byte == '\n' || (byte >= 0x20 && byte < 0x7F))
        out.put(static_cast<char>(byte));
    else if (byte >= 0x80 && console.utf8)
        out.count += putUtf8(out.bytes + out.count, cp866::codePointOf(byte));
    else // outside UTF-8 a byte 0x80 to 0x9F may be an 8-bit control (CSI, OSC)
        out.count += putEscaped(out.bytes + out.count, byte);
}

void writeToTerminal(uint8_t colour, const char* bytes, size_t count)
{
    constexpr size_t chunk = 240;
    static_assert(colourCodeBytes + chunk * maxShownBytes + sizeof colourReset - 1 <= sizeof(Buffer::bytes),
                  "a chunk fits the buffer whatever its bytes");
    for (size_t done = 0; done < count; done += chunk) {
        Buffer out;
        if (console.colour)
            putColour(out, colour);
        for (size_t i = done; i < count && i < done + chunk; i++)
            putShown(out, static_cast<uint8_t>(bytes[i]));
        if (console.colour)
            out.put(colourReset);
        writeAll(STDOUT_FILENO, out.bytes, out.count);
    }
}

} // namespace

void consoleStart()
{
    console.terminal = isatty(STDOUT_FILENO) == 1;
    if (!console.terminal)
        return;
    const char* term = getenv("TERM");
    console.colour = !(term != nullptr && strcmp(term, "dumb") == 0) && !isSet(getenv("NO_COLOR"));
    console.utf8 = localeIsUtf8();
}

void consoleWrite(uint8_t colour, const char* bytes, size_t count)
{
    if (console.terminal)
        writeToTerminal(colour, bytes, count);
    else
        writeAll(STDOUT_FILENO, bytes, count);
}

void soundTone(int, int)
{
    if (console.terminal)
        writeAll(STDOUT_FILENO, "\a", 1);
}
