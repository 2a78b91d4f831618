// The writer of a package's pieces: written in order on its own thread,
// summed against OpenSSL's digests of the same bytes, never counting bytes
// that are not on the disk, and failing on a write that fails.
#include "SessionManager/DataService_Util/UpgradeWriter.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "SessionManager/DataService_Util/upgrade_fixture.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

// Digests the bytes in one EVP_Digest call, so the expected value does not depend on how the
// writer cuts its input into pieces. The result is the raw digest, not hex: n comes back as the
// digest's own length, 32 for SHA-256 and 16 for MD5.
std::string Reference(const EVP_MD* md, const std::string& bytes) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(bytes.data(), bytes.size(), out, &n, md, nullptr);
    return std::string(reinterpret_cast<char*>(out), n);
}

// Takes an explicit length because a raw digest may hold zero bytes, which would end a C string
// early.
std::string Text(const std::uint8_t* p, std::size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

// One writer serves all the rows, so the test also shows that Start clears the count and sums left
// by the previous file.
TEST(UpgradeWriter, PiecesAreWrittenInOrderAndSumToTheDigestsOfTheWhole) {
    struct Row {
        const char* what;
        std::size_t nSize;
        std::vector<std::size_t> pieces;  // lengths; the rest of the file last
        bool bMD5;
    };
    // The first row leaves 300,000 - 4 * 61,440 = 54,240 bytes for the last piece; the third
    // leaves 5,000 - 100 * 37 = 1,300.
    const std::vector<Row> rows = {
        {"raw pieces of 61,440 bytes", 300000, {61440, 61440, 61440, 61440}, true},
        {"a whole file in one answer", 2000000, {}, true},
        {"many small pieces, more than the queue holds", 5000, std::vector<std::size_t>(100, 37), true},
        {"uneven pieces, no MD5 asked for", 150001, {1, 63, 64, 65, 100000}, false},
        {"an empty file", 0, {}, true},
    };
    kivtest::TempDir dir;
    CUpgradeWriter writer;
    for (const Row& row : rows) {
        const std::string path = dir.path() + "/pkg.bin";
        const std::string bytes = upgradetest::Bytes(row.nSize, static_cast<unsigned>(row.nSize));
        FILE* pFile = std::fopen(path.c_str(), "wb+");
        ASSERT_NE(pFile, nullptr);
        writer.Start(pFile, 0, row.bMD5);
        std::size_t at = 0;
        for (std::size_t n : row.pieces) {
            ASSERT_TRUE(writer.Write(bytes.data() + at, n)) << row.what;
            at += n;
        }
        // For the empty file this is a write of zero bytes, which must be accepted like any other.
        ASSERT_TRUE(writer.Write(bytes.data() + at, bytes.size() - at)) << row.what;
        CUpgradeWriter::Sums sums{};
        bool bSums = false;
        // Finish has to come before fclose: the worker writes through this FILE, and closing it
        // stays with the caller. The size passed is that of the whole file, which decides whether
        // sums are given.
        ASSERT_TRUE(writer.Finish(bytes.size(), &sums, &bSums)) << row.what;
        std::fclose(pFile);
        EXPECT_EQ(writer.Written(), bytes.size()) << row.what;
        // Read only after fclose, when nothing can be left in the stdio buffer.
        EXPECT_EQ(kivtest::readFile(path), bytes) << row.what;
        ASSERT_TRUE(bSums) << row.what;
        EXPECT_EQ(Text(sums.sha256, sizeof sums.sha256), Reference(EVP_sha256(), bytes)) << row.what;
        EXPECT_EQ(sums.bMD5, row.bMD5) << row.what;
        if (row.bMD5) {
            EXPECT_EQ(Text(sums.md5, sizeof sums.md5), Reference(EVP_md5(), bytes)) << row.what;
        }
    }
}

TEST(UpgradeWriter, AFileGoingOnFromAnOffsetOrEndingShortHasNoSums) {
    kivtest::TempDir dir;
    const std::string path = dir.path() + "/pkg.bin";
    const std::string bytes = upgradetest::Bytes(150000, 5);
    CUpgradeWriter writer;
    CUpgradeWriter::Sums sums{};
    // Starts as true so that a false afterwards can only have been set by Finish.
    bool bSums = true;

    kivtest::writeFile(path, bytes.substr(0, 61440));
    FILE* pFile = std::fopen(path.c_str(), "rb+");
    ASSERT_NE(pFile, nullptr);
    // Mode "rb+" keeps the 61,440 bytes already there, but opens at position 0. The seek puts the
    // stream where the offset given to Start says it is.
    ASSERT_EQ(std::fseek(pFile, 61440, SEEK_SET), 0);
    writer.Start(pFile, 61440, true);
    ASSERT_TRUE(writer.Write(bytes.data() + 61440, bytes.size() - 61440));
    ASSERT_TRUE(writer.Finish(bytes.size(), &sums, &bSums));
    std::fclose(pFile);
    EXPECT_FALSE(bSums) << "the bytes before the offset were not summed";
    EXPECT_EQ(writer.Written(), bytes.size());
    EXPECT_EQ(kivtest::readFile(path), bytes);

    // Mode "wb+" empties the file, so this part begins again from nothing.
    pFile = std::fopen(path.c_str(), "wb+");
    ASSERT_NE(pFile, nullptr);
    writer.Start(pFile, 0, true);
    ASSERT_TRUE(writer.Write(bytes.data(), 61440));
    bSums = true;
    // Only 61,440 of 150,000 bytes were written, yet Finish succeeds: its result tells of failed
    // writes, and a short file shows only in bSums.
    ASSERT_TRUE(writer.Finish(bytes.size(), &sums, &bSums));
    EXPECT_FALSE(bSums) << "not the whole file";
    EXPECT_FALSE(writer.Write(bytes.data(), 10)) << "a finished writer takes nothing more";
    // End writes what is queued.
    writer.Start(pFile, 61440, false);
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(writer.Write(bytes.data(), 1000));
    writer.End();
    std::fclose(pFile);
    // The count goes on from the offset given to Start: 61,440 + 40 * 1,000 = 101,440.
    EXPECT_EQ(writer.Written(), 61440u + 40000u);
    EXPECT_EQ(kivtest::readFile(path).size(), 61440u + 40000u);
}

TEST(UpgradeWriter, WrittenCountsOnlyTheBytesOnTheDisk) {
    // A pipe of 64 KiB that nobody reads takes four pieces of 16 KiB and
    // holds the worker at the fifth: neither it nor those behind it count.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    constexpr int kPipe = 65536;
    // The call returns the capacity really set, which may be larger than asked for. With another
    // size the worker would stop at a different piece and the count below would not hold.
    if (fcntl(fds[1], F_SETPIPE_SZ, kPipe) != kPipe) GTEST_SKIP() << "no pipe of 64 KiB";
    FILE* pFile = fdopen(fds[1], "wb");
    ASSERT_NE(pFile, nullptr);
    constexpr std::size_t kPiece = 16384;
    const std::string bytes = upgradetest::Bytes(8 * kPiece, 6);
    CUpgradeWriter writer;
    writer.Start(pFile, 0, false);
    // All eight pieces are accepted although the pipe has room for four: Write queues a piece and
    // does not wait for it to be written.
    for (std::size_t i = 0; i < 8; ++i) ASSERT_TRUE(writer.Write(bytes.data() + i * kPiece, kPiece));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (writer.Written() < static_cast<std::uint64_t>(kPipe) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Gives the worker time to enter the fifth write, so that a piece counted too early would show
    // in the next check.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(writer.Written(), static_cast<std::uint64_t>(kPipe));
    std::string drained;
    // The reader has to run beside Finish, which waits for the four pieces still to go. Its loop
    // ends when read returns 0, and that needs the write end closed: hence fclose before join.
    std::thread reader([&] {
        std::vector<char> buffer(kPipe);
        for (ssize_t n; (n = read(fds[0], buffer.data(), buffer.size())) > 0;)
            drained.append(buffer.data(), static_cast<std::size_t>(n));
    });
    CUpgradeWriter::Sums sums{};
    bool bSums = false;
    EXPECT_TRUE(writer.Finish(bytes.size(), &sums, &bSums));
    std::fclose(pFile);
    reader.join();
    close(fds[0]);
    EXPECT_EQ(drained, bytes);
    EXPECT_EQ(writer.Written(), bytes.size());
}

TEST(UpgradeWriter, AFailedWriteFailsTheFileAndClaimsNothingAfterIt) {
    kivtest::TempDir dir;
    const std::string path = dir.path() + "/pkg.bin";
    kivtest::writeFile(path, "");
    const std::string bytes = upgradetest::Bytes(200000, 7);
    CUpgradeWriter writer;
    // A stream opened for reading refuses every write, which gives a failure without a full disk.
    FILE* pFile = std::fopen(path.c_str(), "rb");  // the writes fail
    ASSERT_NE(pFile, nullptr);
    writer.Start(pFile, 0, true);
    // The result is not checked, because the failure happens on the worker and this piece may be
    // queued before it.
    writer.Write(bytes.data(), 61440);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Repeats small writes until one is refused, which shows that the worker's failure has reached
    // the caller. The deadline keeps a writer that never reports it from hanging the test.
    while (writer.Write(bytes.data() + 61440, 10) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(writer.Write(bytes.data(), 10)) << "nothing is queued after the failure";
    CUpgradeWriter::Sums sums{};
    bool bSums = true;
    EXPECT_FALSE(writer.Finish(bytes.size(), &sums, &bSums));
    EXPECT_FALSE(bSums);
    EXPECT_EQ(writer.Written(), 0u);
    std::fclose(pFile);
}

TEST(UpgradeWriter, NotStartedItTakesNothing) {
    CUpgradeWriter writer;
    EXPECT_FALSE(writer.Write("abc", 3));
    CUpgradeWriter::Sums sums{};
    bool bSums = true;
    // Finish without Start is not an error, but there are no sums to give.
    EXPECT_TRUE(writer.Finish(3, &sums, &bSums)) << "no write failed";
    EXPECT_FALSE(bSums);
    writer.Start(nullptr, 0, true);
    EXPECT_FALSE(writer.Write("abc", 3)) << "no file";
}

}  // namespace
