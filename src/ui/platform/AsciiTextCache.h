// AsciiTextCache: the QStrings of the short ASCII texts a document repeats
// (keys, names, colour numbers), each made once and then shared: a text met
// again costs a comparison instead of an allocation and a conversion. It
// holds the last text of each of its slots, so it never grows.
//
// Thread-safety: none; a reader's own.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include <QString>

namespace kiv::platform {

class AsciiTextCache {
public:
    // The text of bytes that are all ASCII, not empty and short; nullopt
    // for any other, for the caller to convert as it would without a cache.
    std::optional<QString> text(std::string_view bytes);

private:
    static constexpr std::size_t kSlots = 256;
    static constexpr std::size_t kMaxLength = 64;

    std::array<QString, kSlots> m_slots;
};

}  // namespace kiv::platform
