// A test-only checker on the real harness that ends with the verdict and the
// comment chosen by the test (TEST_VERDICT, TEST_COMMENT), so that every row
// of the conclusion can be run end to end.
#include <cstdlib>

#include "harness/conclusion.h"
#include "harness/startup.h"

int main(int argc, char** argv)
{
    startProcess(argc, argv);
    const char* verdict = getenv("TEST_VERDICT");
    const char* comment = getenv("TEST_COMMENT");
    concludeCheck(static_cast<Verdict>(static_cast<int8_t>(atoi(verdict ? verdict : "0"))),
                  shortTextOf(comment ? comment : ""));
}
