// Whether bytes are all ASCII: the readers take such text directly, as
// Latin-1 or widened in place, and send any other through a decoder.
//
// Thread-safety: reentrant.
#pragma once

#include <algorithm>
#include <string_view>

namespace kiv::platform {

inline bool isAscii(std::string_view bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace kiv::platform
