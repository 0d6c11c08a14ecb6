#pragma once

// The GStreamer engine of the sound worker (sound_worker.h): one playbin per
// voice, its audio to the desktop's sound server through autoaudiosink
// (which, with no server or device, plays into a clock-driven fake sink so
// that ends still arrive in time). GStreamer is initialised by the first
// call, on the calling thread.
#include "sound_worker.h"

#include <memory>

// Null when GStreamer cannot be initialised.
std::unique_ptr<SoundEngine> makeGstSoundEngine();
