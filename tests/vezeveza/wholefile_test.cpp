#include "vezeveza/wholefile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/temp_dir.h"

namespace {

int entriesIn(const std::string& dir) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

TEST(WholeFile, ReadAsksOnceForTheFileSizeAndFillsIt) {
    kivtest::TempDir dir;
    const std::string path = dir.file("data.bin");
    const std::string bytes("a\0b\xFF\r\n", 6);
    kivtest::writeFile(path, bytes);
    std::vector<std::size_t> asked;
    std::string room;
    int n = clibReadWholeFile(path.c_str(), [&](std::size_t nSize) {
        asked.push_back(nSize);
        room.assign(nSize + 3, '#');
        return room.data();
    });
    EXPECT_EQ(n, 6);
    ASSERT_EQ(asked, std::vector<std::size_t>{6});
    EXPECT_EQ(room, bytes + "###") << "nothing written past the file's bytes";
}

TEST(WholeFile, EmptyFileNeedsNoRoom) {
    kivtest::TempDir dir;
    const std::string path = dir.file("empty");
    kivtest::writeFile(path, "");
    int nCalls = 0;
    EXPECT_EQ(clibReadWholeFile(path.c_str(),
                                [&](std::size_t nSize) -> char* {
                                    ++nCalls;
                                    EXPECT_EQ(nSize, 0u);
                                    return nullptr;
                                }),
              0);
    EXPECT_EQ(nCalls, 1);
}

TEST(WholeFile, ReadFailures) {
    kivtest::TempDir dir;
    const std::string file = dir.file("f");
    kivtest::writeFile(file, "abc");
    const std::string missing = dir.file("missing");
    struct Row {
        const char* note;
        const char* path;
        bool expectAsked;
    } rows[] = {
        {"null path", nullptr, false},
        {"missing file", missing.c_str(), false},
        {"directory", dir.path().c_str(), false},
        {"room refused", file.c_str(), true},
    };
    for (const Row& row : rows) {
        bool asked = false;
        int n = clibReadWholeFile(row.path, [&](std::size_t) -> char* {
            asked = true;
            return nullptr;
        });
        EXPECT_EQ(n, -1) << row.note;
        EXPECT_EQ(asked, row.expectAsked) << row.note;
    }
}

TEST(WholeFile, ReplacingWritesBothPiecesInOrder) {
    kivtest::TempDir dir;
    const std::string path = dir.file("out.bin");
    kivtest::writeFile(path, "old content that is longer");
    const char head[] = {'H', '\0', 'D'};
    const std::string body = "body";
    ASSERT_TRUE(clibWriteFileReplacing(path.c_str(), head, sizeof head, body.data(), body.size()));
    EXPECT_EQ(kivtest::readFile(path), std::string("H\0Dbody", 7));
    ASSERT_TRUE(clibWriteFileReplacing(path.c_str(), body.data(), body.size()));
    EXPECT_EQ(kivtest::readFile(path), "body");
    ASSERT_TRUE(clibWriteFileReplacing(path.c_str(), nullptr, 0));
    EXPECT_EQ(kivtest::readFile(path), "");
    EXPECT_EQ(entriesIn(dir.path()), 1) << "no temporary file left behind";
}

TEST(WholeFile, NewFileTakesTheUmask) {
    kivtest::TempDir dir;
    const std::string path = dir.file("new.ini");
    mode_t old = ::umask(027);
    bool ok = clibWriteFileReplacing(path.c_str(), "x", 1);
    ::umask(old);
    ASSERT_TRUE(ok);
    struct stat st = {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(kivtest::readFile(path), "x");
}

TEST(WholeFile, ReplacingFailuresLeaveNothingBehind) {
    kivtest::TempDir dir;
    EXPECT_FALSE(clibWriteFileReplacing(nullptr, "x", 1));
    EXPECT_FALSE(clibWriteFileReplacing("", "x", 1));
    EXPECT_FALSE(clibWriteFileReplacing(dir.path().c_str(), "x", 1)) << "a folder";
    EXPECT_TRUE(std::filesystem::is_directory(dir.path()));
    EXPECT_FALSE(clibWriteFileReplacing(dir.file("no/such/x").c_str(), "x", 1));
    EXPECT_EQ(entriesIn(dir.path()), 0);
}

TEST(WholeFile, AFailedWriteKeepsTheOldContent) {
    kivtest::TempDir dir;
    const std::string path = dir.file("cfg");
    kivtest::writeFile(path, "old");
    const std::string big(4096, 'x');
    // Writes past 1,024 bytes fail, as on a full disk.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit old = {};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    bool ok = clibWriteFileReplacing(path.c_str(), "head", 4, big.data(), big.size());
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(kivtest::readFile(path), "old");
    EXPECT_EQ(entriesIn(dir.path()), 1) << "the temporary file is removed";
}

}  // namespace
