// The checker a jury writes in ten minutes with iostreams: the reference for
// what an ordinary checker costs. It replays the plan like ours but checks no
// format and writes nothing but its verdict's exit code.
#include <fstream>
#include <map>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 4)
        return 5;
    std::ifstream input(argv[1]), output(argv[2]), answer(argv[3]);
    long unused, pairs, jury;
    input >> unused >> pairs;
    answer >> jury;
    long wing[2];
    if (!(output >> wing[0] >> wing[1]))
        return 2;
    if (wing[0] + wing[1] > jury)
        return 1;
    std::map<long, bool> carries;
    std::string sign, wingName, song, line;
    std::getline(input, line);
    for (long event = 0; event < 2 * pairs; event++) {
        std::getline(input, line);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t first = line.find(' '), second = line.find(' ', first + 1), third = line.find(' ', second + 1);
        sign = line.substr(0, first);
        long performer = std::stol(line.substr(first + 1, second - first - 1));
        wingName = line.substr(second + 1, third == std::string::npos ? std::string::npos : third - second - 1);
        song = third == std::string::npos ? "" : line.substr(third + 1);
        int side = wingName == "\x8b" ? 0 : 1;
        if (sign == "+") {
            long takes;
            if (!(output >> takes))
                return 2;
            if (song == "\x84" && takes != 1)
                return 1;
            carries[performer] = takes == 1;
            wing[side] -= takes;
            if (wing[side] < 0)
                return 1;
        } else if (carries[performer]) {
            wing[side]++;
            carries[performer] = false;
        }
    }
    return 0;
}
