// What the benchmarks share: timing runs, summing them up as min, median and max, and
// quoting file names for the shell commands they compare with.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace lumor::bench {

inline double secondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The runs of one side of a comparison.
struct Runs {
    std::vector<double> values;
    void add(double v) { values.push_back(v); }
    bool empty() const { return values.empty(); }
    double min() const { return *std::min_element(values.begin(), values.end()); }
    double max() const { return *std::max_element(values.begin(), values.end()); }
    double median() const {
        std::vector<double> v = values;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
};

// "min 1.00  median 1.10  max 1.30 <unit> (5 runs)"
inline std::string summary(const Runs& r, const char* unit, const char* format = "%.2f") {
    if (r.empty()) return "no run";
    auto f = [&](double v) {
        char b[32];
        std::snprintf(b, sizeof b, format, v);
        return std::string(b);
    };
    return "min " + f(r.min()) + "  median " + f(r.median()) + "  max " + f(r.max()) +
           (*unit ? " " : "") + unit + " (" + std::to_string(r.values.size()) + " runs)";
}

inline std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace lumor::bench
