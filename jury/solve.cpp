// solve <input file> [<plan file>]: prints the smallest total of microphones
// for which some plan passes the checker (the answer file's content), and
// writes such a plan as a contestant's output file when one is named.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "jury/solver.h"
#include "jury/testfile.h"

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: solve <input file> [<plan file>]\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    TestFile test = readTestFile(bytes);
    if (!file || !test.faults.empty()) {
        fprintf(stderr, "%s is not a well-formed test; see validate\n", argv[1]);
        return 1;
    }
    Plan plan = solve(test.events);
    printf("%lld\r\n", static_cast<long long>(plan.left + plan.right));
    if (argc == 3) {
        std::ofstream out(argv[2], std::ios::binary);
        out << planText(plan);
        if (!out) {
            fprintf(stderr, "%s: cannot be written\n", argv[2]);
            return 1;
        }
    }
    return 0;
}
