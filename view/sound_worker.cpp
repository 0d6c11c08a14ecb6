#include "sound_worker.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

#ifdef R7_HAVE_GSTREAMER
#include "sound_gst.h"
#endif

namespace {

// Plays nothing: the engine of a build without a media framework.
class SilentEngine final : public SoundEngine
{
public:
    void setWake(std::function<void()>) override {}
    void start(int, const std::string &) override {}
    void stop(int) override {}
    std::vector<SoundEvent> takeEvents() override { return {}; }
};

} // namespace

// What the GUI thread and the worker share. It outlives the SoundWorker when
// a stuck worker is left behind: the thread holds its own reference.
struct SoundWorker::Shared
{
    std::mutex mutex;
    std::condition_variable wakeUp;   // the worker waits on it
    std::condition_variable finished; // the destructor waits on it
    std::deque<Command> queue;
    bool woken = false;  // the engine has events
    bool quit = false;   // the SoundWorker is gone
    bool done = false;   // the worker has stopped its voices
    std::vector<std::string> files;
    EngineFactory makeEngine;
};

SoundWorker::SoundWorker(std::vector<std::string> files_, EngineFactory makeEngine,
                         std::chrono::milliseconds quitBound_)
    : files(std::move(files_))
    , shared(std::make_shared<Shared>())
    , quitBound(quitBound_)
{
    shared->files = files;
    shared->makeEngine = std::move(makeEngine);
}

SoundWorker::~SoundWorker()
{
    if (!thread.joinable())
        return;
    std::unique_lock<std::mutex> lock(shared->mutex);
    shared->quit = true;
    shared->wakeUp.notify_one();
    const bool stopped = shared->finished.wait_for(lock, quitBound, [this] { return shared->done; });
    lock.unlock();
    // A worker stuck in the media framework is left to itself: it owns what
    // it uses, and the process may end around it.
    if (stopped)
        thread.join();
    else
        thread.detach();
}

void SoundWorker::play(int voice)
{
    if (voice >= 0 && voice < voiceCount())
        post(Command{voice});
}

void SoundWorker::clearAll() { post(Command{-1}); }

void SoundWorker::post(Command c)
{
    {
        std::lock_guard<std::mutex> lock(shared->mutex);
        if (c.voice < 0) {
            // Whatever waits would be stopped at once.
            shared->queue.clear();
        } else if (std::find(shared->queue.begin(), shared->queue.end(), c) != shared->queue.end()) {
            // A restart of this voice is already on its way.
            return;
        }
        if (!thread.joinable() && c.voice < 0)
            return; // nothing has ever played
        shared->queue.push_back(c);
    }
    shared->wakeUp.notify_one();
    if (!thread.joinable())
        thread = std::thread(&SoundWorker::run, shared);
}

void SoundWorker::run(std::shared_ptr<Shared> s)
{
    const int voices = int(s->files.size());
    std::unique_ptr<SoundEngine> engine;
    // Voices started and not yet ended, failed or stopped: only their end
    // chains into the tune.
    std::vector<bool> playing(voices, false);
    auto start = [&](int voice) {
        engine->start(voice, s->files[voice]);
        playing[voice] = true;
    };

    std::unique_lock<std::mutex> lock(s->mutex);
    for (;;) {
        s->wakeUp.wait(lock, [&] { return s->quit || s->woken || !s->queue.empty(); });
        if (s->quit)
            break;
        std::deque<Command> commands;
        commands.swap(s->queue);
        s->woken = false;
        lock.unlock();

        if (!engine && s->makeEngine) {
            engine = s->makeEngine();
            if (!engine)
                engine = std::make_unique<SilentEngine>();
            Shared *raw = s.get(); // outlives the engine: see the end of run()
            engine->setWake([raw] {
                std::lock_guard<std::mutex> wakeLock(raw->mutex);
                raw->woken = true;
                raw->wakeUp.notify_one();
            });
        }
        if (engine) {
            for (const Command &c : commands) {
                if (c.voice >= 0) {
                    start(c.voice);
                } else {
                    for (int v = 0; v < voices; ++v) {
                        engine->stop(v);
                        playing[v] = false;
                    }
                }
            }
            for (const SoundEvent &e : engine->takeEvents()) {
                if (e.voice < 0 || e.voice >= voices || e.kind == SoundEvent::Playing)
                    continue;
                const bool wasPlaying = playing[e.voice];
                playing[e.voice] = false;
                // The tune loops; the opening sound leads into it.
                if (e.kind == SoundEvent::Ended && wasPlaying && (e.voice == 0 || e.voice == 1) && voices > 0)
                    start(0);
            }
        }
        lock.lock();
    }
    lock.unlock();
    // Stops every voice; no wake comes after this.
    engine.reset();
    lock.lock();
    s->done = true;
    s->finished.notify_all();
}

std::unique_ptr<SoundEngine> SoundWorker::systemEngine()
{
#ifdef R7_HAVE_GSTREAMER
    return makeGstSoundEngine();
#else
    return std::make_unique<SilentEngine>();
#endif
}
