#include "checker/planverification.h"
#include "harness/startup.h"

// Every process-wide variable starts zeroed; then the command line, the
// console and the three streams; then the check, which ends the process.
int main(int argc, char** argv)
{
    startProcess(argc, argv);
    verifyPlan();
}
