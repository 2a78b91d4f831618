// Overwrites secrets with zeros in a way the compiler does not drop as a
// dead store: every byte is written through a volatile pointer, so the
// stores stay even when the memory is freed or never read again. The one
// helper for wiping secrets, Qt-free, so that every layer can use it.
#pragma once

#include <cstddef>

namespace security {

inline void Wipe(void* p, std::size_t n) {
    auto* bytes = static_cast<volatile unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) bytes[i] = 0;
}

// Overwrites what a text or byte container holds (std::string,
// std::vector<char>, QString, QByteArray: anything with data(), size() and
// clear()) as above, then empties it. A container that shares its storage
// with copies is detached by data() first: only this copy's storage is
// wiped, the copies keep theirs.
template <class Text>
void Wipe(Text& text) {
    if (text.size() > 0)
        Wipe(text.data(), static_cast<std::size_t>(text.size()) * sizeof(*text.data()));
    text.clear();
}

}  // namespace security
