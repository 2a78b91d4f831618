// The seed writer: makes the seed corpora of fuzz targets with the
// project's own writers (key sealing, signing, packet and record writers),
// so that the seeds keep the forms the code writes today.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace market {
class CMarket;
class CQuoteAnswers;
}  // namespace market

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

// The smallest selector byte a target reads as wanted; aborts when none is.
std::uint8_t FirstByte(const std::function<bool(int)>& wanted);

// The bytes of the file the writer makes at the path it is given (a file of
// this process in the temporary folder, removed after); aborts when the
// writer fails.
Bytes FileBytes(const std::string& suffix, const std::function<bool(const std::string&)>& write);
inline Bytes ZipBytes(const std::function<bool(const std::string&)>& write) { return FileBytes(".zip", write); }

// The local market of the quote seeds, its servers not started, on a
// Friday morning an hour into trading.
market::CMarket& FixedMarket();
// Its quote answers over its universe and trading hours.
market::CQuoteAnswers& FixedAnswers();

std::vector<TargetSeeds> KeySeeds();
std::vector<TargetSeeds> ScreenSeeds();
std::vector<TargetSeeds> ProbeSeeds();
std::vector<TargetSeeds> QuoteSeeds();
std::vector<TargetSeeds> ResourceSeeds();
std::vector<TargetSeeds> TaSeeds();
std::vector<TargetSeeds> DocumentSeeds();
std::vector<TargetSeeds> IxSeeds();
std::vector<TargetSeeds> ProfileSeeds();
std::vector<TargetSeeds> PlatformSeeds();
std::vector<TargetSeeds> ZipSeeds();
std::vector<TargetSeeds> HttpSeeds();
std::vector<TargetSeeds> UpgradeSeeds();
std::vector<TargetSeeds> ZxgSeeds();

}  // namespace fuzzseeds
