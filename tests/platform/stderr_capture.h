// Everything a piece of code writes to the process's stderr (file descriptor 2), for
// tests that check a library prints nothing of its own.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "support/temp_folder.h"

namespace lumor::test {

template <class F>
std::string stderrOf(F body) {
    TempFolder dir;
    const std::string path = dir.path() + "stderr.txt";
    std::fflush(stderr);
    const int saved = dup(2);
    std::FILE* sink = std::fopen(path.c_str(), "w");
    dup2(fileno(sink), 2);
    body();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    std::fclose(sink);
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace lumor::test
