// What a fuzz target asserts beyond "no crash": a broken promise of a reader stops the run
// with a message, as a crash does, so the fuzzer keeps the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace lumor::fuzz {

inline void check(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", promise);
    std::abort();
}

}  // namespace lumor::fuzz
