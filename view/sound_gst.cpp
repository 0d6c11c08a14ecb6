/*
 * Runs sound voices through GStreamer, one audio-only playbin per voice, behind the SoundEngine
 * calls of a single worker thread. start() loads a file or seeks a loaded one back to zero, and
 * stop() returns the playbin to the NULL state. Each bus gets a sync handler that only calls the
 * wake callback when a message of interest is posted. The messages stay on the bus until
 * takeEvents() pops them on the worker thread and turns them into events. Failures found on the
 * worker thread itself go into a local list, which takeEvents() returns ahead of the bus events.
 * The destructor releases every voice.
 */
#include "sound_gst.h"

#include <gst/gst.h>

#include <algorithm>

namespace {

// playbin's "flags": audio only (no video or subtitle branches to build).
constexpr guint kPlayFlagAudio = 1u << 1;

// Empties the bus, unreferencing each message, so a run's leftover messages cannot turn into
// events of the next run.
void dropMessages(GstBus *bus)
{
    while (GstMessage *m = gst_bus_pop(bus))
        gst_message_unref(m);
}

class GstSoundEngine final : public SoundEngine
{
public:
    ~GstSoundEngine() override
    {
        for (Voice &x : voices)
            release(x);
    }

    void setWake(std::function<void()> w) override { wake = std::move(w); }

    void start(int voice, const std::string &file) override
    {
        if (voice < 0)
            return;
        // Drops any events still queued for this voice from earlier calls, since they belong to a
        // run this start ends.
        forgetPending(voice);
        Voice &x = voiceAt(voice);
        // A playbin that cannot be made reports Failed but leaves the voice Idle, so the next
        // start tries to create it again.
        if (!x.bin && !create(x)) {
            pending.push_back({voice, SoundEvent::Failed});
            return;
        }
        // A Failed or Idle voice, or a different file, always goes through a full load below.
        const bool loaded = x.file == file
            && (x.state == State::Loading || x.state == State::Playing || x.state == State::Ended);
        if (loaded) {
            // Replay what is loaded: back to the start. Messages of the run
            // that ends here are dropped first.
            dropMessages(x.bus);
            // A flushing seek to time zero restarts the same pipeline. ASYNC_DONE then follows, so
            // a Playing event arrives again, also after Ended.
            if (gst_element_seek_simple(x.bin, GST_FORMAT_TIME,
                                        GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0)) {
                x.state = State::Playing;
                return;
            }
            // Not started yet: it is at its beginning anyway.
            if (x.state == State::Loading)
                return;
        }
        // Reached for a new file, after a failed seek of a Playing or Ended voice, or when nothing
        // is loaded yet.
        load(voice, x, file);
    }

    void stop(int voice) override
    {
        forgetPending(voice);
        // Unlike start(), an index past the vector is not grown here; a voice that never had a
        // playbin has nothing to stop.
        if (voice < 0 || voice >= int(voices.size()) || !voices[voice].bin)
            return;
        Voice &x = voices[voice];
        gst_element_set_state(x.bin, GST_STATE_NULL);
        dropMessages(x.bus);
        x.state = State::Idle;
        x.file.clear();
    }

    std::vector<SoundEvent> takeEvents() override
    {
        std::vector<SoundEvent> out;
        // Failures found on this thread come first, then each voice's bus messages in voice order,
        // so the events of one voice keep their order.
        out.swap(pending);
        for (int v = 0; v < int(voices.size()); ++v) {
            Voice &x = voices[v];
            if (!x.bus)
                continue;
            bool failed = false;
            while (GstMessage *m = gst_bus_pop(x.bus)) {
                switch (GST_MESSAGE_TYPE(m)) {
                case GST_MESSAGE_ASYNC_DONE:
                    // An ASYNC_DONE for an Ended, Idle or Failed voice is ignored.
                    if (x.state == State::Loading || x.state == State::Playing) {
                        x.state = State::Playing;
                        out.push_back({v, SoundEvent::Playing});
                    }
                    break;
                case GST_MESSAGE_EOS:
                    if (x.state == State::Loading || x.state == State::Playing) {
                        x.state = State::Ended;
                        out.push_back({v, SoundEvent::Ended});
                    }
                    break;
                case GST_MESSAGE_ERROR:
                    // Missing file, no decoder, no sink: no sound, no message.
                    if (x.state != State::Failed) {
                        x.state = State::Failed;
                        out.push_back({v, SoundEvent::Failed});
                    }
                    failed = true;
                    break;
                default:
                    break;
                }
                gst_message_unref(m);
            }
            if (failed) {
                // After an error the pipeline is shut down and its remaining messages discarded.
                gst_element_set_state(x.bin, GST_STATE_NULL);
                dropMessages(x.bus);
            }
        }
        return out;
    }

private:
    enum class State { Idle, Loading, Playing, Ended, Failed };
    struct Voice
    {
        GstElement *bin = nullptr;
        GstBus *bus = nullptr;
        std::string file;
        State state = State::Idle;
    };

    // Grows the vector on demand. start(5) on an empty engine makes voices 0 to 4 with no playbin.
    Voice &voiceAt(int voice)
    {
        if (voice >= int(voices.size()))
            voices.resize(voice + 1);
        return voices[voice];
    }

    void forgetPending(int voice)
    {
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [voice](const SoundEvent &e) { return e.voice == voice; }),
                      pending.end());
    }

    // Runs on GStreamer's threads as each message is posted; the message
    // itself stays on the bus for takeEvents().
    static GstBusSyncReply onMessage(GstBus *, GstMessage *m, gpointer self)
    {
        switch (GST_MESSAGE_TYPE(m)) {
        case GST_MESSAGE_ASYNC_DONE:
        case GST_MESSAGE_EOS:
        case GST_MESSAGE_ERROR: {
            auto *engine = static_cast<GstSoundEngine *>(self);
            if (engine->wake)
                engine->wake();
            break;
        }
        default:
            break;
        }
        // GST_BUS_PASS leaves the message queued, so takeEvents() can still pop it.
        return GST_BUS_PASS;
    }

    bool create(Voice &x)
    {
        GstElement *bin = gst_element_factory_make("playbin", nullptr);
        if (!bin)
            return false;
        // Takes ownership of the floating reference, which release() later drops.
        x.bin = GST_ELEMENT(gst_object_ref_sink(bin));
        // Without autoaudiosink the audio-sink property is left as playbin has it.
        if (GstElement *sink = gst_element_factory_make("autoaudiosink", nullptr))
            g_object_set(x.bin, "audio-sink", sink, nullptr);
        g_object_set(x.bin, "flags", kPlayFlagAudio, nullptr);
        x.bus = gst_element_get_bus(x.bin);
        // The sync handler captures this, so it must be cleared before the engine goes; release()
        // does that.
        gst_bus_set_sync_handler(x.bus, &GstSoundEngine::onMessage, this, nullptr);
        return true;
    }

    void load(int voice, Voice &x, const std::string &file)
    {
        // The pipeline is brought to NULL before the URI changes, and stale messages are dropped.
        gst_element_set_state(x.bin, GST_STATE_NULL);
        dropMessages(x.bus);
        x.file = file;
        gchar *uri = gst_filename_to_uri(file.c_str(), nullptr);
        if (!uri) {
            x.state = State::Failed;
            pending.push_back({voice, SoundEvent::Failed});
            return;
        }
        g_object_set(x.bin, "uri", uri, nullptr);
        g_free(uri);
        x.state = State::Loading;
        // A synchronous failure becomes a Failed event at once. Asynchronous ones come later as
        // bus errors.
        if (gst_element_set_state(x.bin, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
            gst_element_set_state(x.bin, GST_STATE_NULL);
            dropMessages(x.bus);
            x.state = State::Failed;
            pending.push_back({voice, SoundEvent::Failed});
        }
    }

    void release(Voice &x)
    {
        if (!x.bin)
            return;
        gst_element_set_state(x.bin, GST_STATE_NULL);
        // The handler is removed before the final unrefs, so no wake can follow release().
        gst_bus_set_sync_handler(x.bus, nullptr, nullptr, nullptr);
        dropMessages(x.bus);
        gst_object_unref(x.bus);
        gst_object_unref(x.bin);
        x = Voice();
    }

    std::vector<Voice> voices;
    std::vector<SoundEvent> pending; // found on this thread, not on a bus
    std::function<void()> wake;
};

} // namespace

std::unique_ptr<SoundEngine> makeGstSoundEngine()
{
    // The static local runs gst_init_check once. A failed initialisation is kept, and every later
    // call then returns null.
    static const bool initialised = [] {
        GError *error = nullptr;
        const bool ok = gst_init_check(nullptr, nullptr, &error);
        if (error)
            g_error_free(error);
        return ok;
    }();
    if (!initialised)
        return nullptr;
    return std::make_unique<GstSoundEngine>();
}
