#pragma once

// Shared by the libFuzzer targets: invariant checks that end the run with the
// input saved, and seeds that each target writes into an empty corpus folder
// before the fuzzing starts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fuzz {

using Seed = std::vector<std::uint8_t>;

// A failed invariant: libFuzzer reports the abort and keeps the input.
[[noreturn]] inline void Fail(const char *file, int line, const char *what)
{
    std::fprintf(stderr, "\n==== invariant failed at %s:%d: %s\n", file, line, what);
    std::fflush(stderr);
    std::abort();
}

// Writes the seeds into the first corpus folder named on the command line
// when that folder is empty (or missing), so that every run starts from valid
// inputs made by the project's own packers and writers.
inline void WriteSeeds(int argc, char **argv, const std::vector<Seed> &seeds)
{
    namespace fs = std::filesystem;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.empty() || arg[0] == '-')
            continue;
        std::error_code ec;
        if (fs::exists(arg, ec) && !fs::is_directory(arg, ec))
            return; // a single input to replay: nothing to seed
        fs::create_directories(arg, ec);
        if (!fs::is_empty(arg, ec))
            return;
        for (std::size_t k = 0; k < seeds.size(); ++k) {
            std::ofstream out(fs::path(arg) / ("seed-" + std::to_string(k)), std::ios::binary);
            out.write(reinterpret_cast<const char *>(seeds[k].data()), std::streamsize(seeds[k].size()));
        }
        return;
    }
}

} // namespace fuzz

#define FUZZ_CHECK(cond) ((cond) ? (void)0 : ::fuzz::Fail(__FILE__, __LINE__, #cond))

// Declares the target's seeds: a function returning std::vector<fuzz::Seed>.
#define FUZZ_SEEDS(function)                                     \
    extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv) \
    {                                                            \
        ::fuzz::WriteSeeds(*argc, *argv, function());            \
        return 0;                                                \
    }
