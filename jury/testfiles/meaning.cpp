/*
 * Reads an event line leniently: stray bytes become spaces, the line is split into fields, and
 * each field is matched to a checker's word or parsed as a number. Replacements keep the line's
 * length, so a field's column also holds in the original text. What can't be told stays Unknown,
 * false or empty and stops nothing.
 */
#include "jury/testfiles/meaning.h"

#include <algorithm>

#include "jury/testfiles/naming.h"
#include "textutil/charset.h"
#include "textutil/parseinteger.h"

namespace {

constexpr size_t none = std::string::npos;

// A word already right is returned first, because meantBy looks up only other spellings and gives
// empty text for the rest.
std::string meantWord(const std::string& word, const std::string& first, const std::string& second, WordPlace place)
{
    return word == first || word == second ? word : meantBy(word, place);
}

} // namespace

std::vector<Field> fieldsOf(const std::string& line)
{
    std::vector<Field> fields;
    fields.reserve(5); // an event line's four and one more: one allocation a line
    for (size_t i = line.find_first_not_of(' '); i != none; i = line.find_first_not_of(' ', i)) {
        // After the last field find gives npos, which min turns into the line's end. "+ 12" yields
        // columns 1 and 3.
        size_t end = std::min(line.find(' ', i), line.size());
        fields.push_back({static_cast<int>(i) + 1, line.substr(i, end - i)});
        i = end;
    }
    return fields;
}

std::string meantText(std::string line)
{
    // Three spaces replace the mark's three bytes, so later columns don't shift.
    for (size_t at = line.find(byteOrderMark); at != none; at = line.find(byteOrderMark, at))
        line.replace(at, byteOrderMark.size(), std::string(byteOrderMark.size(), ' '));
    std::replace(line.begin(), line.end(), '\t', ' ');
    std::replace(line.begin(), line.end(), static_cast<char>(EndMarker), ' ');
    return line;
}

bool isBlank(const std::string& text)
{
    return text.find_first_not_of(' ') == none;
}

bool parsesAsInteger(const std::string& text, int32_t& value)
{
    value = 0;
    if (text.size() > longestLine)
        return false;
    ParsedInteger parsed = parseInteger(text.data(), static_cast<int>(text.size()));
    value = parsed.value; // 0 when it is no integer
    return parsed.errorPosition == 0;
}

MeantEvent meantEventOf(size_t index, const std::string& text)
{
    std::vector<Field> fields = fieldsOf(meantText(text));
    // Without a second field the performer's column stays one past the text's end: 2 for a lone
    // "+".
    MeantEvent event{index, static_cast<int>(text.size()) + 1, Kind::Unknown, false, 0, "", ""};
    if (!fields.empty()) {
        std::string sign = meantWord(fields[0].text, words::plus, words::minus, WordPlace::Sign);
        event.kind = sign == words::plus ? Kind::Entrance : sign == words::minus ? Kind::Exit : Kind::Unknown;
    }
    if (fields.size() > 1) {
        event.performerColumn = fields[1].column;
        event.knownPerformer = parsesAsInteger(fields[1].text, event.performer);
    }
    if (fields.size() > 2)
        event.wing = meantWord(fields[2].text, words::left, words::right, WordPlace::Wing);
    // Only an entrance has a song, so an exit's fourth field is ignored.
    if (fields.size() > 3 && event.kind == Kind::Entrance)
        event.song = meantWord(fields[3].text, words::singing, words::silent, WordPlace::Song);
    return event;
}
