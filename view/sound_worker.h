#pragma once

// The sound path of the view: the GUI thread only posts commands ("play
// sound n from its start", "clear all") to a worker thread that owns the
// media framework. Nothing the GUI thread calls here can wait on the media
// framework, so a click sound can never freeze the window, even when the
// framework itself hangs.
//
// Qt-free: the worker thread uses no Qt object, so a worker left stuck at
// the end of the program is no obstacle to the application's teardown.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Something that happened to a voice, reported by a SoundEngine.
struct SoundEvent
{
    enum Kind {
        Playing, // decoded and started (prerolled), also after a restart
        Ended,   // played to its end
        Failed,  // cannot be played (missing or undecodable file, no sink)
    };
    int voice = 0;
    Kind kind = Playing;

    bool operator==(const SoundEvent &o) const { return voice == o.voice && kind == o.kind; }
};

// The media framework behind the worker, one voice per sound. All calls come
// from one thread (the worker's); only the wake callback may be called from
// any thread.
class SoundEngine
{
public:
    virtual ~SoundEngine() = default;
    // Calls `wake` (from any thread, without blocking) whenever takeEvents()
    // has something new. Set once, before the first start().
    virtual void setWake(std::function<void()> wake) = 0;
    // Plays `file` on `voice` from its beginning: a voice playing the same
    // file restarts, other voices go on.
    virtual void start(int voice, const std::string &file) = 0;
    // Stops `voice` and lets go of its file; no event of its run comes later.
    virtual void stop(int voice) = 0;
    // The events since the last call, in order. A voice's events belong to
    // its current run: those of a run ended by start() or stop() are dropped.
    virtual std::vector<SoundEvent> takeEvents() = 0;
};

// Posts the view's sound commands to a thread of its own that drives a
// SoundEngine. Voice n plays files[n]. Voice 0 is the background tune: it
// starts again when it ends, and it starts when voice 1 (the opening sound)
// ends, until the voices are cleared.
//
// The thread and the engine are made on the first play (bringing up the
// media framework there, never on the GUI thread and never before a sound is
// wanted). Posting takes only a short internal lock that the worker never
// holds while it calls the engine. Commands that would be cleared anyway are
// dropped from the queue, so a stuck worker holds at most one pending
// command per voice.
class SoundWorker
{
public:
    using EngineFactory = std::function<std::unique_ptr<SoundEngine>()>;

    // `quitBound`: how long the destructor waits for the worker to stop its
    // voices before it leaves a stuck worker behind.
    SoundWorker(std::vector<std::string> files, EngineFactory makeEngine,
                std::chrono::milliseconds quitBound = std::chrono::milliseconds(1000));
    ~SoundWorker();
    SoundWorker(const SoundWorker &) = delete;
    SoundWorker &operator=(const SoundWorker &) = delete;

    // (Re)starts sound `voice` from its beginning; out-of-range voices are
    // ignored.
    void play(int voice);
    // Stops every voice (0 to the last, in order); the tune does not come
    // back by itself.
    void clearAll();

    // Whether the worker thread has been started (by a first play).
    bool started() const { return thread.joinable(); }
    int voiceCount() const { return int(files.size()); }

    // The engine the program plays through: GStreamer where it is built in,
    // else a silent one.
    static std::unique_ptr<SoundEngine> systemEngine();

private:
    struct Shared;
    struct Command
    {
        int voice; // -1: clear all
        bool operator==(const Command &o) const { return voice == o.voice; }
    };
    void post(Command c);
    static void run(std::shared_ptr<Shared> shared);

    std::vector<std::string> files;
    std::shared_ptr<Shared> shared;
    std::chrono::milliseconds quitBound;
    std::thread thread;
};
