#include "jury/testfiles/naming.h"

#include <cstdint>
#include <map>
#include <vector>

#include "jury/common/text.h"
#include "textutil/cp866.h"
#include "textutil/display.h"

namespace {

std::string utf8Of(uint32_t point)
{
    char bytes[3];
    return std::string(bytes, putUtf8(bytes, static_cast<uint16_t>(point)));
}

// The bytes 0xC0 to 0xFF of KOI8-R, all Russian letters.
const char* const koi8Letters = "юабцдефгхийклмнопярстужвьызшэщчъЮАБЦДЕФГХИЙКЛМНОПЯРСТУЖВЬЫЗШЭЩЧЪ";

struct CodePoint {
    uint32_t value;
    size_t length; // of its UTF-8 form
};

// The code points of a UTF-8 text; false when it is not valid UTF-8.
bool decodeUtf8(const std::string& text, std::vector<CodePoint>& points)
{
    for (size_t i = 0; i < text.size();) {
        auto lead = static_cast<uint8_t>(text[i]);
        if (lead >= 0x80 && (lead < 0xC2 || lead > 0xF4))
            return false;
        const size_t extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        if (i + extra >= text.size() && extra > 0)
            return false;
        uint32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
        for (size_t k = 1; k <= extra; k++) {
            auto next = static_cast<uint8_t>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            point = point << 6 | (next & 0x3F);
        }
        const uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (point < smallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        points.push_back({point, extra + 1});
        i += extra + 1;
    }
    return true;
}

// Code points a terminal shows as themselves: letters, punctuation and
// symbols, no controls and no marks that change the direction of text.
bool showsAsItself(uint32_t point)
{
    return (point >= 0x20 && point < 0x7F) || (point >= 0xA1 && point <= 0x24F && point != 0xAD) ||
           (point >= 0x370 && point <= 0x52F) || (point >= 0x2010 && point <= 0x2027) ||
           (point >= 0x2030 && point <= 0x205E) || (point >= 0x2100 && point <= 0x23FF) ||
           (point >= 0x2500 && point <= 0x25FF) || (point >= 0xFF01 && point <= 0xFF5E);
}

// Code points that look like a sign of the checker, or like nothing at all.
const std::map<uint32_t, std::string> specialPoints = {
    {0x00A0, "no-break space"},
    {0x00AD, "soft hyphen"},
    {0x2010, "hyphen"},
    {0x2011, "non-breaking hyphen"},
    {0x2012, "figure dash"},
    {0x2013, "en dash"},
    {0x2014, "em dash"},
    {0x2015, "horizontal bar"},
    {0x2212, "minus sign"},
    {0x2500, "box-drawing line \"─\""},
    {0xFE63, "small hyphen-minus"},
    {0xFEFF, "byte-order mark"},
    {0xFF0B, "full-width plus sign"},
    {0xFF0D, "full-width hyphen-minus"},
};

struct Spelling {
    std::string name, meant;
};

using Spellings = std::map<std::string, Spelling>;

// Bytes that a code page 866 editor does not show as they are meant.
bool needsHex(const std::string& bytes)
{
    for (char c : bytes)
        if (static_cast<uint8_t>(c) >= 0x80 && !isRussianLetter(static_cast<uint8_t>(c)))
            return true;
    return false;
}

std::string withHex(const std::string& name, const std::string& bytes)
{
    return needsHex(bytes) ? name + " (" + hexOf(bytes) + ")" : name;
}

// Adds a spelling unless an earlier, likelier one has the same bytes. A
// spelling in another encoding shows its bytes too.
void add(Spellings& spellings, const std::string& bytes, const std::string& name, const std::string& meant,
         bool foreign = true)
{
    spellings.emplace(bytes, Spelling{foreign ? name + " (" + hexOf(bytes) + ")" : name, meant});
}

// A Russian capital letter of the checker in the other encodings a jury
// may save a file in, in capitals and in lower case.
void addLetter(Spellings& spellings, const std::string& word, const char* latin)
{
    const uint32_t capital = cp866::codePointOf(static_cast<uint8_t>(word[0])), small = capital + 0x20;
    for (uint32_t point : {capital, small}) {
        std::string shown = "\"" + utf8Of(point) + "\"";
        add(spellings, utf8Of(point), "UTF-8 " + shown, word);
        add(spellings, std::string(1, static_cast<char>(0xC0 + (point - 0x410))), shown + " in code page 1251", word);
        std::string koi8 = koi8Letters;
        size_t at = koi8.find(utf8Of(point));
        add(spellings, std::string(1, static_cast<char>(0xC0 + at / 2)), shown + " in KOI8-R", word);
    }
    // In code page 866 а to п follow А to Я, and р to я lie after the box drawings.
    const auto letter = static_cast<uint8_t>(word[0]);
    const auto lower = static_cast<char>(letter < 0x90 ? letter + 0x20 : letter + 0x50);
    add(spellings, std::string(1, lower), "the lower-case \"" + utf8Of(small) + "\"", word, false);
    for (const char* c = latin; *c != '\0'; c++)
        add(spellings, std::string(1, *c), std::string("the Latin \"") + *c + "\"", word, false);
}

Spellings signSpellings()
{
    Spellings spellings;
    for (const auto& [point, name] : specialPoints)
        if (point != 0xA0 && point != 0xFEFF)
            add(spellings, utf8Of(point), "a UTF-8 " + name, point == 0xFF0B ? words::plus : words::minus);
    add(spellings, "\x96", "an en dash in code page 1251", words::minus);
    add(spellings, "\x97", "an em dash in code page 1251", words::minus);
    add(spellings, "\xAD", "a soft hyphen in code page 1251", words::minus);
    add(spellings, "\xC4", "the box-drawing line \"─\" of code page 866", words::minus);
    add(spellings, "\x80", "the box-drawing line \"─\" of KOI8-R", words::minus);
    return spellings;
}

const Spellings& spellingsOf(WordPlace place)
{
    static const Spellings sign = signSpellings();
    static const Spellings wing = [] {
        Spellings spellings;
        addLetter(spellings, words::left, "Ll");
        addLetter(spellings, words::right, "PpRrn");
        return spellings;
    }();
    static const Spellings song = [] {
        Spellings spellings;
        addLetter(spellings, words::singing, "DdYy");
        addLetter(spellings, words::silent, "HhNn");
        return spellings;
    }();
    static const Spellings other;
    switch (place) {
    case WordPlace::Sign: return sign;
    case WordPlace::Wing: return wing;
    case WordPlace::Song: return song;
    default: return other;
    }
}

// A byte above 127 that is no Russian letter in code page 866: the letters
// it is in code page 1251 and in KOI8-R, where it is one.
std::string nameOfByte(uint8_t byte)
{
    std::string readings;
    if (byte >= 0xC0)
        readings = "\"" + utf8Of(0x410 + (byte - 0xC0)) + "\" in code page 1251, \"" +
                   std::string(koi8Letters).substr(2 * static_cast<size_t>(byte - 0xC0), 2) + "\" in KOI8-R";
    return "byte " + hexOf(std::string(1, static_cast<char>(byte))) + (readings.empty() ? "" : ": " + readings);
}

std::string nameOfUtf8(const std::string& word, const std::vector<CodePoint>& points)
{
    if (points.size() == 1 && specialPoints.count(points[0].value) != 0)
        return "a UTF-8 " + specialPoints.at(points[0].value) + " (" + hexOf(word) + ")";
    std::string shown;
    size_t at = 0;
    for (const CodePoint& point : points) {
        std::string piece = word.substr(at, point.length);
        shown += showsAsItself(point.value) ? piece : readable(piece);
        at += point.length;
    }
    return "UTF-8 \"" + shown + "\"" + (word.size() <= 12 ? " (" + hexOf(word) + ")" : "");
}

bool hasHighByte(const std::string& word)
{
    for (char c : word)
        if (static_cast<uint8_t>(c) >= 0x80)
            return true;
    return false;
}

} // namespace

std::string hexOf(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    for (char c : bytes) {
        auto byte = static_cast<uint8_t>(c);
        if (!hex.empty())
            hex += ' ';
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

std::string quoted(const std::string& bytes)
{
    constexpr size_t shown = 40;
    if (bytes.size() > shown)
        return "\"" + readable(bytes.substr(0, shown)) + "...\"";
    return "\"" + readable(bytes) + "\"";
}

std::string nameOf(const std::string& word, WordPlace place)
{
    const Spellings& spellings = spellingsOf(place);
    if (auto known = spellings.find(word); known != spellings.end())
        return known->second.name;
    if (word.empty())
        return "nothing";
    if (word.compare(0, byteOrderMark.size(), byteOrderMark) == 0)
        return "a UTF-8 byte-order mark (EF BB BF)" +
               (word.size() > byteOrderMark.size() ? " before " + nameOf(word.substr(3), place) : "");
    std::vector<CodePoint> points;
    if (hasHighByte(word) && decodeUtf8(word, points))
        return nameOfUtf8(word, points);
    if (word.size() == 1 && hasHighByte(word) && !isRussianLetter(static_cast<uint8_t>(word[0])))
        return nameOfByte(static_cast<uint8_t>(word[0]));
    return word.size() <= 12 ? withHex(quoted(word), word) : quoted(word);
}

std::string meantBy(const std::string& word, WordPlace place)
{
    const Spellings& spellings = spellingsOf(place);
    auto known = spellings.find(word);
    return known != spellings.end() ? known->second.meant : "";
}

std::string counted(size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}
