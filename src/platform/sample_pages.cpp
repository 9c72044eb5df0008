#include "platform/sample_pages.h"

#include <fcntl.h>
#include <fluidsynth.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

namespace lumor {

namespace {

// The pages being loaded on this thread, for FluidSynth's file callbacks (which are told the
// name to open and nothing else).
thread_local SamplePages* loading = nullptr;

std::uint32_t le32(const std::string& s, std::size_t at) {
    return std::uint32_t(std::uint8_t(s[at])) | std::uint32_t(std::uint8_t(s[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(s[at + 2])) << 16 |
           std::uint32_t(std::uint8_t(s[at + 3])) << 24;
}

std::uint16_t le16(const std::string& s, std::size_t at) {
    return std::uint16_t(std::uint8_t(s[at]) | std::uint8_t(s[at + 1]) << 8);
}

// A SoundFont's records of one kind (pdta's sub-chunks): `size` bytes each, the last one the
// terminal record the others' index ranges end at.
struct Records {
    std::string bytes;
    std::size_t size = 1;
    std::size_t count() const { return bytes.size() / size; }
    std::size_t at(std::size_t i, std::size_t field) const { return i * size + field; }
};

constexpr std::int64_t kMaxParsed = 64 << 20;

// The generators that name a preset zone's instrument and an instrument zone's sample, and
// an instrument zone's keys and exclusive class.
constexpr std::uint16_t kInstrumentGen = 41, kSampleGen = 53, kKeyRangeGen = 43,
                        kExclusiveClassGen = 57;

// The keys that share an exclusive class in some instrument, each mapped to the lowest key
// tied to it. A zone without a key range or class of its own takes its instrument's global
// zone's (the first zone, when it names no sample). Preset zones' key ranges are not looked
// at: they can only narrow what an instrument ties, so the links may tie more than needed,
// never less.
// Headers, bags, modulators and generators: a SoundFont's presets or its instruments.
struct Level {
    const Records& heads;
    const Records& bags;
    const Records& mods;
    const Records& gens;
};

// Whether zone `bag` of a level may send to the chorus (kChorusSend) or the reverb
// (kReverbSend): a send generator with an amount, or a modulator that sets a send.
std::uint8_t zoneSends(const Level& l, std::size_t bag) {
    constexpr std::uint16_t kChorusGen = 15, kReverbGen = 16;
    auto bit = [](std::uint16_t gen) -> std::uint8_t {
        return gen == kChorusGen   ? SamplePages::kChorusSend
               : gen == kReverbGen ? SamplePages::kReverbSend
                                   : 0;
    };
    std::uint8_t sends = 0;
    const std::size_t g1 =
        std::min<std::size_t>(le16(l.bags.bytes, l.bags.at(bag + 1, 0)), l.gens.count());
    for (std::size_t g = le16(l.bags.bytes, l.bags.at(bag, 0)); g < g1; ++g)
        if (le16(l.gens.bytes, l.gens.at(g, 2)) != 0)
            sends |= bit(le16(l.gens.bytes, l.gens.at(g, 0)));
    const std::size_t m1 =
        std::min<std::size_t>(le16(l.bags.bytes, l.bags.at(bag + 1, 2)), l.mods.count());
    for (std::size_t m = le16(l.bags.bytes, l.bags.at(bag, 2)); m < m1; ++m)
        sends |= bit(le16(l.mods.bytes, l.mods.at(m, 2)));
    return sends;
}

// For each program number, the sends some preset of it (in any bank) may have, through its
// own zones or its instruments'.
SamplePages::ProgramSends programSends(const Level& presets, const Level& instruments) {
    auto zones = [](const Level& l, std::size_t i, std::size_t field) {
        const std::size_t first = le16(l.heads.bytes, l.heads.at(i, field));
        const std::size_t last = le16(l.heads.bytes, l.heads.at(i + 1, field));
        return std::make_pair(first, std::min(last, l.bags.count() - 1));
    };
    std::vector<std::uint8_t> ofInstrument(instruments.heads.count(), 0);
    for (std::size_t in = 0; in + 1 < instruments.heads.count(); ++in) {
        const auto [b0, b1] = zones(instruments, in, 20);
        for (std::size_t b = b0; b < b1; ++b) ofInstrument[in] |= zoneSends(instruments, b);
    }
    SamplePages::ProgramSends sends{};
    for (std::size_t p = 0; p + 1 < presets.heads.count(); ++p) {
        std::uint8_t& program = sends[le16(presets.heads.bytes, presets.heads.at(p, 20)) & 0x7F];
        const auto [b0, b1] = zones(presets, p, 24);
        for (std::size_t b = b0; b < b1; ++b) {
            program |= zoneSends(presets, b);
            const std::size_t g1 = std::min<std::size_t>(
                le16(presets.bags.bytes, presets.bags.at(b + 1, 0)), presets.gens.count());
            for (std::size_t g = le16(presets.bags.bytes, presets.bags.at(b, 0)); g < g1; ++g)
                if (const std::size_t in = le16(presets.gens.bytes, presets.gens.at(g, 2));
                    le16(presets.gens.bytes, presets.gens.at(g, 0)) == kInstrumentGen &&
                    in < ofInstrument.size())
                    program |= ofInstrument[in];
        }
    }
    return sends;
}

SamplePages::KeyLinks exclusiveKeyLinks(const Records& inst, const Records& ibag,
                                        const Records& igen) {
    std::array<int, 128> root;
    for (int k = 0; k < 128; ++k) root[size_t(k)] = k;
    auto find = [&](int k) {
        while (root[size_t(k)] != k) k = root[size_t(k)] = root[size_t(root[size_t(k)])];
        return k;
    };
    auto tie = [&](int a, int b) {
        a = find(a);
        b = find(b);
        if (a != b) root[size_t(std::max(a, b))] = std::min(a, b);
    };
    for (std::size_t in = 0; in + 1 < inst.count(); ++in) {
        const std::size_t b0 = le16(inst.bytes, inst.at(in, 20));
        const std::size_t b1 =
            std::min<std::size_t>(le16(inst.bytes, inst.at(in + 1, 20)), ibag.count() - 1);
        int globalLo = 0, globalHi = 127, globalClass = 0;
        std::map<int, int> firstKeyOf;  // class -> a key it ties
        for (std::size_t b = b0; b < b1; ++b) {
            const std::size_t g0 = le16(ibag.bytes, ibag.at(b, 0));
            const std::size_t g1 =
                std::min<std::size_t>(le16(ibag.bytes, ibag.at(b + 1, 0)), igen.count());
            int lo = globalLo, hi = globalHi, cls = globalClass;
            bool sample = false;
            for (std::size_t g = g0; g < g1; ++g) {
                const std::uint16_t op = le16(igen.bytes, igen.at(g, 0));
                const std::uint16_t amount = le16(igen.bytes, igen.at(g, 2));
                if (op == kKeyRangeGen) {
                    lo = amount & 0xFF;
                    hi = amount >> 8;
                } else if (op == kExclusiveClassGen) {
                    cls = std::int16_t(amount);
                } else if (op == kSampleGen) {
                    sample = true;
                }
            }
            if (!sample) {
                if (b == b0) {
                    globalLo = lo;
                    globalHi = hi;
                    globalClass = cls;
                }
                continue;
            }
            hi = std::min(hi, 127);
            if (cls == 0 || lo > hi) continue;
            const auto [it, added] = firstKeyOf.emplace(cls, lo);
            for (int k = lo; k <= hi; ++k) tie(it->second, k);
        }
    }
    SamplePages::KeyLinks links;
    for (int k = 0; k < 128; ++k) links[size_t(k)] = std::uint8_t(find(k));
    return links;
}

}  // namespace

struct SamplePages::Reader {
    SamplePages* pages;
    std::int64_t pos = 0;
};

std::unique_ptr<SamplePages> SamplePages::open(const std::string& path) {
    std::unique_ptr<SamplePages> p(new SamplePages);
    p->path_ = path;
    // Without waiting for a writer, should the name be a pipe: only a regular file is read.
    p->fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (p->fd_ < 0) return nullptr;
    struct stat st {};
    if (::fstat(p->fd_, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    p->fileSize_ = st.st_size;
    if (!p->readLayout()) return nullptr;
    static std::atomic<int> serial{0};
    p->fluidName_ = path + "#pages" + std::to_string(++serial);
    return p;
}

SamplePages::~SamplePages() {
    if (fd_ >= 0) ::close(fd_);
}

bool SamplePages::readAt(std::int64_t offset, void* to, std::size_t bytes) const {
    char* out = static_cast<char*>(to);
    while (bytes > 0) {
        const ssize_t n = ::pread(fd_, out, bytes, offset);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        out += n;
        offset += n;
        bytes -= std::size_t(n);
    }
    return true;
}

bool SamplePages::readLayout() {
    std::string header(12, '\0');
    if (fileSize_ < 12 || !readAt(0, header.data(), 12)) return false;
    if (header.compare(0, 4, "RIFF") != 0 || header.compare(8, 4, "sfbk") != 0) return false;
    const std::int64_t formEnd =
        std::min<std::int64_t>(fileSize_, 8 + std::int64_t(le32(header, 4)));
    bool smpl = false, version2 = false;
    Records phdr{{}, 38}, pbag{{}, 4}, pmod{{}, 10}, pgen{{}, 4}, inst{{}, 22}, ibag{{}, 4},
        imod{{}, 10}, igen{{}, 4}, shdr{{}, 46};
    // The chunks of each LIST, the sub-chunks of pdta read whole (they are small).
    std::string id(12, '\0');
    for (std::int64_t at = 12; at + 12 <= formEnd;) {
        if (!readAt(at, id.data(), 12)) return false;
        const std::int64_t end = at + 8 + std::int64_t(le32(id, 4));
        if (end > fileSize_) return false;
        if (id.compare(0, 4, "LIST") == 0) {
            std::string sub(8, '\0');
            for (std::int64_t s = at + 12; s + 8 <= end;) {
                if (!readAt(s, sub.data(), 8)) return false;
                const std::uint32_t size = le32(sub, 4);
                if (s + 8 + std::int64_t(size) > end) return false;
                const std::string name = sub.substr(0, 4);
                Records* records = name == "phdr"   ? &phdr
                                   : name == "pbag" ? &pbag
                                   : name == "pmod" ? &pmod
                                   : name == "pgen" ? &pgen
                                   : name == "inst" ? &inst
                                   : name == "ibag" ? &ibag
                                   : name == "imod" ? &imod
                                   : name == "igen" ? &igen
                                   : name == "shdr" ? &shdr
                                                    : nullptr;
                if (records) {
                    records->bytes.resize(size);
                    if (!readAt(s + 8, records->bytes.data(), size)) return false;
                } else if (name == "ifil" && size >= 2) {
                    std::string v(2, '\0');
                    if (!readAt(s + 8, v.data(), 2)) return false;
                    version2 = le16(v, 0) == 2;
                } else if (name == "smpl") {
                    smpl = true;
                    chunkAt_ = s + 8;
                    chunkBytes_ = size / 2 * 2;
                } else if (name == "sm24") {
                    // 24-bit samples come in a second chunk FluidSynth reads apart.
                    return false;
                }
                s += 8 + std::int64_t(size) + (size & 1);
            }
        }
        at = end + (end & 1);
    }
    // Compressed samples (SoundFont 3) are decoded one by one while loading: nothing to leave.
    if (!version2 || !smpl || chunkBytes_ < kPage) return false;
    for (const Records* r : {&phdr, &pbag, &pgen, &inst, &ibag, &igen, &shdr})
        if (r->count() < 1) return false;

    for (std::size_t i = 0; i + 1 < shdr.count(); ++i)
        samples_.push_back({le32(shdr.bytes, shdr.at(i, 20)), le32(shdr.bytes, shdr.at(i, 24)),
                            le32(shdr.bytes, shdr.at(i, 28)), le32(shdr.bytes, shdr.at(i, 32))});
    // Every sample any zone of a preset's instruments names: what its voices may play.
    auto genRange = [](const Records& bags, const Records& gens, std::size_t bag) {
        const std::size_t first = le16(bags.bytes, bags.at(bag, 0));
        const std::size_t last = le16(bags.bytes, bags.at(bag + 1, 0));
        return std::make_pair(first, std::min(last, gens.count()));
    };
    auto bagRange = [](const Records& heads, std::size_t field, const Records& bags,
                       std::size_t i) {
        const std::size_t first = le16(heads.bytes, heads.at(i, field));
        const std::size_t last = le16(heads.bytes, heads.at(i + 1, field));
        return std::make_pair(first, std::min(last, bags.count() - 1));
    };
    for (std::size_t p = 0; p + 1 < phdr.count(); ++p) {
        std::vector<std::uint32_t>& list =
            presets_[{le16(phdr.bytes, phdr.at(p, 22)), le16(phdr.bytes, phdr.at(p, 20))}];
        const auto [pb0, pb1] = bagRange(phdr, 24, pbag, p);
        for (std::size_t b = pb0; b < pb1; ++b) {
            const auto [pg0, pg1] = genRange(pbag, pgen, b);
            for (std::size_t g = pg0; g < pg1; ++g) {
                const std::size_t in = le16(pgen.bytes, pgen.at(g, 2));
                if (le16(pgen.bytes, pgen.at(g, 0)) != kInstrumentGen || in + 1 >= inst.count())
                    continue;
                const auto [ib0, ib1] = bagRange(inst, 20, ibag, in);
                for (std::size_t ib = ib0; ib < ib1; ++ib) {
                    const auto [ig0, ig1] = genRange(ibag, igen, ib);
                    for (std::size_t k = ig0; k < ig1; ++k) {
                        const std::uint32_t sample = le16(igen.bytes, igen.at(k, 2));
                        if (le16(igen.bytes, igen.at(k, 0)) == kSampleGen &&
                            sample < samples_.size())
                            list.push_back(sample);
                    }
                }
            }
        }
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    sampleRefs_.assign(samples_.size(), 0);
    links_ = exclusiveKeyLinks(inst, ibag, igen);
    sends_ = programSends({phdr, pbag, pmod, pgen}, {inst, ibag, imod, igen});

    // What FluidSynth parses is held in memory while it loads: a few hundred kilobytes in a
    // SoundFont of any size, unless its layout is odd.
    const std::int64_t tailBytes = fileSize_ - chunkAt_ - std::int64_t(chunkBytes_);
    if (chunkAt_ > kMaxParsed || tailBytes > kMaxParsed) return false;
    head_.resize(std::size_t(chunkAt_));
    tail_.resize(std::size_t(tailBytes));
    return readAt(0, head_.data(), head_.size()) &&
           readAt(chunkAt_ + std::int64_t(chunkBytes_), tail_.data(), tail_.size());
}

int SamplePages::load(fluid_synth_t* synth, fluid_settings_t* settings, bool shared) {
    fluid_sfloader_t* loader = new_fluid_defsfloader(settings);
    if (!loader) return -1;
    fluid_sfloader_set_callbacks(loader, openFile, readFile, seekFile, tellFile, closeFile);
    // Tried before FluidSynth's own loader, which cannot open the name anyway.
    fluid_synth_add_sfloader(synth, loader);
    loading = this;
    const int id = fluid_synth_sfload(synth, fluidName_.c_str(), 1);
    loading = nullptr;
    if (shared) return id == FLUID_FAILED || !buffer_ ? -1 : id;
    // What FluidSynth parses, and the peaks its scans look for, are needed no more.
    head_ = std::string();
    tail_ = std::string();
    if (id == FLUID_FAILED || !buffer_) return -1;
    clearBuffer();
    return id;
}

bool SamplePages::takeBuffer(void* buffer) {
    // A synthesizer loading after the first shares its sample data: one that reads its own
    // copy would hold samples no pin reads.
    if (buffer_) return false;
    buffer_ = static_cast<char*>(buffer);
    firstPage_ = reinterpret_cast<std::uintptr_t>(buffer_) / kPage * kPage;
    const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(buffer_) + chunkBytes_;
    pageRefs_.assign((end + kPage - 1) / kPage - firstPage_ / kPage, 0);
    // Memory malloc hands out again may hold old data: the scans must see zeros around the
    // peaks put in.
    clearBuffer();

    // The loop FluidSynth scans for each sample, as it puts the loop points right first.
    const std::uint32_t maxEnd = std::uint32_t(chunkBytes_ / 2);
    std::vector<Scan> scans;
    for (const Sample& s : samples_) {
        std::uint32_t from = s.loopStart, to = s.loopEnd;
        if (from > to) std::swap(from, to);
        if (from < s.start || from > maxEnd) from = s.start;
        if (to < s.start || to > maxEnd) to = s.end;
        to = std::min(to, maxEnd);
        if (from < to) scans.push_back({from, to});
    }
    std::sort(scans.begin(), scans.end(),
              [](const Scan& a, const Scan& b) { return a.from < b.from; });
    // Loops that overlap another get their real data, so each scan sees what it would; the
    // others their peaks, shared out among a few threads.
    auto* frames = reinterpret_cast<std::int16_t*>(buffer_);
    std::vector<Scan> alone;
    std::size_t work = 0;
    for (std::size_t i = 0; i < scans.size();) {
        std::size_t j = i + 1;
        std::uint32_t to = scans[i].to;
        while (j < scans.size() && scans[j].from < to) to = std::max(to, scans[j++].to);
        if (j == i + 1) {
            alone.push_back(scans[i]);
            work += scans[i].to - scans[i].from;
        } else if (!readAt(chunkAt_ + 2 * std::int64_t(scans[i].from), frames + scans[i].from,
                           2 * std::size_t(to - scans[i].from))) {
            return false;
        }
        i = j;
    }
    const std::size_t threads = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    std::vector<std::thread> helpers;
    std::vector<char> done(threads, 1);
    std::size_t first = 0;
    for (std::size_t t = 0; t < threads; ++t) {
        std::size_t last = first, share = 0;
        for (; last < alone.size() && (t + 1 == threads || share < work / threads); ++last)
            share += alone[last].to - alone[last].from;
        helpers.emplace_back([this, &alone, &done, first, last, t] {
            done[t] = putPeaks(alone.data() + first, alone.data() + last);
        });
        first = last;
    }
    for (std::thread& h : helpers) h.join();
    return std::all_of(done.begin(), done.end(), [](char ok) { return ok; });
}

bool SamplePages::putPeaks(const Scan* first, const Scan* last) {
    std::vector<std::int16_t> block(std::size_t(1) << 16);
    auto* frames = reinterpret_cast<std::int16_t*>(buffer_);
    for (const Scan* scan = first; scan != last; ++scan) {
        int high = 0, low = 0;
        for (std::uint32_t at = scan->from; at < scan->to;) {
            const std::size_t n = std::min<std::size_t>(block.size(), scan->to - at);
            if (!readAt(chunkAt_ + 2 * std::int64_t(at), block.data(), 2 * n)) return false;
            for (std::size_t k = 0; k < n; ++k) {
                high = std::max<int>(high, block[k]);
                low = std::min<int>(low, block[k]);
            }
            at += std::uint32_t(n);
        }
        // The scan keeps the larger of the highest value and minus the lowest. A silent loop
        // is left alone, its page untouched.
        if (high != 0 || low != 0) frames[scan->from] = std::int16_t(high > -low ? high : low);
        // Its other pages read as the system's page of zeros, mapped here at once rather than
        // one fault at a time in FluidSynth's scan.
        const std::uintptr_t from =
            reinterpret_cast<std::uintptr_t>(frames + scan->from) / kPage * kPage;
        const std::uintptr_t to = reinterpret_cast<std::uintptr_t>(frames + scan->to);
        ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_READ);
    }
    return true;
}

void SamplePages::clearBuffer() {
    // Whole pages go back to the system (they read as zeros from then on); the parts of pages
    // the buffer shares with other memory are zeroed.
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(buffer_);
    const std::uintptr_t end = begin + chunkBytes_;
    const std::uintptr_t inner = (begin + kPage - 1) / kPage * kPage;
    std::memset(buffer_, 0, std::min(end, inner) - begin);
    if (end <= inner) return;
    const std::uintptr_t innerEnd = end / kPage * kPage;
    if (innerEnd > inner)
        ::madvise(reinterpret_cast<void*>(inner), innerEnd - inner, MADV_DONTNEED);
    std::memset(reinterpret_cast<void*>(innerEnd), 0, end - innerEnd);
}

const std::vector<std::uint32_t>* SamplePages::samplesOf(int bank, int program) const {
    const auto it = presets_.find({bank, program});
    return it == presets_.end() ? nullptr : &it->second;
}

bool SamplePages::hasPreset(int bank, int program) const { return samplesOf(bank, program); }

std::pair<std::size_t, std::size_t> SamplePages::pagesOf(const Sample& s) const {
    const std::size_t frames = chunkBytes_ / 2;
    const std::size_t from = std::min<std::size_t>(s.start, frames);
    const std::size_t to = std::clamp<std::size_t>(s.end, from, frames);
    if (from == to) return {0, 0};
    const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(buffer_);
    return {(base + 2 * from) / kPage - firstPage_ / kPage,
            (base + 2 * to - 1) / kPage - firstPage_ / kPage + 1};
}

std::pair<char*, std::size_t> SamplePages::pageBytes(std::size_t p) const {
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(buffer_);
    const std::uintptr_t from = std::max(begin, firstPage_ + p * kPage);
    const std::uintptr_t to = std::min(begin + chunkBytes_, firstPage_ + (p + 1) * kPage);
    return {reinterpret_cast<char*>(from), to - from};
}

void SamplePages::readPages(std::size_t first, std::size_t last, bool& ok) {
    if (first == last) return;
    const auto [from, unused] = pageBytes(first);
    const auto [lastFrom, lastBytes] = pageBytes(last - 1);
    const std::size_t bytes = std::size_t(lastFrom + lastBytes - from);
    if (!readAt(chunkAt_ + (from - buffer_), from, bytes)) {
        // What could not be read stays silent.
        std::memset(from, 0, bytes);
        ok = false;
    }
}

void SamplePages::releasePages(std::size_t first, std::size_t last) {
    for (std::size_t p = first; p < last; ++p) {
        const auto [from, bytes] = pageBytes(p);
        if (bytes == kPage)
            ::madvise(from, kPage, MADV_DONTNEED);
        else
            std::memset(from, 0, bytes);
    }
}

bool SamplePages::pin(int bank, int program) {
    const std::vector<std::uint32_t>* list = samplesOf(bank, program);
    if (!list || !buffer_) return true;
    bool ok = true;
    for (const std::uint32_t i : *list) {
        if (sampleRefs_[i]++ > 0) continue;
        const auto [first, last] = pagesOf(samples_[i]);
        // Runs of pages no pinned sample holds yet, each read at once.
        std::size_t run = first;
        for (std::size_t p = first; p < last; ++p) {
            if (pageRefs_[p]++ > 0) {
                readPages(run, p, ok);
                run = p + 1;
            } else {
                ++residentPages_;
            }
        }
        readPages(run, last, ok);
    }
    return ok;
}

void SamplePages::unpin(int bank, int program) {
    const std::vector<std::uint32_t>* list = samplesOf(bank, program);
    if (!list || !buffer_) return;
    for (const std::uint32_t i : *list) {
        if (sampleRefs_[i] == 0 || --sampleRefs_[i] > 0) continue;
        const auto [first, last] = pagesOf(samples_[i]);
        std::size_t run = first;
        for (std::size_t p = first; p < last; ++p) {
            if (--pageRefs_[p] > 0) {
                releasePages(run, p);
                run = p + 1;
            } else {
                --residentPages_;
            }
        }
        releasePages(run, last);
    }
}

bool SamplePages::holds(int bank, int program) const {
    const std::vector<std::uint32_t>* list = samplesOf(bank, program);
    if (!list) return false;
    for (const std::uint32_t i : *list) {
        const auto [first, last] = pagesOf(samples_[i]);
        for (std::size_t p = first; p < last; ++p)
            if (pageRefs_[p] == 0) return false;
    }
    return true;
}

// FluidSynth's file callbacks: everything but the sample data comes from memory.

void* SamplePages::openFile(const char* name) {
    if (!loading || loading->fluidName_ != name) return nullptr;
    return new Reader{loading};
}

int SamplePages::readFile(void* buffer, long long count, void* handle) {
    Reader& r = *static_cast<Reader*>(handle);
    SamplePages& p = *r.pages;
    if (count < 0 || r.pos + count > p.fileSize_) return FLUID_FAILED;
    const std::int64_t tailAt = p.chunkAt_ + std::int64_t(p.chunkBytes_);
    bool ok = false;
    if (r.pos == p.chunkAt_ && std::size_t(count) == p.chunkBytes_ && !p.buffer_)
        ok = p.takeBuffer(buffer);
    else if (r.pos + count <= p.chunkAt_)
        ok = (std::memcpy(buffer, p.head_.data() + r.pos, std::size_t(count)), true);
    else if (r.pos >= tailAt && !p.tail_.empty())
        ok = (std::memcpy(buffer, p.tail_.data() + (r.pos - tailAt), std::size_t(count)), true);
    else
        ok = p.readAt(r.pos, buffer, std::size_t(count));
    if (!ok) return FLUID_FAILED;
    r.pos += count;
    return FLUID_OK;
}

int SamplePages::seekFile(void* handle, long long offset, int origin) {
    Reader& r = *static_cast<Reader*>(handle);
    const std::int64_t base = origin == SEEK_SET   ? 0
                              : origin == SEEK_CUR ? r.pos
                                                   : r.pages->fileSize_;
    const std::int64_t to = base + offset;
    if (to < 0 || to > r.pages->fileSize_) return FLUID_FAILED;
    r.pos = to;
    return FLUID_OK;
}

long long SamplePages::tellFile(void* handle) { return static_cast<Reader*>(handle)->pos; }

int SamplePages::closeFile(void* handle) {
    delete static_cast<Reader*>(handle);
    return FLUID_OK;
}

}  // namespace lumor
