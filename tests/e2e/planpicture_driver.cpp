// A test-only tool: the check of planpicture on three files named on the
// command line (no answer when the third is missing), with what it hands to
// the picture printed as lines of text, so that a test can compare them.
#include <cstdio>
#include <optional>
#include <string>

#include "jury/pictures/planpicture.h"

namespace {

template <class Number>
std::string joined(const std::vector<Number>& numbers)
{
    std::string text;
    for (Number n : numbers)
        text += (text.empty() ? "" : " ") + std::to_string(n);
    return text;
}

uint8_t printPicture(const SettledCheck&, const StagePicture& p)
{
    std::string text = "verdict: " + p.verdictText + "\ncomment: " + p.comment + "\n";
    if (p.testRead)
        text += "events: " + std::to_string(p.events.size()) + "\n";
    if (p.planRead)
        text += "starts: " + std::to_string(p.startLeft) + " " + std::to_string(p.startRight) +
                "\npicks: " + joined(p.picks) + "\nleft: " + joined(p.leftCounts) +
                "\nright: " + joined(p.rightCounts) + "\n";
    text += "failed: " + std::to_string(p.failedMoment) + "\nstopped: " + std::to_string(p.readingStopped) +
            "\njury: " + std::to_string(p.juryTotal) + "\n";
    fputs(text.c_str(), stdout);
    fflush(stdout); // the process ends without a flush
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    std::optional<CheckFile> answer;
    if (argc > 3)
        answer = CheckFile{argv[3]};
    checkAndPicture({argv[1]}, {argv[2]}, answer, printPicture);
}
