#include "jury/testfiles/testfile.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <set>

#include "jury/common/text.h"
#include "jury/testfiles/checkerreading.h"
#include "jury/testfiles/naming.h"
#include "platform/runtimestop.h"
#include "textutil/charset.h"
#include "textutil/parseinteger.h"
#include "textutil/shorttext.h"

namespace {

const std::string plus = bytesOf(entranceSign), minus = bytesOf(exitSign);
const std::string left = bytesOf(leftWing), right = bytesOf(rightWing);
const std::string singing = bytesOf(singsWord), silent = bytesOf(silentWord);
const std::string byteOrderMark = "\xEF\xBB\xBF";
constexpr char endMarker = static_cast<char>(EndMarker);
constexpr size_t longestLine = ShortText::capacity;
constexpr size_t none = std::string::npos;

struct Field {
    int column;
    std::string text;
};

// Runs of bytes other than the space: the fields as the checker splits a line.
std::vector<Field> fieldsOf(const std::string& line)
{
    std::vector<Field> fields;
    fields.reserve(5); // an event line's four and one more: one allocation a line
    for (size_t i = line.find_first_not_of(' '); i != none; i = line.find_first_not_of(' ', i)) {
        size_t end = std::min(line.find(' ', i), line.size());
        fields.push_back({static_cast<int>(i) + 1, line.substr(i, end - i)});
        i = end;
    }
    return fields;
}

// The line as the jury means it: a tab, a byte 26 and a byte-order mark
// stand for spaces, so that every byte keeps its column.
std::string meantText(std::string line)
{
    for (size_t at = line.find(byteOrderMark); at != none; at = line.find(byteOrderMark, at))
        line.replace(at, byteOrderMark.size(), std::string(byteOrderMark.size(), ' '));
    std::replace(line.begin(), line.end(), '\t', ' ');
    std::replace(line.begin(), line.end(), endMarker, ' ');
    return line;
}

bool isBlank(const std::string& text)
{
    return text.find_first_not_of(' ') == none;
}

std::string counted(size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Digits alone, without a leading zero, within low to high.
bool isPlainNumber(const std::string& text, int64_t low, int64_t high)
{
    if (text.empty() || text.size() > 10 || (text.size() > 1 && text[0] == '0'))
        return false;
    if (text.find_first_not_of("0123456789") != none)
        return false;
    const int64_t value = std::stoll(text);
    return value >= low && value <= high;
}

// An integer as the checker reads one.
bool parses(const std::string& text, int32_t& value)
{
    value = 0;
    if (text.size() > longestLine)
        return false;
    ParsedInteger parsed = parseInteger(text.data(), static_cast<int>(text.size()));
    value = parsed.value; // 0 when it is no integer
    return parsed.errorPosition == 0;
}

enum class Kind { Unknown, Entrance, Exit };

// An event line as the jury means it, as far as that can be told.
struct MeantEvent {
    size_t line; // an index into the lines
    int performerColumn;
    Kind kind = Kind::Unknown;
    bool knownPerformer = false;
    int32_t performer = 0;
    std::string wing, song; // the checker's words meant, or empty text
};

std::string meantWord(const std::string& word, const std::string& first, const std::string& second, WordPlace place)
{
    return word == first || word == second ? word : meantBy(word, place);
}

MeantEvent meantEventOf(size_t index, const std::string& text)
{
    std::vector<Field> fields = fieldsOf(meantText(text));
    MeantEvent event{index, static_cast<int>(text.size()) + 1, Kind::Unknown, false, 0, "", ""};
    if (!fields.empty()) {
        std::string sign = meantWord(fields[0].text, plus, minus, WordPlace::Sign);
        event.kind = sign == plus ? Kind::Entrance : sign == minus ? Kind::Exit : Kind::Unknown;
    }
    if (fields.size() > 1) {
        event.performerColumn = fields[1].column;
        event.knownPerformer = parses(fields[1].text, event.performer);
    }
    if (fields.size() > 2)
        event.wing = meantWord(fields[2].text, left, right, WordPlace::Wing);
    if (fields.size() > 3 && event.kind == Kind::Entrance)
        event.song = meantWord(fields[3].text, singing, silent, WordPlace::Song);
    return event;
}

// "the checker reads" for a line the checker reads, "the checker would read"
// for one it never comes to.
std::string checkerWill(bool reads, const std::string& verb)
{
    return reads ? "the checker " + verb + "s" : "the checker would " + verb;
}

std::string failing(bool reads, const std::string& comment)
{
    return checkerWill(reads, "fail") + " the test: \"" + readable(comment) + "\"";
}

// "run-time error 201": the stop's number, which is its exit code.
std::string runtimeError(RuntimeStop stop)
{
    return "run-time error " + std::to_string(exitCodeOf(stop));
}

std::string stopping(bool reads, RuntimeStop stop)
{
    return checkerWill(reads, "stop") + " with " + runtimeError(stop);
}

std::string performerReading(const CheckerLine& read, bool reads)
{
    if (read.end == CheckerEnd::Failure)
        return failing(reads, read.comment);
    if (read.end == CheckerEnd::RangeStop)
        return stopping(reads, RuntimeStop::Range) + " as it reads this line";
    const int32_t performer = read.event.performer;
    std::string reading = checkerWill(reads, "read") + " it as performer " + std::to_string(performer);
    if (performer < 1 || performer > maxPerformer)
        reading += ", and its replay " + std::string(reads ? "stops" : "would stop") + " with " +
                   runtimeError(RuntimeStop::Range) + " when it comes to this event";
    return reading;
}

// An event as the checker reads it: "an entrance of performer 3 from the
// left wing, singing".
std::string eventText(const CheckerEvent& read)
{
    const std::string wing = read.fromLeft ? "the left wing" : "the right wing";
    if (!read.enters)
        return "an exit of performer " + std::to_string(read.performer) + " to " + wing;
    return "an entrance of performer " + std::to_string(read.performer) + " from " + wing + ", " +
           (read.sings ? "singing" : "silent");
}

// What the checker's reading of an event line differs in from the jury's:
// "an exit, not an entrance", "the right wing", ...; a part the jury's
// meaning does not tell is said as the checker reads it.
std::vector<std::string> differences(const CheckerEvent& read, const MeantEvent& meant)
{
    std::vector<std::string> parts;
    const char* sign = read.enters ? "an entrance" : "an exit";
    if (meant.kind == Kind::Unknown)
        parts.push_back(sign);
    else if (read.enters != (meant.kind == Kind::Entrance))
        parts.push_back(std::string(sign) + (read.enters ? ", not an exit" : ", not an entrance"));
    const std::string performer = "performer " + std::to_string(read.performer);
    if (!meant.knownPerformer)
        parts.push_back(performer);
    else if (read.performer != meant.performer)
        parts.push_back(performer + ", not " + std::to_string(meant.performer));
    const char* wing = read.fromLeft ? "the left wing" : "the right wing";
    if (meant.wing.empty())
        parts.push_back(wing);
    else if (read.fromLeft != (meant.wing == left))
        parts.push_back(std::string(wing) + (read.fromLeft ? ", not the right" : ", not the left"));
    const char* song = read.sings ? "singing" : "silent";
    if (read.enters && meant.song.empty())
        parts.push_back(song);
    else if (read.enters && read.sings != (meant.song == singing))
        parts.push_back(std::string(song) + (read.sings ? ", not silent" : ", not singing"));
    return parts;
}

// What the checker makes of a whole event line, against what the jury
// means by it when that is known.
std::string lineReading(const CheckerLine& read, const MeantEvent* meant, bool reads)
{
    if (read.end != CheckerEnd::Read)
        return performerReading(read, reads);
    std::string reading;
    if (meant == nullptr) {
        reading = checkerWill(reads, "read") + " it as " + eventText(read.event);
    } else {
        std::vector<std::string> parts = differences(read.event, *meant);
        if (parts.empty())
            return checkerWill(reads, "read") + " the same";
        reading = checkerWill(reads, "read") + " it as " + parts[0];
        for (size_t i = 1; i < parts.size(); i++)
            reading += ", and as " + parts[i];
    }
    if (read.event.performer < 1 || read.event.performer > maxPerformer)
        reading += "; its replay " + std::string(reads ? "stops" : "would stop") + " with " +
                   runtimeError(RuntimeStop::Range) + " when it comes to this event";
    return reading;
}

std::string signReading(Kind meant, bool reads)
{
    return checkerWill(reads, "read") + " it as an exit" +
           (meant == Kind::Exit       ? ", as meant"
            : meant == Kind::Entrance ? ", not an entrance"
                                      : "");
}

std::string wingReading(const std::string& meant, bool reads)
{
    return checkerWill(reads, "read") + " it as the right wing" +
           (meant == left    ? ", not the left"
            : meant == right ? ", as meant"
                             : "");
}

std::string songReading(const std::string& meant, bool reads)
{
    return checkerWill(reads, "read") + " it as silent" +
           (meant == singing  ? ", not singing"
            : meant == silent ? ", as meant"
                              : "");
}

// "an empty line", "a line of 3 spaces", or the line quoted.
std::string lineName(const std::string& text)
{
    if (text.empty())
        return "an empty line";
    if (isBlank(text))
        return "a line of " + counted(text.size(), "space", "spaces");
    return quoted(text);
}

// A fault of the stage, before it is told.
struct StageNote {
    enum class What { EntersOnStage, LeavesOffStage, NeverLeaves } what;
    const MeantEvent* event;
    int since; // the line of the entrance that put him on stage, or of his latest one; 0 for none
};

// Follows who is on stage. A line whose sign or performer cannot be told
// leaves someone's place unknown: the next fault it may explain is not told.
class Stage {
public:
    explicit Stage(const std::vector<TextLine>& lines) : lines_(lines) {}

    void follow(const MeantEvent& event)
    {
        const int line = lines_[event.line].number;
        if (!event.knownPerformer) {
            (event.kind == Kind::Entrance ? unknownEntrances_ : event.kind == Kind::Exit ? unknownExits_ : unknown_)++;
            return;
        }
        const int32_t performer = event.performer;
        if (event.kind == Kind::Unknown) {
            unsure_.insert(performer);
            onStage_.erase(performer);
            return;
        }
        const bool enters = event.kind == Kind::Entrance;
        auto on = onStage_.find(performer);
        if (unsure_.erase(performer) == 0) {
            if (enters && on != onStage_.end() && !explained(unknownExits_))
                notes_.push_back({StageNote::What::EntersOnStage, &event, on->second.line});
            if (!enters && on == onStage_.end() && !explained(unknownEntrances_))
                notes_.push_back({StageNote::What::LeavesOffStage, &event, latestEntrance_[performer]});
        }
        if (enters) {
            onStage_[performer] = {line, &event};
            latestEntrance_[performer] = line;
        } else {
            onStage_.erase(performer);
        }
    }

    // The performers still on stage, each unless a line not told explains him.
    std::vector<StageNote> finish()
    {
        std::vector<StageNote> stillOn;
        for (const auto& [performer, entrance] : onStage_)
            if (!explained(unknownExits_))
                stillOn.push_back({StageNote::What::NeverLeaves, entrance.event, entrance.line});
        return stillOn;
    }

    const std::vector<StageNote>& notes() const { return notes_; }

    // Every line told, and no fault.
    bool clean() const
    {
        return notes_.empty() && unknown_ + unknownEntrances_ + unknownExits_ == 0 && unsure_.empty();
    }

private:
    bool explained(int& lines)
    {
        int& pool = lines > 0 ? lines : unknown_;
        if (pool == 0)
            return false;
        pool--;
        return true;
    }

    struct Entrance {
        int line;
        const MeantEvent* event;
    };

    const std::vector<TextLine>& lines_;
    std::map<int32_t, Entrance> onStage_;
    std::map<int32_t, int> latestEntrance_;
    std::set<int32_t> unsure_;
    int unknown_ = 0, unknownEntrances_ = 0, unknownExits_ = 0;
    std::vector<StageNote> notes_;
};

// A fault as found. Within its line a fault of the bytes comes first, then
// those of the fields, then one of the line end.
enum class Rank { Bytes, Fields, LineEnd };

struct Told {
    Rank rank;
    Fault fault;
};

class Validator {
public:
    Validator(const std::string& bytes, TestFile& test) : test_(test)
    {
        // A closing run of bytes 26 is the old end-of-file mark: the text
        // before it is what the file holds.
        firstMarker_ = bytes.find(endMarker);
        textEnd_ = firstMarker_ != none && bytes.find_first_not_of(endMarker, firstMarker_) == none ? firstMarker_
                                                                                                    : bytes.size();
        lines_ = linesOf(bytes.substr(0, textEnd_));
        for (const TextLine& line : lines_)
            meant_.push_back(meantText(line.text));
        checker_ = readTestAsTheChecker(bytes);
        for (size_t i = 0; i < checker_.eventLines.size(); i++)
            checkerEventAt_.emplace(checker_.eventLines[i], i);
        byteFaulted_.assign(lines_.size(), false);
    }

    std::vector<Told> run()
    {
        const bool headerRead = findHeader();
        if (headerRead) {
            findEventLines();
            matchPairCount();
        }
        const size_t last = lastContentLine();
        checkBytes(last);
        checkLineEnds(last);
        if (!headerRead) {
            tellMissingHeader();
            return faults_;
        }
        checkHeader();
        if (headerTakesAnEventLine())
            return faults_;
        tellBlankRuns(headerLine_ + 1, last + 1);
        for (size_t i = 0; i < taken_; i++)
            checkEventLine(meantEvents_[i]);
        tellStage();
        tellEnd();
        return faults_;
    }

    const CheckerReading& checker() const { return checker_; }

private:
    struct Token {
        size_t line;
        Field field;
    };

    // The two numbers at the start, read as the checker reads them: the
    // first two words, wherever they stand.
    bool findHeader()
    {
        for (size_t i = 0; i < lines_.size() && header_.size() < 2; i++) {
            for (const Field& field : fieldsOf(meant_[i]))
                if (header_.size() < 2)
                    header_.push_back({i, field});
            headerLine_ = i;
        }
        if (header_.size() < 2)
            return false;
        int32_t value = 0;
        pairCountKnown_ = parses(header_[1].field.text, value);
        pairCount_ = value;
        test_.firstNumber = parses(header_[0].field.text, value) ? value : 0;
        test_.pairCount = pairCount_;
        return true;
    }

    void findEventLines()
    {
        for (size_t i = headerLine_ + 1; i < lines_.size(); i++)
            if (!isBlank(meant_[i]))
                meantEvents_.push_back(meantEventOf(i, lines_[i].text));
        taken_ = meantEvents_.size();
    }

    bool pairCountInRange() const { return pairCountKnown_ && pairCount_ >= 0 && pairCount_ <= maxEventPairs; }

    // Sets which of the event lines are the test's, and what the pair count
    // says against them: a pair count that disagrees with a file whose events
    // all agree is the pair count's fault; otherwise lines are missing, or
    // there is more after the last event line.
    void matchPairCount()
    {
        const size_t lines = meantEvents_.size();
        if (!pairCountInRange() || lines == 2 * static_cast<size_t>(pairCount_))
            return;
        const size_t wanted = 2 * static_cast<size_t>(pairCount_);
        Stage all(lines_);
        for (const MeantEvent& event : meantEvents_)
            all.follow(event);
        if (all.finish().empty() && all.clean() && lines % 2 == 0) {
            countDisagrees_ = true;
            return;
        }
        taken_ = std::min(lines, wanted);
        missingLines_ = wanted - taken_;
    }

    // The last line that belongs to the test: what follows is the tail.
    size_t lastContentLine() const
    {
        if (header_.size() < 2)
            return lines_.empty() ? none : lines_.size() - 1;
        return taken_ > 0 ? meantEvents_[taken_ - 1].line : headerLine_;
    }

    void faultAt(int lineNumber, int column, std::string expected, std::string found, std::string reading,
                 Rank rank = Rank::Fields)
    {
        faults_.push_back({rank, {lineNumber, column, std::move(expected), std::move(found), std::move(reading)}});
    }

    // A fault in the line of that index.
    void fault(size_t line, int column, std::string expected, std::string found, std::string reading,
               Rank rank = Rank::Fields)
    {
        faultAt(lines_[line].number, column, std::move(expected), std::move(found), std::move(reading), rank);
    }

    // The place just after the text: the start of a line after the last
    // line end, or the end of a last line that has none.
    TextPlace endOfText() const
    {
        if (lines_.empty())
            return {1, 1};
        const TextLine& last = lines_.back();
        if (last.end != TextLine::End::None)
            return {last.number + 1, 1};
        return {last.number, static_cast<int>(last.text.size()) + 1};
    }

    // ---- what the checker makes of a place

    bool checkerReads(size_t line) const { return checkerEventAt_.count(lines_[line].number) != 0; }

    bool checkerStopsAt(size_t line) const
    {
        return checker_.end != CheckerEnd::Read && checker_.stop.line == lines_[line].number;
    }

    // The first line the checker takes as an event line, or where it stops.
    int checkerFirstEventLine() const
    {
        if (!checker_.eventLines.empty())
            return checker_.eventLines.front();
        return checker_.end != CheckerEnd::Read ? checker_.stop.line : INT_MAX;
    }

    // How the checker's reading ends, said in a fault at faultLine.
    std::string stopReading(int faultLine) const
    {
        const std::string where =
            checker_.stop.line == faultLine ? "" : " at line " + std::to_string(checker_.stop.line);
        switch (checker_.end) {
        case CheckerEnd::Failure:
            return "the checker fails the test" + where + ": \"" + readable(checker_.comment) + "\"";
        case CheckerEnd::RangeStop: return "the checker stops with " + runtimeError(RuntimeStop::Range) + where;
        case CheckerEnd::OverflowStop:
            return "the checker stops with " + runtimeError(RuntimeStop::Overflow) + " before it reads an event line";
        default: break;
        }
        if (checker_.events.empty())
            return "the checker reads no event line";
        return "the checker reads " + counted(checker_.events.size(), "event line", "event lines") + ", up to line " +
               std::to_string(checker_.eventLines.back());
    }

    // A line the jury does not take as an event line: whether the checker
    // skips it, reads it as one, stops at it or never comes to it.
    std::string lineView(size_t line) const
    {
        const int number = lines_[line].number;
        if (auto read = checkerEventAt_.find(number); read != checkerEventAt_.end())
            return lineReading({CheckerEnd::Read, "", checker_.events[read->second]}, nullptr, true);
        if (checkerStopsAt(line))
            return stopReading(number);
        if (number < checkerFirstEventLine())
            return "the checker skips it";
        return "the checker never reads it";
    }

    std::string headerReading(size_t line) const
    {
        if (checker_.numbersRead < 2 && checker_.end == CheckerEnd::Failure)
            return stopReading(lines_[line].number);
        return "the checker reads the same";
    }

    // What the checker makes of an event line of the jury's.
    std::string eventLineReading(const MeantEvent& event) const
    {
        const int number = lines_[event.line].number;
        if (auto read = checkerEventAt_.find(number); read != checkerEventAt_.end())
            return lineReading({CheckerEnd::Read, "", checker_.events[read->second]}, &event, true);
        if (checkerStopsAt(event.line) && checker_.numbersRead == 2)
            return lineReading({checker_.end, checker_.comment, {}}, &event, true);
        return lineReading(readEventLineAsTheChecker(lines_[event.line].text), &event, false);
    }

    const MeantEvent* meantEventAt(size_t line) const
    {
        for (size_t i = 0; i < taken_; i++)
            if (meantEvents_[i].line == line)
                return &meantEvents_[i];
        return nullptr;
    }

    bool isHeaderLine(size_t line) const { return header_.size() < 2 || line <= headerLine_; }

    // ---- bytes: one fault a line, which then stands for the whole line

    void checkBytes(size_t last)
    {
        if (firstMarker_ != none)
            tellEndMarker();
        for (size_t i = 0; last != none && i <= last; i++) {
            const std::string& text = lines_[i].text;
            if (byteFaulted_[i])
                continue;
            const size_t mark = text.find(byteOrderMark), tab = text.find('\t');
            if (mark != none && mark < tab)
                fault(i, static_cast<int>(mark) + 1, "code page 866 text", "a UTF-8 byte-order mark (EF BB BF)",
                      bytesReading(i), Rank::Bytes);
            else if (tab != none)
                fault(i, static_cast<int>(tab) + 1, tabExpected(i, tab), "a tab", bytesReading(i), Rank::Bytes);
            else if (text.size() > longestLine)
                fault(i, static_cast<int>(longestLine) + 1,
                      "at most " + std::to_string(longestLine) + " bytes in a line",
                      std::to_string(text.size()) + " bytes", bytesReading(i), Rank::Bytes);
            else
                continue;
            byteFaulted_[i] = true;
        }
    }

    std::string tabExpected(size_t line, size_t tab) const
    {
        const std::string& text = meant_[line];
        const bool between = tab > 0 && text.find_first_not_of(' ') < tab && text.find_first_not_of(' ', tab) != none;
        return between ? "a space" : "no tab";
    }

    std::string bytesReading(size_t line) const
    {
        if (isHeaderLine(line))
            return headerReading(line);
        if (const MeantEvent* event = meantEventAt(line))
            return eventLineReading(*event);
        return lineView(line);
    }

    // The first byte 26, where the checker's text ends. A closing run of
    // them is the end-of-file mark of old editors; one inside the text cuts
    // it for the checker.
    void tellEndMarker()
    {
        std::string expected = "code page 866 text";
        size_t line = lines_.empty() ? none : lines_.size() - 1;
        TextPlace place = endOfText();
        if (firstMarker_ == textEnd_) {
            expected = place.column == 1 ? "the end of the file" : "CR LF";
        } else {
            for (line = 0; lines_[line].start + lines_[line].text.size() < firstMarker_; line++) {
            }
            place = {lines_[line].number, static_cast<int>(firstMarker_ - lines_[line].start) + 1};
            byteFaulted_[line] = true;
        }
        faults_.push_back(
            {Rank::Bytes,
             {place.line, place.column, expected, "byte 26 (Ctrl-Z)", endMarkerReading(place.line, line)}});
    }

    std::string endMarkerReading(int number, size_t line) const
    {
        const std::string stops = "the checker stops reading here";
        if (checker_.end != CheckerEnd::Read && checker_.stoppedAtTextEnd)
            return stops + " and then" + stopReading(checker_.stop.line).substr(strlen("the checker"));
        if (checker_.end != CheckerEnd::Read && checker_.stop.line < number)
            return "the checker never reads this far";
        auto read = checkerEventAt_.find(number);
        if (read != checkerEventAt_.end() && line != none) {
            std::string reading =
                lineReading({CheckerEnd::Read, "", checker_.events[read->second]}, meantEventAt(line), true);
            return stops + " and" + reading.substr(strlen("the checker"));
        }
        return stops + " and reads the same";
    }

    // ---- line ends: each wrong kind told once, at its first line

    void checkLineEnds(size_t last)
    {
        std::map<TextLine::End, std::vector<size_t>> wrong;
        for (size_t i = 0; last != none && i <= last; i++)
            if (lines_[i].end != TextLine::End::CrLf &&
                !(lines_[i].end == TextLine::End::None && firstMarker_ == textEnd_ && firstMarker_ != none))
                wrong[lines_[i].end].push_back(i);
        for (const auto& [end, lines] : wrong) {
            const TextLine& first = lines_[lines[0]];
            std::string found = end == TextLine::End::Lf   ? "LF"
                                : end == TextLine::End::Cr ? "CR"
                                                           : "the end of the file";
            if (lines.size() == 2)
                found += ", and so does 1 more line";
            if (lines.size() > 2)
                found += ", and so do " + std::to_string(lines.size() - 1) + " more lines";
            fault(lines[0], static_cast<int>(first.text.size()) + 1, "CR LF", found, "the checker reads the same",
                  Rank::LineEnd);
        }
    }

    // ---- the first line

    void tellMissingHeader()
    {
        const std::string expected = "two integers, the first number and the number of event pairs";
        if (header_.size() == 1) {
            const TextPlace end = endOfText();
            return faultAt(end.line, end.column, "the number of event pairs", "the end of the file",
                           stopReading(end.line));
        }
        if (lines_.empty())
            return faultAt(1, 1, expected, "the end of the file", stopReading(1));
        faultAt(1, 1, expected, linesFrom(0), stopReading(1));
    }

    // A first line of one number before an event line: the checker takes
    // the event line's first word for the pair count and fails there, so
    // the first line's fault is the one to tell, and the lines after it
    // are read by nobody as the jury meant them.
    bool headerTakesAnEventLine() const { return header_[1].line != header_[0].line && !pairCountKnown_; }

    void checkHeader()
    {
        const Token& first = header_[0];
        const Token& second = header_[1];
        tellBlankRuns(0, first.line);
        if (second.line != first.line) {
            if (!byteFaulted_[first.line])
                fault(first.line, static_cast<int>(lines_[first.line].text.size()) + 1,
                      "two integers separated by a space", "1 field", headerReading(first.line));
            checkSpaces(first.line, 1);
            if (headerTakesAnEventLine())
                return;
            tellBlankRuns(first.line + 1, second.line);
            checkSpaces(second.line, 1);
        } else {
            checkSpaces(first.line, 2);
        }
        checkFirstNumber(first);
        checkPairCount(second);
        checkAfterHeader(second);
    }

    void checkFirstNumber(const Token& first)
    {
        if (byteFaulted_[first.line] || isPlainNumber(first.field.text, 0, INT32_MAX))
            return;
        int32_t value;
        std::string reading =
            parses(first.field.text, value) ? "the checker reads it and does not use it" : headerReading(first.line);
        fault(first.line, first.field.column, "the first number, 0 to 2147483647 in plain decimal",
              nameOf(first.field.text, WordPlace::Other), reading);
    }

    // One fault at most: its form, its range, or its disagreement with the
    // event lines of the file, unless that is told where the file ends.
    void checkPairCount(const Token& second)
    {
        const std::string& text = second.field.text;
        const bool plain = isPlainNumber(text, 0, maxEventPairs) || byteFaulted_[second.line];
        const size_t lines = meantEvents_.size();
        const bool countsLines = pairCountKnown_ && lines == 2 * static_cast<size_t>(std::max(pairCount_, 0));
        if (plain && (countsLines || missingLines_ > 0 || !countDisagrees_))
            return;
        std::string found = plain ? text : nameOf(text, WordPlace::Other);
        if (!countsLines)
            found += " while the file has " + counted(lines, "event line", "event lines");
        std::string reading;
        if (!pairCountKnown_)
            reading = headerReading(second.line);
        else if (countsLines && pairCountInRange())
            reading = "the checker reads it as " + counted(static_cast<size_t>(pairCount_), "pair", "pairs");
        else
            reading = stopReading(lines_[second.line].number);
        fault(second.line, second.field.column, "the number of event pairs, 0 to " + std::to_string(maxEventPairs),
              found, reading);
    }

    // What follows the second number on its line.
    void checkAfterHeader(const Token& second)
    {
        if (byteFaulted_[second.line])
            return;
        std::vector<Field> fields = fieldsOf(lines_[second.line].text);
        auto after = std::find_if(fields.begin(), fields.end(),
                                  [&](const Field& field) { return field.column > second.field.column; });
        if (after == fields.end())
            return;
        const std::string& text = lines_[second.line].text;
        std::string rest = text.substr(static_cast<size_t>(after->column) - 1);
        rest.erase(rest.find_last_not_of(' ') + 1);
        std::string reading = "the checker reads it as the first event line";
        if (auto read = checkerEventAt_.find(lines_[second.line].number); read != checkerEventAt_.end())
            reading = lineReading({CheckerEnd::Read, "", checker_.events[read->second]}, nullptr, true) +
                      ", the first event line";
        else if (checkerStopsAt(second.line))
            reading = stopReading(lines_[second.line].number);
        fault(second.line, after->column, "the end of the line", quoted(rest), reading);
    }

    // Spaces at the start and end of a line and between its first fields:
    // the checker skips them all, so they change nothing for it. Spaces
    // before a field that should not be there belong to its fault.
    void checkSpaces(size_t line, size_t fieldsWanted)
    {
        const std::string& text = lines_[line].text;
        std::vector<Field> fields = fieldsOf(text);
        const char* const same = "the checker reads the same";
        if (fields.empty() || byteFaulted_[line])
            return;
        if (fields[0].column > 1)
            fault(line, 1, "no space at the start of a line",
                  counted(static_cast<size_t>(fields[0].column) - 1, "space", "spaces"), same);
        for (size_t i = 1; i < fields.size() && i < fieldsWanted; i++) {
            const size_t gap = static_cast<size_t>(fields[i].column - fields[i - 1].column) - fields[i - 1].text.size();
            if (gap > 1)
                fault(line, fields[i].column - static_cast<int>(gap), "one space between fields",
                      counted(gap, "space", "spaces"), same);
        }
        const Field& last = fields.back();
        const size_t end = static_cast<size_t>(last.column) - 1 + last.text.size();
        if (fields.size() <= fieldsWanted && end < text.size())
            fault(line, static_cast<int>(end) + 1, "no space at the end of a line",
                  counted(text.size() - end, "space", "spaces"), same);
    }

    // ---- blank lines, each run of them one fault

    // Lines from to before end (an index past the last) that are blank.
    void tellBlankRuns(size_t from, size_t end)
    {
        for (size_t i = from; i < end && i < lines_.size(); i++) {
            if (!isBlank(lines_[i].text) || byteFaulted_[i])
                continue;
            size_t last = i;
            while (last + 1 < end && isBlank(lines_[last + 1].text) && !byteFaulted_[last + 1])
                last++;
            const size_t count = last - i + 1;
            fault(i, 1, blankExpected(i),
                  count == 1 ? lineName(lines_[i].text) : counted(count, "blank line", "blank lines"), lineView(i));
            i = last;
        }
    }

    std::string blankExpected(size_t line) const
    {
        if (line < header_[0].line)
            return "the first line, two integers";
        if (line < headerLine_)
            return "the number of event pairs";
        return taken_ == 0 || line < meantEvents_[0].line ? "the first event line" : "an event line";
    }

    // ---- an event line

    void checkEventLine(const MeantEvent& event)
    {
        const size_t line = event.line;
        if (byteFaulted_[line])
            return;
        const std::string& text = lines_[line].text;
        std::vector<Field> fields = fieldsOf(text);
        const bool reads = checkerReads(line) || checkerStopsAt(line);
        const size_t wanted = event.kind == Kind::Exit ? 3 : 4;
        checkSpaces(line, std::min(wanted, fields.size()));
        auto missing = [&](size_t index) { return index >= fields.size(); };
        auto columnOf = [&](size_t index) {
            return missing(index) ? static_cast<int>(text.size()) + 1 : fields[index].column;
        };
        auto nameAt = [&](size_t index, WordPlace place) {
            return missing(index) ? std::string("the end of the line") : nameOf(fields[index].text, place);
        };
        auto isOneOf = [&](size_t index, const std::string& first, const std::string& second) {
            return !missing(index) && (fields[index].text == first || fields[index].text == second);
        };
        if (!isOneOf(0, plus, minus))
            fault(line, columnOf(0), "\"+\" or \"-\"", nameAt(0, WordPlace::Sign), signReading(event.kind, reads));
        if (missing(1) || !isPlainNumber(fields[1].text, 1, maxPerformer))
            fault(line, columnOf(1), "a performer number, 1 to " + std::to_string(maxPerformer),
                  nameAt(1, WordPlace::Other),
                  performerReading(readPerformerAsTheChecker(missing(1) ? "" : fields[1].text), reads));
        if (!isOneOf(2, left, right))
            fault(line, columnOf(2), "\"Л\" or \"П\"", nameAt(2, WordPlace::Wing), wingReading(event.wing, reads));
        if (event.kind == Kind::Entrance && !isOneOf(3, singing, silent))
            fault(line, columnOf(3), "\"Д\" or \"Н\"", nameAt(3, WordPlace::Song), songReading(event.song, reads));
        if (fields.size() > wanted) {
            std::string rest = text.substr(static_cast<size_t>(fields[wanted].column) - 1);
            rest.erase(rest.find_last_not_of(' ') + 1);
            std::string found =
                wanted + 1 == fields.size() ? nameOf(fields[wanted].text, WordPlace::Other) : quoted(rest);
            fault(line, fields[wanted].column, "the end of the line", found, checkerWill(reads, "ignore") + " it");
        }
    }

    // ---- the stage

    void tellStage()
    {
        Stage stage(lines_);
        for (size_t i = 0; i < taken_; i++)
            stage.follow(meantEvents_[i]);
        std::vector<StageNote> notes = stage.notes();
        for (const StageNote& note : stage.finish())
            (missingLines_ > 0 ? stillOnStage_ : notes).push_back(note);
        if (countDisagrees_)
            return;
        for (const StageNote& note : notes)
            tellStageNote(note);
    }

    void tellStageNote(const StageNote& note)
    {
        const MeantEvent& event = *note.event;
        const std::string who = "performer " + std::to_string(event.performer);
        const std::string since = std::to_string(note.since);
        switch (note.what) {
        case StageNote::What::EntersOnStage:
            return fault(event.line, event.performerColumn, "an entrance of a performer off stage",
                         who + ", on stage since line " + since,
                         "the checker replays both entrances: at his exit only a microphone taken here is put back");
        case StageNote::What::LeavesOffStage:
            return fault(event.line, event.performerColumn, "an exit of a performer on stage",
                         who + ", who is not on stage",
                         note.since == 0 ? "the checker replays it and puts back no microphone"
                                         : "the checker replays it: if his entrance at line " + since +
                                               " took a microphone, it is put back once more");
        case StageNote::What::NeverLeaves:
            return fault(event.line, event.performerColumn, "an exit of every performer before the end",
                         who + ", who enters here and never leaves",
                         "the checker replays it: a microphone he takes here is never put back");
        }
    }

    // ---- the end of the test: lines missing, or more after the last

    void tellEnd()
    {
        if (missingLines_ > 0)
            return tellMissingLines();
        const size_t last = lastContentLine();
        size_t tail = last + 1;
        while (tail < lines_.size() && byteFaulted_[tail])
            tail++;
        if (tail >= lines_.size())
            return;
        fault(tail, 1, "the end of the file", linesFrom(tail), tailReading(tail));
    }

    // The lines from that one to the end: "2 blank lines", "\"more\" and 3
    // more lines".
    std::string linesFrom(size_t first) const
    {
        const size_t more = lines_.size() - first - 1;
        bool blank = true;
        for (size_t i = first; i < lines_.size(); i++)
            blank = blank && isBlank(lines_[i].text);
        if (more == 0)
            return lineName(lines_[first].text);
        if (blank)
            return counted(more + 1, "blank line", "blank lines");
        return lineName(lines_[first].text) + " and " + counted(more, "more line", "more lines");
    }

    std::string tailReading(size_t tail) const
    {
        for (size_t i = tail; i < lines_.size(); i++)
            if (checkerReads(i) || checkerStopsAt(i)) {
                const std::string view = lineView(i);
                return i == tail ? view : "line " + std::to_string(lines_[i].number) + ": " + view;
            }
        return "the checker never reads it";
    }

    void tellMissingLines()
    {
        const size_t wanted = 2 * static_cast<size_t>(pairCount_);
        std::string expected = missingLines_ == 1
                                   ? "event line " + std::to_string(wanted) + " of " + std::to_string(wanted)
                                   : "event lines " + std::to_string(taken_ + 1) + " to " + std::to_string(wanted) +
                                         " of " + std::to_string(wanted);
        for (size_t i = 0; i < stillOnStage_.size(); i++) {
            const StageNote& note = stillOnStage_[i];
            expected += std::string(i == 0 ? " (the exit of " : "; of ") + "performer " +
                        std::to_string(note.event->performer) + ", on stage since line " + std::to_string(note.since) +
                        (i + 1 == stillOnStage_.size() ? ")" : "");
        }
        const TextPlace place = endOfText();
        faultAt(place.line, place.column, expected, "the end of the file", stopReading(place.line));
    }

    TestFile& test_;
    size_t firstMarker_, textEnd_;
    std::vector<TextLine> lines_;
    std::vector<std::string> meant_; // each line as the jury means it
    CheckerReading checker_;
    std::map<int, size_t> checkerEventAt_; // the checker's event read from a line
    std::vector<bool> byteFaulted_;        // a fault of its bytes stands for the whole line
    std::vector<Token> header_;
    size_t headerLine_ = 0;
    bool pairCountKnown_ = false;
    int32_t pairCount_ = 0;
    std::vector<MeantEvent> meantEvents_; // every line after the first that is not blank
    size_t taken_ = 0;                    // of them, the test's event lines
    bool countDisagrees_ = false;
    size_t missingLines_ = 0;
    std::vector<StageNote> stillOnStage_; // when lines are missing
    std::vector<Told> faults_;
};

} // namespace

TestFile readTestFile(const std::string& bytes)
{
    TestFile test;
    Validator validator(bytes, test);
    std::vector<Told> told = validator.run();
    // By line; within a line its bytes first, then by column.
    std::stable_sort(told.begin(), told.end(), [](const Told& a, const Told& b) {
        if (a.fault.line != b.fault.line)
            return a.fault.line < b.fault.line;
        if (a.rank != b.rank)
            return a.rank < b.rank;
        return a.fault.column < b.fault.column;
    });
    for (Told& one : told)
        test.faults.push_back(std::move(one.fault));
    for (const CheckerEvent& event : validator.checker().events)
        test.events.push_back({.performer = static_cast<uint16_t>(storedPerformer(event.performer) & 0x3FF),
                               .enters = event.enters,
                               .fromLeft = event.fromLeft,
                               .sings = event.sings,
                               .unused = 0});
    return test;
}

std::string describe(const Fault& fault)
{
    std::string text = "line " + std::to_string(fault.line) + ", column " + std::to_string(fault.column) +
                       ": expected " + fault.expected + ", found " + fault.found;
    return fault.reading.empty() ? text : text + "; " + fault.reading;
}
