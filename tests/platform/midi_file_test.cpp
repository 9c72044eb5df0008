// Reading a MIDI file before the player gets it: the length through every tempo change of any
// track, ticks of a millisecond, the RMI wrapper, and every kind of damage refused.
#include "platform/midi_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "midi_bytes.h"
#include "support/temp_folder.h"

namespace lumor::test {
namespace {

std::unique_ptr<MidiFile> readBytes(const TempFolder& dir, const std::string& bytes) {
    const std::string path = dir.path() + "f.mid";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return readMidiFile(path);
}

TEST(MidiFile, TheLengthRunsThroughEveryTempoChangeToTheEndOfTheLastTrack) {
    TempFolder dir;
    const auto notes = [](std::int64_t last) {
        MidiTrack t;
        t.note(0, 240, 0, 60).note(last - 240, 240, 1, 64);
        return t;
    };
    const struct {
        const char* what;
        std::string bytes;
        long lengthMs;
    } cases[] = {
        // No tempo: 120 a minute. 1920 ticks of 480 a quarter are four quarters.
        {"no tempo", midiFile(0, 480, {notes(1920).chunk()}), 2000},
        {"60 a minute", midiFile(0, 480, {MidiTrack().tempo(0, 1000000).chunk(1920)}), 4000},
        {"a closing rest", midiFile(0, 480, {notes(960).chunk(1920)}), 2000},
        {"twice as slow half way",
         midiFile(0, 480, {MidiTrack().tempo(0, 500000).tempo(960, 1000000).chunk(1920)}), 3000},
        // Format 1: the conductor track's tempi govern the notes of the other.
        {"tempi in another track",
         midiFile(1, 96,
                  {MidiTrack().tempo(0, 250000).tempo(192, 750000).chunk(), notes(384).chunk()}),
         500 + 1500},
        {"the longest track ends it",
         midiFile(1, 480, {notes(480).chunk(), notes(2400).chunk(), notes(960).chunk()}), 2500},
        {"a later tempo at the same tick wins",
         midiFile(1, 480,
                  {MidiTrack().tempo(0, 2000000).chunk(), MidiTrack().tempo(0, 500000).chunk(),
                   notes(1920).chunk()}),
         2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = readBytes(dir, c.bytes);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->lengthMs, c.lengthMs);
        EXPECT_EQ(f->bytes, c.bytes);
        // Ticks and milliseconds answer each other.
        for (std::int64_t tick : {std::int64_t(0), f->lastTick / 3, f->lastTick / 2, f->lastTick})
            EXPECT_EQ(f->tickAt(f->msAt(tick) + 1e-6), tick) << tick;
        EXPECT_EQ(f->tickAt(f->lengthMs + 5000.0), f->lastTick);
    }
}

TEST(MidiFile, KnowsItsChannelsAndTheTicksOfATimeAcrossATempoChange) {
    TempFolder dir;
    MidiTrack t;
    t.tempo(0, 500000).note(0, 100, 0, 60).note(200, 100, 9, 36).tempo(960, 1000000);
    t.note(960, 100, 15, 70);
    auto f = readBytes(dir, midiFile(0, 480, {t.chunk(1920)}));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->channels, (1u << 0) | (1u << 9) | (1u << 15));
    EXPECT_EQ(f->tickAt(500), 480);
    EXPECT_EQ(f->tickAt(1000), 960);
    EXPECT_EQ(f->tickAt(2000), 960 + 480);
    EXPECT_DOUBLE_EQ(f->msAt(1440), 2000);
}

TEST(MidiFile, ListsThePresetsItsChannelsMaySelect) {
    TempFolder dir;
    // A bank select and a program change on channel 0 (the program change in running status),
    // a kit on the drum channel whatever bank it selects, notes alone on channel 3.
    MidiTrack a, b;
    a.at(0, {0xB0, 0, 8}).at(10, {0xC0, 4}).at(20, {50}).note(30, 100, 0, 60);
    b.at(0, {0xB9, 0, 3}).at(0, {0xC9, 25}).note(10, 100, 9, 36).note(20, 100, 3, 60);
    auto f = readBytes(dir, midiFile(1, 480, {a.chunk(), b.chunk()}));
    ASSERT_TRUE(f);
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 4},  {0, 50},  {8, 0},
                                                       {8, 4}, {8, 50}, {128, 0}, {128, 25}};
    EXPECT_EQ(f->presets, expected);
}

TEST(MidiFile, AnRmiFileIsTheSameMidiDataInAWrapper) {
    TempFolder dir;
    MidiTrack t;
    t.tempo(0, 600000).note(0, 480, 0, 60).note(480, 481, 0, 62);
    const std::string smf = midiFile(0, 480, {t.chunk()});
    ASSERT_EQ(smf.size() % 2, 1u) << "the test wants an odd-sized chunk";
    auto plain = readBytes(dir, smf);
    ASSERT_TRUE(plain);
    auto wrapped = readBytes(dir, rmiFile(smf));
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(wrapped->bytes, smf);
    EXPECT_EQ(wrapped->lengthMs, plain->lengthMs);
    EXPECT_EQ(wrapped->lengthMs, 1201);  // 961 ticks of 1.25 ms
    // Other chunks before the data (a LIST of names, say) are passed over.
    std::string withList = rmiFile(smf);
    withList.insert(12, std::string("LIST\x03\0\0\0abc\0", 12));
    auto listed = readBytes(dir, withList);
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->bytes, smf);
}

TEST(MidiFile, RefusesWhatThePlayerCouldNotPlay) {
    TempFolder dir;
    MidiTrack good;
    good.note(0, 480, 0, 60);
    const std::string track = good.chunk();
    const std::string ok = midiFile(0, 480, {track});
    std::string runningWithoutStatus =
        midiFile(0, 480, {std::string("MTrk\0\0\0\4\0\x3C\x40\0", 12)});
    std::string cutTrack = ok.substr(0, ok.size() - 3);
    std::string cutHeader = ok.substr(0, 10);
    std::string longVarLen =
        midiFile(0, 480, {std::string("MTrk\0\0\0\7\xFF\xFF\xFF\xFF\x00\x90\x3C", 15)});
    std::string rmiWithoutData = rmiFile(ok);
    rmiWithoutData.replace(12, 4, "junk");
    std::string rmiDataTooLong = rmiFile(ok);
    rmiDataTooLong[16] = '\x7F';
    // A chunk before the data whose size, added to the position, wraps round to itself.
    std::string rmiChunkWrapping = rmiFile(ok);
    rmiChunkWrapping.insert(12, std::string("LIST\xF8\xFF\xFF\xFF", 8));
    std::vector<std::string> tooManyTracks(129, track);
    // A second track ending in a delta without its event, a note-on after it outside the track.
    const std::string deltaWithoutEvent =
        midiFile(1, 480, {track, std::string("MTrk\0\0\0\1\0", 9)}) +
        std::string("\x90\x3C\x40\0\0\0\0\0", 8);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "MThd? no, just a line of words\r\n"},
        {"format 3", midiFile(3, 480, {track})},
        {"frames per second", midiFile(0, 0xE728, {track})},
        {"no division", midiFile(0, 0, {track})},
        {"no track", midiFile(0, 480, {})},
        {"nothing but the end at tick 0", midiFile(0, 480, {MidiTrack().chunk()})},
        {"a track cut short", cutTrack},
        {"a header cut short", cutHeader},
        {"running status with none before", runningWithoutStatus},
        {"a delta of five bytes", longVarLen},
        {"129 tracks", midiFile(1, 480, tooManyTracks)},
        {"an RMI without its data", rmiWithoutData},
        {"an RMI whose data runs past the file", rmiDataTooLong},
        {"an RMI chunk whose size runs past the file", rmiChunkWrapping},
        {"a delta without its event at the end of a track", deltaWithoutEvent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(readBytes(dir, c.bytes));
    }
    EXPECT_TRUE(readBytes(dir, ok));
    EXPECT_TRUE(readBytes(dir, midiFile(1, 480, std::vector<std::string>(128, track))));

    // Huge, a folder, a pipe: refused without reading them through or waiting.
    const std::string huge = dir.path() + "huge.mid";
    const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, off_t(8) << 30), 0);
    ::close(fd);
    EXPECT_FALSE(readMidiFile(huge));
    EXPECT_FALSE(readMidiFile(dir.path()));
    ASSERT_EQ(::mkfifo((dir.path() + "pipe.mid").c_str(), 0644), 0);
    EXPECT_FALSE(readMidiFile(dir.path() + "pipe.mid"));
    EXPECT_FALSE(readMidiFile(dir.path() + "missing.mid"));
}

}  // namespace
}  // namespace lumor::test
