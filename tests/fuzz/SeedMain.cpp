// velmor_fuzz_seed OUT_DIR SCRIPT...: one corpus input per script, named
// after it (see FuzzSeed.h).

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "fuzz/FuzzSeed.h"

// Stops at the first script it can't open and returns 1; seeds written before that stay in
// OUT_DIR. Too few arguments return 2, before any directory is made.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: velmor_fuzz_seed OUT_DIR SCRIPT...\n";
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::filesystem::create_directories(out);
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i]);
        if (!in) {
            std::cerr << "velmor_fuzz_seed: cannot read " << argv[i] << "\n";
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        const auto seed = velmor::fuzz::SeedFromScript(text.str());
        // The stem drops the directory and the last extension: cases/a.txt gives OUT_DIR/a.seed.
        // Scripts in one run need different stems, since a later one replaces the earlier one's
        // file.
        const auto path = out / (std::filesystem::path(argv[i]).stem().string() + ".seed");
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
        std::cout << path.string() << ": " << seed.size() << " bytes\n";
    }
    return 0;
}
