// Feeds arbitrary answers to the parsers of the bridge's quote pairs; the
// first byte chooses the parser. Each must read only the answer's bytes
// (the sanitizers see any read past them), decode only entries lying wholly
// inside them (entries x entry size never exceeds the bytes after the
// head), and treat an answer shorter than its head as one without bytes,
// marked cut when it was not empty.
#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "fuzz/SessionManager/bridge/pair_families.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto families = pairfuzz::Families();
    const pairfuzz::Family& family = families[data[0] % families.size()];
    const QByteArray answer(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    pairfuzz::CheckedParse(family, answer);
    return 0;
}
