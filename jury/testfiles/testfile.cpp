// The faults of a test: every departure from the jury's form, found line
// by line (its bytes, its line ends, the two numbers, the blank lines, each
// event line, the stage, the end of the file), told once at its place with
// what the checker makes of it (checkerview.h).
#include "jury/testfiles/testfile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>

#include "jury/testfiles/checkerreading.h"
#include "jury/testfiles/checkerview.h"
#include "jury/testfiles/meaning.h"
#include "jury/testfiles/naming.h"
#include "jury/testfiles/stage.h"
#include "textutil/charset.h"

namespace {

constexpr char endMarker = static_cast<char>(EndMarker);
constexpr size_t none = std::string::npos;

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

// "an empty line", "a line of 3 spaces", or the line quoted.
std::string lineName(const std::string& text)
{
    if (text.empty())
        return "an empty line";
    if (isBlank(text))
        return "a line of " + counted(text.size(), "space", "spaces");
    return quoted(text);
}

// A fault as found. Within its line a fault of the bytes comes first, then
// those of the fields, then one of the line end.
enum class Rank { Bytes, Fields, LineEnd };

struct Told {
    Rank rank;
    Fault fault;
};

class Validator {
public:
    Validator(const std::string& bytes, TestFile& test)
        : test_(test), firstMarker_(bytes.find(endMarker)), textEnd_(textEndOf(bytes, firstMarker_)),
          lines_(linesOf(bytes.substr(0, textEnd_))), checker_(bytes, lines_), byteFaulted_(lines_.size(), false)
    {
        for (const TextLine& line : lines_)
            meant_.push_back(meantText(line.text));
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

    const CheckerReading& checker() const { return checker_.reading(); }

private:
    // A closing run of bytes 26 is the old end-of-file mark: the text
    // before it is what the file holds.
    static size_t textEndOf(const std::string& bytes, size_t firstMarker)
    {
        const bool closing = firstMarker != none && bytes.find_first_not_of(endMarker, firstMarker) == none;
        return closing ? firstMarker : bytes.size();
    }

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
        pairCountKnown_ = parsesAsInteger(header_[1].field.text, value);
        pairCount_ = value;
        test_.firstNumber = parsesAsInteger(header_[0].field.text, value) ? value : 0;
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
                fault(i, static_cast<int>(mark) + 1, "code page 866 text", nameOf(byteOrderMark, WordPlace::Other),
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
            return checker_.headerReading(line);
        if (const MeantEvent* event = meantEventAt(line))
            return checker_.eventLineReading(*event);
        return checker_.lineView(line);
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
        faultAt(place.line, place.column, expected, "byte 26 (Ctrl-Z)",
                checker_.endMarkerReading(place.line, meantEventAt(line)), Rank::Bytes);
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
            fault(lines[0], static_cast<int>(first.text.size()) + 1, "CR LF", found, readsTheSame, Rank::LineEnd);
        }
    }

    // ---- the first line

    void tellMissingHeader()
    {
        const std::string expected = "two integers, the first number and the number of event pairs";
        if (header_.size() == 1) {
            const TextPlace end = endOfText();
            return faultAt(end.line, end.column, "the number of event pairs", "the end of the file",
                           checker_.stopReading(end.line));
        }
        if (lines_.empty())
            return faultAt(1, 1, expected, "the end of the file", checker_.stopReading(1));
        faultAt(1, 1, expected, linesFrom(0), checker_.stopReading(1));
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
                      "two integers separated by a space", "1 field", checker_.headerReading(first.line));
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
        fault(first.line, first.field.column, "the first number, 0 to 2147483647 in plain decimal",
              nameOf(first.field.text, WordPlace::Other), checker_.firstNumberReading(first.line, first.field.text));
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
            reading = checker_.headerReading(second.line);
        else if (countsLines && pairCountInRange())
            reading = pairsReading(pairCount_);
        else
            reading = checker_.stopReading(lines_[second.line].number);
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
        fault(second.line, after->column, "the end of the line", quoted(rest),
              checker_.afterHeaderReading(second.line));
    }

    // Spaces at the start and end of a line and between its first fields:
    // the checker skips them all, so they change nothing for it. Spaces
    // before a field that should not be there belong to its fault.
    void checkSpaces(size_t line, size_t fieldsWanted)
    {
        const std::string& text = lines_[line].text;
        std::vector<Field> fields = fieldsOf(text);
        if (fields.empty() || byteFaulted_[line])
            return;
        if (fields[0].column > 1)
            fault(line, 1, "no space at the start of a line",
                  counted(static_cast<size_t>(fields[0].column) - 1, "space", "spaces"), readsTheSame);
        for (size_t i = 1; i < fields.size() && i < fieldsWanted; i++) {
            const size_t gap = static_cast<size_t>(fields[i].column - fields[i - 1].column) - fields[i - 1].text.size();
            if (gap > 1)
                fault(line, fields[i].column - static_cast<int>(gap), "one space between fields",
                      counted(gap, "space", "spaces"), readsTheSame);
        }
        const Field& last = fields.back();
        const size_t end = static_cast<size_t>(last.column) - 1 + last.text.size();
        if (fields.size() <= fieldsWanted && end < text.size())
            fault(line, static_cast<int>(end) + 1, "no space at the end of a line",
                  counted(text.size() - end, "space", "spaces"), readsTheSame);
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
                  count == 1 ? lineName(lines_[i].text) : counted(count, "blank line", "blank lines"),
                  checker_.lineView(i));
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
        const bool reads = checker_.reads(line) || checker_.stopsAt(line);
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
        if (!isOneOf(0, words::plus, words::minus))
            fault(line, columnOf(0), "\"+\" or \"-\"", nameAt(0, WordPlace::Sign), signReading(event.kind, reads));
        if (missing(1) || !isPlainNumber(fields[1].text, 1, maxPerformer))
            fault(line, columnOf(1), "a performer number, 1 to " + std::to_string(maxPerformer),
                  nameAt(1, WordPlace::Other), performerReading(missing(1) ? "" : fields[1].text, reads));
        if (!isOneOf(2, words::left, words::right))
            fault(line, columnOf(2), "\"Л\" or \"П\"", nameAt(2, WordPlace::Wing), wingReading(event.wing, reads));
        if (event.kind == Kind::Entrance && !isOneOf(3, words::singing, words::silent))
            fault(line, columnOf(3), "\"Д\" or \"Н\"", nameAt(3, WordPlace::Song), songReading(event.song, reads));
        if (fields.size() > wanted) {
            std::string rest = text.substr(static_cast<size_t>(fields[wanted].column) - 1);
            rest.erase(rest.find_last_not_of(' ') + 1);
            std::string found =
                wanted + 1 == fields.size() ? nameOf(fields[wanted].text, WordPlace::Other) : quoted(rest);
            fault(line, fields[wanted].column, "the end of the line", found, ignoredReading(reads));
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
        std::string expected, found;
        switch (note.what) {
        case StageNote::What::EntersOnStage:
            expected = "an entrance of a performer off stage";
            found = who + ", on stage since line " + std::to_string(note.since);
            break;
        case StageNote::What::LeavesOffStage:
            expected = "an exit of a performer on stage";
            found = who + ", who is not on stage";
            break;
        case StageNote::What::NeverLeaves:
            expected = "an exit of every performer before the end";
            found = who + ", who enters here and never leaves";
            break;
        }
        fault(event.line, event.performerColumn, expected, found, replayReading(note));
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
        fault(tail, 1, "the end of the file", linesFrom(tail), checker_.tailReading(tail));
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
        faultAt(place.line, place.column, expected, "the end of the file", checker_.stopReading(place.line));
    }

    TestFile& test_;
    size_t firstMarker_, textEnd_;
    std::vector<TextLine> lines_;
    CheckerView checker_;
    std::vector<bool> byteFaulted_;  // a fault of its bytes stands for the whole line
    std::vector<std::string> meant_; // each line as the jury means it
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
