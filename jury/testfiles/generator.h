// Valid input files, the same for the same seed and options everywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What a test stresses; each is described where it is made.
enum class Shape { Random, Stair, Nest, LongStays, ReEntries, OneWing, AllSingers, NoSingers, LargeAnswer };

struct GeneratorOptions {
    double singers = 0.5;       // share of entrances of singers
    int crowd = 10;             // most performers on stage at once, 1 to 1000
    double left = 0.5;          // share of entrances and exits at the left wing
    std::optional<Shape> shape; // none named: random for one test, the mix of mixedShape for a set
};

// A test of pairs entrances and exits, in code page 866 with CR LF line ends.
// Its performers are numbered 1 to N, N being its first number; no shape
// puts more than options.crowd of them on stage at once.
std::string generateTest(uint64_t seed, int pairs, const GeneratorOptions& options);

// The shapes' names, in the order of Shape, joined by separator.
std::string shapeNames(const char* separator);

// The shape of test i (from 1) of a set of count: the set's largest tests
// take each shape in turn, so that a set of twenty or more holds every
// shape at a size where it tells a right solution from a wrong one.
Shape mixedShape(uint64_t i, uint64_t count);

// One of the generator's options (--singers, --crowd, --left, --shape) and
// its value from a tool's command line into options; false, with the line
// of badArgument, when either is wrong.
bool readGeneratorOption(const char* tool, const char* name, const char* value, GeneratorOptions& options);
