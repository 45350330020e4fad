// The jury's reading of an input file: the one form a test is written in,
// every departure from it located by line and column, named as what it is,
// and told with what the checker makes of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checker/testdescription.h"

struct Fault {
    int line;   // from 1
    int column; // from 1, in bytes
    std::string expected;
    std::string found;   // UTF-8, ready to show
    std::string reading; // what the checker makes of it: "the checker reads it as the right wing"
};

struct TestFile {
    int32_t firstNumber = 0;
    int32_t pairCount = 0;
    std::vector<PerformerEvent> events; // in file order, as the checker stores them
    std::vector<Fault> faults;          // by line, then column; empty for a well-formed test
};

// The form: the first line two plain decimal integers, the second the
// number of event pairs (0 to 3000); then one event line per event; fields
// separated by one space, no space at the start or end of a line, every
// line ended by CR LF, nothing after the last line end; every performer
// enters off stage, leaves on stage, and has left at the end.
TestFile readTestFile(const std::string& bytes);

// "line 3, column 5: expected ..., found ...; the checker ...".
std::string describe(const Fault& fault);
