// A test-only checker that reads the test description with the checker's
// own code and prints what it stored, one event a line ("+ 7 L S": an
// entrance of performer 7 at the left wing, singing; "- 7 R -": an exit at
// the right wing), so that a model of that reading can be compared with it.
// A fault ends the run as it ends the checker's.
#include <cstdint>
#include <cstdio>

#include "checker/testdescription.h"
#include "harness/startup.h"

int main(int argc, char** argv)
{
    startProcess(argc, argv);
    readTestDescription();
    const int32_t count = eventCount();
    printf("%d pairs\n", static_cast<int>(eventPairCount));
    for (int32_t m = 1; m <= count; m++) {
        const PerformerEvent& event = events[m];
        printf("%c %d %c %c\n", event.enters ? '+' : '-', static_cast<int>(event.performer), event.fromLeft ? 'L' : 'R',
               event.sings ? 'S' : '-');
    }
    return 0;
}
