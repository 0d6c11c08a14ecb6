// Plays every shipped sound through GStreamer as the program does (a playbin
// with autoaudiosink, audio only) and prints, per file, whether it loaded,
// its duration and whether it reached its end. Works without an audio device
// (autoaudiosink then plays into a clock-driven fake sink, in real time).
//
//   verify_media <modules/media folder>
//
// Not part of the program's build; check_qt.py --media compiles it on demand.

#include <gst/gst.h>

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    gst_init(&argc, &argv);
    if (argc < 2)
        return 2;
    int failures = 0;
    for (const char *name : {"00.mp3", "01.wav", "02.wav", "03.wav", "04.wav"}) {
        const std::string path = std::string(argv[1]) + "/" + name;
        gchar *uri = gst_filename_to_uri(path.c_str(), nullptr);
        GstElement *bin = gst_element_factory_make("playbin", nullptr);
        GstElement *sink = gst_element_factory_make("autoaudiosink", nullptr);
        if (!uri || !bin || !sink) {
            std::printf("%s: cannot build playbin/autoaudiosink\n", name);
            return 1;
        }
        g_object_set(bin, "uri", uri, "audio-sink", sink, "flags", 1u << 1, nullptr);
        g_free(uri);
        gst_element_set_state(bin, GST_STATE_PLAYING);
        GstBus *bus = gst_element_get_bus(bin);
        GstMessage *m = gst_bus_timed_pop_filtered(bus, 40 * GST_SECOND,
                                                   GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        const bool ended = m && GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS;
        std::string error;
        if (m && GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR) {
            GError *e = nullptr;
            gst_message_parse_error(m, &e, nullptr);
            error = e ? e->message : "error";
            g_clear_error(&e);
        }
        gint64 duration = -1;
        gst_element_query_duration(bin, GST_FORMAT_TIME, &duration);
        std::printf("%s duration_ms=%lld ended=%d error=%d %s\n", name,
                    duration >= 0 ? (long long)(duration / GST_MSECOND) : -1LL, ended ? 1 : 0,
                    error.empty() ? 0 : 1, error.c_str());
        std::fflush(stdout);
        failures += !ended || !error.empty();
        if (m)
            gst_message_unref(m);
        gst_object_unref(bus);
        gst_element_set_state(bin, GST_STATE_NULL);
        gst_object_unref(bin);
    }
    return failures ? 1 : 0;
}
