// The chord template library HxJzMx.txt in the program folder: one template per line, in
// the system code page (GB18030) with CR LF line ends; its default content; reading it
// whole; creating it when missing; appending the templates it does not hold yet.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumor {

inline constexpr const char* kTemplateLibraryName = "HxJzMx.txt";
// Lines of the library the random choice draws from; later lines are not used.
inline constexpr int kMaxLibraryLines = 1000;
// A library is a list of short lines: a larger file is not one, and is left alone.
inline constexpr std::size_t kMaxLibraryBytes = std::size_t(1) << 20;

// The library's default templates, in their order.
extern const std::array<std::string_view, 113> kDefaultTemplates;

// The bytes of a new library: the default templates, one per line, then two empty lines.
std::string defaultTemplateLibraryBytes();

struct TemplateLibrary {
    enum class State { Missing, Unreadable, Read };
    State state = State::Missing;
    std::vector<std::string> lines;  // every line, as text
    std::string bytes;               // the file as it is on disk
    std::string error;               // why it could not be read
};

// Reads the whole library. A name that is taken by anything (a folder, a dangling link)
// is not missing: it is there and cannot be read.
TemplateLibrary readTemplateLibrary(const std::string& path);

// Creates the library with its default content. False, with the reason, when it cannot.
bool createTemplateLibrary(const std::string& path, std::string& error);

struct TemplateSave {
    enum class Outcome { NoLibrary, NothingNew, Saved, Failed };
    Outcome outcome = Outcome::NoLibrary;
    std::string error;  // Failed: why
};

// Appends, in their order, the texts that no line of the library equals, each as a new
// line. Nothing happens when there is no library; nothing is written when every text is
// there already. The file is replaced atomically and keeps its own bytes: a last line without
// its line end gets one first, and a file marked as UTF-8 gets its new lines in UTF-8.
TemplateSave appendNewTemplates(const std::string& path, const std::vector<std::string>& texts);

}  // namespace lumor
