// A test-only checker on the real harness that ends with the verdict and the
// comment chosen by the test (TEST_VERDICT, TEST_COMMENT), so that every row
// of the conclusion can be run end to end. With TEST_HAND_OVER set, the run
// is one in the driver's own process, as a tool runs it, and the settled
// check comes back: it writes "handed over", the verdict and the comment,
// and ends with 77.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "harness/conclusion.h"
#include "harness/inprocess.h"
#include "harness/startup.h"
#include "harness/verdict.h"
#include "textutil/shorttext.h"

namespace {

int savedCount;
char** savedArguments;

[[noreturn]] void startAndConclude()
{
    startProcess(savedCount, savedArguments);
    const char* verdict = getenv("TEST_VERDICT");
    const char* comment = getenv("TEST_COMMENT");
    concludeCheck(static_cast<Verdict>(static_cast<int8_t>(atoi(verdict ? verdict : "0"))),
                  shortTextOf(comment ? comment : ""));
}

int handOver(const SettledCheck& check)
{
    char line[32 + 2 * ShortText::capacity];
    int count = snprintf(line, sizeof line, "handed over %d %.*s %.*s", static_cast<int>(check.verdict),
                         check.verdictText.length, check.verdictText.bytes, check.comment.length, check.comment.bytes);
    if (write(STDOUT_FILENO, line, static_cast<size_t>(count)) != count)
        return 1;
    return 77;
}

} // namespace

int main(int argc, char** argv)
{
    savedCount = argc;
    savedArguments = argv;
    SettledCheck settled;
    if (getenv("TEST_HAND_OVER") != nullptr)
        return runCheckHere(startAndConclude, settled) ? handOver(settled) : 1;
    startAndConclude();
}
