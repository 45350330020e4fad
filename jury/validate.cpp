// validate <input file>: exit 0 for a well-formed test; otherwise 1, with a
// line on standard error for each of the first twenty faults.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "jury/testfile.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: validate <input file>\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    TestFile test = readTestFile(bytes);
    const size_t shown = std::min<size_t>(test.faults.size(), 20);
    for (size_t i = 0; i < shown; i++)
        fprintf(stderr, "%s\n", describe(test.faults[i]).c_str());
    if (test.faults.size() > shown)
        fprintf(stderr, "and %zu more faults\n", test.faults.size() - shown);
    return test.faults.empty() ? 0 : 1;
}
