// The upgrade service's transfers: the chunk request's bytes, answers that
// break the protocol (raw and HTTP), and the resume cases.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "SessionManager/DataService_Util/upgrade_fixture.h"
#include "SessionManager/test_util.h"
#include "market/Universe.h"

namespace {

using market::UpgradeFault;
using upgradetest::Bytes;
using upgradetest::Package;
using upgradetest::UpgradeHost;

// Writes two lowercase digits per byte, high half first, so 0xF0 gives "f0". Expected values and
// digests compared with its result have to be in lowercase.
std::string Hex(const std::string& bytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    // Reading each byte as unsigned char keeps values from 0x80 up from turning into negative
    // indexes of kHex.
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

// Pins the 74 bytes of a request: 16 for the module, 32 for the file, 4 for the offset, 2 for the
// piece length, 4 for the file size and 16 for the digest. Numbers are little-endian, so 61440
// (0xF000) reads "00f0", and unused name bytes are zero.
TEST(UpgradeDownload, ChunkRequestBytes) {
    unsigned char first[UPGRADE_CHUNK_REQUEST_SIZE];
    // At offset 0 nothing is known of the server's file yet, so the size and digest go out as
    // zeros.
    BuildChunkRequest("Update", "upgrade.json", 0, UPGRADE_CHUNK_LENGTH, UpgradeHash{}, first);
    EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(first), sizeof first)),
              "55706461746500000000000000000000"                                  // "Update"
              "757067726164652e6a736f6e0000000000000000000000000000000000000000"  // file
              "00000000"
              "00f0"
              "00000000"
              "00000000000000000000000000000000");  // offset, 61440, size, digest
    UpgradeHash hash{};
    // Four different bytes make the byte order visible: 0x01020304 has to appear as 04 03 02 01.
    hash.m_dwSize = 0x01020304;
    for (int i = 0; i < 16; ++i) hash.m_digest[i] = static_cast<std::uint8_t>(0xA0 + i);
    unsigned char later[UPGRADE_CHUNK_REQUEST_SIZE];
    // The name is longer than its 32-byte field. 31 characters are kept, so the last byte stays
    // zero and the name is still terminated.
    BuildChunkRequest("Update", "a-file-name-longer-than-thirty-one.zip", 61440, UPGRADE_CHUNK_LENGTH, hash, later);
    EXPECT_EQ(Hex(std::string(reinterpret_cast<char*>(later), sizeof later)),
              "55706461746500000000000000000000"
              "612d66696c652d6e616d652d6c6f6e6765722d7468616e2d7468697274792d00"  // cut to 31
              "00f00000"
              "00f0"
              "04030201"
              "a0a1a2a3a4a5a6a7a8a9aaabacadaeaf");
}

// The first answer carries the file's size and digest, and the next request has to repeat both,
// unlike the first one, which has none to send.
TEST(UpgradeDownload, TheServiceSendsTheAnswersHeadBack) {
    UpgradeHost host;
    const std::string bytes = Bytes(100000, 7);
    host.Offer(Package("pkg.bin", 1, "0"), bytes);
    // With no query first and a single package named, the chunk request is the first job sent, so
    // it can be read before anything is pumped.
    ASSERT_EQ(host.Start(false, true, "pkg.bin"), 0);
    ASSERT_EQ(host.Session()->sent.size(), 1u);
    // The body is copied because Pump takes the job off the sent list and releases it.
    const std::string request = host.Session()->sent[0]->body;
    ASSERT_EQ(request.size(), 74u);
    // The explicit length 8 keeps the terminating zero in the expected string; a plain literal
    // would stop before it.
    EXPECT_EQ(request.substr(16, 8), std::string("pkg.bin\0", 8));
    EXPECT_EQ(host.Session()->sent[0]->jobType, 5);
    // Answering exactly one job leaves the follow-up request in the sent list, where it can be
    // inspected.
    host.Pump(1);
    ASSERT_EQ(host.Session()->sent.size(), 1u);
    const std::string next = host.Session()->sent[0]->body;
    // Takes the offset at 48, the length at 52 and the size at 54 in one cut. 100000 is
    // 0x000186A0, hence a0 86 01 00.
    EXPECT_EQ(Hex(next.substr(48, 10)),
              "00f00000"
              "00f0"
              "a0860100");  // offset 61440, size 100000
    // The desk's digest text is brought to lowercase to match what Hex writes for the 16 raw bytes
    // at 58.
    std::string digest = host.desk->DigestOf("pkg.bin");
    for (char& c : digest) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(Hex(next.substr(58, 16)), digest);
}

// Each row damages one answer and states what must remain on the disk, in the saved entry and in
// the last notice. The 100000 bytes travel as two pieces, 61440 and 38560, so a fault from piece 1
// leaves exactly 61440 good bytes behind.
TEST(UpgradeDownload, ChunkAnswersAreReadWithinTheirBounds) {
    struct Row {
        const char* what;
        bool bHttp;
        UpgradeFault fault;
        // Pieces count from 0: with 1 the first piece arrives intact and the fault hits the
        // second.
        int nFromPiece;
        std::size_t nWritten;  // bytes of the local file, npos: none
        // 0 stands for an entry without the key, which reads back as an empty string, not as "0".
        int nSavedLength;      // "AlreadyDownLen" of the entry
        const char* lastNotice;
        int nLastCode;
    };
    constexpr std::size_t kNone = std::string::npos;
    // The two transports end differently. A broken raw answer closes with an "UpgradeService"
    // notice and code -1, while a broken HTTP answer still closes with "UPDS_Done" and code 0. For
    // HTTP, only the file, the saved length and CurMD5 tell success from failure.
    const std::vector<Row> rows = {
        {"whole pieces", false, UpgradeFault::kNone, 0, 100000, 100000, "UPDS_Done", 0},
        {"a short head", false, UpgradeFault::kShortHead, 0, kNone, 0, "UpgradeService", -1},
        {"n past the end", false, UpgradeFault::kCutPiece, 1, 61440, 61440, "UpgradeService", -1},
        {"n = 0 on an incomplete file", false, UpgradeFault::kEmptyPiece, 1, 61440, 61440, "UpgradeService", -1},
        {"HTTP whole pieces", true, UpgradeFault::kNone, 0, 100000, 100000, "UPDS_Done", 0},
        {"HTTP 200 at offset 0: the whole file", true, UpgradeFault::kWholeFile, 0, 100000, 100000, "UPDS_Done", 0},
        {"HTTP 200 at an offset", true, UpgradeFault::kWholeFile, 1, 61440, 61440, "UPDS_Done", 0},
        {"HTTP 206 of another range", true, UpgradeFault::kOtherRange, 1, 61440, 61440, "UPDS_Done", 0},
        {"HTTP body cut short", true, UpgradeFault::kCutPiece, 0, kNone, 0, "UPDS_Done", 0},
        {"HTTP empty 206", true, UpgradeFault::kEmptyPiece, 1, 61440, 61440, "UPDS_Done", 0},
    };
    for (const Row& row : rows) {
        UpgradeHost host;
        // The desk's HTTP address has to be set before the run starts; the URL type 2 given to
        // Package below selects this transport.
        if (row.bHttp) host.StartHttp();
        const std::string bytes = Bytes(100000, 11);
        host.Offer(Package("pkg.bin", 1, "0", "", row.bHttp ? 2 : 0), bytes);
        host.desk->SetFault("pkg.bin", row.fault, row.nFromPiece);
        ASSERT_EQ(host.Start(), 0);
        host.Pump();
        // Pump answers only the jobs of the fake session. HTTP transfers don't pass through it, so
        // the test has to wait for the run to end before it reads any result.
        ASSERT_TRUE(host.WaitIdle()) << row.what;
        if (row.nWritten == kNone) {
            EXPECT_FALSE(host.TmpExists("pkg.bin")) << row.what;
        } else {
            // Comparing with a prefix of the offered bytes shows that nothing of the faulty piece
            // reached the file.
            EXPECT_EQ(host.TmpFile("pkg.bin"), bytes.substr(0, row.nWritten)) << row.what;
        }
        EXPECT_EQ(host.Entry("pkg.bin", "AlreadyDownLen"), row.nSavedLength ? std::to_string(row.nSavedLength) : "")
            << row.what;
        const std::vector<upgradetest::Notice> notices = host.Notices();
        ASSERT_FALSE(notices.empty()) << row.what;
        EXPECT_EQ(notices.back().name, row.lastNotice) << row.what;
        EXPECT_EQ(notices.back().code, row.nLastCode) << row.what;
        if (row.nLastCode == -1) {
            EXPECT_EQ(notices.back().text, market::Gbk("文件下载失败")) << row.what;
        }
        // Only a row that received the full 100000 bytes may have CurMD5 filled; a partial file
        // must not be recorded as installed.
        const bool bInstalled = row.nWritten == 100000;
        EXPECT_EQ(host.Entry("pkg.bin", "CurMD5").empty(), !bInstalled) << row.what;
    }
}

// 150000 bytes make three pieces, 61440 + 61440 + 27120, and each notice gives the running total,
// so the last one equals the file size.
TEST(UpgradeDownload, ProgressNoticesAfterEveryPiece) {
    UpgradeHost host;
    host.Offer(Package("pkg.bin", 1, "0"), Bytes(150000, 3));
    ASSERT_EQ(host.Start(false, true, "pkg.bin"), 0);
    host.Pump();
    std::vector<std::string> progress;
    // The notice's member is spelled "AlreadDownLen", the cache key "AlreadyDownLen"; the two must
    // not be swapped, as a lookup under the other spelling finds nothing.
    for (const upgradetest::Notice& n : host.Notices("UPDS_progress"))
        progress.push_back(upgradetest::Member(n, "FName") + ":" + upgradetest::Member(n, "FSize") + ":" +
                           upgradetest::Member(n, "AlreadDownLen"));
    EXPECT_EQ(progress,
              (std::vector<std::string>{"pkg.bin:150000:61440", "pkg.bin:150000:122880", "pkg.bin:150000:150000"}));
    // KIVM is the default device name of HostOptions. The tests here that fetch a single .bin
    // package read its entry under that name, while those for frame.zip use the file's own name.
    EXPECT_EQ(host.Entry("KIVM", "CurMD5"), host.desk->DigestOf("pkg.bin")) << "a single package under the device";
    EXPECT_EQ(host.Entry("KIVM", "FileLen"), "150000");
    EXPECT_EQ(host.Entry("KIVM", "Hash"), host.desk->DigestOf("pkg.bin"));
}

// Offsets the desk was asked for, of one file.
std::vector<std::uint32_t> Offsets(UpgradeHost& host, const std::string& file) {
    // Keeps the order of the requests and any repeats, and covers every run since the host was
    // built, so a second run's offsets follow those of the first.
    std::vector<std::uint32_t> offsets;
    for (const auto& r : host.desk->Requests()) {
        if (r.m_strFile == file) offsets.push_back(r.m_dwOffset);
    }
    return offsets;
}

// Fakes the state an interrupted run leaves, under the same "Upgrade/" path that Entry reads. It
// writes no package bytes; the caller puts the partial file in place itself, which lets a test
// make the two disagree.
void SaveState(UpgradeHost& host, const std::string& name, int nAlready, int nFileLen, const std::string& hash) {
    host.Cache()->SetInt(("Upgrade/" + name).c_str(), "AlreadyDownLen", nAlready, -1, false);
    host.Cache()->SetInt(("Upgrade/" + name).c_str(), "FileLen", nFileLen, -1, false);
    host.Cache()->SetString(("Upgrade/" + name).c_str(), "Hash", hash.c_str(), -1, true);
}

// File, length and hash all agree with the server. One request at offset 0 is still made, and
// after its answer the run finishes without fetching or writing more.
TEST(UpgradeDownload, ASavedCompleteFileIsNotFetchedAgain) {
    UpgradeHost host;
    const std::string bytes = Bytes(150000, 5);
    host.Offer(Package("frame.zip", 1, "0"), bytes);
    kivtest::writeFile(host.info.tmp + "frame.zip", bytes);
    SaveState(host, "frame.zip", 150000, 150000, host.desk->DigestOf("frame.zip"));
    const std::string path = host.info.tmp + "frame.zip";
    // Sets both file times far into the past; any later write would move the modification time,
    // which is checked after the run.
    timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
    ASSERT_EQ(host.Start(false, true, "frame.zip"), 0);
    host.Pump();
    const std::vector<upgradetest::Notice> progress = host.Notices("UPDS_progress");
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(upgradetest::Member(progress[0], "FSize"), "150000");
    EXPECT_EQ(upgradetest::Member(progress[0], "AlreadDownLen"), "150000");
    EXPECT_EQ(Offsets(host, "frame.zip"), (std::vector<std::uint32_t>{0}));
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1000000000) << "no data written";
    EXPECT_EQ(host.NoticeNames().back(), "UPDS_Done");
    EXPECT_EQ(host.Entry("frame.zip", "CurMD5"), host.desk->DigestOf("frame.zip"));
}

// A saved hash that differs from the server's digest makes the partial file worthless, with or
// without the query first, so all three pieces are fetched from 0.
TEST(UpgradeDownload, ASavedHashUnlikeTheServersStartsAtZero) {
    for (bool bQuery : {false, true}) {
        UpgradeHost host;
        const std::string bytes = Bytes(150000, 6);
        host.Offer(Package("frame.zip", 1, "0"), bytes);
        // The filler is unlike the offered bytes, so a wrongly kept first piece would show in the
        // comparison of the whole file.
        kivtest::writeFile(host.info.tmp + "frame.zip", std::string(61440, 'x'));
        SaveState(host, "frame.zip", 61440, 150000, "0123456789ABCDEF0123456789ABCDEF");
        ASSERT_EQ(bQuery ? host.Start() : host.Start(false, true, "frame.zip"), 0);
        host.Pump();
        EXPECT_EQ(Offsets(host, "frame.zip"), (std::vector<std::uint32_t>{0, 61440, 122880})) << bQuery;
        EXPECT_EQ(host.TmpFile("frame.zip"), bytes) << bQuery;
        EXPECT_EQ(host.NoticeNames().back(), "UPDS_Done") << bQuery;
    }
}

// With the query first, fetching begins right at 61440. Without it, a request at offset 0 comes
// first and the transfer then goes on from 61440.
TEST(UpgradeDownload, AResumeGoesOnFromTheSavedOffset) {
    for (bool bQuery : {false, true}) {
        UpgradeHost host;
        const std::string bytes = Bytes(150000, 8);
        host.Offer(Package("frame.zip", 1, "0"), bytes);
        kivtest::writeFile(host.info.tmp + "frame.zip", bytes.substr(0, 61440));
        SaveState(host, "frame.zip", 61440, 150000, host.desk->DigestOf("frame.zip"));
        ASSERT_EQ(bQuery ? host.Start() : host.Start(false, true, "frame.zip"), 0);
        host.Pump();
        const std::vector<std::uint32_t> expected =
            bQuery ? std::vector<std::uint32_t>{61440, 122880} : std::vector<std::uint32_t>{0, 61440, 122880};
        EXPECT_EQ(Offsets(host, "frame.zip"), expected) << bQuery;
        EXPECT_EQ(host.TmpFile("frame.zip"), bytes) << bQuery;
        EXPECT_EQ(host.Entry("frame.zip", "CurMD5"), host.desk->DigestOf("frame.zip")) << bQuery;
    }
}

// A transfer that goes on from the disk checks the bytes it finds there, not
// only the pieces it fetched: the digest (raw, query first) or the signature.
TEST(UpgradeDownload, TheBytesOnTheDiskOfAResumedTransferAreChecked) {
    struct Row {
        const char* what;
        bool bHttp;
        bool bQuery;
        bool bDamaged;
    };
    const std::vector<Row> rows = {
        {"raw, query first", false, true, false},
        {"raw, query first, damaged", false, true, true},
        {"raw, single package, damaged", false, false, true},
        {"HTTP", true, true, false},
        {"HTTP, damaged", true, true, true},
    };
    for (const Row& row : rows) {
        UpgradeHost host;
        if (row.bHttp) host.StartHttp();
        const std::string bytes = Bytes(150000, 12);
        host.Offer(Package("frame.zip", 1, "0", "", row.bHttp ? 2 : 0), bytes);
        // HTTP rows get their saved state from a real interrupted run, raw rows from SaveState.
        // The fault from piece 1 lets the first 61440 bytes through.
        if (row.bHttp) {
            // A first run stops after the first piece; its state is saved.
            host.desk->SetFault("frame.zip", UpgradeFault::kNotFound, 1);
            ASSERT_EQ(host.Start(), 0);
            host.Pump();
            ASSERT_TRUE(host.WaitIdle()) << row.what;
            ASSERT_EQ(host.Entry("frame.zip", "AlreadyDownLen"), "61440") << row.what;
            // The second run has to find the package whole again, or it would stop at the same
            // piece.
            host.desk->ClearFaults();
        } else {
            kivtest::writeFile(host.info.tmp + "frame.zip", bytes.substr(0, 61440));
            SaveState(host, "frame.zip", 61440, 150000, host.desk->DigestOf("frame.zip"));
        }
        if (row.bDamaged) {
            std::string partial = host.TmpFile("frame.zip");
            ASSERT_EQ(partial.size(), 61440u) << row.what;
            // Inverting one byte always changes it and keeps the length at 61440, so only a check
            // of the content can notice. In the single-package row the damage must survive the
            // request at offset 0, since failure is expected there too.
            partial[1000] = static_cast<char>(~partial[1000]);
            kivtest::writeFile(host.info.tmp + "frame.zip", partial);
        }
        ASSERT_EQ(row.bQuery ? host.Start() : host.Start(false, true, "frame.zip"), 0) << row.what;
        host.Pump();
        if (row.bHttp) {
            ASSERT_TRUE(host.WaitIdle()) << row.what;
        }
        // Earlier requests differ by row: the first HTTP run and the single package both add some.
        // Only the last two are compared, and the size check above that keeps end() - 2 within the
        // vector.
        const std::vector<std::uint32_t> offsets = Offsets(host, "frame.zip");
        ASSERT_GE(offsets.size(), 2u) << row.what;
        EXPECT_EQ(std::vector<std::uint32_t>(offsets.end() - 2, offsets.end()),
                  (std::vector<std::uint32_t>{61440, 122880}))
            << row.what << ": goes on from the saved offset";
        const std::vector<upgradetest::Notice> notices = host.Notices();
        ASSERT_FALSE(notices.empty()) << row.what;
        if (row.bDamaged) {
            EXPECT_FALSE(host.TmpExists("frame.zip")) << row.what;
            EXPECT_EQ(notices.back().name, "UpgradeService") << row.what;
            EXPECT_EQ(notices.back().text, market::Gbk("文件下载失败")) << row.what;
            EXPECT_EQ(host.Entry("frame.zip", "CurMD5"), "") << row.what;
        } else {
            EXPECT_EQ(host.TmpFile("frame.zip"), bytes) << row.what;
            EXPECT_EQ(notices.back().name, "UPDS_Done") << row.what;
            // An HTTP package is recorded by its ETag, the quoted digest.
            const std::string digest = host.desk->DigestOf("frame.zip");
            EXPECT_EQ(host.Entry("frame.zip", "CurMD5"), row.bHttp ? "\"" + digest + "\"" : digest) << row.what;
        }
    }
}

// The saved state claims 150000 bytes with the right hash, but the disk holds 1000. The file's
// real length decides, and the transfer starts over at 0.
TEST(UpgradeDownload, ACompleteFileOfAnotherLengthIsFetchedAgain) {
    UpgradeHost host;
    const std::string bytes = Bytes(150000, 9);
    host.Offer(Package("frame.zip", 1, "0"), bytes);
    kivtest::writeFile(host.info.tmp + "frame.zip", bytes.substr(0, 1000));
    SaveState(host, "frame.zip", 150000, 150000, host.desk->DigestOf("frame.zip"));
    ASSERT_EQ(host.Start(false, true, "frame.zip"), 0);
    host.Pump();
    EXPECT_EQ(Offsets(host, "frame.zip"), (std::vector<std::uint32_t>{0, 61440, 122880}));
    EXPECT_EQ(host.TmpFile("frame.zip"), bytes);
    EXPECT_EQ(host.NoticeNames().back(), "UPDS_Done");
}

// Packages run in the order offered, and each 1000-byte file fits one piece, hence a single
// progress notice per run. A missing first package is passed over and the run ends with AllDone
// "1"; a missing last one adds a failure notice after "UPDS_Done".
TEST(UpgradeDownload, AMissingLastPackageEndsTheRunAnEarlierOneIsSkipped) {
    for (bool bLast : {true, false}) {
        UpgradeHost host;
        host.Offer(Package("a.bin", 1, "0"), Bytes(1000, 1));
        host.Offer(Package("b.bin", 1, "0"), Bytes(1000, 2));
        host.desk->SetFault(bLast ? "b.bin" : "a.bin", UpgradeFault::kNotFound);
        ASSERT_EQ(host.Start(), 0);
        host.Pump();
        const std::vector<upgradetest::Notice> notices = host.Notices();
        if (bLast) {
            EXPECT_EQ(host.NoticeNames(),
                      (std::vector<std::string>{"UPDS_Start", "UPDS_progress", "UPDS_Done", "UpgradeService"}));
            // 4 is the error type Pump hands to the session for an error reply of the desk.
            EXPECT_EQ(notices.back().code, 4) << "the failed job's error type";
            EXPECT_EQ(upgradetest::Member(notices[2], "AllDone"), "");
            EXPECT_EQ(upgradetest::Member(notices[2], "PkgList"), "a.bin,b.bin,");
            EXPECT_EQ(host.Entry("a.bin", "CurMD5"), host.desk->DigestOf("a.bin"));
        } else {
            EXPECT_EQ(host.NoticeNames(), (std::vector<std::string>{"UPDS_Start", "UPDS_progress", "UPDS_Done"}));
            EXPECT_EQ(upgradetest::Member(notices.back(), "AllDone"), "1");
            EXPECT_EQ(host.Entry("b.bin", "CurMD5"), host.desk->DigestOf("b.bin"));
        }
        EXPECT_EQ(host.Entry(bLast ? "b.bin" : "a.bin", "CurMD5"), "");
        EXPECT_FALSE(host.service->IsRunning());
    }
}

// Files of the process may not grow past the size while the object lives; a
// write beyond it fails (no signal).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t nBytes) {
        // Must come before the limit is lowered: by default this signal ends the process, whereas
        // ignored it lets the write return an error.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without privileges.
        limit.rlim_cur = nBytes;
        m_bSet = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        // Undone in reverse order, so the signal is still ignored for as long as the low limit
        // holds.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool Set() const { return m_bSet; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_bSet = false;
};

// With a limit of 100000 bytes the first piece fits, ending at 61440, and the second, ending at
// 122880, does not.
TEST(UpgradeDownload, AFailedWriteDropsTheFileAndStops) {
    for (bool bHttp : {false, true}) {
        UpgradeHost host;
        if (bHttp) host.StartHttp();
        host.Offer(Package("a.bin", 1, "0", "", bHttp ? 2 : 0), Bytes(300000, 1));
        {
            // The limit holds for the whole process, so it covers just the transfer: the host is
            // built before it, and the checks and the teardown come after.
            FileSizeLimit limit(100000);
            ASSERT_TRUE(limit.Set());
            ASSERT_EQ(host.Start(false, true, "a.bin"), 0);
            host.Pump();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // Waits for the failure notice and not with WaitIdle, because the run stays marked as
            // running after this failure and WaitIdle would use up its time.
            while (host.Notices("UpgradeService").empty() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        const std::vector<upgradetest::Notice> failures = host.Notices("UpgradeService");
        ASSERT_EQ(failures.size(), 1u) << bHttp;
        EXPECT_EQ(failures[0].code, -1) << bHttp;
        EXPECT_EQ(failures[0].text, market::Gbk("文件写入失败")) << bHttp;
        EXPECT_FALSE(host.TmpExists("a.bin")) << bHttp;
        // Cleared means written as "0", in contrast to an entry that was never saved, which reads
        // as an empty string.
        EXPECT_EQ(host.Entry("KIVM", "AlreadyDownLen"), "0") << bHttp << ": the transfer state is cleared";
        EXPECT_EQ(host.Entry("KIVM", "Hash"), "") << bHttp;
        EXPECT_TRUE(host.service->IsRunning()) << bHttp << ": the run stops where it is";
        EXPECT_EQ(host.Notices("UPDS_Done").size(), 0u) << bHttp;
        EXPECT_EQ(host.Entry("KIVM", "CurMD5"), "") << bHttp;
    }
}

// All pieces arrive, but the content doesn't match the digest announced. The file and its saved
// state must both go, or a later run could take the rejected bytes for a complete download.
TEST(UpgradeDownload, AWrongDigestDeletesTheFileAndStops) {
    UpgradeHost host;
    host.Offer(Package("a.bin", 1, "0"), Bytes(100000, 1));
    host.desk->SetFault("a.bin", UpgradeFault::kWrongDigest);
    ASSERT_EQ(host.Start(true, true, "a.bin"), 0) << "a single package checked against the piece's digest";
    host.Pump();
    EXPECT_FALSE(host.TmpExists("a.bin"));
    EXPECT_EQ(host.Entry("KIVM", "AlreadyDownLen"), "0") << "the transfer state is cleared";
    EXPECT_EQ(host.Entry("KIVM", "Hash"), "");
    EXPECT_EQ(host.Notices().back().name, "UpgradeService");
    EXPECT_EQ(host.Notices().back().text, market::Gbk("文件下载失败"));
    EXPECT_TRUE(host.service->IsRunning()) << "the run stops where it is";
}

}  // namespace
