#include "platform/offline_render.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

#include "platform/block_renderer.h"
#include "platform/builtin_synth.h"
#include "platform/effect_voice.h"

namespace lumor {

namespace {

// The first frame at or after time t.
std::int64_t frameAtOrAfter(TimeUs t, int rate) {
    return t <= 0 ? 0 : (t * rate + 999'999) / 1'000'000;
}

// The session's commands in time order, each due at its own frame.
class ListSource : public CommandSource {
  public:
    struct Item {
        TimeUs t;
        std::int64_t due;
        RenderCommand cmd;
    };
    explicit ListSource(std::vector<Item> items) : items_(std::move(items)) {
        std::stable_sort(items_.begin(), items_.end(),
                         [](const Item& a, const Item& b) { return a.t < b.t; });
    }
    std::int64_t nextDue(std::int64_t) override {
        return next_ < items_.size() ? items_[next_].due : kNeverDue;
    }
    RenderCommand take() override { return items_[next_++].cmd; }
    void retire(const EffectBuffer*) override {}  // the renderer's caller owns every buffer
    std::int64_t lastDue() const { return items_.empty() ? 0 : items_.back().due; }

  private:
    std::vector<Item> items_;
    size_t next_ = 0;
};

std::string temporaryBeside(const std::string& path) {
    return path + ".tmp" + std::to_string(::getpid());
}

}  // namespace

bool renderToWav(const std::vector<TimedMidi>& events, const std::vector<TimedEffect>& effects,
                 const RenderOptions& options, const std::string& wavPath, std::string& error) {
    const int rate = options.sampleRate;
    SynthConfig config{options.soundFont, rate, options.chorus, options.reverb};
    std::unique_ptr<BuiltinSynth> synth = BuiltinSynth::create(config, error);
    if (!synth) return false;

    std::map<std::string, std::unique_ptr<EffectBuffer>> buffers;  // each file read once
    std::vector<ListSource::Item> items;
    items.reserve(events.size() + effects.size());
    for (const TimedMidi& e : events)
        items.push_back(
            {e.t, frameAtOrAfter(e.t, rate), {RenderCommand::Kind::Midi, e.msg, nullptr}});
    for (const TimedEffect& e : effects) {
        RenderCommand cmd{RenderCommand::Kind::StopEffect, 0, nullptr};
        if (!e.path.empty()) {
            auto it = buffers.find(e.path);
            if (it == buffers.end()) it = buffers.emplace(e.path, loadEffect(e.path, rate)).first;
            // A file that cannot be played is ignored, as it is live.
            if (!it->second) continue;
            cmd = {RenderCommand::Kind::PlayEffect, 0, it->second.get()};
        }
        items.push_back({e.t, frameAtOrAfter(e.t, rate), cmd});
    }
    ListSource source(std::move(items));
    BlockRenderer renderer;
    renderer.setSynth(synth.get());

    const std::string temp = temporaryBeside(wavPath);
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(temp.c_str(), SFM_WRITE, &info);
    if (!file) {
        error = "cannot write " + wavPath + ": " + sf_strerror(nullptr);
        return false;
    }
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);

    constexpr int kChunk = 8192;
    std::vector<float> block(size_t(kChunk) * 2);
    const std::int64_t end = source.lastDue() + std::int64_t(options.tailSeconds * rate);
    // An effect still sounding at the end plays out (to a sane limit).
    const std::int64_t limit = end + std::int64_t(600) * rate;
    bool ok = true;
    while (ok && (renderer.position() < end ||
                  (renderer.effectActive() && renderer.position() < limit))) {
        const std::int64_t left = renderer.position() < end ? end - renderer.position() : kChunk;
        const int n = int(std::min<std::int64_t>(kChunk, left));
        renderer.render(block.data(), n, source);
        ok = sf_writef_float(file, block.data(), n) == n;
    }
    if (sf_close(file) != 0) ok = false;
    if (!ok || std::rename(temp.c_str(), wavPath.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "cannot write " + wavPath;
        return false;
    }
    return true;
}

namespace {

void putVarLen(std::string& out, std::uint32_t v) {
    char bytes[5];
    int n = 0;
    bytes[n++] = char(v & 0x7F);
    while (v >>= 7) bytes[n++] = char(0x80 | (v & 0x7F));
    while (n) out += bytes[--n];
}

void putBigEndian(std::string& out, std::uint32_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out += char(v >> (8 * i) & 0xFF);
}

}  // namespace

bool writeStandardMidiFile(const std::vector<TimedMidi>& events, const std::string& path,
                           std::string& error) {
    std::vector<TimedMidi> sorted = events;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TimedMidi& a, const TimedMidi& b) { return a.t < b.t; });

    // 1000 ticks per quarter note at 1 000 000 µs per quarter: one tick per millisecond.
    std::string track;
    track += std::string("\x00\xFF\x51\x03\x0F\x42\x40", 7);
    std::int64_t lastTick = 0;
    for (const TimedMidi& e : sorted) {
        const int status = int(e.msg & 0xFF);
        // Only channel messages belong in the track (0xFF would read as a meta event).
        if (status < 0x80 || status >= 0xF0) continue;
        const std::int64_t tick = e.t <= 0 ? 0 : (e.t + 500) / 1000;
        putVarLen(track, std::uint32_t(tick - lastTick));
        lastTick = tick;
        track += char(status);
        track += char(e.msg >> 8 & 0x7F);
        if ((status & 0xE0) != 0xC0) track += char(e.msg >> 16 & 0x7F);
    }
    track += std::string("\x00\xFF\x2F\x00", 4);

    std::string file = "MThd";
    putBigEndian(file, 6, 4);
    putBigEndian(file, 0, 2);     // format 0
    putBigEndian(file, 1, 2);     // one track
    putBigEndian(file, 1000, 2);  // ticks per quarter note
    file += "MTrk";
    putBigEndian(file, std::uint32_t(track.size()), 4);
    file += track;

    const std::string temp = temporaryBeside(path);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(file.data(), std::streamsize(file.size()));
        if (!out.flush()) {
            out.close();
            std::remove(temp.c_str());
            error = "cannot write " + path;
            return false;
        }
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace lumor
