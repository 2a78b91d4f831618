/*
 * Collects message bytes into whole blocks for the digest subclasses and pads the last one. The
 * bit count does double duty: it is the message length and, through its low bits, the fill
 * position in m_data, so Update and PadLastBlock must agree on it. HashBlock is the subclass's
 * part.
 */
#include "security/algobase.h"

#include <cstring>

bool THashModule::CalculateDigest(unsigned char* digest, const void* data, std::uint32_t length) {
    if (!Update(data, length)) return false;
    return Final(digest);
}

template <class T>
TIteratedHash<T>::TIteratedHash(unsigned int blockSize, unsigned int digestSize)
    : m_blockSize(blockSize),
      m_blockWords(blockSize / sizeof(T)),
      m_data(blockSize / sizeof(T)),
      m_digestWords(digestSize / sizeof(T)),
      m_digest(digestSize / sizeof(T)) {}

template <class T>
bool TIteratedHash<T>::Update(const void* data, std::uint32_t length) {
    if (length == 0) return true;
    if (!data) return false;
    const T oldLo = m_countLo;
    m_countLo = static_cast<T>(oldLo + (T(length) << 3));
    // Unsigned wrap-around marks a carry. The shift by 3 drops the top three bits of length, which
    // the next step adds to the high word: 0x20000000 bytes add 0 to the low word and 1 to the
    // high.
    if (m_countLo < oldLo) ++m_countHi;
    m_countHi = static_cast<T>(m_countHi + (length >> 29));
    // The masks below work only for a power of two; for another size just the count moves.
    if (m_blockSize == 0 || (m_blockSize & (m_blockSize - 1)) != 0) return true;

    const auto* input = static_cast<const unsigned char*>(data);
    // With 64-byte blocks, after 70 bytes the count is 560 bits and pos is 70 & 63 = 6.
    unsigned int pos = (oldLo >> 3) & (m_blockSize - 1);
    if (pos != 0) {
        if (pos + length < m_blockSize) {
            std::memcpy(BlockBytes() + pos, input, length);
            return true;
        }
        const unsigned int fill = m_blockSize - pos;
        std::memcpy(BlockBytes() + pos, input, fill);
        HashBlock(m_data.data());
        input += fill;
        length -= fill;
    }
    while (length >= m_blockSize) {
        if (reinterpret_cast<std::uintptr_t>(input) % alignof(T) == 0) {
            HashBlock(reinterpret_cast<const T*>(input));
        } else {
            // HashBlock needs a pointer aligned for T. The buffer is free here, since a buffered
            // tail has already been compressed.
            std::memcpy(BlockBytes(), input, m_blockSize);
            HashBlock(m_data.data());
        }
        input += m_blockSize;
        length -= m_blockSize;
    }
    if (length) std::memcpy(BlockBytes(), input, length);
    return true;
}

template <class T>
void TIteratedHash<T>::PadLastBlock(unsigned int lastBlockSize, unsigned char padByte) {
    const unsigned int pos = (m_countLo >> 3) & (m_blockSize - 1);
    unsigned char* bytes = BlockBytes();
    bytes[pos] = padByte;
    // With 64-byte blocks and lastBlockSize 56, pos 55 still fits; pos 56 does not, so that block
    // is compressed and 56 zeros start a new one.
    if (lastBlockSize < pos + 1) {
        std::memset(bytes + pos + 1, 0, m_blockSize - pos - 1);
        HashBlock(m_data.data());
        std::memset(bytes, 0, lastBlockSize);
    } else {
        std::memset(bytes + pos + 1, 0, lastBlockSize - pos - 1);
    }
}

// The member bodies are in this source file, so another word type needs its own instantiation here
// to link.
template class TIteratedHash<unsigned int>;
