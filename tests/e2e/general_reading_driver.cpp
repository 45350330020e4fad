// A test-only checker that reads every line and number the general way,
// never in place, so that a test can run both ways on the same files.
#include "checker/planverification.h"
#include "harness/checkstream.h"
#include "harness/startup.h"

int main(int argc, char** argv)
{
    inputStream.generalReadingOnly = outputStream.generalReadingOnly = answerStream.generalReadingOnly = true;
    startProcess(argc, argv);
    verifyPlan();
}
