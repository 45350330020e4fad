// Work on a few threads at once, taken in order: each task runs on a worker
// thread with the run slot of its own (run.h), and the caller waits for the
// tasks one by one in the order of their indexes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// At least 1: the processors this process may run on.
unsigned processorCount();

// Runs task(index, slot) for every index below count on up to jobs threads
// (1 to runSlots), slot being the thread's run slot. The destructor ends the
// workers however the caller ends, an exception included, so that no thread
// outlives them: unless every task was waited for, it abandons the runs
// (abandonRuns), and no task starts after.
class Workers {
public:
    using Task = std::function<void(size_t index, unsigned slot)>;

    Workers(size_t count, unsigned jobs, Task task);
    ~Workers();

    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // Returns once the task of that index is done; rethrows what a worker
    // could not handle.
    void waitFor(size_t index);

private:
    void stop();
    void work(unsigned slot);

    const size_t count_;
    const Task task_;
    std::vector<bool> done_;
    bool finished_; // every task waited for
    std::atomic<size_t> next_{0};
    std::exception_ptr failure_;
    std::mutex lock_;
    std::condition_variable ready_;
    std::vector<std::thread> threads_;
};
