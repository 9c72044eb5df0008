#include "platform/synth_groups.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support/midi_matchers.h"

namespace lumor::test {

namespace {

constexpr int kRate = 44100;

// `count` notes on `channel`, one a second, each held `seconds` (no note-off: < 0).
void addNotes(std::vector<DueMessage>& m, int channel, int count, double seconds) {
    for (int i = 0; i < count; ++i) {
        const std::int64_t on = std::int64_t(i) * kRate;
        m.push_back({on, msg(0x90 + channel, 60 + i % 12, 100)});
        if (seconds >= 0)
            m.push_back({on + std::int64_t(seconds * kRate), msg(0x80 + channel, 60 + i % 12, 0)});
    }
}

}  // namespace

TEST(SynthGroups, ChannelsAreSharedOutByTheirWork) {
    using Groups = std::vector<std::vector<int>>;
    struct Case {
        const char* what;
        std::vector<DueMessage> messages;
        Groups groups;
    };
    std::vector<Case> cases;
    cases.push_back({"no note at all: one group, for the SoundFont", {}, {{}}});
    {
        std::vector<DueMessage> m = {
            {0, msg(0xC1, 5, 0)}, {0, msg(0xB2, 7, 100)}, {0, msg(0xF8, 0, 0)}};
        addNotes(m, 3, 4, 0.5);
        cases.push_back({"channels without notes are left out", m, {{3}}});
    }
    {
        // Work: 0 and 1 twice as much as 2..5; each of the heavy ones gets a group.
        std::vector<DueMessage> m;
        for (int ch = 0; ch < 6; ++ch) addNotes(m, ch, ch < 2 ? 20 : 10, 1);
        cases.push_back({"six channels in four groups", m, {{0}, {1}, {2, 4}, {3, 5}}});
    }
    {
        // Notes without a note-off count as held for four seconds: the drums outweigh 30
        // short notes; all notes off ends channel 2's notes soon after they start.
        std::vector<DueMessage> m;
        addNotes(m, 9, 10, -1);
        addNotes(m, 0, 30, 0.1);
        for (int i = 0; i < 10; ++i) {
            m.push_back({i * kRate, msg(0x92, 50 + i, 100)});
            m.push_back({i * kRate + kRate / 5, msg(0xB2, 123, 0)});
        }
        std::stable_sort(m.begin(), m.end(), [](const DueMessage& a, const DueMessage& b) {
            return a.frame < b.frame;
        });
        cases.push_back({"held notes", m, {{9}, {0}, {2}}});
    }
    {
        // Equal work: lower channels first.
        std::vector<DueMessage> m;
        for (int ch : {7, 3, 5}) addNotes(m, ch, 5, 1);
        cases.push_back({"ties", m, {{3}, {5}, {7}}});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SynthGroups::channelGroups(c.messages, kRate), c.groups);
    }
}

}  // namespace lumor::test
