// Renders a session's MIDI messages and effects through the built-in synthesizer on
// virtual time, and writes them as a Standard MIDI File.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/recording_midi.h"

namespace lumor {

struct TimedEffect {
    TimeUs t;
    std::string path;  // absolute; empty stops the effect
};

struct RenderOptions {
    std::string soundFont;
    int sampleRate = 44100;
    // The render ends once the sound has died away after the last event (or after the
    // last sound effect has played out): no voice left and the output silent, reverb
    // included. It lasts at most this long after that; sound still there fades out.
    double tailSeconds = 10.0;
    bool chorus = true;
    bool reverb = true;
    // Threads that render the synthesizers (0: one per core of the machine). It changes how
    // soon the render is done, never a byte of it.
    int threads = 0;
    // Told, as the render goes on, how far it has come (0..1: the frames rendered up to the
    // last event); answering false stops the render, and nothing is written.
    std::function<bool(double done)> progress = {};
};

// 16-bit stereo WAV through the master limiter, as it sounds live. Each event is applied at
// the first 64-frame boundary at or after its time, and the channels are played by a few
// synthesizers on the machine's cores and mixed in a fixed order (platform/synth_groups.h),
// so the same session always gives the same bytes, on any machine. False with a reason on
// failure (a stop asked for by `progress` included).
bool renderToWav(const std::vector<TimedMidi>& events, const std::vector<TimedEffect>& effects,
                 const RenderOptions& options, const std::string& wavPath, std::string& error);

// Takes 16-bit stereo frames, interleaved, in order; false stops the render.
using PcmSink = std::function<bool(const std::int16_t* frames, long count)>;

// The frames of the same sound from time `from` to time `to` (the first frame at or after
// each), handed to `sink` in pieces. They are the frames renderToWav writes there, except
// that nothing is cut or faded: the sound goes on past the last event as long as asked, as it
// does live. False with a reason when the synthesizer cannot be made or the sink stops it.
bool renderStretch(const std::vector<TimedMidi>& events, const std::vector<TimedEffect>& effects,
                   const RenderOptions& options, TimeUs from, TimeUs to, const PcmSink& sink,
                   std::string& error);

// Format 0, one track, one tick per millisecond.
bool writeStandardMidiFile(const std::vector<TimedMidi>& events, const std::string& path,
                           std::string& error);

}  // namespace lumor
