/*
 * Exercises a SHA-1 context and a pool-based random generator, from standard digest vectors up to
 * seeding, output and entropy accounting. The generator cases start from an all-zero state,
 * request output or add bytes, and then read the state's fields directly, so they pin its
 * bookkeeping as well as its results. The seed source is a process-wide setting; cases that need a
 * known or failing seed swap it through a scope object that puts the old one back. Cases that
 * compare two states first use up the process-wide stirring, which would otherwise touch just one
 * of them.
 */
#include "security/randpool.h"

#include <openssl/sha.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string DigestHex(const unsigned char* digest) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (int i = 0; i < 20; ++i) {
        out += kDigits[digest[i] >> 4];
        out += kDigits[digest[i] & 15];
    }
    return out;
}

// Feeds the message in pieces so that the context's buffering between updates is tested too. The
// piece size must not be 0, or the loop would never advance. An empty message skips the loop, so
// the digest is finished straight after the initialisation.
std::string Sha1Hex(const std::string& message, size_t piece) {
    Sha1Context ctx;
    Sha1Init(&ctx);
    for (size_t at = 0; at < message.size(); at += piece) {
        Sha1Update(&ctx, message.data() + at, std::min(piece, message.size() - at));
    }
    unsigned char digest[20];
    Sha1Final(&ctx, digest);
    return DigestHex(digest);
}

// Depends on the index alone, so each seeding delivers the same bytes: 3, 10, 17 and so on, with
// the cast keeping the low eight bits (index 37 gives 262, stored as 6).
bool RandpoolFixedSeed(unsigned char* out, size_t count) {
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(i * 7 + 3);
    return true;
}

bool OtherSeed(unsigned char* out, size_t count) {
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(i * 5 + 1);
    return true;
}

bool FailingSeed(unsigned char*, size_t) { return false; }

// Installs a seed source for one test and restores the previous one.
class SeedScope {
public:
    explicit SeedScope(RandPoolSeedSource source) : previous_(RandPoolSetSeedSource(source)) {}
    // Runs also when a failed ASSERT leaves the test early, and restores the saved source even if
    // the test has installed another one in between.
    ~SeedScope() { RandPoolSetSeedSource(previous_); }

private:
    RandPoolSeedSource previous_;
};

RandPool NewState() {
    RandPool state;
    // Clears padding bytes as well, which lets a test compare whole states with memcmp.
    std::memset(&state, 0, sizeof(state));
    return state;
}

// The process-wide stirring happens once, on the first state that reaches
// full entropy; this uses one up so that later states are comparable.
void StirOnce() {
    RandPool state = NewState();
    unsigned char out[1];
    RandPoolBytes(out, 1, &state);
}

TEST(Sha1, StandardVectors) {
    EXPECT_EQ(Sha1Hex("abc", 3), "A9993E364706816ABA3E25717850C26C9CD0D89D");
    EXPECT_EQ(Sha1Hex("", 1), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    const std::string two = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    // The message has 56 bytes, so these sizes give 56, 8, 1 and 1 updates; the digest must not
    // depend on the split.
    for (size_t piece : {1u, 7u, 56u, 64u}) {
        EXPECT_EQ(Sha1Hex(two, piece), "84983E441C3BD26EBAAE4AA1F95129E5E54670F1") << piece;
    }
    // 4093 is no multiple of SHA-1's 64-byte block, so pieces straddle block borders; 244 full
    // pieces are followed by one of 1,308 bytes.
    EXPECT_EQ(Sha1Hex(std::string(1000000, 'a'), 4093), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F");
}

TEST(RandPool, ZeroBytesLeavesANewStateUntouched) {
    RandPool state = NewState();
    RandPool zero = NewState();
    unsigned char out[1] = {0x5A};
    EXPECT_EQ(RandPoolBytes(out, 0, &state), 1);
    EXPECT_EQ(RandPoolBytes(out, -3, &state), 1);
    EXPECT_EQ(std::memcmp(&state, &zero, sizeof(state)), 0);
    EXPECT_EQ(out[0], 0x5A);
}

TEST(RandPool, NewStateSeedsItselfAndOutputAdvancesByWholeRounds) {
    RandPool state = NewState();
    unsigned char out[16];
    EXPECT_EQ(RandPoolBytes(out, 16, &state), 1);
    EXPECT_EQ(state.seeded, 1);
    // Output drawn at full entropy is not charged: the count still stands at 32 after 16 bytes.
    EXPECT_EQ(state.entropy, 32.0);
    EXPECT_EQ(state.counters[0], 1u);
    int before = state.position;
    int length = state.length;
    EXPECT_EQ(RandPoolBytes(out, 16, &state), 1);
    // Sixteen bytes take two rounds of ten, so the position moves by 20 and not by 16.
    int expect = before + 20;
    if (expect > length) expect %= length;
    EXPECT_EQ(state.position, expect);
    EXPECT_EQ(state.counters[0], 2u);
}

TEST(RandPool, OutputEndingExactlyAtThePoolEndWrapsToTheStart) {
    SeedScope scope(RandpoolFixedSeed);
    StirOnce();
    RandPool state = NewState();
    unsigned char out[10] = {};
    // Makes the state seed itself now; a first request after the pool is filled would seed it then
    // and move the position set below.
    ASSERT_EQ(RandPoolBytes(out, 1, &state), 1);
    unsigned char fill[RANDPOOL_SIZE] = {};
    RandPoolAdd(fill, sizeof(fill), &state, 0);
    ASSERT_EQ(state.length, RANDPOOL_SIZE);
    state.position = RANDPOOL_SIZE - 10;
    ASSERT_EQ(RandPoolBytes(out, 10, &state), 1);
    EXPECT_EQ(state.position, 0);
    unsigned char digest[RANDPOOL_DIGEST];
    std::memcpy(digest, state.digest, sizeof(digest));
    unsigned char data[5] = {1, 2, 3, 4, 5};
    RandPoolAdd(data, sizeof(data), &state, 0);
    // The addition continues from the start of the pool, so five bytes end at position 5.
    EXPECT_EQ(state.position, 5);
    ASSERT_EQ(RandPoolBytes(out, 10, &state), 1);
}

// The pool holds 1,023 bytes, so 1,030 added bytes fill it and run 7 past the start. They are
// hashed in pieces of up to 20 bytes, 51 full ones and one of 10, which gives the count of 52.
TEST(RandPool, AddingWrapsThePool) {
    RandPool state = NewState();
    unsigned char data[1030];
    std::memset(data, 0x11, sizeof(data));
    RandPoolAdd(data, sizeof(data), &state, 2.5);
    EXPECT_EQ(state.length, RANDPOOL_SIZE);
    EXPECT_EQ(state.position, 7);
    EXPECT_EQ(state.counters[1], 52u);
    EXPECT_EQ(state.entropy, 2.5);
}

// Checks the mixing of an addition step by step against SHA-1 computed by
// the reference library.
TEST(RandPool, AdditionHashesEachPieceWithThePoolAndCounters) {
    RandPool state = NewState();
    unsigned char data[25];
    for (int i = 0; i < 25; ++i) data[i] = static_cast<unsigned char>(100 + i);
    RandPoolAdd(data, sizeof(data), &state, 0);

    unsigned char first[20], second[20];
    // The order is previous digest, pool bytes about to be changed, new data, then both counters:
    // 76 bytes for a full piece.
    unsigned char input[20 + 20 + 20 + 16] = {};
    std::memcpy(input + 40, data, 20);  // digest, pool bytes and counters all zero
    SHA1(input, sizeof(input), first);
    unsigned char input2[20 + 5 + 5 + 16] = {};
    std::memcpy(input2, first, 20);
    std::memcpy(input2 + 25, data + 20, 5);
    // The second counter has gone up by one after the first piece, and its raw memory is what gets
    // hashed.
    uint64_t counters[2] = {0, 1};
    std::memcpy(input2 + 30, counters, 16);
    SHA1(input2, sizeof(input2), second);

    EXPECT_EQ(std::memcmp(state.pool, first, 20), 0);
    EXPECT_EQ(std::memcmp(state.pool + 20, second, 5), 0);
    // A piece changes just as many pool bytes as it has data bytes, although its digest is 20
    // bytes long.
    EXPECT_EQ(state.pool[25], 0);
    EXPECT_EQ(std::memcmp(state.digest, second, 20), 0);
    EXPECT_EQ(state.position, 25);
    EXPECT_EQ(state.length, 25);
    EXPECT_EQ(state.counters[1], 2u);
}

TEST(RandPool, FixedSeedGivesRepeatableOutput) {
    SeedScope scope(RandpoolFixedSeed);
    StirOnce();
    RandPool a = NewState(), b = NewState();
    // The rounds also hash what the output buffer held before, so both
    // start alike.
    unsigned char outA[100] = {}, outB[100] = {};
    ASSERT_EQ(RandPoolBytes(outA, sizeof(outA), &a), 1);
    ASSERT_EQ(RandPoolBytes(outB, sizeof(outB), &b), 1);
    EXPECT_EQ(std::memcmp(outA, outB, sizeof(outA)), 0);
    unsigned char again[100] = {};
    ASSERT_EQ(RandPoolBytes(again, sizeof(again), &b), 1);
    EXPECT_NE(std::memcmp(outA, again, sizeof(outA)), 0) << "a state never repeats itself";

    RandPoolSetSeedSource(OtherSeed);
    RandPool c = NewState();
    unsigned char other[100] = {};
    ASSERT_EQ(RandPoolBytes(other, sizeof(other), &c), 1);
    EXPECT_NE(std::memcmp(outA, other, sizeof(outA)), 0);
}

TEST(RandPool, OperatingSystemSeedsDifferEachTime) {
    // Without this, the first state would take the stirring and the outputs could differ even with
    // equal seeds.
    StirOnce();
    RandPool a = NewState(), b = NewState();
    unsigned char outA[32], outB[32];
    ASSERT_EQ(RandPoolBytes(outA, sizeof(outA), &a), 1);
    ASSERT_EQ(RandPoolBytes(outB, sizeof(outB), &b), 1);
    EXPECT_NE(std::memcmp(outA, outB, sizeof(outA)), 0);
}

TEST(RandPool, FailingSeedSourceIsReportedAndRetried) {
    SeedScope scope(FailingSeed);
    RandPool state = NewState();
    unsigned char out[8];
    std::memset(out, 0x77, sizeof(out));
    EXPECT_EQ(RandPoolBytes(out, sizeof(out), &state), -1);
    EXPECT_EQ(RandPoolPseudoBytes(out, sizeof(out), &state), -1);
    EXPECT_EQ(state.seeded, 0);
    // A failed request overwrites the 0x77 filling with zeros, so old buffer contents cannot pass
    // for output.
    for (unsigned char byte : out) EXPECT_EQ(byte, 0);
    RandPoolSetSeedSource(RandpoolFixedSeed);
    EXPECT_EQ(RandPoolBytes(out, sizeof(out), &state), 1);
    EXPECT_EQ(state.seeded, 1);
}

TEST(RandPool, LowEntropyIsReportedAndSpent) {
    RandPool state = NewState();
    state.seeded = 1;  // as if seeded, but nothing counted
    unsigned char data[64] = {1, 2, 3};
    // Credits 10 for 64 bytes: the caller's estimate counts, not the length. Below full entropy a
    // request returns 0 and is charged per byte, so 4 bytes leave 6, and 10 more stop at 0 instead
    // of going negative.
    RandPoolAdd(data, sizeof(data), &state, 10.0);
    unsigned char out[10];
    EXPECT_EQ(RandPoolBytes(out, 4, &state), 0);
    EXPECT_EQ(state.entropy, 6.0);
    EXPECT_EQ(RandPoolPseudoBytes(out, 10, &state), 0);
    EXPECT_EQ(state.entropy, 0.0);
}

TEST(RandPool, SeedAloneAddsFiveHundredTwelveBytes) {
    SeedScope scope(RandpoolFixedSeed);
    RandPool state = NewState();
    ASSERT_TRUE(RandPoolSeed(&state));
    EXPECT_EQ(state.length, 512);
    EXPECT_EQ(state.position, 512);
    // 512 bytes in 128 hashed pieces means that seeding adds 4 bytes at a time, not the 20 of one
    // large addition.
    EXPECT_EQ(state.counters[1], 128u);
    EXPECT_EQ(state.entropy, 32.0);
    EXPECT_EQ(state.seeded, 0) << "only the first output marks a state seeded";
}

}  // namespace
