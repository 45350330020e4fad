// The jury's reading of an input file: what the checker reads, held to the
// form the jury means, with every fault located by line and column.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "checker/testdescription.h"

struct Fault {
    int line;   // from 1
    int column; // from 1, in bytes
    std::string expected;
    std::string found; // UTF-8, ready to show
};

struct TestFile {
    int32_t firstNumber = 0;
    int32_t pairCount = 0;
    std::vector<PerformerEvent> events; // in file order, as the checker stores them
    std::vector<Fault> faults;          // by line and column; empty for a well-formed test
};

TestFile readTestFile(const std::string& bytes);

// "line 3, column 5: expected ..., found ...".
std::string describe(const Fault& fault);
