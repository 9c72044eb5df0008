#include "platform/synth_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/midi_matchers.h"

namespace lumor::test {

namespace {

constexpr int kRate = 44100;

// `count` notes on `channel` on keys from `key` up (`keys` of them in turn), a note every
// `every` seconds, each held `seconds` (no note-off: < 0).
void addNotes(std::vector<DueMessage>& m, int channel, int count, double seconds, int key = 60,
              int keys = 12, double every = 1) {
    for (int i = 0; i < count; ++i) {
        const std::int64_t on = std::int64_t(i * every * kRate);
        m.push_back({on, msg(0x90 + channel, key + i % keys, 100)});
        if (seconds >= 0)
            m.push_back(
                {on + std::int64_t(seconds * kRate), msg(0x80 + channel, key + i % keys, 0)});
    }
}

void sortByFrame(std::vector<DueMessage>& m) {
    std::stable_sort(m.begin(), m.end(),
                     [](const DueMessage& a, const DueMessage& b) { return a.frame < b.frame; });
}

SamplePages::KeyLinks noLinks() {
    SamplePages::KeyLinks links;
    for (int k = 0; k < 128; ++k) links[size_t(k)] = std::uint8_t(k);
    return links;
}

// The groups that play a channel's notes.
std::set<int> groupsOf(const GroupPlan& p, const std::vector<DueMessage>& m, int channel) {
    std::set<int> groups;
    for (const DueMessage& d : m)
        if ((d.msg & 0xFF) == std::uint32_t(0x90 + channel))
            groups.insert(p.keyGroup[size_t(channel)][(d.msg >> 8) & 0x7F]);
    return groups;
}

// Four channels, each playing 24 keys in turn, over a minute.
std::vector<DueMessage> densePiece() {
    std::vector<DueMessage> m;
    for (int ch = 0; ch < 4; ++ch) addNotes(m, ch, 240, 1.5, 40 + 10 * ch, 24, 0.25);
    sortByFrame(m);
    return m;
}

}  // namespace

TEST(SynthGroups, AChannelsNotesAreSpreadByKeyTheSameWayInEverySession) {
    const SamplePages::KeyLinks links = noLinks();
    const SamplePages::ProgramSends sends{};
    const std::vector<DueMessage> m = densePiece();
    const GroupPlan p = SynthGroups::plan(m, &links, &sends);
    std::vector<int> keys(SynthGroups::kGroups, 0);
    for (int ch = 0; ch < 4; ++ch) {
        EXPECT_EQ(groupsOf(p, m, ch).size(), size_t(SynthGroups::kMelodicGroups)) << ch;
        for (int key = 40 + 10 * ch; key < 64 + 10 * ch; ++key)
            ++keys[size_t(p.keyGroup[size_t(ch)][size_t(key)])];
    }
    // 24 keys of each channel, 96 in all: as many in each melodic group; the percussion
    // channel's groups play none of them.
    for (int g = 0; g < SynthGroups::kGroups; ++g)
        EXPECT_EQ(keys[size_t(g)],
                  g < SynthGroups::kMelodicGroups ? 96 / SynthGroups::kMelodicGroups : 0)
            << g;
    // The first few seconds of the session, or another session: the same groups.
    const std::vector<DueMessage> start(m.begin(), m.begin() + 20);
    EXPECT_EQ(SynthGroups::plan(start, &links, &sends).keyGroup, p.keyGroup);
    EXPECT_EQ(SynthGroups::plan({}, &links, &sends).keyGroup, p.keyGroup);
}

TEST(SynthGroups, NotesThatDependOnEachOtherStayTogether) {
    SamplePages::KeyLinks links = noLinks();
    links[44] = links[46] = 42;  // a hi-hat's exclusive class
    const SamplePages::ProgramSends sends{};
    std::vector<DueMessage> m = densePiece();
    addNotes(m, 9, 600, -1, 35, 20, 0.1);  // keys 35..54 on the drums
    m.push_back({0, msg(0xB1, 65, 127)});  // channel 1: portamento on
    sortByFrame(m);
    const GroupPlan p = SynthGroups::plan(m, &links, &sends);
    const auto& drums = p.keyGroup[9];
    EXPECT_EQ(drums[44], drums[42]);
    EXPECT_EQ(drums[46], drums[42]);
    EXPECT_NE(drums[43], drums[42]);
    EXPECT_GT(groupsOf(p, m, 9).size(), 1u);
    EXPECT_EQ(groupsOf(p, m, 1).size(), 1u) << "portamento keeps channel 1 whole";
    EXPECT_GT(groupsOf(p, m, 0).size(), 1u);

    // A SoundFont whose layout is not known: whole channels, every effect.
    const GroupPlan unknown = SynthGroups::plan(m, nullptr, nullptr);
    for (int ch : {0, 1, 2, 3, 9}) EXPECT_EQ(groupsOf(unknown, m, ch).size(), 1u) << ch;
    EXPECT_EQ(unknown.chorus, GroupPlan::kEveryGroup);
    EXPECT_EQ(unknown.reverb, GroupPlan::kEveryGroup);
}

TEST(SynthGroups, AChorusRunsOnlyWhereSomethingMaySendToIt) {
    const SamplePages::KeyLinks links = noLinks();
    SamplePages::ProgramSends sends{};
    sends[0] = SamplePages::kReverbSend;  // every channel starts on program 0
    sends[48] = SamplePages::kChorusSend | SamplePages::kReverbSend;
    // One note on channel 2, one on channel 3, in different groups.
    const std::vector<DueMessage> notes = {{0, msg(0x92, 60, 100)}, {0, msg(0x93, 61, 100)}};
    auto bit = [](int ch, int key) { return std::uint32_t(1) << SynthGroups::groupOf(ch, key); };
    ASSERT_NE(bit(2, 60), bit(3, 61));
    struct Case {
        const char* what;
        std::vector<DueMessage> extra;
        std::uint32_t chorus;
    };
    const Case cases[] = {
        {"program 0 everywhere: no chorus", {}, 0},
        {"a program with chorus on channel 2", {{0, msg(0xC2, 48, 0)}}, bit(2, 60)},
        {"chorus asked for by a controller", {{0, msg(0xB3, 93, 40)}}, bit(3, 61)},
        {"a controller at 0 sends nothing", {{0, msg(0xB3, 93, 0)}}, 0},
        {"an NRPN may set any send", {{0, msg(0xB2, 99, 0)}}, bit(2, 60)},
        {"a channel without notes needs none", {{0, msg(0xC5, 48, 0)}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<DueMessage> m = c.extra;
        m.insert(m.end(), notes.begin(), notes.end());
        const GroupPlan p = SynthGroups::plan(m, &links, &sends);
        EXPECT_EQ(p.chorus, c.chorus);
        EXPECT_EQ(p.reverb, GroupPlan::kEveryGroup) << "the reverb runs everywhere or nowhere";
    }
    // A SoundFont that sends nothing to the reverb: none, unless the session asks for it.
    const SamplePages::ProgramSends dry{};
    EXPECT_EQ(SynthGroups::plan(notes, &links, &dry).reverb, 0);
    std::vector<DueMessage> wet = notes;
    wet.push_back({0, msg(0xB2, 91, 64)});
    EXPECT_EQ(SynthGroups::plan(wet, &links, &dry).reverb, GroupPlan::kEveryGroup);
}

}  // namespace lumor::test
