// What the checker makes of each place of a test, as the last part of a
// fault says it: "the checker reads it as the right wing", "the checker
// would fail the test: ...". A line the checker comes to is said in the
// present, one it never comes to as what it would do there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "jury/testfiles/checkerreading.h"
#include "jury/testfiles/meaning.h"
#include "jury/testfiles/stage.h"

// For a fault that changes nothing for the checker.
inline const std::string readsTheSame = "the checker reads the same";

// Field faults of an event line; reads: whether the checker comes to it.
std::string signReading(Kind meant, bool reads);
std::string performerReading(const std::string& field, bool reads);
std::string wingReading(const std::string& meant, bool reads);
std::string songReading(const std::string& meant, bool reads);
std::string ignoredReading(bool reads); // of more fields than an event line has

// "the checker reads it as 3 pairs".
std::string pairsReading(int32_t pairs);

// What the replay does with a fault of the stage.
std::string replayReading(const StageNote& note);

// The checker's reading of one file, told for the places of its lines.
class CheckerView {
public:
    // bytes: the whole file; lines: those of its text, which the view
    // keeps a reference to.
    CheckerView(const std::string& bytes, const std::vector<TextLine>& lines);

    const CheckerReading& reading() const { return reading_; }

    // The line at that index is one the checker takes for an event line.
    bool reads(size_t line) const;
    // Its reading ends in the line at that index.
    bool stopsAt(size_t line) const;

    // How the checker's reading ends, said in a fault at line faultLine.
    std::string stopReading(int faultLine) const;
    // A line the jury does not take for an event line: whether the checker
    // skips it, reads it as one, stops at it or never comes to it.
    std::string lineView(size_t line) const;
    // A line of the two numbers at the start.
    std::string headerReading(size_t line) const;
    // The first number, text, in the line at that index.
    std::string firstNumberReading(size_t line, const std::string& text) const;
    // What follows the second number on the line at that index.
    std::string afterHeaderReading(size_t line) const;
    // An event line of the jury's.
    std::string eventLineReading(const MeantEvent& event) const;
    // The first byte 26, in line number; meant: the jury's event line there,
    // if any.
    std::string endMarkerReading(int number, const MeantEvent* meant) const;
    // The lines from the one at index tail to the end, past the test.
    std::string tailReading(size_t tail) const;

private:
    int firstEventLine() const;
    std::string readingOfEvent(int number, const MeantEvent* meant) const;

    const std::vector<TextLine>& lines_;
    CheckerReading reading_;
    std::map<int, size_t> eventAt_; // the checker's event read from a line, by its number
};
