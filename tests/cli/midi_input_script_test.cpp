/*
 * Feeds raw MIDI bytes into scripted sessions with "midiin" lines and checks the messages the
 * program sends in answer, along with the score text and labels it shows. Each session goes
 * through play, which puts a marker line in front of the script; afterStart then cuts away what
 * was sent before the marker, and the tests filter the rest by message kind, channel or note
 * number. The fixed seed lets two sessions be compared line by line.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "perform/midi_keyboard.h"
#include "support/midi_matchers.h"
#include "support/script_run.h"

namespace lumor::test {
namespace {

using Msgs = std::vector<std::uint32_t>;

// A session of the script on a fixed seed, with a mark where its start-up ends.
ScriptRun play(const std::string& script) {
    // The marker takes the script's first line, so a line number in an error message is one higher
    // than in the caller's text.
    return runScriptText("show Form1\n" + script, {"--seed", "1"});
}

// The messages the script's lines made, after the start-up's.
Msgs afterStart(const ScriptRun& run) {
    ScriptRun tail;
    bool started = false;
    for (const std::string& l : run.lines) {
        // The copy comes before the test for the marker, so the marker line itself is left out. If
        // the marker is never printed, nothing is copied and the result is empty, which is why
        // some tests also check that it is not.
        if (started) tail.lines.push_back(l);
        started = started || l.find("\"show\":\"Form1\"") != std::string::npos;
    }
    return tail.midi();
}

// Keeps note-ons and note-offs on every channel, in the order sent. A note-on with velocity 0
// stays too, and controller messages such as pans drop out.
Msgs notes(const Msgs& sent) {
    Msgs out;
    for (std::uint32_t m : sent)
        if (kindOf(m) == 0x80 || kindOf(m) == 0x90) out.push_back(m);
    return out;
}

std::string shown(const ScriptRun& run, const std::string& name, const std::string& field) {
    const std::string line = run.find("\"show\":\"" + name + "\"");
    const std::string key = "\"" + field + "\":\"";
    const size_t p = line.find(key);
    if (p == std::string::npos) return "<none>";
    return line.substr(p + key.size(), line.find('"', p + key.size()) - p - key.size());
}

TEST(MidiInputScript, ANoteOnPlaysExactlyAsTheComputerKeyForItsPitch) {
    // Each set-up is played once with two computer keys (G = KC, J = KE) and once with the
    // MIDI notes of their pitches at full velocity: everything the program does is the same,
    // with its times.
    struct Case {
        const char* setUp;
        int keyBase;
    } cases[] = {
        {"", 36},
        {"click Check1\n", 36},                              // release-mutes
        {"click Check8(0)\nclick Check3(1)\n", 36},          // octave-down, vibrato
        {"choose ComSounds(1) 0\nchoose Zxlyl(2) 3\n", 36},  // a silent voice, a volume
        {"choose YD 2\n", 38},                               // key D
        {"down 83\nup 83\n", 38},                            // D调 by its key: both bases released
        {"click Check5\n", 36},                              // the synchronised accompaniment
    };
    for (const Case& c : cases) {
        const std::string tail = "show Text3\nshow XSWB\nshow Picture1(24)\nshow Timer1\n";
        const std::string keys = std::string(c.setUp) +
                                 "focus SFYXYZ\ndown 71\nwait 300\nup 71\nwait 250\n"
                                 "down 74\nwait 200\nup 74\nwait 900\n" +
                                 tail;
        // Base 36 gives notes 60 and 64 for the two keys. In key D the same keys sound two
        // semitones higher, so base 38 gives 62 and 66.
        const auto note = [&](int semitone) { return std::to_string(c.keyBase + semitone); };
        // The first note ends with a real note-off and the second with a note-on of velocity 0, so
        // both ways of letting go are held against a key-up. Velocity 127 leaves each voice at its
        // own volume.
        const std::string midi =
            std::string(c.setUp) + "focus SFYXYZ\nmidiin 0x90 " + note(24) +
            " 127\nwait 300\nmidiin 0x80 " + note(24) + " 0\nwait 250\nmidiin 0x90 " + note(28) +
            " 127\nwait 200\nmidiin 0x90 " + note(28) + " 0\nwait 900\n" + tail;
        const ScriptRun byKeys = play(keys);
        const ScriptRun byMidi = play(midi);
        ASSERT_EQ(byKeys.status, 0) << byKeys.err;
        ASSERT_EQ(byMidi.status, 0) << byMidi.err;
        EXPECT_EQ(byMidi.lines, byKeys.lines) << c.setUp;
        // Two silent sessions would also compare equal, so the notes must really be there.
        EXPECT_FALSE(notes(afterStart(byMidi)).empty()) << c.setUp;
    }
}

TEST(MidiInputScript, VelocityScalesEachVoicesVolume) {
    // The melody voices start at 100, 100 and 70.
    for (int velocity : {127, 100, 64, 2, 1}) {
        const ScriptRun run = play("midiin 0x90 60 " + std::to_string(velocity) + "\nshow Text3\n");
        ASSERT_EQ(run.status, 0) << run.err;
        Msgs ons;
        for (std::uint32_t m : afterStart(run))
            if (isNoteOn(m)) ons.push_back(m);
        // Whole-number division: velocity 64 gives 6400 / 127 = 50 for a voice at 100 and 4480 /
        // 127 = 35 for the one at 70. Velocity 1 would come to 0, which a receiver reads as a
        // note-off, so the result is kept at 1 or more.
        const auto scaled = [velocity](int own) { return std::max(1, velocity * own / 127); };
        EXPECT_EQ(ons, (Msgs{msg(0x90, 60, scaled(100)), msg(0x91, 60, scaled(100)),
                             msg(0x92, 60, scaled(70))}))
            << velocity;
        EXPECT_EQ(shown(run, "Text3", "text"), "KC") << velocity;
    }
}

TEST(MidiInputScript, APitchWithoutANoteCodeSoundsButIsNotWrittenAndSaysSoOnce) {
    // Notes 61 and 63 are sharps, 35 and 92 lie outside the range of the note codes. The two waits
    // of 214 before 62 add up to the 4 in "KC4KD", although 61 was played between them.
    const ScriptRun run = play(
        "midiin 0x90 60 100\nwait 214\n"
        "midiin 0x90 61 100\nshow Text3\nshow FJWZ\n"
        "click Xxk(1)\n"        // the status label shows the chord tab's text
        "midiin 0x90 63 100\n"  // no second message
        "midiin 0x90 35 100\n"  // below LC in key C
        "wait 214\n"            // the sharps' time stays with KC, and the take goes on
        "midiin 0x90 62 100\nwait 214\nmidiin 0x90 92 100\n"  // KD four ticks on; past MG
        "show Text3\n");
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> scores, labels;
    for (const auto& l : run.lines) {
        if (l.find("\"show\":\"Text3\"") != std::string::npos) scores.push_back(l);
        if (l.find("\"show\":\"FJWZ\"") != std::string::npos) labels.push_back(l);
    }
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_NE(scores[0].find("\"text\":\"KC\""), std::string::npos) << scores[0];
    EXPECT_NE(scores[1].find("\"text\":\"KC4KD\""), std::string::npos) << scores[1];
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_NE(labels[0].find(kMidiPitchNotWritten), std::string::npos);
    // Every pitch sounded on the three voices.
    Msgs ons;
    // Here Msgs holds bare note numbers, not whole messages. Channel 0 stands for all three
    // voices.
    for (std::uint32_t m : afterStart(run))
        if (isNoteOn(m) && channelOf(m) == 0) ons.push_back(data1Of(m));
    EXPECT_EQ(ons, (Msgs{60, 61, 63, 35, 62, 92}));
    EXPECT_EQ(run.find("\"show\":\"FJWZ\",\"caption\":\"和弦调整"), "");
}

// The input channel does not matter: a note begun with 0x93 ends with 0x8F, and the note-offs go
// out on the three melody channels. Controller 64 holds from 64 up and lets go at 63 or below. A
// note struck again under the pedal is down once more, so one set of note-offs is expected for it.
// Controller 123 ends notes even while the pedal is held.
TEST(MidiInputScript, NoteOffEndsTheNoteInReleaseMutesModeAndThePedalHoldsIt) {
    const Msgs off60 = {msg(0x80, 60, 0), msg(0x81, 60, 0), msg(0x82, 60, 0)};
    const Msgs off64 = {msg(0x80, 64, 0), msg(0x81, 64, 0), msg(0x82, 64, 0)};
    struct Case {
        const char* name;
        const char* script;
        Msgs offs;  // the note-offs after the two note-ons, in order
    } cases[] = {
        {"note-off", "midiin 0x90 60 90\nmidiin 0x80 60 0\n", off60},
        {"velocity 0", "midiin 0x90 60 90\nmidiin 0x90 60 0\n", off60},
        {"other channels", "midiin 0x93 60 90\nmidiin 0x8F 60 64\n", off60},
        {"a note-off of a note that is not down", "midiin 0x80 61 0\n", {}},
        {"pedal held", "midiin 0xB0 64 127\nmidiin 0x90 60 90\nmidiin 0x80 60 0\n", {}},
        {"pedal let go",
         "midiin 0xB0 64 127\nmidiin 0x90 60 90\nmidiin 0x80 60 0\nmidiin 0xB0 64 63\n", off60},
        {"a key still down when the pedal goes up sounds on",
         "midiin 0xB0 64 64\nmidiin 0x90 60 90\nmidiin 0x90 64 90\nmidiin 0x80 64 0\n"
         "midiin 0xB0 64 0\n",
         off64},
        {"then ends at its own note-off",
         "midiin 0xB0 64 64\nmidiin 0x90 60 90\nmidiin 0x80 60 0\nmidiin 0x90 60 90\n"
         "midiin 0xB0 64 0\nmidiin 0x80 60 0\n",
         off60},
        {"all notes off", "midiin 0xB0 64 127\nmidiin 0x90 60 90\nmidiin 0xB1 123 0\n", off60},
    };
    for (const Case& c : cases) {
        const ScriptRun run = play(std::string("click Check1\n") + c.script);
        ASSERT_EQ(run.status, 0) << c.name << run.err;
        Msgs offs;
        for (std::uint32_t m : afterStart(run))
            if (isNoteOff(m)) offs.push_back(m);
        EXPECT_EQ(offs, c.offs) << c.name;
    }
    // In sustain mode the note sounds on past its note-off, as past a key-up.
    const ScriptRun sustain = play("midiin 0x90 60 90\nmidiin 0x80 60 0\n");
    Msgs offs;
    for (std::uint32_t m : afterStart(sustain))
        if (isNoteOff(m) && data1Of(m) == 60) offs.push_back(m);
    EXPECT_TRUE(offs.empty());
}

TEST(MidiInputScript, StreamsThatAreNotPlainNotesAreReadSafely) {
    // A message may be spread over several midiin lines, so the reading state has to last from one
    // line to the next: after "64 100 65", the lone 100 completes note 65. Real-time bytes may
    // fall inside a message without disturbing it, while a system-exclusive message ends running
    // status.
    struct Case {
        const char* name;
        const char* bytes;  // midiin lines
        Msgs ons;           // the note numbers sounded on channel 0
    } cases[] = {
        {"running status",
         "midiin 0x90 60 100\nmidiin 62 100\nmidiin 64 100 65\nmidiin 100\n",
         {60, 62, 64, 65}},
        {"system-exclusive", "midiin 0xF0 0x43 0x10\nmidiin 60 100 0x7F\nmidiin 0xF7 62 1\n", {}},
        {"a sysex broken off by a status", "midiin 0xF0 1 2\nmidiin 0x90 60 100\n", {60}},
        {"no running status after sysex",
         "midiin 0x90 60 100\nmidiin 0xF0 0xF7 62\nmidiin 100\n",
         {60}},
        {"real-time bytes inside a message", "midiin 0x90 0xF8 60\nmidiin 0xFE 100 0xFA\n", {60}},
        {"data bytes without a status", "midiin 60 100 62\nmidiin 0x7F\n", {}},
        {"other messages",
         "midiin 0xC0 5\nmidiin 0xE0 0 64\nmidiin 0xA0 60 10\nmidiin 0xD0 9\n"
         "midiin 0xF2 60 100\nmidiin 0xB0 7 0\n",
         {}},
        {"note 127 and note 0", "midiin 0x90 127 1\nmidiin 0x90 0 1\n", {127, 0}},
    };
    for (const Case& c : cases) {
        const ScriptRun run = play(c.bytes);
        ASSERT_EQ(run.status, 0) << c.name << run.err;
        const Msgs after = afterStart(run);
        Msgs ons;
        for (std::uint32_t m : after) {
            if (isNoteOn(m) && channelOf(m) == 0) ons.push_back(data1Of(m));
            // Only the melody notes and their pans go out: no program, bend or volume.
            EXPECT_TRUE(kindOf(m) == 0x80 || kindOf(m) == 0x90 ||
                        (kindOf(m) == 0xB0 && data1Of(m) == 10))
                << c.name << " sent " << std::hex << m;
        }
        EXPECT_EQ(ons, c.ons) << c.name;
    }
}

TEST(MidiInputScript, NotesStartOnlyWhileTheMainWindowShows) {
    const auto channel0 = [](const ScriptRun& run) {
        Msgs seen;
        for (std::uint32_t m : notes(afterStart(run)))
            if (channelOf(m) == 0) seen.push_back(m);
        return seen;
    };
    // Note 60 starts before XINJIAN opens the score entry window and is released behind it; note
    // 64 is both struck and released while that window is open.
    const std::string opened =
        "click Check1\nmidiin 0x90 60 100\nclick XINJIAN\nmidiin 0x90 64 100\n"
        "midiin 0x80 60 0\nmidiin 0x80 64 0\n";
    const ScriptRun hidden = play(opened);
    ASSERT_EQ(hidden.status, 0) << hidden.err;
    // The note that sounded before the score entry window opened still ends.
    EXPECT_EQ(channel0(hidden), (Msgs{msg(0x90, 60, 78), msg(0x80, 60, 0)}));

    const ScriptRun back = play(opened + "click YYLR.FANHUI\nmidiin 0x90 67 100\n");
    ASSERT_EQ(back.status, 0) << back.err;
    Msgs ons;
    for (std::uint32_t m : channel0(back))
        if (isNoteOn(m)) ons.push_back(data1Of(m));
    EXPECT_EQ(ons, (Msgs{60, 67}));
}

TEST(MidiInputScript, BadLinesAreRefused) {
    // A line takes one to three bytes, each from 0 to 255 in decimal or hex; "0x" without digits
    // is refused as well.
    for (const char* line : {"midiin\n", "midiin 1 2 3 4\n", "midiin 256\n", "midiin -1\n",
                             "midiin 0x100\n", "midiin 0x\n", "midiin 0xG0\n", "midiin ninety\n"}) {
        const ScriptRun run = play(line);
        EXPECT_EQ(run.status, 2) << line;
        EXPECT_NE(run.err.find("expected midiin STATUS"), std::string::npos) << line << run.err;
    }
    // No keyboard is connected in these sessions, and the midiin lines work without one.
    const ScriptRun list = play("show MidiPorts\n");
    EXPECT_EQ(shown(list, "MidiPorts", "text"), "未连接 MIDI 键盘");
}

}  // namespace
}  // namespace lumor::test
