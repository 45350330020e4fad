/*
 * Turns a test's bytes into the events they give, or into the place and comment at which reading
 * stops. A Reader moves one offset through the text: it takes two numbers set apart by blanks,
 * then whole lines, twice as many as the second number says. Each line goes through
 * readEventLineAsTheChecker, which leaves the performer field to readPerformerAsTheChecker. The
 * first result other than Read ends the reading, and the events before it are kept.
 */
#include "jury/testfiles/checkerreading.h"

#include <algorithm>

#include "checker/messages.h"
#include "checker/testdescription.h"
#include "harness/messages.h"
#include "jury/common/text.h"
#include "textutil/charset.h"
#include "textutil/parseinteger.h"
#include "textutil/shorttext.h"
#include "textutil/textutil.h"

// The checker's comments, from the headers its harness and test
// description write them from.
namespace {

const std::string tooLong = bytesOf(lineTooLongMessage());
const std::string noNumber = bytesOf(noNumberLeftMessage());
const std::string badPerformer = bytesOf(badPerformerMessage());

std::string notAnInteger(const std::string& token)
{
    return bytesOf(notANumberMessage(shortTextOf(token.data(), token.size())));
}

constexpr size_t longest = ShortText::capacity;

class Reader {
public:
    // The text ends before the first EndMarker; without one, find gives npos and substr keeps
    // every byte. The line starts are taken from the cut text, so that they fit the offsets used
    // in it.
    Reader(const std::string& bytes, CheckerReading& reading)
        : text_(bytes.substr(0, bytes.find(static_cast<char>(EndMarker)))), reading_(reading)
    {
        for (const TextLine& line : linesOf(text_))
            lineStarts_.push_back(line.start);
    }

    void readAll()
    {
        int32_t first, pairs;
        if (!readNumber(first) || !readNumber(pairs))
            return;
        reading_.pairCount = pairs;
        skipBlanks();
        // Doubled in 64 bits so that an overflow can be seen: 1073741824 pairs make 2147483648,
        // one above INT32_MAX. A negative count within range passes, and the loop then reads no
        // events.
        const int64_t count = 2 * static_cast<int64_t>(pairs);
        if (count > INT32_MAX || count < INT32_MIN)
            return stop(CheckerEnd::OverflowStop, "");
        for (int64_t moment = 1; moment <= count; moment++) {
            // Tested inside the loop, so that a fault in one of the first maxEvents lines is
            // reported before a count that is too large.
            if (moment > maxEvents)
                return stop(CheckerEnd::RangeStop, "");
            const int lineNumber = placeOf(at_).line;
            CheckerLine event = readEventLineAsTheChecker(readLine());
            if (event.end != CheckerEnd::Read) {
                // readLine has already moved past the line; the stop is placed at its start.
                at_ = lineStart_;
                return stop(event.end, event.comment);
            }
            reading_.eventLines.push_back(lineNumber);
            reading_.events.push_back(event.event);
        }
    }

private:
    // A plain char may be signed; the cast keeps bytes from 128 up from turning negative.
    bool isBlank(size_t i) const { return BlankChars.has(static_cast<uint8_t>(text_[i])); }

    void skipBlanks()
    {
        while (at_ < text_.size() && isBlank(at_))
            at_++;
    }

    bool readNumber(int32_t& value)
    {
        skipBlanks();
        if (at_ == text_.size())
            return stop(CheckerEnd::Failure, noNumber), false;
        const size_t start = at_;
        while (at_ < text_.size() && !isBlank(at_)) {
            // A token of exactly longest bytes passes. One more byte fails it and the stop stays
            // at that byte, while a token that does not parse is reported at its start.
            if (at_ - start == longest)
                return stop(CheckerEnd::Failure, tooLong), false;
            at_++;
        }
        const std::string token = text_.substr(start, at_ - start);
        ParsedInteger parsed = parseInteger(token.data(), static_cast<int>(token.size()));
        if (parsed.errorPosition != 0) {
            at_ = start;
            return stop(CheckerEnd::Failure, notAnInteger(token)), false;
        }
        value = parsed.value;
        reading_.numbersRead++;
        return true;
    }

    // The line whole, its length left to readEventLineAsTheChecker.
    std::string readLine()
    {
        lineStart_ = at_;
        while (at_ < text_.size() && text_[at_] != '\r' && text_[at_] != '\n')
            at_++;
        std::string line = text_.substr(lineStart_, at_ - lineStart_);
        // CR, LF and CR LF each end one line, as in linesOf, so both count lines alike.
        if (at_ < text_.size() && text_[at_] == '\r')
            at_++;
        if (at_ < text_.size() && text_[at_] == '\n')
            at_++;
        return line;
    }

    void stop(CheckerEnd end, const std::string& comment)
    {
        reading_.end = end;
        reading_.comment = comment;
        reading_.stop = placeOf(at_);
        reading_.stoppedAtTextEnd = at_ == text_.size();
    }

    // A place past the text's last line end is the start of a line after it.
    TextPlace placeOf(size_t offset) const
    {
        auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
        if (after == lineStarts_.begin() || (offset == text_.size() && endsWithLineEnd()))
            return {static_cast<int>(lineStarts_.size()) + 1, 1};
        return {static_cast<int>(after - lineStarts_.begin()), static_cast<int>(offset - *(after - 1)) + 1};
    }

    bool endsWithLineEnd() const { return !text_.empty() && (text_.back() == '\r' || text_.back() == '\n'); }

    const std::string text_;
    CheckerReading& reading_;
    std::vector<size_t> lineStarts_;
    size_t at_ = 0;
    size_t lineStart_ = 0;
};

} // namespace

std::vector<TextLine> linesOf(const std::string& bytes)
{
    // A line end closes a line and opens none after it: "a\r\n\nb" gives "a" with CrLf, an empty
    // line with Lf and "b" with None, starting at 0, 3 and 4.
    std::vector<TextLine> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        TextLine line{static_cast<int>(lines.size()) + 1, start, bytes.substr(start, end - start), TextLine::End::None};
        if (end < bytes.size() && bytes[end] == '\r') {
            line.end = TextLine::End::Cr;
            end++;
        }
        if (end < bytes.size() && bytes[end] == '\n') {
            line.end = line.end == TextLine::End::Cr ? TextLine::End::CrLf : TextLine::End::Lf;
            end++;
        }
        lines.push_back(std::move(line));
        start = end;
    }
    return lines;
}

CheckerLine readPerformerAsTheChecker(const std::string& field)
{
    ParsedInteger performer = parseInteger(field.data(), static_cast<int>(field.size()));
    // The range comes before the error position: a field with both faults is a RangeStop, not a
    // Failure.
    if (performer.value < INT16_MIN || performer.value > INT16_MAX)
        return {CheckerEnd::RangeStop, "", {}};
    if (performer.errorPosition != 0)
        return {CheckerEnd::Failure, badPerformer, {}};
    CheckerLine read;
    read.event.performer = performer.value;
    return read;
}

CheckerLine readEventLineAsTheChecker(const std::string& line)
{
    if (line.size() > longest)
        return {CheckerEnd::Failure, tooLong, {}};
    ShortText rest = shortTextOf(line.data(), line.size()), sign, number, wing, song;
    splitAt(rest, ' ', sign, rest);
    splitAt(rest, ' ', number, rest);
    splitAt(rest, ' ', wing, rest);
    splitAt(rest, ' ', song, rest);
    CheckerLine read = readPerformerAsTheChecker(bytesOf(number));
    // These words cannot fail: whatever differs from entranceSign, leftWing or singsWord reads as
    // an exit, the right wing or not singing. A failed performer field keeps its end and comment.
    read.event.enters = sign == entranceSign;
    read.event.fromLeft = wing == leftWing;
    read.event.sings = song == singsWord;
    return read;
}

CheckerReading readTestAsTheChecker(const std::string& bytes)
{
    CheckerReading reading;
    Reader(bytes, reading).readAll();
    return reading;
}
