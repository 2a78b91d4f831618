// fuzz_seed_writer <root> [<target>...]: writes the seeds of the targets
// named (of every target it knows when none is) to
// <root>/<folder>/corpus/<target>/<name>. With tests/fuzz as the root it
// renews the corpora in the repository; the test build runs it into a
// folder of its own and replays what it wrote through each target.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "seeds/seed_writer.h"

namespace fuzzseeds {

// Braced head bytes go first and the body follows unchanged, so the fuzz target finds its selector
// at offset 0. The string overload below converts its text byte for byte and comes back here.
Bytes Join(std::initializer_list<std::uint8_t> head, const Bytes& body) {
    Bytes out(head);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes Join(std::initializer_list<std::uint8_t> head, const std::string& body) {
    return Join(head, Bytes(body.begin(), body.end()));
}

std::uint8_t FirstByte(const std::function<bool(int)>& wanted) {
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would
    // never reach the abort.
    for (int byte = 0; byte < 256; ++byte) {
        if (wanted(byte)) return static_cast<std::uint8_t>(byte);
    }
    std::abort();
}

Bytes FileBytes(const std::string& suffix, const std::function<bool(const std::string&)>& write) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kiv-seed-" + std::to_string(getpid()) + suffix);
    // The path depends only on the process id and the suffix, so calls with the same suffix reuse
    // it and must run one after another. Removing it first keeps the writer from meeting a file
    // left by an earlier process with the same id.
    std::filesystem::remove(path);
    if (!write(path.string())) std::abort();
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

}  // namespace fuzzseeds

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <root of the corpus folders> [<target>...]\n", argv[0]);
        return 2;
    }
    // With no target named, argv + 2 equals argv + argc and the list is empty, which the loop
    // below takes as every target.
    const std::vector<std::string> named(argv + 2, argv + argc);
    std::vector<fuzzseeds::TargetSeeds> all = fuzzseeds::KeySeeds();
    for (auto& more :
         {fuzzseeds::ProbeSeeds(), fuzzseeds::QuoteSeeds(), fuzzseeds::ResourceSeeds(), fuzzseeds::TaSeeds(),
          fuzzseeds::DocumentSeeds(), fuzzseeds::IxSeeds(), fuzzseeds::ProfileSeeds(), fuzzseeds::PlatformSeeds(),
          fuzzseeds::ZipSeeds(), fuzzseeds::HttpSeeds(), fuzzseeds::UpgradeSeeds(), fuzzseeds::ZxgSeeds(),
          fuzzseeds::ScreenSeeds()})
        all.insert(all.end(), more.begin(), more.end());
    for (const fuzzseeds::TargetSeeds& target : all) {
        if (!named.empty() && std::find(named.begin(), named.end(), target.target) == named.end()) continue;
        const std::filesystem::path folder = std::filesystem::path(argv[1]) / target.folder / "corpus" / target.target;
        std::filesystem::create_directories(folder);
        // Seeds are made only here, after the name filter, so a skipped target's write function
        // never runs. Files of the same name are replaced, while others already in the folder
        // stay.
        for (const fuzzseeds::Seed& seed : target.write()) {
            std::ofstream out(folder / seed.name, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(seed.input.data()),
                      static_cast<std::streamsize>(seed.input.size()));
            // A failed open also ends up here, because writing to a stream that did not open
            // leaves it in its failed state.
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", (folder / seed.name).c_str());
                return 1;
            }
        }
        std::printf("%s: written\n", target.target.c_str());
    }
    return 0;
}
