/*
 * Exercises a hash wrapper whose algorithm is chosen by a number from 0 to 8: set the type,
 * update, then take the digest. Results are compared as upper-case hex with published vectors,
 * with OpenSSL, and with the class's own one-call result. The tests also pin a split that callers
 * depend on: types 0 to 2 collect data over several updates and start afresh after Final, while
 * types 3 to 8 hold the digest of the latest update alone. Refused calls must leave the earlier
 * state intact.
 */
#include "security/hashrender.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "security/tsha1.h"
#include "testutil.h"

namespace {

using sectest::Bytes;
using sectest::ToHex;

// The buffer fits the longest digest, the 64 bytes of type 7. The word "failed" cannot equal a hex
// digest, so a refused Final shows up in the caller's comparison.
std::string Digest(THashRender& h) {
    unsigned char out[64];
    if (!h.Final(out)) return "failed";
    return ToHex(out, h.DigestSize());
}

// Hashes the message with a fresh object and a single Update, the one way that gives the full
// digest for both kinds of type. EXPECT is used because ASSERT cannot return from a function with
// a result.
std::string DigestOf(int type, const std::string& message) {
    THashRender h;
    EXPECT_TRUE(h.SetHashType(type));
    EXPECT_TRUE(h.Update(message.data(), static_cast<std::uint32_t>(message.size())));
    return Digest(h);
}

// The standard test digests of abc: RFC 1319, RFC 1321, FIPS 180-4 (twice
// SHA-1), and the system's SM3.
const char* const kAbc[9] = {
    "DA853B0D3F88D99B30283A69E6DED6BB",
    "900150983CD24FB0D6963F7D28E17F72",
    "A9993E364706816ABA3E25717850C26C9CD0D89D",
    "A9993E364706816ABA3E25717850C26C9CD0D89D",
    "23097D223405D8228642A477BDA255B32AADBCE4BDA0B3F7E36C9DA7",
    "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD",
    "CB00753F45A35E8BB5A03D699AC65007272C32AB0EDED1631A8B605A43FF5BED8086072BA1E7CC2358BAECA134C825A7",
    "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F",
    "5977D56A53356FE04F752F654F96539808FE47B5B8D0FD20E707B03CB851CFC9",
};

// The table is indexed by type. Types 2 and 3 share a digest but behave differently when updated
// twice, as later tests show.
TEST(THashRender, AbcGivesTheStandardDigestOfEachType) {
    for (int type = 0; type <= 8; ++type)
        EXPECT_EQ(DigestOf(type, "abc"), kAbc[type]) << "type " << type;
}

TEST(THashRender, DigestSizes) {
    const std::uint32_t sizes[9] = {16, 16, 20, 20, 28, 32, 48, 64, 32};
    THashRender h;
    // With no type set the size is 0; afterwards the same object is switched through the types,
    // and the size must follow the latest one.
    EXPECT_EQ(h.DigestSize(), 0u);
    for (int type = 0; type <= 8; ++type) {
        ASSERT_TRUE(h.SetHashType(type));
        EXPECT_EQ(h.DigestSize(), sizes[type]) << type;
    }
}

TEST(THashRender, UnknownTypeAndUnsetModule) {
    THashRender h;
    // 0 is also the number of MD2, so GetHashType cannot tell an unset object from an MD2 one;
    // DigestSize, which is 0 when unset, can.
    EXPECT_EQ(h.GetHashType(), 0);
    unsigned char out[64];
    EXPECT_FALSE(h.Update("abc", 3));
    EXPECT_FALSE(h.Final(out));
    EXPECT_FALSE(h.SetHashType(9));
    // A refused type is still remembered, so GetHashType alone does not prove that the object can
    // hash. The return value of SetHashType does.
    EXPECT_EQ(h.GetHashType(), 9);
    // Compared byte for byte; the unknown types 9 and -1 share this name.
    EXPECT_STREQ(h.GetHashName(), "\xC6\xE4\xCB\xFC\xBC\xD3\xC3\xDC\xCB\xE3\xB7\xA8");
    EXPECT_FALSE(h.Update("abc", 3));
    EXPECT_FALSE(h.Final(out));
    EXPECT_EQ(h.DigestSize(), 0u);
    EXPECT_FALSE(h.SetHashType(-1));
    EXPECT_STREQ(h.GetHashName(), "\xC6\xE4\xCB\xFC\xBC\xD3\xC3\xDC\xCB\xE3\xB7\xA8");
}

TEST(THashRender, DisplayNames) {
    const char* const names[9] = {"MD2",     "MD5",     "SHA",     "SHA1(160)", "SHA-224",
                                  "SHA-256", "SHA-384", "SHA-512", "SM3"};
    THashRender h;
    for (int type = 0; type <= 8; ++type) {
        h.SetHashType(type);
        // One pattern holds for the nine names: the algorithm, " Hash" and four fixed bytes. Types
        // 2 and 3 differ here, as "SHA" and "SHA1(160)".
        EXPECT_EQ(std::string(h.GetHashName()), std::string(names[type]) + " Hash\xCB\xE3\xB7\xA8");
    }
}

TEST(THashRender, TwoUpdatesAppendOnlyForTheFirstThreeTypes) {
    for (int type = 0; type <= 8; ++type) {
        SCOPED_TRACE(type);
        THashRender h;
        ASSERT_TRUE(h.SetHashType(type));
        ASSERT_TRUE(h.Update("a", 1));
        ASSERT_TRUE(h.Update("bc", 2));
        const std::string got = Digest(h);
        if (type <= 2) {
            EXPECT_EQ(got, kAbc[type]);
        } else {
            // The second Update replaces the first, so the digest is that of "bc" and "a" is lost.
            // Callers of types 3 to 8 must pass the whole message in one call.
            EXPECT_EQ(got, DigestOf(type, "bc"));
            EXPECT_NE(got, kAbc[type]);
        }
    }
}

TEST(THashRender, FinalTwice) {
    // Digests of the empty message: RFC 1319, RFC 1321, FIPS 180.
    const char* const empty[3] = {"8350E5A3E24C153DF2275C9F80692773",
                                  "D41D8CD98F00B204E9800998ECF8427E",
                                  "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"};
    for (int type = 0; type <= 8; ++type) {
        SCOPED_TRACE(type);
        THashRender h;
        ASSERT_TRUE(h.SetHashType(type));
        ASSERT_TRUE(h.Update("abc", 3));
        EXPECT_EQ(Digest(h), kAbc[type]);
        // Final resets types 0 to 2, so a second call gives the digest of the empty message. The
        // other types keep their digest and return it again.
        EXPECT_EQ(Digest(h), type <= 2 ? empty[type] : kAbc[type]);
    }
}

TEST(THashRender, SetHashTypeAgainGivesAFreshModule) {
    THashRender h;
    ASSERT_TRUE(h.SetHashType(1));
    h.Update("xyz", 3);
    // Setting the same type again must drop "xyz". Type 1 appends, so without a new module the
    // result would be the digest of "xyzabc".
    ASSERT_TRUE(h.SetHashType(1));
    h.Update("abc", 3);
    EXPECT_EQ(Digest(h), kAbc[1]);
}

// A refused update never passes for success: no zero digest is handed out.
TEST(THashRender, NullDataIsRefused) {
    for (int type = 0; type <= 8; ++type) {
        SCOPED_TRACE(type);
        THashRender h;
        ASSERT_TRUE(h.SetHashType(type));
        ASSERT_TRUE(h.Update("abc", 3));
        // Null with a length is refused, and so is a null output buffer. Neither may touch the
        // state: had Final(nullptr) reset types 0 to 2, the next digest would be that of the empty
        // message.
        EXPECT_FALSE(h.Update(nullptr, 5));
        EXPECT_FALSE(h.Final(nullptr));
        EXPECT_EQ(Digest(h), kAbc[type]);
        // Null with length zero is a valid empty update and succeeds.
        EXPECT_TRUE(h.Update(nullptr, 0));
    }
}

TEST(TSHA1, KeepsThePreviousDigestAfterARefusedUpdate) {
    TSHA1 sha;
    unsigned char out[20];
    // Final works before the first Update and gives the digest of the empty message.
    ASSERT_TRUE(sha.Final(out));
    EXPECT_EQ(ToHex(out, 20), "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709");
    ASSERT_TRUE(sha.Update("abc", 3));
    // The refused call must not replace the digest of "abc" stored by the call before it.
    EXPECT_FALSE(sha.Update(nullptr, 3));
    ASSERT_TRUE(sha.Final(out));
    EXPECT_EQ(ToHex(out, 20), kAbc[3]);
    unsigned char digest[20];
    EXPECT_TRUE(sha.CalculateDigest(digest, "abc", 3));
    EXPECT_EQ(ToHex(digest, 20), kAbc[3]);
    // The one-call form refuses null data with a length in the same way.
    EXPECT_FALSE(sha.CalculateDigest(digest, nullptr, 3));
}

// One published example: the type number for SetHashType, the message, and its digest in
// upper-case hex as ToHex writes it.
struct LongVector {
    int type;
    const char* message;
    const char* digest;
};

// FIPS 180-4 examples: the 448-bit and 896-bit messages.
const char k448[] = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
// For the types with 1024-bit blocks. Padding adds one bit and a 128-bit length, and 896 + 1 + 128
// = 1025, so the message just spills into a second block.
const char k896[] =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";

// The 448-bit message does the same for 512-bit blocks: 448 + 1 + 64 = 513.
TEST(THashRender, Fips180Vectors) {
    const LongVector vectors[] = {
        {2, k448, "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {3, k448, "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
        {4, k448, "75388B16512776CC5DBA5DA1FD890150B0C6455CB4F58B1952522525"},
        {5, k448, "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
        {6, k896,
         "09330C33F71147E83D192FC782CD1B4753111B173B3B05D22FA08086E3B0F712FCC7C71A557E2DB966C3E9FA91746039"},
        {7, k896,
         "8E959B75DAE313DA8CF4F72814FC143F8F7779C6EB9F7FA17299AEADB6889018501D289E4900F7E4331B99DEC4B5433AC7D329EEB6DD26545E96E55B874BE909"},
    };
    for (const LongVector& v : vectors) EXPECT_EQ(DigestOf(v.type, v.message), v.digest) << v.type;
}

TEST(THashRender, MillionA) {
    // Passed in one Update, as types 3 and up need. A million bytes are exactly 15625 blocks of
    // 64, so padding there takes a whole extra block; with blocks of 128 the last one is half
    // full.
    const std::string a(1000000, 'a');
    const char* const expected[] = {
        "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F",
        "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F",
        "20794655980C91D8BBB4C1EA97618A4BF03F42581948B2EE4EE7AD67",
        "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0",
        "9D0E1809716474CB086E834E310A4A1CED149E9C00F248527972CEC5704C2A5B07B8B3DC38ECC4EBAE97DDD87F3D8985",
        "E718483D0CE769644E2E42C7BC15B4638E1F98B13B2044285632A803AFA973EBDE0FF244877EA60A4CB0432CE577C31BEB009C5C2C49AA2E4EADB217AD8CC09B",
    };
    // The list starts at type 2, hence the shift by two.
    for (int type = 2; type <= 7; ++type) EXPECT_EQ(DigestOf(type, a), expected[type - 2]) << type;
}

TEST(THashRender, Md2Vectors) {
    // RFC 1319, appendix A.5.
    const std::pair<const char*, const char*> vectors[] = {
        {"", "8350E5A3E24C153DF2275C9F80692773"},
        {"a", "32EC01EC4A6DAC72C0AB96FB34C0B5D1"},
        {"message digest", "AB4F496BFB2A530B219FF33031FE06B0"},
        {"abcdefghijklmnopqrstuvwxyz", "4E8DDFF3650292AB5A4108C3AA47940B"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "DA33DEF2A42DF13975352846C30338CD"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "D5976F79D83D3A0DC9806C3C66F3EFD8"},
    };
    // The lengths meet both ends of MD2 padding, which fills up blocks of 16 bytes: the empty
    // message and the one of 80 bytes, five full blocks, each get a whole block of padding.
    for (const auto& [message, digest] : vectors)
        EXPECT_EQ(DigestOf(0, message), digest) << message;
}

TEST(THashRender, MatchesOpenSslOnRandomMessages) {
    // The null entries, types 0 and 8, are not compared here; the loop runs from 1 to 7.
    const char* names[9] = {nullptr,  "MD5",    "SHA1",   "SHA1", "SHA224",
                            "SHA256", "SHA384", "SHA512", nullptr};
    // A fixed seed gives the same messages on each run, so a failure can be repeated.
    std::mt19937 rng(4665);
    for (int type = 1; type <= 7; ++type) {
        for (int i = 0; i < 40; ++i) {
            // The first 20 lengths lie between 0 and 299, close to the block and padding edges;
            // the rest run from 100 to 3099 and span many blocks.
            const std::size_t n = i < 20 ? rng() % 300 : 100 + rng() % 3000;
            const Bytes m = sectest::RandomBytes(rng, n);
            EXPECT_EQ(DigestOf(type, std::string(m.begin(), m.end())),
                      ToHex(sectest::OpenSslDigest(names[type], m)))
                << "type " << type << " length " << n;
        }
    }
}

// Types 1 and 2 append: pieces at any offset, aligned or not, give the digest
// of the whole.
TEST(THashRender, StreamingTypesInRandomPiecesAndOffsets) {
    std::mt19937 rng(4666);
    // Type 0 appends as well and is covered here too.
    for (int type : {0, 1, 2}) {
        for (int i = 0; i < 30; ++i) {
            const Bytes whole = sectest::RandomBytes(rng, rng() % 700);
            // The three spare bytes leave room for the largest offset, 3.
            Bytes shifted(whole.size() + 3);
            const std::size_t offset = rng() % 4;
            // An empty vector may return a null data pointer, which memcpy must not be given even
            // for zero bytes.
            if (!whole.empty()) std::memcpy(shifted.data() + offset, whole.data(), whole.size());
            THashRender h;
            h.SetHashType(type);
            std::size_t pos = 0;
            while (pos < whole.size()) {
                // A piece can be empty, which Update must accept; the loop then draws again.
                // Pieces go up to 149 bytes, so one call may finish a partial block, cover whole
                // blocks and leave a rest behind.
                const std::size_t piece = std::min<std::size_t>(whole.size() - pos, rng() % 150);
                ASSERT_TRUE(
                    h.Update(shifted.data() + offset + pos, static_cast<std::uint32_t>(piece)));
                pos += piece;
            }
            // For an empty message the loop makes no Update at all, and the digest must still
            // equal that of one empty update.
            EXPECT_EQ(Digest(h), DigestOf(type, std::string(whole.begin(), whole.end())));
        }
    }
}

}  // namespace
