// The SHA-1 and SHA-256 compressions, each path on its own: the one that
// uses the processor's SHA extensions (where the processor has them) and
// the portable one, which runs on this machine too however it is equipped.
// The messages are padded here by hand (FIPS 180-4, 5.1.1) and the digests
// are the standard's own examples.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "security/cpufeatures.h"
#include "security/sha1compress.h"
#include "security/sha2core.h"

namespace {

// The message, a 1 bit, zeros up to 56 mod 64 bytes, then the bit length
// in big-endian order.
std::vector<unsigned char> Padded(const std::string& message) {
    std::vector<unsigned char> out(message.begin(), message.end());
    out.push_back(0x80);
    while (out.size() % 64 != 56) out.push_back(0);
    const std::uint64_t bits = std::uint64_t(message.size()) * 8;
    for (int shift = 56; shift >= 0; shift -= 8)
        out.push_back(static_cast<unsigned char>(bits >> shift));
    return out;
}

std::string Hex(const std::uint32_t* words, int count) {
    std::string out;
    char text[9];
    for (int i = 0; i < count; ++i) {
        std::snprintf(text, sizeof text, "%08x", words[i]);
        out += text;
    }
    return out;
}

using Sha1Compress = void (*)(std::uint32_t*, const unsigned char*, std::size_t);
using Sha256Compress = void (*)(std::uint32_t*, const std::uint8_t*, std::size_t);

std::string Sha1Of(Sha1Compress compress, const std::string& message) {
    const std::vector<unsigned char> blocks = Padded(message);
    std::uint32_t state[5];
    SHA1InitState(state);
    compress(state, blocks.data(), blocks.size() / 64);
    return Hex(state, 5);
}

std::string Sha256Of(Sha256Compress compress, const std::string& message) {
    const std::vector<unsigned char> blocks = Padded(message);
    std::uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                          0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    compress(h, blocks.data(), blocks.size() / 64);
    return Hex(h, 8);
}

struct KnownAnswer {
    std::string message;
    const char* sha1;
    const char* sha256;
};

const std::vector<KnownAnswer>& KnownAnswers() {
    static const std::vector<KnownAnswer> answers = {
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "84983e441c3bd26ebaae4aa1f95129e5e54670f1",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f",
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    return answers;
}

TEST(ShaCompress, PortablePathsGiveTheStandardDigests) {
    for (const KnownAnswer& answer : KnownAnswers()) {
        EXPECT_EQ(Sha1Of(SHA1CompressBlocksPortable, answer.message), answer.sha1)
            << answer.message.size();
        EXPECT_EQ(Sha256Of(security::Sha256CompressBlocksPortable, answer.message), answer.sha256)
            << answer.message.size();
    }
}

TEST(ShaCompress, DispatchedPathsGiveTheStandardDigests) {
    for (const KnownAnswer& answer : KnownAnswers()) {
        EXPECT_EQ(Sha1Of(SHA1CompressBlocks, answer.message), answer.sha1) << answer.message.size();
        EXPECT_EQ(Sha256Of(security::Sha256CompressBlocks, answer.message), answer.sha256)
            << answer.message.size();
    }
}

#if defined(__x86_64__)
// On a processor with the extensions the dispatched compression agrees with
// the portable one from any chaining value and for any number of blocks.
TEST(ShaCompress, ProcessorExtensionsMatchThePortableSha256) {
    if (!kiv::cpu::HasShaAndSse41()) GTEST_SKIP() << "this processor has no SHA extensions";
    std::mt19937_64 rng(7);
    unsigned char blocks[64 * 9];
    for (int trial = 0; trial < 500; ++trial) {
        for (auto& b : blocks) b = static_cast<unsigned char>(rng());
        std::uint32_t a[8], b[8];
        for (int i = 0; i < 8; ++i) a[i] = b[i] = static_cast<std::uint32_t>(rng());
        const std::size_t count = static_cast<std::size_t>(trial % 10);
        security::Sha256CompressBlocks(a, blocks, count);
        security::Sha256CompressBlocksPortable(b, blocks, count);
        ASSERT_EQ(std::memcmp(a, b, sizeof a), 0) << trial;
    }
}
#endif

}  // namespace
