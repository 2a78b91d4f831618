// Text-to-hex operations shared by the DES family and Blowfish: a text is
// encrypted with its terminator, zero-padded to whole units, and written as
// upper-case hex digits; hex digits are decoded (without validating them),
// decrypted and read back up to the first zero byte. The plain bytes pass
// through a scratch buffer that is wiped afterwards.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "security/wipe.h"
#include "vezeveza/encoding.h"

namespace security {

// Bytes on the stack for short texts, on the heap beyond.
class ScratchBytes {
public:
    explicit ScratchBytes(std::size_t n) : m_size(n) {
        if (n > sizeof m_local) m_heap.resize(n);
        std::memset(data(), 0, n);
    }
    ~ScratchBytes() { Wipe(data(), m_size); }
    ScratchBytes(const ScratchBytes&) = delete;
    ScratchBytes& operator=(const ScratchBytes&) = delete;

    unsigned char* data() { return m_heap.empty() ? m_local : m_heap.data(); }
    std::size_t size() const { return m_size; }

private:
    unsigned char m_local[256];
    std::vector<unsigned char> m_heap;
    std::size_t m_size;
};

inline void EmptyText(char* out, int capacity) {
    if (out && capacity > 0) out[0] = '\0';
}

// Encrypts text padded to (n div unit + 1) x unit bytes P with encrypt(bytes,
// P) and writes 2P hex digits and a NUL. False, leaving an empty text, for a
// null text, a failed encryption or a capacity below 2P + 1.
template <class Encrypt>
bool EncryptTextToHex(const char* text, std::uint32_t unit, char* out, int capacity,
                      Encrypt encrypt) {
    EmptyText(out, capacity);
    if (!text || !out) return false;
    const std::size_t n = std::strlen(text);
    const std::size_t padded = (n / unit + 1) * unit;
    const long long need = 2LL * static_cast<long long>(padded) + 1;
    if (padded > 0x3FFFFFFF || capacity < need) return false;
    ScratchBytes bytes(padded);
    std::memcpy(bytes.data(), text, n);
    if (!encrypt(bytes.data(), static_cast<std::uint32_t>(padded))) return false;
    clibBinToHex(bytes.data(), static_cast<int>(padded), out, capacity);
    return true;
}

// Decodes hex (its length a multiple of 2 x unit), decrypts it with
// decrypt(bytes, n) and copies the text up to the first zero byte when it is
// shorter than capacity. With copyOptional, a null out or a capacity of 0 or
// less succeeds without copying. False, leaving an empty text, otherwise.
template <class Decrypt>
bool DecryptHexToText(const char* hex, std::uint32_t unit, char* out, int capacity,
                      bool copyOptional, Decrypt decrypt) {
    EmptyText(out, capacity);
    if (!hex) return false;
    const std::size_t length = std::strlen(hex);
    if (length % (2 * unit) != 0 || length > 0x7FFFFFFF) return false;
    const std::size_t n = length / 2;
    ScratchBytes bytes(n + 1);
    if (n && clibHexToBinN(hex, static_cast<int>(length), bytes.data(), static_cast<int>(n)) == 0) {
        return false;
    }
    if (!decrypt(bytes.data(), static_cast<std::uint32_t>(n))) return false;
    const std::size_t textLength = strnlen(reinterpret_cast<const char*>(bytes.data()), n);
    const bool usable = out && capacity > 0;
    if (copyOptional && !usable) return true;
    if (static_cast<long long>(textLength) >= capacity) return false;
    if (usable) {
        std::memcpy(out, bytes.data(), textLength);
        out[textLength] = '\0';
    }
    return true;
}

}  // namespace security
