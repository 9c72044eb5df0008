/*
 * Makes a uniquely named folder for a test and deletes it with the object; the two readers show a
 * failure only as an empty or smaller result.
 */
#include "support/temp_folder.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace lumor::test {

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    std::string tmpl = (fs::temp_directory_path() / "lumor-test-XXXXXX").string();
    // mkdtemp() writes the unique name over the X's in tmpl, so path_ can only be taken
    // afterwards.
    if (!mkdtemp(tmpl.data())) std::abort();
    path_ = tmpl + "/";
}

TempFolder::~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

size_t entriesIn(const std::string& dir) {
    std::error_code ec;
    size_t n = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) ++n;
    return n;
}

}  // namespace lumor::test
