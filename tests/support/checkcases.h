// A row of the checker's tables: a test's three files, the exit code and
// the exact console report expected, run on the built checker the way a
// judging system runs it.
#pragma once

#include <initializer_list>
#include <string>

struct CheckCase {
    const char* name;
    std::string input; // code page 866
    std::string output;
    std::string answer;
    int exitCode;
    std::string report; // standard output; {in} and {ans} stand for the input and answer files' names
};

// The ways a row runs, each with the same expected bytes: as it is written;
// through the checker that reads every line and number the general way;
// and padded at the end, behind the last event line and value, so that
// every line and value lies in a read with room after it and is taken in
// place. The padding is blanks, after a line end on the input: the check
// reads only blanks there, or takes them for the empty lines that a missing
// one would give.
enum class Way { AsWritten, General, InPlace };

// The checker, and the same checker reading every line and number the
// general way.
struct Checkers {
    std::string checker, generalReader;
};

inline constexpr std::initializer_list<Way> everyWay = {Way::AsWritten, Way::General, Way::InPlace};

// Runs the row each way and expects its exit code and report.
void expectCase(const CheckCase& c, const Checkers& checkers, std::initializer_list<Way> ways = everyWay);
