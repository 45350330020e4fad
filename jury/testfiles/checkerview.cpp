/*
 * Puts one reading of a test file by the checker into phrases that can end the description of a
 * fault. The CheckerView constructor reads the whole file once and indexes the event lines by
 * number; its methods then look lines up there, and an event line of the jury's that the checker
 * did not come to is taken apart on its own. A line's reading goes through lineReading, which
 * hands stops to performerFieldReading and compares events in differences. The phrases are glued
 * from pieces, so an empty string means nothing to say, and some callers rely on a reading that
 * starts with "the checker".
 */
#include "jury/testfiles/checkerview.h"

#include <climits>
#include <cstring>

#include "checker/testdescription.h"
#include "jury/common/text.h"
#include "jury/testfiles/naming.h"
#include "platform/runtimestop.h"

namespace {

// "the checker reads" for a line the checker reads, "the checker would read"
// for one it never comes to.
std::string checkerWill(bool reads, const std::string& verb)
{
    // The present tense just adds an s, so verb must be one that takes it plainly, as read, fail,
    // stop and ignore do.
    return reads ? "the checker " + verb + "s" : "the checker would " + verb;
}

std::string failing(bool reads, const std::string& comment)
{
    // The comment is in code page 866, so it goes through readable before it joins the phrase.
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

// A performer outside the table is read, and stops the replay when it comes
// to his event.
std::string replayStop(int32_t performer, bool reads)
{
    if (performer >= 1 && performer <= maxPerformer)
        return "";
    // No subject here: the callers put "its replay " in front.
    return std::string(reads ? "stops" : "would stop") + " with " + runtimeError(RuntimeStop::Range) +
           " when it comes to this event";
}

std::string performerFieldReading(const CheckerLine& read, bool reads)
{
    if (read.end == CheckerEnd::Failure)
        return failing(reads, read.comment);
    if (read.end == CheckerEnd::RangeStop)
        return stopping(reads, RuntimeStop::Range) + " as it reads this line";
    // The number is told even when it is outside the table, since reading it succeeds. For 1001
    // the result is "the checker reads it as performer 1001, and its replay stops with run-time
    // error 201 when it comes to this event".
    const int32_t performer = read.event.performer;
    std::string reading = checkerWill(reads, "read") + " it as performer " + std::to_string(performer);
    if (const std::string stop = replayStop(performer, reads); !stop.empty())
        reading += ", and its replay " + stop;
    return reading;
}

// An event as the checker reads it: "an entrance of performer 3 from the
// left wing, singing".
std::string eventText(const CheckerEvent& read)
{
    const std::string wing = read.fromLeft ? "the left wing" : "the right wing";
    // An exit has no song, so read.sings is left out.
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
    // With the kind unknown there is nothing to contrast with, so the sign is said alone; the
    // performer, wing and song below follow the same rule.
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
    else if (read.fromLeft != (meant.wing == words::left))
        parts.push_back(std::string(wing) + (read.fromLeft ? ", not the right" : ", not the left"));
    const char* song = read.sings ? "singing" : "silent";
    // The song counts only if the checker reads an entrance. If the jury means an exit with no
    // song and the checker reads a singing entrance, the parts are "an entrance, not an exit" and
    // "singing".
    if (read.enters && meant.song.empty())
        parts.push_back(song);
    else if (read.enters && read.sings != (meant.song == words::singing))
        parts.push_back(std::string(song) + (read.sings ? ", not silent" : ", not singing"));
    return parts;
}

// What the checker makes of a whole event line, against what the jury
// means by it when that is known.
std::string lineReading(const CheckerLine& read, const MeantEvent* meant, bool reads)
{
    // After a failure or a stop the event holds no reading, so it must not be compared.
    if (read.end != CheckerEnd::Read)
        return performerFieldReading(read, reads);
    std::string reading;
    if (meant == nullptr) {
        reading = checkerWill(reads, "read") + " it as " + eventText(read.event);
    } else {
        // Two parts give "the checker reads it as an exit, not an entrance, and as performer 5,
        // not 3". No parts means the readings agree, and parts[0] below needs at least one.
        std::vector<std::string> parts = differences(read.event, *meant);
        if (parts.empty())
            return checkerWill(reads, "read") + " the same";
        reading = checkerWill(reads, "read") + " it as " + parts[0];
        for (size_t i = 1; i < parts.size(); i++)
            reading += ", and as " + parts[i];
    }
    if (const std::string stop = replayStop(read.event.performer, reads); !stop.empty())
        reading += "; its replay " + stop;
    return reading;
}

// "the checker stops reading here and then ...": a reading that starts
// with the checker, said after another part.
std::string afterThat(const std::string& reading)
{
    // The space after "checker" stays, so the result can directly follow " and". The reading must
    // start with these words, as nothing here checks it.
    return reading.substr(strlen("the checker"));
}

} // namespace

std::string signReading(Kind meant, bool reads)
{
    // An unknown kind adds nothing, as there is no meaning to agree or disagree with.
    return checkerWill(reads, "read") + " it as an exit" +
           (meant == Kind::Exit       ? ", as meant"
            : meant == Kind::Entrance ? ", not an entrance"
                                      : "");
}

std::string performerReading(const std::string& field, bool reads)
{
    // The field is taken apart by itself, so this also works on a line the checker never comes to;
    // reads only picks the tense.
    return performerFieldReading(readPerformerAsTheChecker(field), reads);
}

std::string wingReading(const std::string& meant, bool reads)
{
    return checkerWill(reads, "read") + " it as the right wing" +
           (meant == words::left    ? ", not the left"
            : meant == words::right ? ", as meant"
                                    : "");
}

std::string songReading(const std::string& meant, bool reads)
{
    return checkerWill(reads, "read") + " it as silent" +
           (meant == words::singing  ? ", not singing"
            : meant == words::silent ? ", as meant"
                                     : "");
}

std::string ignoredReading(bool reads)
{
    return checkerWill(reads, "ignore") + " it";
}

std::string pairsReading(int32_t pairs)
{
    // pairs must not be negative: the cast would turn -1 into a huge count.
    return "the checker reads it as " + counted(static_cast<size_t>(pairs), "pair", "pairs");
}

std::string replayReading(const StageNote& note)
{
    switch (note.what) {
    case StageNote::What::EntersOnStage:
        return "the checker replays both entrances: at his exit only a microphone taken here is put back";
    case StageNote::What::LeavesOffStage:
        // A since of 0 means there is no entrance line to point to.
        return note.since == 0 ? "the checker replays it and puts back no microphone"
                               : "the checker replays it: if his entrance at line " + std::to_string(note.since) +
                                     " took a microphone, it is put back once more";
    case StageNote::What::NeverLeaves: break;
    }
    return "the checker replays it: a microphone he takes here is never put back";
}

CheckerView::CheckerView(const std::string& bytes, const std::vector<TextLine>& lines)
    : lines_(lines), reading_(readTestAsTheChecker(bytes))
{
    for (size_t i = 0; i < reading_.eventLines.size(); i++)
        eventAt_.emplace(reading_.eventLines[i], i);
}

bool CheckerView::reads(size_t line) const
{
    // The parameter is an index into lines_, from 0, while the map goes by line number, from 1.
    return eventAt_.count(lines_[line].number) != 0;
}

bool CheckerView::stopsAt(size_t line) const
{
    return reading_.end != CheckerEnd::Read && reading_.stop.line == lines_[line].number;
}

// The first line the checker takes as an event line, or where it stops.
int CheckerView::firstEventLine() const
{
    // INT_MAX, when no event line was read and nothing stopped the checker, puts every line before
    // the first event line, so lineView calls them skipped.
    if (!reading_.eventLines.empty())
        return reading_.eventLines.front();
    return reading_.end != CheckerEnd::Read ? reading_.stop.line : INT_MAX;
}

// The event the checker reads from line number, against the jury's meaning
// when it is known; empty text when it reads none there.
std::string CheckerView::readingOfEvent(int number, const MeantEvent* meant) const
{
    auto read = eventAt_.find(number);
    if (read == eventAt_.end())
        return "";
    // The map holds only lines the checker did read, hence the present tense.
    return lineReading({CheckerEnd::Read, "", reading_.events[read->second]}, meant, true);
}

std::string CheckerView::stopReading(int faultLine) const
{
    // The place is left out when the fault is on the same line, where it would say nothing new.
    const std::string where = reading_.stop.line == faultLine ? "" : " at line " + std::to_string(reading_.stop.line);
    switch (reading_.end) {
    case CheckerEnd::Failure: return "the checker fails the test" + where + ": \"" + readable(reading_.comment) + "\"";
    case CheckerEnd::RangeStop: return "the checker stops with " + runtimeError(RuntimeStop::Range) + where;
    case CheckerEnd::OverflowStop:
        return "the checker stops with " + runtimeError(RuntimeStop::Overflow) + " before it reads an event line";
    default: break;
    }
    if (reading_.events.empty())
        return "the checker reads no event line";
    return "the checker reads " + counted(reading_.events.size(), "event line", "event lines") + ", up to line " +
           std::to_string(reading_.eventLines.back());
}

std::string CheckerView::lineView(size_t line) const
{
    const int number = lines_[line].number;
    if (std::string read = readingOfEvent(number, nullptr); !read.empty())
        return read;
    if (stopsAt(line))
        return stopReading(number);
    if (number < firstEventLine())
        return "the checker skips it";
    return "the checker never reads it";
}

std::string CheckerView::headerReading(size_t line) const
{
    // A failure with both numbers read came after them, and is not told as a fault of the header.
    if (reading_.numbersRead < 2 && reading_.end == CheckerEnd::Failure)
        return stopReading(lines_[line].number);
    return readsTheSame;
}

std::string CheckerView::firstNumberReading(size_t line, const std::string& text) const
{
    // value only receives the number; what matters is whether the text parses.
    int32_t value;
    return parsesAsInteger(text, value) ? "the checker reads it and does not use it" : headerReading(line);
}

std::string CheckerView::afterHeaderReading(size_t line) const
{
    if (std::string read = readingOfEvent(lines_[line].number, nullptr); !read.empty())
        return read + ", the first event line";
    if (stopsAt(line))
        return stopReading(lines_[line].number);
    return "the checker reads it as the first event line";
}

std::string CheckerView::eventLineReading(const MeantEvent& event) const
{
    if (std::string read = readingOfEvent(lines_[event.line].number, &event); !read.empty())
        return read;
    // With fewer than two numbers read, the checker stopped here while looking for a number, not
    // at an event. Such a line is taken apart below like one it never comes to. The empty event is
    // not looked at, as end is not Read.
    if (stopsAt(event.line) && reading_.numbersRead == 2)
        return lineReading({reading_.end, reading_.comment, {}}, &event, true);
    return lineReading(readEventLineAsTheChecker(lines_[event.line].text), &event, false);
}

std::string CheckerView::endMarkerReading(int number, const MeantEvent* meant) const
{
    const std::string stops = "the checker stops reading here";
    // The marker cut off text the checker still wanted, so the stop is told as its result. Passing
    // the stop's own line keeps " at line" out of the phrase.
    if (reading_.end != CheckerEnd::Read && reading_.stoppedAtTextEnd)
        return stops + " and then" + afterThat(stopReading(reading_.stop.line));
    // Strictly before: a stop on the marker's own line still leaves the checker coming this far.
    if (reading_.end != CheckerEnd::Read && reading_.stop.line < number)
        return "the checker never reads this far";
    if (std::string read = readingOfEvent(number, meant); !read.empty())
        return stops + " and" + afterThat(read);
    return stops + " and reads the same";
}

std::string CheckerView::tailReading(size_t tail) const
{
    // The first line that is read or stopped at speaks for the whole tail, and is named if it is
    // not the tail's first. A tail equal to the number of lines skips the loop.
    for (size_t i = tail; i < lines_.size(); i++)
        if (reads(i) || stopsAt(i)) {
            const std::string view = lineView(i);
            return i == tail ? view : "line " + std::to_string(lines_[i].number) + ": " + view;
        }
    return "the checker never reads it";
}
