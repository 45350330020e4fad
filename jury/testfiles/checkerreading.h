// How the checker reads a test's input file, step for step: the text up to
// its first byte 26, two integer tokens, then twice the second of event
// lines, each split at spaces alone and its words compared whole. The
// validator says from it what each fault changes for the checker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A line of the text, its end not included. Lines end in CR LF, a lone CR or
// a lone LF, as the checker counts them; LF CR is two line ends.
struct TextLine {
    enum class End { CrLf, Cr, Lf, None };
    int number; // from 1
    size_t start;
    std::string text;
    End end;
};

std::vector<TextLine> linesOf(const std::string& bytes);

// How a reading of the checker ends.
enum class CheckerEnd {
    Read,         // every event line read
    Failure,      // the check fails with a comment
    RangeStop,    // run-time error 201
    OverflowStop, // run-time error 215
};

struct CheckerEvent {
    bool enters, fromLeft, sings;
    int32_t performer; // within -32768 to 32767; the replay stops outside 1 to 1000
};

// One event line as the checker takes it apart.
struct CheckerLine {
    CheckerEnd end = CheckerEnd::Read;
    std::string comment; // a failure's, in code page 866
    CheckerEvent event{};
};

// One event line, without its line end, taken apart as the checker takes
// it; one of over 255 bytes fails the check.
CheckerLine readEventLineAsTheChecker(const std::string& line);

// Field 2 of an event line: the performer number, or why the check stops.
CheckerLine readPerformerAsTheChecker(const std::string& field);

struct TextPlace {
    int line = 1, column = 1;
};

struct CheckerReading {
    CheckerEnd end = CheckerEnd::Read;
    std::string comment;           // a failure's, in code page 866, without the file's name
    TextPlace stop;                // where a failure or a stop happens
    bool stoppedAtTextEnd = false; // there, at the end of the text: it wanted more
    int numbersRead = 0;           // of the two at the start
    int32_t pairCount = 0;
    std::vector<int> eventLines; // the line where each event line read starts
    std::vector<CheckerEvent> events;
};

// A whole input file read as the checker reads it: its two numbers and
// event lines, up to where it stops.
CheckerReading readTestAsTheChecker(const std::string& bytes);
