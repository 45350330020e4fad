#include "jury/testfiles/testfile.h"

#include <algorithm>
#include <map>

#include "jury/common/text.h"

#include "textutil/charset.h"
#include "textutil/parseinteger.h"
#include "textutil/shorttext.h"

namespace {

const std::string plus = bytesOf(entranceSign), minus = bytesOf(exitSign);
const std::string left = bytesOf(leftWing), right = bytesOf(rightWing);
const std::string singing = bytesOf(singsWord), silent = bytesOf(silentWord);

struct Line {
    int number;
    std::string text; // without its line end
};

// Lines end in CR LF, a lone CR or a lone LF, as the checker reads them.
std::vector<Line> splitLines(const std::string& bytes)
{
    std::vector<Line> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back({static_cast<int>(lines.size()) + 1, bytes.substr(start, end - start)});
        if (end < bytes.size() && bytes[end] == '\r')
            end++;
        if (end < bytes.size() && bytes[end] == '\n')
            end++;
        start = end;
    }
    return lines;
}

struct Field {
    int column;
    std::string text;
};

std::vector<Field> fieldsOf(const std::string& line)
{
    std::vector<Field> fields;
    for (size_t i = 0; i < line.size();) {
        if (line[i] == ' ') {
            i++;
            continue;
        }
        size_t end = line.find(' ', i);
        if (end == std::string::npos)
            end = line.size();
        fields.push_back({static_cast<int>(i) + 1, line.substr(i, end - i)});
        i = end;
    }
    return fields;
}

// What a wrong spelling of an expected letter most likely is.
std::string diagnosis(const std::string& text)
{
    static const std::map<std::string, std::string> known = {
        {"\xD0\x9B", "UTF-8 \"Л\": the file must be in code page 866"},
        {"\xD0\x9F", "UTF-8 \"П\": the file must be in code page 866"},
        {"\xD0\x94", "UTF-8 \"Д\": the file must be in code page 866"},
        {"\xD0\x9D", "UTF-8 \"Н\": the file must be in code page 866"},
        {"\xCB", "\"Л\" in code page 1251: the file must be in code page 866"},
        {"\xCF", "\"П\" in code page 1251: the file must be in code page 866"},
        {"\xC4", "\"Д\" in code page 1251: the file must be in code page 866"},
        {"\xCD", "\"Н\" in code page 1251: the file must be in code page 866"},
        {"L", "Latin \"L\", not the Cyrillic \"Л\""},
        {"P", "Latin \"P\", not the Cyrillic \"П\""},
        {"R", "Latin \"R\", not the Cyrillic \"П\""},
        {"n", "Latin \"n\", a look-alike of the Cyrillic \"п\""},
        {"D", "Latin \"D\", not the Cyrillic \"Д\""},
        {"H", "Latin \"H\", a look-alike of the Cyrillic \"Н\""},
        {"N", "Latin \"N\", not the Cyrillic \"Н\""},
        {"Y", "Latin \"Y\", not the Cyrillic \"Д\""},
    };
    auto it = known.find(text);
    return it != known.end() ? it->second : "\"" + readable(text) + "\"";
}

// Digits only, without leading zeros, within the signed 32-bit range.
bool isPlainDecimal(const std::string& text, int32_t& value)
{
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0'))
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    ParsedInteger parsed = parseInteger(shortTextOf(text.data(), text.size()));
    value = parsed.value;
    return parsed.errorPosition == 0;
}

class Reader {
public:
    explicit Reader(TestFile& test) : test_(test) {}

    void fault(int line, int column, std::string expected, std::string found)
    {
        test_.faults.push_back({line, column, std::move(expected), std::move(found)});
    }

    void checkBytes(const Line& line)
    {
        constexpr size_t longest = ShortText::capacity;
        if (line.text.size() > longest)
            fault(line.number, longest + 1, "at most " + std::to_string(longest) + " bytes in a line",
                  std::to_string(line.text.size()) + " bytes");
        for (size_t i = 0; i < line.text.size(); i++) {
            if (line.text[i] == '\t')
                fault(line.number, static_cast<int>(i) + 1, "a space", "a tab");
            if (line.text[i] == static_cast<char>(EndMarker))
                fault(line.number, static_cast<int>(i) + 1, "text", "byte 26, which ends the text for the checker");
        }
    }

    bool readHeader(const std::vector<Line>& lines)
    {
        if (lines.empty()) {
            fault(1, 1, "two integers", "an empty file");
            return false;
        }
        auto fields = fieldsOf(lines[0].text);
        int32_t first = 0, pairs = 0;
        bool ok = fields.size() == 2;
        if (!ok)
            fault(1, 1, "two integers separated by spaces", std::to_string(fields.size()) + " fields");
        if (ok && !isPlainDecimal(fields[0].text, first)) {
            fault(1, fields[0].column, "an integer in plain decimal", diagnosis(fields[0].text));
            ok = false;
        }
        if (ok && (!isPlainDecimal(fields[1].text, pairs) || pairs > maxEvents / 2)) {
            fault(1, fields[1].column, "the number of event pairs, 0 to " + std::to_string(maxEvents / 2),
                  diagnosis(fields[1].text));
            ok = false;
        }
        test_.firstNumber = first;
        test_.pairCount = pairs;
        return ok;
    }

    // One of the two words allowed for field index, or else a fault there
    // (at the line's end when the field is missing). Returns the word, or
    // empty text after a fault.
    std::string oneOf(const Line& line, const std::vector<Field>& fields, size_t index, const std::string& first,
                      const std::string& second, const char* expected)
    {
        if (index < fields.size() && (fields[index].text == first || fields[index].text == second))
            return fields[index].text;
        fieldFault(line, fields, index, expected);
        return "";
    }

    void fieldFault(const Line& line, const std::vector<Field>& fields, size_t index, const std::string& expected)
    {
        if (index < fields.size())
            fault(line.number, fields[index].column, expected, diagnosis(fields[index].text));
        else
            fault(line.number, static_cast<int>(line.text.size()) + 1, expected, "the end of the line");
    }

    void readEvent(const Line& line)
    {
        auto fields = fieldsOf(line.text);
        PerformerEvent event{};
        if (fields.empty()) {
            fault(line.number, 1, "an event line", "an empty line");
            return;
        }
        // The stage is followed whenever the kind of event and the performer
        // are known, so that a fault elsewhere in the line causes no others.
        std::string kind = oneOf(line, fields, 0, plus, minus, "\"+\" or \"-\"");
        bool known = !kind.empty();
        event.enters = kind == plus;
        int32_t performer = 0;
        if (fields.size() < 2 || !isPlainDecimal(fields[1].text, performer) || performer < 1 ||
            performer > maxPerformer) {
            fieldFault(line, fields, 1, "a performer number, 1 to " + std::to_string(maxPerformer));
            known = false;
        }
        event.fromLeft = oneOf(line, fields, 2, left, right, "\"Л\" or \"П\"") == left;
        if (event.enters)
            event.sings = oneOf(line, fields, 3, singing, silent, "\"Д\" or \"Н\"") == singing;
        size_t wanted = event.enters ? 4 : 3;
        if (fields.size() > wanted)
            fault(line.number, fields[wanted].column, "the end of the line", diagnosis(fields[wanted].text));
        event.performer = storedPerformer(performer) & 0x3FF;
        test_.events.push_back(event);
        if (known)
            checkStage(line.number, event);
    }

    void checkStage(int lineNumber, const PerformerEvent& event)
    {
        auto on = onStage_.find(event.performer);
        std::string who = "performer " + std::to_string(event.performer);
        if (event.enters && on != onStage_.end())
            fault(lineNumber, 1, "an entrance of a performer off stage",
                  who + ", on stage since line " + std::to_string(on->second));
        else if (!event.enters && on == onStage_.end())
            fault(lineNumber, 1, "an exit of a performer on stage", who + ", who is not on stage");
        if (event.enters)
            onStage_[event.performer] = lineNumber;
        else
            onStage_.erase(event.performer);
    }

    // Shown at the entrance of a performer who never leaves.
    void checkEveryoneLeft()
    {
        for (const auto& [performer, since] : onStage_)
            fault(since, 1, "an exit of every performer before the end",
                  "performer " + std::to_string(performer) + ", who enters here and never leaves");
    }

private:
    TestFile& test_;
    std::map<int, int> onStage_; // performer, line of his entrance
};

} // namespace

TestFile readTestFile(const std::string& bytes)
{
    TestFile test;
    Reader reader(test);
    std::vector<Line> lines = splitLines(bytes);
    for (const Line& line : lines)
        reader.checkBytes(line);
    if (!reader.readHeader(lines))
        return test;
    const size_t eventLines = 2 * static_cast<size_t>(test.pairCount);
    for (size_t i = 1; i <= eventLines; i++) {
        if (i >= lines.size()) {
            reader.fault(static_cast<int>(lines.size()) + 1, 1,
                         "event line " + std::to_string(i) + " of " + std::to_string(eventLines),
                         "the end of the file");
            return test;
        }
        reader.readEvent(lines[i]);
    }
    if (test.faults.empty()) // otherwise a missing or broken exit line is the fault to show
        reader.checkEveryoneLeft();
    for (size_t i = eventLines + 1; i < lines.size(); i++)
        if (lines[i].text.find_first_not_of(' ') != std::string::npos)
            reader.fault(lines[i].number, static_cast<int>(lines[i].text.find_first_not_of(' ')) + 1,
                         "nothing after the last event line", diagnosis(lines[i].text));
    std::stable_sort(test.faults.begin(), test.faults.end(), [](const Fault& a, const Fault& b) {
        return a.line < b.line; // within a line, as found: its bytes first, then its fields
    });
    return test;
}

std::string describe(const Fault& fault)
{
    return "line " + std::to_string(fault.line) + ", column " + std::to_string(fault.column) + ": expected " +
           fault.expected + ", found " + fault.found;
}
