// The fuzz targets as tests: runs a target's entry point over every file of the folders and
// files given (its seeds, the bundled files, the findings kept as regressions), then over a
// fixed series of small mutations of them (bytes changed, inserted, removed; cut short;
// two inputs spliced), so that every target builds, runs and keeps its findings mended
// without clang. The mutations follow a fixed seed: every run feeds the same inputs.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

constexpr int kMutations = 300;

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void run(const std::string& input) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

std::string mutated(const std::vector<std::string>& inputs, std::mt19937& gen) {
    const auto pick = [&gen](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(gen);
    };
    std::string s = inputs[pick(inputs.size())];
    const int edits = 1 + int(pick(4));
    for (int e = 0; e < edits; ++e) {
        const char byte = char(pick(256));
        switch (pick(5)) {
            case 0:
                if (!s.empty()) s[pick(s.size())] = byte;
                break;
            case 1:
                s.insert(s.begin() + std::ptrdiff_t(pick(s.size() + 1)), byte);
                break;
            case 2:
                if (!s.empty()) s.erase(pick(s.size()), 1 + pick(8));
                break;
            case 3:
                s.resize(pick(s.size() + 1));
                break;
            default: {
                const std::string& other = inputs[pick(inputs.size())];
                s = s.substr(0, pick(s.size() + 1)) + other.substr(pick(other.size() + 1));
            }
        }
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path given = argv[i];
        if (fs::is_directory(given)) {
            for (const auto& entry : fs::recursive_directory_iterator(given))
                if (entry.is_regular_file()) files.push_back(entry.path());
        } else if (fs::is_regular_file(given)) {
            files.push_back(given);
        }
        // A folder that is not there (a target without findings) holds no inputs.
    }
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        std::fprintf(stderr, "no seeds\n");
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::string> inputs;
    for (const fs::path& f : files) {
        inputs.push_back(fileBytes(f));
        run(inputs.back());
    }
    std::mt19937 gen(12345u);
    for (int i = 0; i < kMutations; ++i) run(mutated(inputs, gen));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu files and %d mutations in %.2f s\n", files.size(), kMutations, seconds);
    return 0;
}
