// A SoundFont's sample data held in memory only for the presets asked for. FluidSynth loads the
// file whole, as it does when it reads every sample, so that it renders exactly as it would
// then; but it reads the file through the callbacks made here, which leave its buffer for the
// sample chunk unread: untouched memory that costs nothing until pin() reads a preset's samples
// into it. A voice playing samples no pin has read plays zeros: silence, and never a read of
// the file, so the audio thread never waits for the disk whatever it is asked to play.
//
// While it loads, FluidSynth scans each sample's loop for its peak (which decides when a fading
// voice is quiet enough to end). The callbacks read each loop's peak from the file and put it in
// the buffer as that loop's one value, so the scan finds what it would find in the whole data;
// loops that share samples with another loop get their real data instead. Once FluidSynth is
// done with the buffer, all of it is cleared again.
//
// One thread at a time: the one that loads, then the one that pins (the audio thread only reads
// the samples pinned).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct _fluid_hashtable_t;  // FluidSynth's settings
struct _fluid_synth_t;

namespace lumor {

class SamplePages {
  public:
    // The file's layout read and the file kept open (so a file deleted or renamed later still
    // reads). Null when it cannot be held this way: not a SoundFont 2 of 16-bit samples, or a
    // layout that does not add up; FluidSynth reads such a file whole.
    static std::unique_ptr<SamplePages> open(const std::string& path);
    ~SamplePages();
    SamplePages(const SamplePages&) = delete;
    SamplePages& operator=(const SamplePages&) = delete;

    // Loads the SoundFont into `synth` (made with `settings`, memory locking off) through these
    // pages, its presets set on every channel: FluidSynth's SoundFont id, or -1 when FluidSynth
    // cannot load it this way. Once; or, `shared`, for several synthesizers, which share the
    // sample data FluidSynth reads for the first: the others once the first has loaded (on
    // several threads at a time), and every one before a preset is pinned. Shared pages keep
    // the loops' peaks where no pin has read the samples: only for renders, which pin every
    // preset before it plays.
    int load(_fluid_synth_t* synth, _fluid_hashtable_t* settings, bool shared = false);

    bool hasPreset(int bank, int program) const;
    // Reads the samples of preset (bank, program) into memory, each page once however many
    // pinned presets use it. False when the file could not be read: what could not be read
    // stays silent (and is read again once nothing holds it and it is pinned anew).
    bool pin(int bank, int program);
    // Lets go of one pin(); the pages no pinned preset uses any more are given back.
    void unpin(int bank, int program);
    // Whether every sample of the preset is in memory.
    bool holds(int bank, int program) const;
    // The keys an exclusive class ties together, in any instrument of the file: a note on one
    // of them ends the others' on its channel, so they must sound on one synthesizer. Each
    // key maps to the lowest key tied to it (itself when it is tied to none).
    using KeyLinks = std::array<std::uint8_t, 128>;
    const KeyLinks& exclusiveLinks() const { return links_; }
    // For each program number, whether some preset of it, in any bank, may send its voices to
    // the chorus (kChorusSend) or the reverb (kReverbSend), through a generator or a modulator
    // of its zones or its instruments'.
    using ProgramSends = std::array<std::uint8_t, 128>;
    static constexpr std::uint8_t kChorusSend = 1, kReverbSend = 2;
    const ProgramSends& effectSends() const { return sends_; }
    // How much of the sample data is in memory.
    std::size_t residentBytes() const { return residentPages_ * kPage; }
    const std::string& path() const { return path_; }

  private:
    struct Sample {
        std::uint32_t start, end, loopStart, loopEnd;  // in frames; end and loop end exclusive
    };
    static constexpr std::size_t kPage = 4096;

    SamplePages() = default;
    bool readLayout();
    bool readAt(std::int64_t offset, void* to, std::size_t bytes) const;
    // The frames of a loop FluidSynth scans: [from, to).
    struct Scan {
        std::uint32_t from, to;
    };
    // FluidSynth's read of the sample chunk into `buffer`: the loops' peaks put in.
    bool takeBuffer(void* buffer);
    bool putPeaks(const Scan* first, const Scan* last);
    void clearBuffer();
    const std::vector<std::uint32_t>* samplesOf(int bank, int program) const;
    // The buffer's pages a sample's frames lie on: [first, last).
    std::pair<std::size_t, std::size_t> pagesOf(const Sample& s) const;
    void readPages(std::size_t first, std::size_t last, bool& ok);
    void releasePages(std::size_t first, std::size_t last);
    // The bytes of page `p` that belong to the buffer.
    std::pair<char*, std::size_t> pageBytes(std::size_t p) const;

    // FluidSynth's file callbacks.
    struct Reader;
    static void* openFile(const char* name);
    static int readFile(void* buffer, long long count, void* handle);
    static int seekFile(void* handle, long long offset, int origin);
    static long long tellFile(void* handle);
    static int closeFile(void* handle);

    std::string path_;
    std::string fluidName_;  // the name FluidSynth loads and caches the samples by
    int fd_ = -1;
    std::int64_t fileSize_ = 0;
    std::int64_t chunkAt_ = 0;    // file offset of the sample data
    std::size_t chunkBytes_ = 0;  // what FluidSynth reads of it: whole 16-bit frames
    // The file but for its sample data, served from memory while FluidSynth parses it.
    std::string head_, tail_;
    std::vector<Sample> samples_;
    std::map<std::pair<int, int>, std::vector<std::uint32_t>> presets_;  // (bank, program)
    KeyLinks links_{};
    ProgramSends sends_{};

    char* buffer_ = nullptr;        // FluidSynth's copy of the sample chunk
    std::uintptr_t firstPage_ = 0;  // address of the page the buffer starts on
    std::vector<std::uint32_t> sampleRefs_;
    std::vector<std::uint16_t> pageRefs_;
    std::size_t residentPages_ = 0;
};

}  // namespace lumor
