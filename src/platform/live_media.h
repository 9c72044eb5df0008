// The live program's playing and recording, on the audio engine's mix: WAV and MPEG audio
// files through a streamed player, MIDI files through FluidSynth's file player into the
// built-in synthesizer, and takes of the mix through the take recorder into a private file
// of its own, copied to where a save asks. Window thread; the audio thread only renders.
#pragma once

#include <string>

#include "platform/audio_engine.h"
#include "platform/media_device.h"
#include "platform/midi_file_player.h"
#include "platform/stream_player.h"
#include "platform/take_recorder.h"

namespace lumor {

class PresetPins;

class LiveMedia : public MediaBackend {
  public:
    // Adds its voices to the engine's mix, so it must be made before the callback first runs.
    // The take goes to a file made in `takeFolder` (empty: $TMPDIR, else /tmp).
    explicit LiveMedia(AudioEngine& engine, std::string takeFolder = {});
    // Only once the callback no longer runs.
    ~LiveMedia() override;
    LiveMedia(const LiveMedia&) = delete;
    LiveMedia& operator=(const LiveMedia&) = delete;

    bool openFile(const std::string& path, MediaKind kind, long& lengthMs) override;
    void closeFile() override;
    void play() override;
    void pause() override;
    void seek(long ms) override;
    long position() override;
    bool playing() override;
    void setVolume(int volume) override;

    bool startTake() override;
    bool endTake() override;
    long takeLength() override;
    bool saveTake(const std::string& path) override;
    void dropTake() override;

    // The built-in synthesizer's pins, which read the presets of a MIDI file before it plays
    // (null: its samples are all in memory).
    void pinPresetsWith(PresetPins* pins) { pins_ = pins; }

    // The private file the take is written to ("" when there is none).
    const std::string& takeFile() const { return takePath_; }
    const TakeRecorder& recorder() const { return recorder_; }

  private:
    enum class Open { Nothing, Stream, Midi };

    StreamPlayer stream_;
    MidiFilePlayer midi_;
    TakeRecorder recorder_;
    std::string takeFolder_;
    std::string takePath_;
    Open open_ = Open::Nothing;
    PresetPins* pins_ = nullptr;
};

}  // namespace lumor
