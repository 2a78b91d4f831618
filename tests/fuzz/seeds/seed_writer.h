// The seed writer: makes the seed corpora of fuzz targets with the
// project's own writers (key sealing, signing, packet and record writers),
// so that the seeds keep the forms the code writes today.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fuzzseeds {

using Bytes = std::vector<std::uint8_t>;

// One seed: the input a target's entry point receives.
struct Seed {
    std::string name;
    Bytes input;
};

// The seeds of one target and the folder of tests/fuzz its corpus lies in.
struct TargetSeeds {
    std::string folder;
    std::string target;
    std::function<std::vector<Seed>()> write;
};

// A selector byte (and optionally more head bytes) followed by the bytes.
Bytes Join(std::initializer_list<std::uint8_t> head, const Bytes& body);
Bytes Join(std::initializer_list<std::uint8_t> head, const std::string& body);

std::vector<TargetSeeds> KeySeeds();
std::vector<TargetSeeds> ProbeSeeds();
std::vector<TargetSeeds> QuoteSeeds();
std::vector<TargetSeeds> ResourceSeeds();

}  // namespace fuzzseeds
