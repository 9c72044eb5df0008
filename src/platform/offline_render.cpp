#include "platform/offline_render.h"

#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>

#include "platform/block_renderer.h"
#include "platform/builtin_synth.h"
#include "platform/effect_voice.h"
#include "platform/pcm16.h"
#include "platform/soundfont.h"
#include "platform/synth_groups.h"

namespace lumor {

namespace {

// The first frame at or after time t.
std::int64_t frameAtOrAfter(TimeUs t, int rate) {
    return t <= 0 ? 0 : (t * rate + 999'999) / 1'000'000;
}

// The step boundary a command due at `frame` is applied at.
std::int64_t stepAtOrAfter(std::int64_t frame) {
    return (frame + kStepFrames - 1) / kStepFrames * kStepFrames;
}

// The session's effect commands in time order, each due at its own frame.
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

    // The step of the last command, or the frame where the effect voice has played out
    // if that is later.
    std::int64_t lastSoundStarts() const {
        std::int64_t end = 0, effectEnd = 0;
        for (const Item& item : items_) {
            const std::int64_t step = stepAtOrAfter(item.due);
            end = std::max(end, step);
            if (item.cmd.kind == RenderCommand::Kind::PlayEffect)
                effectEnd = step + item.cmd.effect->frames();
            else if (item.cmd.kind == RenderCommand::Kind::StopEffect)
                effectEnd = std::min(effectEnd, step);
        }
        return std::max(end, effectEnd);
    }

  private:
    std::vector<Item> items_;
    size_t next_ = 0;
};

std::string temporaryBeside(const std::string& path) {
    return path + ".tmp" + std::to_string(::getpid());
}

// What a render plays: the session's MIDI messages with the steps they are applied at, its
// effect commands with the frames they fall due at, and the effect files they start (each
// read once).
struct RenderSetup {
    std::vector<DueMessage> messages;
    std::map<std::string, std::unique_ptr<EffectBuffer>> buffers;
    std::vector<ListSource::Item> items;
};

void setUpRender(const std::vector<TimedMidi>& events, const std::vector<TimedEffect>& effects,
                 int rate, RenderSetup& setup) {
    std::vector<TimedMidi> sorted = events;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TimedMidi& a, const TimedMidi& b) { return a.t < b.t; });
    setup.messages.reserve(sorted.size());
    for (const TimedMidi& e : sorted)
        setup.messages.push_back({stepAtOrAfter(frameAtOrAfter(e.t, rate)), e.msg});
    for (const TimedEffect& e : effects) {
        RenderCommand cmd{RenderCommand::Kind::StopEffect, 0, nullptr};
        if (!e.path.empty()) {
            auto it = setup.buffers.find(e.path);
            if (it == setup.buffers.end())
                it = setup.buffers.emplace(e.path, loadEffect(e.path, rate)).first;
            // A file that cannot be played is ignored, as it is live.
            if (!it->second) continue;
            cmd = {RenderCommand::Kind::PlayEffect, 0, it->second.get()};
        }
        setup.items.push_back({e.t, frameAtOrAfter(e.t, rate), cmd});
    }
}

std::unique_ptr<SynthGroups> makeSynths(const RenderOptions& options, const RenderSetup& setup,
                                        const std::vector<std::int64_t>& chunkEnds,
                                        std::string& error) {
    SynthConfig config;
    config.soundFont = options.soundFont;
    config.sampleRate = options.sampleRate;
    config.chorus = options.chorus;
    config.reverb = options.reverb;
    return SynthGroups::create(config, setup.messages, chunkEnds, options.threads, error);
}

constexpr int kChunk = 8192;

}  // namespace

bool renderToWav(const std::vector<TimedMidi>& events, const std::vector<TimedEffect>& effects,
                 const RenderOptions& options, const std::string& wavPath, std::string& error) {
    const int rate = options.sampleRate;
    RenderSetup setup;
    setUpRender(events, effects, rate, setup);
    ListSource source(std::move(setup.items));
    const std::int64_t lastSound = std::max(
        source.lastSoundStarts(), setup.messages.empty() ? 0 : setup.messages.back().frame);

    // After the last event the sound is rendered until it has died away: no voice left
    // and the output silent for a while (the reverb's tail), looked at every tail chunk.
    constexpr int kTailChunk = 1024;
    constexpr std::int64_t kQuietFrames = 4096;
    const std::int64_t cut = lastSound + std::int64_t(std::max(0.0, options.tailSeconds) * rate);
    const std::int64_t fade = std::min<std::int64_t>(cut - lastSound, rate / 5);
    const std::int64_t fadeStart = cut - fade;
    std::vector<std::int64_t> chunkEnds;  // where each chunk written ends
    for (std::int64_t pos = 0; pos < cut; pos = chunkEnds.back()) {
        std::int64_t n =
            pos < lastSound ? std::min<std::int64_t>(kChunk, lastSound - pos) : kTailChunk;
        if (pos < fadeStart) n = std::min(n, fadeStart - pos);
        chunkEnds.push_back(pos + std::min(n, cut - pos));
    }
    const std::unique_ptr<SynthGroups> synths = makeSynths(options, setup, chunkEnds, error);
    if (!synths) return false;
    BlockRenderer renderer(rate);
    renderer.addSource(synths.get());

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

    std::vector<float> block(size_t(kChunk) * 2);
    std::vector<std::int16_t> pcm(block.size());
    std::int64_t quiet = 0;  // silent frames in a row at the end of what is written
    bool ok = true;
    for (size_t chunk = 0; ok && chunk < chunkEnds.size(); ++chunk) {
        const std::int64_t pos = renderer.position();
        if (pos > lastSound && quiet >= kQuietFrames && synths->activeVoices() == 0) break;
        const std::int64_t n = chunkEnds[chunk] - pos;
        renderer.render(block.data(), int(n), source);
        for (std::int64_t i = 0; i < n; ++i) {
            // A straight fade to nothing where the sound is cut.
            const std::int64_t frame = pos + i;
            const float gain = frame >= fadeStart ? float(cut - frame) / float(fade + 1) : 1.0f;
            std::int16_t* out = &pcm[size_t(i) * 2];
            out[0] = toPcm16(block[size_t(i) * 2] * gain);
            out[1] = toPcm16(block[size_t(i) * 2 + 1] * gain);
            quiet = out[0] == 0 && out[1] == 0 ? quiet + 1 : 0;
        }
        ok = sf_writef_short(file, pcm.data(), n) == n;
        if (ok && options.progress && lastSound > 0 &&
            !options.progress(std::min(1.0, double(pos + n) / double(lastSound)))) {
            sf_close(file);
            std::remove(temp.c_str());
            error = "the render of " + wavPath + " was stopped";
            return false;
        }
    }
    if (sf_close(file) != 0) ok = false;
    if (synths->samplesUnread()) {
        // Notes went silent: a file without them is not what was asked for.
        std::remove(temp.c_str());
        error = unusableSoundFontMessage(options.soundFont, SoundFontFault::Damaged);
        return false;
    }
    if (!ok || std::rename(temp.c_str(), wavPath.c_str()) != 0) {
        std::remove(temp.c_str());
        error = "cannot write " + wavPath;
        return false;
    }
    return true;
}

bool renderStretch(const std::vector<TimedMidi>& events, const std::vector<TimedEffect>& effects,
                   const RenderOptions& options, TimeUs from, TimeUs to, const PcmSink& sink,
                   std::string& error) {
    const int rate = options.sampleRate;
    RenderSetup setup;
    setUpRender(events, effects, rate, setup);
    const std::int64_t first = frameAtOrAfter(from, rate);
    const std::int64_t last = std::max(first, frameAtOrAfter(to, rate));
    // What comes before the stretch is rendered too and dropped: the stretch starts with the
    // voices that sound there.
    std::vector<std::int64_t> chunkEnds;
    for (std::int64_t pos = 0; pos < last; pos = chunkEnds.back())
        chunkEnds.push_back(pos +
                            std::min<std::int64_t>(kChunk, (pos < first ? first : last) - pos));
    const std::unique_ptr<SynthGroups> synths = makeSynths(options, setup, chunkEnds, error);
    if (!synths) return false;
    ListSource source(std::move(setup.items));
    BlockRenderer renderer(rate);
    renderer.addSource(synths.get());
    std::vector<float> block(size_t(kChunk) * 2);
    std::vector<std::int16_t> pcm(block.size());
    for (const std::int64_t end : chunkEnds) {
        const std::int64_t pos = renderer.position();
        const int n = int(end - pos);
        renderer.render(block.data(), n, source);
        if (pos < first) continue;
        for (size_t i = 0; i < size_t(n) * 2; ++i) pcm[i] = toPcm16(block[i]);
        if (!sink(pcm.data(), n)) {
            error = "the render was stopped";
            return false;
        }
    }
    if (synths->samplesUnread()) {
        error = unusableSoundFontMessage(options.soundFont, SoundFontFault::Damaged);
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
