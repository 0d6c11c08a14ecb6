#include "PoolTasks.h"

#include <QThreadPool>

PoolTasks::~PoolTasks()
{
    waitForAll();
}

void PoolTasks::start(std::function<void()> fn)
{
    {
        std::lock_guard<std::mutex> lock(m);
        queued.push_back(std::move(fn));
        ++running;
    }
    // The pool gets nothing but this pointer; each of its runs takes one
    // task from the queue.
    QThreadPool::globalInstance()->start([this] { runNext(); });
}

void PoolTasks::runNext()
{
    std::function<void()> fn;
    {
        std::lock_guard<std::mutex> lock(m);
        fn = std::move(queued.front());
        queued.pop_front();
    }
    fn();
    fn = nullptr; // what it holds goes before the owner may go on
    // The last touch of this object: once the count drops, the owner may
    // destroy it.
    std::lock_guard<std::mutex> lock(m);
    --running;
    ended.notify_all();
}

void PoolTasks::waitForAll()
{
    std::unique_lock<std::mutex> lock(m);
    ended.wait(lock, [this] { return running == 0; });
}

bool PoolTasks::isRunning() const
{
    std::lock_guard<std::mutex> lock(m);
    return running > 0;
}
