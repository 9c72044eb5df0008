// What every command of the program shares on its command line: reading an option's
// value, the version, and the texts of --help.
#pragma once

#include <optional>
#include <string>

namespace lumor {

// The program's version, as --version prints it.
const char* programVersion();

// Takes the value of the option at argv[i] ("--home DIR") and moves i onto it. False, with
// `error` set, when the value is missing or is itself an option ("--home --home").
bool takeOptionValue(int argc, char** argv, int& i, std::string& value, std::string& error);

// True for "--help" and "-h".
bool isHelpOption(const std::string& arg);

// The options the headless commands share: the program folder, the seed of the random
// choices, the SoundFont to render with and the output files.
struct HeadlessOptions {
    std::optional<std::string> home;
    std::optional<unsigned> seed;
    std::string soundFont;
    std::string wavPath;
    std::string midiPath;
};

// Takes argv[i] with its value when it is one of the shared options (--home, --seed,
// --soundfont, --wav, --midi), moving i onto the value. False when it is none of them;
// true, with `error` set, when its value is missing or no seed.
bool takeHeadlessOption(int argc, char** argv, int& i, HeadlessOptions& o, std::string& error);

// A decimal integer of at most 12 digits, with an optional leading '-'; false for anything
// else ("", "1.5", "+3", "12abc").
bool parseInteger(const std::string& s, long long& value);

// Why a file cannot be read; empty when it can ("does not exist", "is a folder", …).
std::string unreadableFile(const std::string& path);
// Why an output file cannot be written; empty when it can. Nothing is created.
std::string unwritableOutput(const std::string& path);

// The usage texts of `lumor` (naming the program folder it would use), `lumor script`,
// `lumor render` and `lumor demo`.
std::string programUsage(const std::string& programFolder);
std::string scriptUsage();
std::string renderUsage();
std::string demoUsage();

}  // namespace lumor
