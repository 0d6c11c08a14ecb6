#pragma once

// Work handed to the process-wide worker pool, counted so that its owner can
// wait until every task it started has ended.
//
// Tasks pass through a queue of this object's own, under its own mutex: what
// the starting thread wrote before start() is visible to the task, and what
// the task wrote is visible to whoever waited for it. Nothing rests on the
// pool's or a future's internal locking, which a race checker cannot see
// when Qt itself is not built for it.

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

class PoolTasks
{
public:
    PoolTasks() = default;
    PoolTasks(const PoolTasks &) = delete;
    PoolTasks &operator=(const PoolTasks &) = delete;
    ~PoolTasks(); // waits for the tasks still running

    // Runs fn on QThreadPool::globalInstance().
    void start(std::function<void()> fn);
    // Blocks until every task started so far has returned.
    void waitForAll();
    // True while a started task has not returned yet.
    bool isRunning() const;

private:
    void runNext();

    mutable std::mutex m;
    std::condition_variable ended;
    std::deque<std::function<void()>> queued;
    int running = 0; // started and not yet returned
};
