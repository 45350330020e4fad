/*
 * Worker threads draw indexes from one shared counter and mark each finished task under a lock,
 * which wakes the caller waiting for it. An exception from a task is kept and rethrown by the
 * caller's waits. The destructor joins the threads, first abandoning the runs unless the latest
 * wait to return was for the last index.
 */
#include "jury/running/workers.h"

#include <algorithm>
#include <sched.h>
#include <utility>

#include "jury/running/run.h"

unsigned processorCount()
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
    return std::max(1u, std::thread::hardware_concurrency());
}

Workers::Workers(size_t count, unsigned jobs, Task task)
    : count_(count), task_(std::move(task)), done_(count, false), finished_(count == 0)
{
    const auto threads = static_cast<unsigned>(std::min<size_t>(jobs, count));
    try {
        for (unsigned slot = 0; slot < threads; slot++)
            threads_.emplace_back([this, slot] { work(slot); });
    } catch (...) {
        // A constructor that throws gets no destructor call, and destroying a joinable thread
        // terminates the process, so the threads already started are joined here.
        stop();
        throw;
    }
}

Workers::~Workers()
{
    if (!finished_)
        stop();
    for (std::thread& thread : threads_)
        thread.join();
}

void Workers::waitFor(size_t index)
{
    std::unique_lock<std::mutex> hold(lock_);
    ready_.wait(hold, [&] { return done_[index] || failure_; });
    if (failure_)
        std::rethrow_exception(failure_);
    finished_ = index + 1 == count_;
}

void Workers::stop()
{
    abandonRuns();
    for (std::thread& thread : threads_)
        thread.join();
    threads_.clear();
}

void Workers::work(unsigned slot)
{
    try {
        for (size_t index; !runsAbandoned() && (index = next_++) < count_;) {
            task_(index, slot);
            // Neighbouring elements of a vector<bool> share storage, so marking even different
            // indexes needs the lock.
            std::lock_guard<std::mutex> hold(lock_);
            done_[index] = true;
            ready_.notify_one();
        }
    } catch (...) {
        std::lock_guard<std::mutex> hold(lock_);
        failure_ = std::current_exception();
        ready_.notify_one();
    }
}
