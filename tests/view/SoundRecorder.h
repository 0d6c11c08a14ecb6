#pragma once

// Stand-in sound engines for the view's sound worker (view/sound_worker.h):
// one that records what the worker asks of it and lets a test report ends,
// and one that hangs in start() like a stuck media framework.
#include "view/sound_worker.h"

#include <QStringList>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace soundtest {

// What the worker asked for, as "start <voice> <file name>" and
// "stop <voice>", shared between the test and the engine on the worker
// thread.
class SoundLog
{
public:
    QStringList calls() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return log;
    }
    bool engineMade() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return made;
    }
    // Reports an event of `voice` as the media framework would.
    void report(int voice, SoundEvent::Kind kind)
    {
        std::function<void()> w;
        {
            std::lock_guard<std::mutex> lock(mutex);
            events.push_back({voice, kind});
            w = wake;
        }
        if (w)
            w();
    }

private:
    friend class RecordingEngine;
    mutable std::mutex mutex;
    QStringList log;
    std::vector<SoundEvent> events;
    std::function<void()> wake;
    bool made = false;
};

class RecordingEngine final : public SoundEngine
{
public:
    explicit RecordingEngine(std::shared_ptr<SoundLog> log)
        : log(std::move(log))
    {
        std::lock_guard<std::mutex> lock(this->log->mutex);
        this->log->made = true;
    }
    void setWake(std::function<void()> wake) override
    {
        std::lock_guard<std::mutex> lock(log->mutex);
        log->wake = std::move(wake);
    }
    // As the contract says, a start or stop drops the events of the run it
    // ends (those reported before it).
    void start(int voice, const std::string &file) override
    {
        const QString name = QString::fromStdString(file).section(QLatin1Char('/'), -1);
        append(voice, QStringLiteral("start %1 %2").arg(voice).arg(name));
    }
    void stop(int voice) override { append(voice, QStringLiteral("stop %1").arg(voice)); }
    std::vector<SoundEvent> takeEvents() override
    {
        std::lock_guard<std::mutex> lock(log->mutex);
        std::vector<SoundEvent> out;
        out.swap(log->events);
        return out;
    }

private:
    void append(int voice, const QString &call)
    {
        std::lock_guard<std::mutex> lock(log->mutex);
        log->log.append(call);
        auto &events = log->events;
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [voice](const SoundEvent &e) { return e.voice == voice; }),
                     events.end());
    }
    std::shared_ptr<SoundLog> log;
};

// A worker for the view's sound files that records into `log`.
inline std::unique_ptr<SoundWorker> recordingWorker(const std::shared_ptr<SoundLog> &log,
                                                    const std::vector<std::string> &files)
{
    return std::make_unique<SoundWorker>(files, [log] {
        return std::unique_ptr<SoundEngine>(new RecordingEngine(log));
    });
}

// An engine stuck in its first start() until released, as a media framework
// that deadlocks. The state is shared, so it may outlive the test's objects
// when the worker is left behind.
struct Hang
{
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;   // a start() is stuck
    bool released = false;  // let it return
    bool destroyed = false; // the engine is gone (the worker has ended)

    bool isEntered()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return entered;
    }
    bool isDestroyed()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return destroyed;
    }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
};

class HangingEngine final : public SoundEngine
{
public:
    explicit HangingEngine(std::shared_ptr<Hang> hang)
        : hang(std::move(hang))
    {
    }
    ~HangingEngine() override
    {
        std::lock_guard<std::mutex> lock(hang->mutex);
        hang->destroyed = true;
    }
    void setWake(std::function<void()>) override {}
    void start(int, const std::string &) override
    {
        std::unique_lock<std::mutex> lock(hang->mutex);
        hang->entered = true;
        hang->changed.wait(lock, [this] { return hang->released; });
    }
    void stop(int) override {}
    std::vector<SoundEvent> takeEvents() override { return {}; }

private:
    std::shared_ptr<Hang> hang;
};

inline std::unique_ptr<SoundWorker> hangingWorker(const std::shared_ptr<Hang> &hang,
                                                  const std::vector<std::string> &files)
{
    return std::make_unique<SoundWorker>(files, [hang] {
        return std::unique_ptr<SoundEngine>(new HangingEngine(hang));
    });
}

} // namespace soundtest
