// Valid input files, the same for the same seed and options everywhere.
#pragma once

#include <cstdint>
#include <string>

struct GeneratorOptions {
    double singers = 0.5; // share of entrances of singers
    int crowd = 10;       // most performers on stage at once, 1 to 1000
    double left = 0.5;    // share of entrances and exits at the left wing
};

// A test of pairs entrances and exits, in code page 866 with CR LF line ends.
std::string generateTest(uint64_t seed, int pairs, const GeneratorOptions& options);

// One of the generator's options (--singers, --crowd, --left) and its value
// from a tool's command line into options; false, with the line of
// badArgument, when either is wrong.
bool readGeneratorOption(const char* tool, const char* name, const char* value, GeneratorOptions& options);
