#include "checker/planverification.h"
#include "harness/startup.h"
#include "platform/console.h"
#include "platform/process.h"

// Every process-wide variable starts zeroed; then the console, the command
// line and the three streams; then the check, which ends the process.
int main(int argc, char** argv)
{
    platformStart(argc, argv);
    consoleStart();
    startCheck();
    verifyPlan();
}
