/*
 * Keeps one set of signals, built on first use, and blocks, tests or unblocks it as a whole. A
 * signal arriving while blocked stays pending: stopPending can see it without consuming it, and
 * unblocking lets it act.
 */
#include "jury/common/stops.h"

#include <initializer_list>
#include <pthread.h>

namespace {

sigset_t makeStopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int stop : {
             SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,
             SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,
#ifdef SIGSTKFLT
             SIGSTKFLT,
#endif
#ifdef SIGPWR
             SIGPWR,
#endif
         })
        sigaddset(&set, stop);
    for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; realTime++)
        sigaddset(&set, realTime);
    return set;
}

} // namespace

const sigset_t& stopSignals()
{
    static const sigset_t set = makeStopSignals();
    return set;
}

StopsHeld::StopsHeld()
{
    pthread_sigmask(SIG_BLOCK, &stopSignals(), &before_);
}

StopsHeld::~StopsHeld()
{
    // Restores the saved mask instead of unblocking, so an inner hold leaves an outer one in
    // force.
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

void holdStops()
{
    sigprocmask(SIG_BLOCK, &stopSignals(), nullptr);
}

bool stopPending()
{
    sigset_t pending;
    // A failed query counts as no stop pending.
    if (sigpending(&pending) != 0)
        return false;
    for (int signal = 1; signal < NSIG; signal++)
        if (sigismember(&pending, signal) == 1 && sigismember(&stopSignals(), signal) == 1)
            return true;
    return false;
}

void takePendingStop()
{
    // A pending signal is delivered before this call returns.
    sigprocmask(SIG_UNBLOCK, &stopSignals(), nullptr);
}
