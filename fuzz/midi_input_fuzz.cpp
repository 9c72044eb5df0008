// Bytes from a MIDI keyboard as the program's input takes them: made into messages by the
// reader's parser, queued, delivered to the main window in batches and played there, on
// virtual time with the live clock running. The first byte sets the scene: bit 0 release-mutes
// mode, bit 1 a keyboard connected at the start, bit 2 that keyboard gone half way through.
// The rest is the stream, fed in pieces of up to 64 bytes a few milliseconds apart.
//
// Promised: every message reaching the window is a whole channel message; none is lost
// except those counted as dropped; everything the program sends the synthesizer is a valid
// message; after "all notes off" no melody note the stream started still sounds in
// release-mutes mode, and in sustain mode at most one does on each melody voice.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "app/startup.h"
#include "fuzz_check.h"
#include "fuzz_program.h"
#include "platform/midi_input_queue.h"
#include "scratch_folder.h"

using namespace lumor;

namespace {

constexpr std::size_t kPiece = 64;
constexpr int kPieceMs = 3;
constexpr int kMelodyChannels = 3;

bool wholeChannelMessage(std::uint32_t m) {
    const std::uint32_t status = m & 0xFF, d1 = (m >> 8) & 0xFF, d2 = (m >> 16) & 0xFF;
    if (status < 0x80 || status >= 0xF0 || (m >> 24) != 0 || d1 >= 0x80 || d2 >= 0x80) return false;
    // Program change and channel pressure carry one data byte.
    const std::uint32_t kind = status & 0xF0;
    return (kind != 0xC0 && kind != 0xD0) || d2 == 0;
}

bool validMessage(std::uint32_t m) {
    return (m & 0x80) != 0 && ((m >> 8) & 0x80) == 0 && ((m >> 16) & 0x80) == 0;
}

struct InputRun {
    fuzz::ScratchFolder folder{"midi_input"};
    MidiInputQueue input;
    std::unique_ptr<fuzz::FuzzProgram> program;
    bool wake = false;
    std::uint64_t parsed = 0, delivered = 0;
    // Melody notes sounding, over every input so far.
    std::set<std::pair<int, int>> sounding;

    InputRun() {
        const std::string home = folder.path() + "home/";
        prepareProgramFiles(home);
        input.setWake([this] { wake = true; });
        program = std::make_unique<fuzz::FuzzProgram>(home, &input);
        // Between the queue and the keyboard: counts and checks what reaches the window.
        std::function<void(std::uint32_t)> keyboard = std::move(input.onMessage);
        input.onMessage = [this, keyboard](std::uint32_t m) {
            fuzz::check(wholeChannelMessage(m), "the window gets whole channel messages");
            ++delivered;
            if (keyboard) keyboard(m);
        };
    }

    void feed(const std::uint8_t* bytes, std::size_t count) {
        // The parser alone on the same bytes tells how many messages the stream holds.
        for (std::size_t k = 0; k < count; ++k)
            if (counter.feed(bytes[k])) ++parsed;
        input.feed(bytes, count);
        while (wake) {
            wake = false;
            input.deliver();
        }
    }

    // Takes in what the program sent; the melody notes this input started that still sound.
    std::set<std::pair<int, int>> takeSent(std::set<std::pair<int, int>>& started) {
        for (const TimedMidi& t : program->midi.sent) {
            fuzz::check(validMessage(t.msg), "the synthesizer gets valid messages");
            const int kind = int(t.msg & 0xF0), channel = int(t.msg & 0x0F);
            const int note = int(t.msg >> 8) & 0x7F, velocity = int(t.msg >> 16) & 0x7F;
            if (channel >= kMelodyChannels || (kind != 0x80 && kind != 0x90)) continue;
            if (kind == 0x90 && velocity > 0) {
                sounding.insert({channel, note});
                started.insert({channel, note});
            } else {
                sounding.erase({channel, note});
            }
        }
        program->midi.sent.clear();
        std::set<std::pair<int, int>> still;
        for (const auto& n : started)
            if (sounding.count(n)) still.insert(n);
        return still;
    }

    MidiParser counter;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One program for every input, as one session hears one keyboard after another.
    static InputRun run;
    fuzz::FuzzProgram& p = *run.program;
    if (size == 0) return 0;
    const int scene = data[0];
    ++data;
    --size;

    CheckBox& releaseMutes = p.form.live.Check1;
    if (releaseMutes.value != (scene & 1)) releaseMutes.userClick();
    if (scene & 2) run.input.setSources({"Keystation 49: MIDI 1"});
    // Each input is a take of its own: what the one before wrote goes.
    p.form.performance.Text3.setText("");
    std::set<std::pair<int, int>> started;
    run.takeSent(started);
    started.clear();

    for (std::size_t at = 0; at < size; at += kPiece) {
        if ((scene & 4) && at >= size / 2 && at < size / 2 + kPiece) run.input.setSources({});
        run.feed(data + at, std::min(kPiece, size - at));
        p.wait(kPieceMs);
    }
    // A status byte ends whatever the stream left unfinished (a message, system-exclusive
    // data); then every note ends and the pedal is let go.
    const std::uint8_t allNotesOff[] = {0xB0, 123, 0};
    run.feed(allNotesOff, sizeof allNotesOff);
    run.input.setSources({});
    run.feed(nullptr, 0);
    p.wait(kPieceMs);

    fuzz::check(run.delivered + run.input.dropped() == run.parsed,
                "every message is delivered or counted as dropped");
    const auto still = run.takeSent(started);
    if (releaseMutes.value == 1) {
        fuzz::check(still.empty(), "all notes off ends every note in release-mutes mode");
    } else {
        int perChannel[kMelodyChannels] = {};
        for (const auto& n : still)
            fuzz::check(++perChannel[n.first] <= 1, "sustain mode holds one note a voice");
    }
    return 0;
}
