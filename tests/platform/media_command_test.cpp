// The multimedia device's command language: every command the recorder sends, paths quoted
// however they are spelt, and nothing outside the language taken, so that no file name can
// change what a command does.
#include "platform/media_command.h"

#include <gtest/gtest.h>

namespace lumor::test {
namespace {

using Verb = MediaCommand::Verb;
using Item = MediaCommand::Item;

TEST(MediaCommand, ReadsEveryCommandOfTheLanguage) {
    // The table covers the verb and the three strings; an empty string in a row means the field
    // must come back empty. Fields that belong to particular commands, such as value, item and
    // format, are checked one by one after the loop. The row "PLAY nowmusic" shows that verbs
    // match in either case while the alias keeps the spelling it was given.
    const struct {
        const char* text;
        Verb verb;
        const char* alias;
        const char* path;
        const char* type;
    } cases[] = {
        {"open /m/a.wav alias NOWMUSIC type Waveaudio", Verb::Open, "NOWMUSIC", "/m/a.wav",
         "Waveaudio"},
        {"open \"/m/录 音 folder/a b.mp3\" alias NOWMUSIC type MPEGVideo style overlapped ",
         Verb::Open, "NOWMUSIC", "/m/录 音 folder/a b.mp3", "MPEGVideo"},
        {"open \"/m/say \"\"hi\"\".wav\" alias NOWMUSIC type Waveaudio", Verb::Open, "NOWMUSIC",
         "/m/say \"hi\".wav", "Waveaudio"},
        {"open new type waveaudio alias NOWMUSIC", Verb::Open, "NOWMUSIC", "", "waveaudio"},
        {"open /m/a.mid alias NOWMUSIC", Verb::Open, "NOWMUSIC", "/m/a.mid", ""},
        {"play NOWMUSIC", Verb::Play, "NOWMUSIC", "", ""},
        {"PLAY nowmusic", Verb::Play, "nowmusic", "", ""},
        {"  stop\tNOWMUSIC  ", Verb::Stop, "NOWMUSIC", "", ""},
        {"close NOWMUSIC", Verb::Close, "NOWMUSIC", "", ""},
        {"close all", Verb::Close, "all", "", ""},
        {"set NOWMUSIC time format milliseconds", Verb::SetTimeFormat, "NOWMUSIC", "", ""},
        {"set NOWMUSIC time format ms", Verb::SetTimeFormat, "NOWMUSIC", "", ""},
        {"save NOWMUSIC \"/home/u/录 音/temp.wav\"", Verb::Save, "NOWMUSIC",
         "/home/u/录 音/temp.wav", ""},
        {"save NOWMUSIC /home/u/temp.wav", Verb::Save, "NOWMUSIC", "/home/u/temp.wav", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Made anew for each row, so nothing left by the previous command can satisfy a check.
        MediaCommand m;
        ASSERT_TRUE(parseMediaCommand(c.text, m));
        EXPECT_EQ(m.verb, c.verb);
        EXPECT_EQ(m.alias, c.alias);
        EXPECT_EQ(m.path, c.path);
        EXPECT_EQ(m.type, c.type);
    }

    // One m takes all the commands from here on, so each field is checked before the next parse
    // reuses it.
    MediaCommand m;
    ASSERT_TRUE(parseMediaCommand("open new type waveaudio alias NOWMUSIC", m));
    EXPECT_TRUE(m.newRecording);
    ASSERT_TRUE(parseMediaCommand("seek NOWMUSIC to 65400", m));
    EXPECT_EQ(m.verb, Verb::Seek);
    // toStart tells the two forms of seek apart: a number leaves it false and goes into value, the
    // word start sets it.
    EXPECT_FALSE(m.toStart);
    EXPECT_EQ(m.value, 65400);
    ASSERT_TRUE(parseMediaCommand("seek NOWMUSIC to start", m));
    EXPECT_TRUE(m.toStart);
    ASSERT_TRUE(parseMediaCommand("setaudio NOWMUSIC volume to 500", m));
    EXPECT_EQ(m.verb, Verb::SetVolume);
    EXPECT_EQ(m.value, 500);
    // Only the first element names std::pair: the list's element type is deduced from it, and the
    // other two are converted to that type.
    for (const auto& [text, item] : {std::pair{"status NOWMUSIC length", Item::Length},
                                     {"status NOWMUSIC position", Item::Position},
                                     {"status NOWMUSIC mode", Item::Mode}}) {
        ASSERT_TRUE(parseMediaCommand(text, m)) << text;
        EXPECT_EQ(m.verb, Verb::Status);
        EXPECT_EQ(m.item, item);
    }
    ASSERT_TRUE(parseMediaCommand("record NOWMUSIC", m));
    EXPECT_EQ(m.verb, Verb::Record);
    EXPECT_FALSE(m.overwrite);
    ASSERT_TRUE(parseMediaCommand("record NOWMUSIC overwrite ", m));
    EXPECT_TRUE(m.overwrite);
    // All five numbers differ, so a value stored in the wrong field would show. They also agree
    // with each other: 2 channels of 16 bits make 4 bytes a frame, and 44100 frames of 4 bytes
    // make 176400 bytes a second.
    ASSERT_TRUE(parseMediaCommand(
        "set NOWMUSIC alignment 4 bitspersample 16 samplespersec 44100 channels 2 bytespersec "
        "176400",
        m));
    EXPECT_EQ(m.verb, Verb::SetWaveFormat);
    EXPECT_EQ(m.format.alignment, 4);
    EXPECT_EQ(m.format.bitsPerSample, 16);
    EXPECT_EQ(m.format.samplesPerSec, 44100);
    EXPECT_EQ(m.format.channels, 2);
    EXPECT_EQ(m.format.bytesPerSec, 176400);
}

TEST(MediaCommand, RefusesWhatIsNotOfTheLanguage) {
    // Most of these are an accepted command with one thing wrong, so a failure points to one rule.
    // Numbers must fit a signed 32-bit integer: 2147483648 is one more than the largest, and must
    // be refused rather than wrapped to a negative position.
    for (const char* text : {
             "",
             "   ",
             "jump NOWMUSIC",
             "delete NOWMUSIC",
             "play",
             "play NOWMUSIC now",
             "open /m/a.wav type waveaudio",  // no alias
             "open /m/a.wav alias",
             "open /m/a.wav alias NOWMUSIC type",
             "open /m/a.wav alias NOWMUSIC style",
             "open /m/a.wav alias NOWMUSIC notify",
             "open \"/m/a b.wav alias NOWMUSIC",      // a quote never closed
             "open \"/m/a\"b.wav alias NOWMUSIC",     // a closing quote inside a word
             "open \"/m/a b.wav\"\" alias NOWMUSIC",  // a doubled quote that closes nothing
             "seek NOWMUSIC 5",
             "seek NOWMUSIC to",
             "seek NOWMUSIC to -5",
             "seek NOWMUSIC to 12x",
             "seek NOWMUSIC to 99999999999",
             "seek NOWMUSIC to 2147483648",
             "setaudio NOWMUSIC volume 500",
             "setaudio NOWMUSIC treble to 500",
             "status NOWMUSIC",
             "status NOWMUSIC volume",
             "set NOWMUSIC",
             "set NOWMUSIC time format frames",
             "set NOWMUSIC alignment 0",
             "set NOWMUSIC alignment four",
             "set NOWMUSIC speed 2",
             "record NOWMUSIC from 0",
             "save NOWMUSIC",
             "save NOWMUSIC \"\"",
             "save NOWMUSIC /m/a.wav /m/b.wav",
         }) {
        MediaCommand m;
        // Only the result is checked; what m holds after a refusal is not laid down here.
        EXPECT_FALSE(parseMediaCommand(text, m)) << text;
    }
}

TEST(MediaCommand, AFileNameIsOneWordWhateverItHolds) {
    // Names that read as commands, aliases and quotes: each comes back whole, and the
    // command around it stays what it was.
    for (const std::string name : {
             "/m/plain.wav",
             "/m/a b.wav",
             "/m/录 音 folder/音乐.wav",
             "/m/x alias OTHER type sequencer.wav",
             "/m/a\" alias OTHER type sequencer \".wav",
             "/m/\"\".wav",
             "/m/tab\there.wav",
             "/m/new",
             "/m/ close all",
             "\"",
         }) {
        SCOPED_TRACE(name);
        // The word must survive a round trip: quoteMediaPath doubles each quote in the name and
        // the parser halves them again. The name made of a single quote becomes four: one to open,
        // two for the quote itself, one to close.
        const std::string word = quoteMediaPath(name);
        MediaCommand m;
        ASSERT_TRUE(parseMediaCommand("open " + word + " alias NOWMUSIC type waveaudio", m));
        EXPECT_EQ(m.path, name);
        // A name such as "/m/x alias OTHER type sequencer.wav" would change the alias and type if
        // its blanks split it into words.
        EXPECT_EQ(m.alias, "NOWMUSIC");
        EXPECT_EQ(m.type, "waveaudio");
        // Only the bare word new asks for a recording; the name "/m/new" must still open as a
        // file.
        EXPECT_FALSE(m.newRecording);
        // Here the path comes last, so a quoted word has to close exactly at the end of the
        // command, with no blank after it.
        ASSERT_TRUE(parseMediaCommand("save NOWMUSIC " + word, m));
        EXPECT_EQ(m.verb, Verb::Save);
        EXPECT_EQ(m.path, name);
    }
    // Quotes are added only where needed: a plain path stays bare, a blank puts a pair around the
    // name, and a quote within it is doubled as well.
    EXPECT_EQ(quoteMediaPath("/m/plain.wav"), "/m/plain.wav");
    EXPECT_EQ(quoteMediaPath("/m/a b.wav"), "\"/m/a b.wav\"");
    EXPECT_EQ(quoteMediaPath("/m/a\"b.wav"), "\"/m/a\"\"b.wav\"");
    // An empty name still becomes a word, so it keeps its place in the command instead of
    // vanishing. The parser then refuses it as a path to save to, as the list of refusals above
    // shows.
    EXPECT_EQ(quoteMediaPath(""), "\"\"");
}

}  // namespace
}  // namespace lumor::test
