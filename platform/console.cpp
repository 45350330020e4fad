#include "platform/console.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/files.h"
#include "textutil/cp866.h"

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

void putColour(Buffer& out, uint8_t colour)
{
    unsigned code = ansiOfPalette[colour & 7] + (colour & 8 ? 90u : 30u);
    out.put("\x1b[");
    out.put(static_cast<char>('0' + code / 10));
    out.put(static_cast<char>('0' + code % 10));
    out.put('m');
}

void putUtf8(Buffer& out, uint16_t point)
{
    if (point < 0x800) {
        out.put(static_cast<char>(0xC0 | (point >> 6)));
    } else {
        out.put(static_cast<char>(0xE0 | (point >> 12)));
        out.put(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    }
    out.put(static_cast<char>(0x80 | (point & 0x3F)));
}

// One byte as the terminal should see it: text, never a control.
void putShown(Buffer& out, uint8_t byte)
{
    if (byte == '\r' || byte == '\n' || (byte >= 0x20 && byte < 0x7F)) {
        out.put(static_cast<char>(byte));
    } else if (byte >= 0x80 && console.utf8) {
        putUtf8(out, cp866::codePointOf(byte));
    } else {
        // Outside UTF-8 a byte 0x80 to 0x9F may be an 8-bit control (CSI,
        // OSC): every byte beyond printable ASCII is shown as text.
        constexpr char hex[] = "0123456789ABCDEF";
        out.put("\\x");
        out.put(hex[byte >> 4]);
        out.put(hex[byte & 15]);
    }
}

void writeToTerminal(uint8_t colour, const char* bytes, size_t count)
{
    // Worst case per byte is four (\xHH); the writes here are one text each.
    constexpr size_t chunk = 240;
    for (size_t done = 0; done < count; done += chunk) {
        Buffer out;
        if (console.colour)
            putColour(out, colour);
        for (size_t i = done; i < count && i < done + chunk; i++)
            putShown(out, static_cast<uint8_t>(bytes[i]));
        if (console.colour)
            out.put("\x1b[39m");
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
