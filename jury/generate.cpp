// generate <seed> <pairs> [--singers SHARE] [--crowd COUNT] [--left SHARE]:
// writes a valid input file to standard output.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "jury/generator.h"

namespace {

[[noreturn]] void usage()
{
    fprintf(stderr, "usage: generate <seed> <pairs 0..3000> [--singers 0..1] [--crowd 1..1000] [--left 0..1]\n");
    exit(2);
}

double number(const char* text, double low, double high)
{
    char* end;
    double value = strtod(text, &end);
    if (*end != '\0' || value < low || value > high)
        usage();
    return value;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argc % 2 == 0)
        usage();
    uint64_t seed = strtoull(argv[1], nullptr, 10);
    int pairs = static_cast<int>(number(argv[2], 0, 3000));
    GeneratorOptions options;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--singers") == 0)
            options.singers = number(argv[i + 1], 0, 1);
        else if (strcmp(argv[i], "--crowd") == 0)
            options.crowd = static_cast<int>(number(argv[i + 1], 1, 1000));
        else if (strcmp(argv[i], "--left") == 0)
            options.left = number(argv[i + 1], 0, 1);
        else
            usage();
    }
    std::string test = generateTest(seed, pairs, options);
    fwrite(test.data(), 1, test.size(), stdout);
    return 0;
}
