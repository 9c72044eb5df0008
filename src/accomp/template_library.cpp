/*
 * Supplies a built-in list of chord templates and reads, creates and extends a library file that
 * holds one template to a line. Reading keeps a missing file apart from an unreadable one, and
 * appendNewTemplates writes only after a successful read, so a read error cannot cost the user the
 * old contents. The file is held in two forms: decoded lines for finding duplicates, and the raw
 * bytes, which are written back unchanged in front of the new lines.
 */
#include "accomp/template_library.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "platform/atomic_file.h"
#include "platform/file_bytes.h"
#include "platform/text_codec.h"

namespace lumor {

// The order here is the order in a newly created file. Some texts occur more than once,
// "CM------CM------" for one, so a text does not identify a position. The size must match the
// entries: with fewer, the rest would be empty views and end up as blank lines in the file.
const std::array<std::string_view, 113> kDefaultTemplates = {
    "LC------LC------", "LGWCWEWGLCKCKEKG", "WC------WC------", "WC--WE--WG--WC--",
    "WG--KC--KE--KG--", "KG--KE--KC--WG--", "WC--WG--KC--WG--", "WE--WG--LC--WG--",
    "XZMCHGHEHGHEHCKG", "LG--WCWE--WGLC--", "LC--LCLE--LGLC--", "WC--LGLELGLC----",
    "LG--WC--LG--WC--", "LG--WC--LE--LC--", "CL------WG--WC--", "CM------WG--WE--",
    "WGKCKEKGKCKEKGHC", "LGWCLGWCLEWCLEWC", "LELCLGLCLELELCLC", "LGLELCLGLGLEWCLG",
    "KCXZ----WCXZ----", "WEXZ----KCKEKG--", "KC--KGKEKC--KC--", "CC------CL------",
    "LC------LG------", "LG------LC------", "WCWEWGWEWGKCWGWE", "KC--KE--KG--KE--",
    "KGHCKGKELCLELGLE", "LG--WC--LC--LE--", "KCKEKGKEKGHCKGKE", "CC--LE--LG--LE--",
    "CCWCLCLECCWEWGKC", "CC--KC--KE--KG--", "CCLELGWCCCWCLGLE", "WG--WE--KC--WG--",
    "KE--KE--WG--WG--", "LG--LG--WC--WC--", "WE--LC--LG--WC--", "LC------LG------",
    "LE------LC------", "CC--WG--KC--WG--", "CCWGLCWGCCKGHCKG", "CCLEKGHCCLHCKGHC",
    "CCLGCLLGCCLGCLLG", "WC--WE--WG--WC--", "CC------CM------", "CC--WE--WG--WC--",
    "KC--KGKEKC--KC--", "KE------WC--WG--", "CC--LG--WC--WE--", "CC--WC--WG--WE--",
    "CL----------LG--", "LGWEWCLGWGWCWEWC", "WC--LG--WE--WC--", "CM------CM------",
    "KC--KE--KG--KC--", "CL--KE--CL--KC--", "CM------CM------", "KCWGKEKCCCWGKCWG",
    "WE--WG--LC--WG--", "CM------CM------", "WG--KC--KG--KE--", "CC------WG--KC--",
    "KG------KE------", "WG------LG------", "WC------WC------", "LG------LG------",
    "CC------CM------", "LG--WC--WG--WE--", "CCWGKGKEKCWGKCKE", "WC------WE--WC--",
    "WC------WG------", "WC--XZ--WG--WC--", "CCWGKCKECCKCKGKE", "CC--WE--WG--KC--",
    "CC--KC--WG--WE--", "CC----WEWG------", "CC----KCWG------", "CC------CL--CL--",
    "WG--KC--KG--KE--", "CCWGKCKECCWGKCKE", "CC------CC------", "KC--KE--KG--KC--",
    "CC------WGKC----", "CC--KC--WGWE----", "CC--WG--KC--KE--", "CC--KC--KE--KG--",
    "KCXZCCKCKCXZCC--", "KCKCKCCCHC--CCKG", "WG--KC--KG--KE--", "CC----KGKG--XZ--",
    "CC--KG--WC--KG--", "CC----KGKG--XZ--", "CC--KG----KGKG--", "CL----WG----WCWE",
    "CL------WGWE----", "WG--KC--KG--WGWG", "KE--KG--KE--KC--", "CC--WE--CC--KC--",
    "CC--WE--CC--KC--", "WG--KC--KG--KE--", "KC--KE--KG--KC--", "CCLGLCCCLGLCCCCC",
    "CC--CC--CC--CC--", "LG--WE--WG--WC--", "CC--KGKG--XZCC--", "KGKG------KGKG--",
    "CC------CC------", "CM------CM------", "CL------CL------", "CCLELGLELGWCLGLE",
    "LGWCWEWCWGWELGWC",
};

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Both permission errors get one plain message; other codes are shown with the system's reason.
std::string readReason(int e) {
    return e == EACCES || e == EPERM ? "没有读取权限" : "无法读取（" + fileErrorReason(e) + "）";
}

}  // namespace

std::string defaultTemplateLibraryBytes() {
    std::string bytes;
    // The templates are plain ASCII, the same bytes in GB18030 and UTF-8, so nothing is converted.
    for (std::string_view t : kDefaultTemplates) bytes.append(t).append(kLineEnd);
    // Then two empty lines.
    bytes.append(kLineEnd).append(kLineEnd);
    return bytes;
}

TemplateLibrary readTemplateLibrary(const std::string& path) {
    namespace fs = std::filesystem;
    TemplateLibrary lib;
    std::error_code ec;
    // The link itself is looked at, not its target, so a dangling link does not count as missing
    // and goes on to the read below. The same happens when the status cannot be found out.
    if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) return lib;
    // Set ahead of the read, so that each early return below reports a failure; Read is set only
    // once bytes and lines are both filled.
    lib.state = TemplateLibrary::State::Unreadable;
    FileBytes file = readFileBytes(path, kMaxLibraryBytes);
    switch (file.outcome) {
        case FileRead::Read:
            break;
        case FileRead::Missing:  // gone since it was looked at: no file to read
        case FileRead::NotAFile:
            lib.error = "不是文件";
            return lib;
        case FileRead::TooLarge:
            lib.error = "文件太大，不是和弦模板库";
            return lib;
        case FileRead::Unreadable:
            lib.error = readReason(file.error);
            return lib;
    }
    lib.bytes = std::move(file.bytes);
    // Decodes the library's own copy, because file.bytes has just been moved from.
    lib.lines = splitLines(decodeTextFile(lib.bytes));
    lib.state = TemplateLibrary::State::Read;
    return lib;
}

// Does not look whether `path` already holds a file, so the caller has to settle that first, for
// instance by the Missing state.
bool createTemplateLibrary(const std::string& path, std::string& error) {
    return writeFileAtomically(path, defaultTemplateLibraryBytes(), error);
}

TemplateSave appendNewTemplates(const std::string& path, const std::vector<std::string>& texts) {
    TemplateSave result;
    TemplateLibrary lib = readTemplateLibrary(path);
    // Nothing is created here: the result goes back as constructed, and making the file is left to
    // createTemplateLibrary.
    if (lib.state == TemplateLibrary::State::Missing) return result;
    // From here on failure is the default, and the returns that only fill in the error rely on it.
    result.outcome = TemplateSave::Outcome::Failed;
    if (lib.state == TemplateLibrary::State::Unreadable) {
        result.error = lib.error;
        return result;
    }
    // Added lines must match the encoding of the file they join: UTF-8 when it starts with the
    // byte order mark, GB18030 otherwise.
    const bool utf8 = lib.bytes.starts_with(kUtf8Mark);
    std::string added;
    for (const std::string& text : texts) {
        // The comparison is exact, including case and blanks. As each new text also joins
        // lib.lines, a text given twice in `texts` is added once.
        if (std::find(lib.lines.begin(), lib.lines.end(), text) != lib.lines.end()) continue;
        lib.lines.push_back(text);
        added.append(utf8 ? text : utf8ToGb18030(text)).append(kLineEnd);
    }
    // Decided before the permission checks, so a read-only library that already has all the texts
    // is no error.
    if (added.empty()) {
        result.outcome = TemplateSave::Outcome::NothingNew;
        return result;
    }
    // Renaming over a file needs no permission on the file itself: a file the user keeps
    // read-only (no write permission at all, or none for this user) is not replaced.
    struct stat st {};
    // The mode bits are tested separately because access() lets the superuser write even when no
    // write bit is set. If stat fails, the access() call below gives the reason.
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        result.error = "文件是只读的";
        return result;
    }
    if (::access(path.c_str(), W_OK) != 0) {
        result.error = fileErrorReason(errno);
        return result;
    }
    // Without this line end the first added template would be joined to an unfinished last line.
    // An empty file gets none, which would only make a blank first line.
    std::string bytes = lib.bytes;
    if (!bytes.empty() && bytes.back() != '\n') bytes.append(kLineEnd);
    bytes += added;
    if (!writeFileAtomically(path, bytes, result.error)) return result;
    result.outcome = TemplateSave::Outcome::Saved;
    return result;
}

}  // namespace lumor
