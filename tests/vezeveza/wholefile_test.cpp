#include "vezeveza/wholefile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <thread>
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

// A process id that is gone: a child that has exited and been reaped.
pid_t deadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

TEST(WholeFile, ASaveRemovesTheTemporariesThatDeadProcessesLeftOfTheSameFile) {
    kivtest::TempDir dir;
    const std::string dead = std::to_string(deadPid());
    const pid_t sleeper = ::fork();
    if (sleeper == 0) {
        ::pause();
        ::_exit(0);
    }
    const std::string live = std::to_string(sleeper);
    const std::string own = std::to_string(::getpid());
    const struct {
        std::string name;
        bool stays;
    } files[] = {
        {"cfg.~" + dead + ".0.tmp", false},
        {"cfg.~" + dead + ".17.tmp", false},
        {"cfg.~" + live + ".3.tmp", true},    // a write in progress elsewhere
        {"cfg.~" + own + ".999.tmp", true},   // a write of this process
        {"other.~" + dead + ".0.tmp", true},  // another file's
        {"cfg.~" + dead + ".x.tmp", true},
        {"cfg.~" + dead + ".0.tmp.keep", true},
        {"cfg.~.0.tmp", true},
    };
    for (const auto& f : files) kivtest::writeFile(dir.file(f.name), "half");
    ASSERT_TRUE(clibWriteFileReplacing(dir.file("cfg").c_str(), "new", 3));
    ::kill(sleeper, SIGKILL);
    ::waitpid(sleeper, nullptr, 0);
    const std::set<std::string> names = namesIn(dir.path());
    for (const auto& f : files) EXPECT_EQ(names.count(f.name), f.stays ? 1u : 0u) << f.name;
    EXPECT_EQ(kivtest::readFile(dir.file("cfg")), "new");
}

TEST(WholeFile, WritersKilledMidwayLeaveNothingOnceTheFileIsSavedAgain) {
    kivtest::TempDir dir;
    const std::string path = dir.file("state.json");
    const std::string big(256 * 1024, 'x');
    for (int i = 0; i < 20; ++i) {
        const pid_t writer = ::fork();
        if (writer == 0) {
            for (;;) clibWriteFileReplacing(path.c_str(), big.data(), big.size());
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2 + i % 5));
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
    }
    ASSERT_TRUE(clibWriteFileReplacing(path.c_str(), "saved", 5));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"state.json"});
    EXPECT_EQ(kivtest::readFile(path), "saved");
}

}  // namespace
