// Common base classes of the digests and block ciphers.
//
// The hash front end (THashRender) and the session cipher front end
// (TSessionRender) create an algorithm object by type number and drive it
// only through these interfaces. Every block cipher writes and reads one
// buffer form, the cipher buffer (see cipherbuffer.h), which travels to the
// servers and into stored files.
//
// No class keeps shared state; an object is used by one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

// Root of every algorithm class.
class TAlgoBase {
public:
    virtual ~TAlgoBase() = default;
};

// Digest interface.
class THashModule : public TAlgoBase {
public:
    // Feeds bytes (what a call covers depends on the module: see hashrender.h).
    // False, with the module unchanged, when data is null but length is not 0.
    virtual bool Update(const void* data, std::uint32_t length) = 0;
    // Writes DigestSize() bytes to digest. False, writing nothing, when digest
    // is null.
    virtual bool Final(unsigned char* digest) = 0;
    virtual std::uint32_t DigestSize() const = 0;
    // Update with the data, then Final into digest; false when either fails.
    virtual bool CalculateDigest(unsigned char* digest, const void* data,
                                 std::uint32_t length) final;
};

// Block-buffering digest base for MD5 and SHA-1: collects bytes into blocks
// of m_blockSize bytes and hands each whole block to HashBlock, straight from
// the caller's buffer when it is aligned to the word size.
template <class T>
class TIteratedHash : public THashModule {
public:
    // Allocates the block buffer and the chaining state (std::bad_alloc on
    // exhaustion).
    TIteratedHash(unsigned int blockSize, unsigned int digestSize);

    bool Update(const void* data, std::uint32_t length) override;
    // Sets the chaining state to its initial value and clears the bit count.
    virtual void Init() {}
    // Compresses one block given as words; the subclass reads its words in
    // its own byte order from the bytes the pointer addresses.
    virtual void HashBlock(const T* block) { (void)block; }

protected:
    // Puts padByte behind the buffered bytes and zeros up to lastBlockSize,
    // compressing a full block first when the pad byte leaves no room.
    void PadLastBlock(unsigned int lastBlockSize, unsigned char padByte);
    unsigned char* BlockBytes() { return reinterpret_cast<unsigned char*>(m_data.data()); }

    unsigned int m_blockSize;
    T m_countLo = 0;  // message bits so far, low word
    T m_countHi = 0;  // high word
    unsigned int m_blockWords;
    std::vector<T> m_data;  // the not yet compressed tail of the message
    unsigned int m_digestWords;
    std::vector<T> m_digest;  // chaining state
};

extern template class TIteratedHash<unsigned int>;

// Block cipher interface.
class TBlockTransformation : public TAlgoBase {
public:
    // One block of BlockSize() bytes from in to out; in and out may be equal.
    virtual void EncryptBlock(const void* in, void* out) = 0;
    virtual void DecryptBlock(const void* in, void* out) = 0;
    virtual std::uint32_t BlockSize() const = 0;
};
