// The sums of a package's bytes taken on their own thread as the pieces are
// written, against OpenSSL's digests of the same bytes.
#include "SessionManager/DataService_Util/UpgradeDigest.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>
#include <string>
#include <vector>

#include "SessionManager/DataService_Util/upgrade_fixture.h"

namespace {

// Digests the whole input in one call as the value to compare with. The buffer has room for the
// largest digest, and n receives the real length, such as 32 for SHA-256 and 16 for MD5.
std::string Reference(const EVP_MD* md, const std::string& bytes) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), out, &n, md, nullptr);
    return std::string(reinterpret_cast<char*>(out), n);
}

// The length is passed explicitly because a digest may contain zero bytes, at which a plain C
// string would end.
std::string Text(const std::uint8_t* p, std::size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

// However the bytes are cut, the sums must equal those of the whole. The sizes 63, 64 and 65 fall
// just below, on and just above the 64-byte block that both MD5 and SHA-256 work on.
TEST(UpgradeDigest, PiecesInOrderSumToTheDigestsOfTheWhole) {
    struct Row {
        const char* what;
        std::size_t nSize;
        std::vector<std::size_t> pieces;  // lengths; the rest of the file last
        bool bMD5;
    };
    const std::vector<Row> rows = {
        {"raw pieces of 61,440 bytes", 300000, {61440, 61440, 61440, 61440}, true},
        {"a whole file in one answer", 200000, {}, true},
        {"many small pieces, more than the queue holds", 5000, std::vector<std::size_t>(100, 37), true},
        {"uneven pieces, no MD5 asked for", 150001, {1, 63, 64, 65, 100000}, false},
        {"an empty file", 0, {}, true},
    };
    // One object serves all rows, so each Start also has to clear what the previous row left
    // behind.
    CUpgradeDigest digest;
    for (const Row& row : rows) {
        const std::string bytes = upgradetest::Bytes(row.nSize, static_cast<unsigned>(row.nSize));
        digest.Start(row.bMD5);
        std::size_t at = 0;
        for (std::size_t n : row.pieces) {
            digest.Feed(bytes.data() + at, n);
            at += n;
        }
        // Feeds what the listed pieces leave over: 300000 less four times 61440 is 54240. For the
        // empty file this is a piece of length 0, which must still give the digest of no bytes.
        digest.Feed(bytes.data() + at, bytes.size() - at);
        CUpgradeDigest::Sums sums{};
        ASSERT_TRUE(digest.Finish(bytes.size(), &sums)) << row.what;
        EXPECT_EQ(Text(sums.sha256, sizeof sums.sha256), Reference(EVP_sha256(), bytes)) << row.what;
        EXPECT_EQ(sums.bMD5, row.bMD5) << row.what;
        if (row.bMD5) EXPECT_EQ(Text(sums.md5, sizeof sums.md5), Reference(EVP_md5(), bytes)) << row.what;
    }
}

// Finish gives sums only if a sum is running and exactly the stated number of bytes was fed since
// its Start. Each failure is followed by another use of the same object.
TEST(UpgradeDigest, NoSumWithoutAStartForAnotherLengthOrAfterAStop) {
    const std::string bytes = upgradetest::Bytes(100000, 3);
    CUpgradeDigest digest;
    CUpgradeDigest::Sums sums{};
    digest.Feed(bytes.data(), bytes.size());
    EXPECT_FALSE(digest.Finish(bytes.size(), &sums)) << "never started";

    digest.Start(true);
    digest.Feed(bytes.data(), 61440);
    EXPECT_FALSE(digest.Finish(bytes.size(), &sums)) << "bytes missing";
    digest.Feed(bytes.data() + 61440, bytes.size() - 61440);
    // The failed Finish above has already ended the sum. The length asked for is what had been fed
    // by then, so this would succeed if the sum were still open.
    EXPECT_FALSE(digest.Finish(61440, &sums)) << "a finished sum takes nothing more";

    digest.Start(true);
    digest.Feed(bytes.data(), 61440);
    digest.Stop();
    digest.Feed(bytes.data() + 61440, bytes.size() - 61440);
    // The length is that of the one piece fed after the Stop, 38560 bytes, so the call would
    // succeed if Stop merely reset the count and went on accepting pieces.
    EXPECT_FALSE(digest.Finish(bytes.size() - 61440, &sums)) << "a stopped sum";

    // The same object sums the next file from its first byte.
    digest.Start(false);
    digest.Feed(bytes.data(), bytes.size());
    ASSERT_TRUE(digest.Finish(bytes.size(), &sums));
    EXPECT_EQ(Text(sums.sha256, sizeof sums.sha256), Reference(EVP_sha256(), bytes));
}

// 64 pieces of 61440 bytes, nearly 4 MB, are handed over at once so that some may still be queued
// when the object is destroyed or started again. Neither may hang or let old pieces into a later
// sum.
TEST(UpgradeDigest, AStartOrTheEndDropsWhatIsStillQueued) {
    const std::string bytes = upgradetest::Bytes(61440, 4);
    CUpgradeDigest::Sums sums{};
    {
        CUpgradeDigest abandoned;
        abandoned.Start(true);
        for (int i = 0; i < 64; ++i) abandoned.Feed(bytes.data(), bytes.size());
    }  // ends without waiting for the pieces to be summed
    CUpgradeDigest digest;
    digest.Start(true);
    for (int i = 0; i < 64; ++i) digest.Feed(bytes.data(), bytes.size());
    digest.Start(true);
    digest.Feed(bytes.data(), bytes.size());
    // Only the one piece fed after the second Start may count. A single leftover piece would make
    // the length differ from 61440 and fail the Finish.
    ASSERT_TRUE(digest.Finish(bytes.size(), &sums));
    EXPECT_EQ(Text(sums.md5, sizeof sums.md5), Reference(EVP_md5(), bytes));
}

}  // namespace
