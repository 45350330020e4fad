#include "platform/console.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/files.h"

namespace {

struct ConsoleMode {
    bool terminal;
    bool colour;
    bool utf8;
} console;

// Unicode code points of the code page 866 bytes 128 to 255.
constexpr uint16_t cp866Upper[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429,
    0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436,
    0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407,
    0x0457, 0x040E, 0x045E, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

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
        putUtf8(out, cp866Upper[byte - 0x80]);
    } else if (byte >= 0x80) {
        out.put(static_cast<char>(byte));
    } else {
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
