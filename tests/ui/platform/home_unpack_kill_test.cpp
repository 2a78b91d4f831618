// The unpacking killed at random moments (SIGKILL, a process of its own):
// whenever it stops, the caches folder holds the old home as it was or the
// whole new one, never a mix, and the next start brings it in line and
// leaves nothing of the killed one behind. Both a first start into an
// empty folder and a new version over a used home, whose own files, folders
// and links the new home keeps.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "support/files.h"
#include "support/temp_dir.h"
#include "support/zip_maker.h"
#include "ui/platform/HomeArchive.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A tree as its user sees it: each file's bytes, each link's target, each
// folder (the stamps the unpacking keeps for itself left out).
using Tree = std::map<std::string, std::string>;

Tree TreeOf(const std::string& root) {
    Tree tree;
    if (!fs::exists(fs::symlink_status(root))) return tree;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), root).string();
        if (name == "syscfg/version.stamps") continue;
        if (it->is_symlink()) tree[name] = "link to " + fs::read_symlink(it->path()).string();
        else if (it->is_directory()) tree[name] = "folder";
        else tree[name] = kivtest::readFile(it->path().string());
    }
    return tree;
}

std::vector<std::string> Leftovers(const std::string& caches) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(caches)) {
        const std::string name = entry.path().filename().string();
        if (name != "home") names.push_back(name);
    }
    return names;
}

void CopyTree(const std::string& from, const std::string& to) {
    fs::remove_all(to);
    fs::create_directories(fs::path(to).parent_path());
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
}

pid_t StartChild(const std::string& archive, const std::string& caches, const std::string& version) {
    std::vector<std::string> args{KIV_HOME_UNPACK_CHILD, archive, caches, version};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// A home of 120 files in 12 folders, of sizes up to 40 KB. The next
// version changes every third file, drops one and adds one: it writes,
// keeps and drops files.
kivtest::ZipEntries Archive(int version) {
    kivtest::ZipEntries entries;
    for (int n = 0; n < 120; ++n) {
        if (version > 1 && n == 5) continue;
        std::string bytes(static_cast<std::size_t>((n * 7919) % 40000 + 1), static_cast<char>('a' + n % 26));
        if (version > 1 && n % 3 == 0) bytes += "\nversion 2";
        entries.emplace_back("home/folder" + std::to_string(n % 12) + "/file" + std::to_string(n) + ".txt", bytes);
    }
    if (version > 1) entries.emplace_back("home/syscfg/added-in-1.1.txt", "new");
    return entries;
}

class HomeUnpackKilled : public ::testing::Test {
protected:
    std::string caches() const { return m_dir.file("cache/kiv"); }
    std::string home() const { return caches() + "/home"; }

    // Kills unpackings of archive (as version) started over the pristine
    // caches folder at random moments up to a little past a whole run's
    // time; after each, the home must be old or new, and the next start
    // must bring it to new.
    void KillAtRandom(const std::string& archive, const std::string& version, const std::string& pristine,
                      bool oldHomeThere) {
        CopyTree(pristine, m_dir.file("reference"));
        ASSERT_NE(kiv::platform::unpackHomeArchive(QString::fromStdString(archive),
                                                   QString::fromStdString(m_dir.file("reference")),
                                                   QString::fromStdString(version))
                      .kind,
                  kiv::platform::HomeUnpackResult::Failed);
        const Tree fresh = TreeOf(m_dir.file("reference") + "/home");
        const Tree old = TreeOf(pristine + "/home");
        ASSERT_NE(fresh, old);

        CopyTree(pristine, caches());
        const Clock::time_point began = Clock::now();
        const pid_t whole = StartChild(archive, caches(), version);
        ASSERT_GT(whole, 0);
        int status = 0;
        ::waitpid(whole, &status, 0);
        const auto run = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - began);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unpacking runs alone";
        ASSERT_EQ(TreeOf(home()), fresh);

        const unsigned seed = std::random_device{}();
        std::mt19937 random(seed);
        std::uniform_int_distribution<long> moment(0, run.count() * 13 / 10);
        bool sawOld = false;
        bool sawNew = false;
        // A dozen kills, and more until some landed on each side of the
        // moment the new home goes in.
        for (int kill = 0; kill < 40 && (kill < 12 || !sawOld || !sawNew); ++kill) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", kill " << kill);
            CopyTree(pristine, caches());
            const pid_t child = StartChild(archive, caches(), version);
            ASSERT_GT(child, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);

            const Tree now = TreeOf(home());
            const bool isOld = now == old && (oldHomeThere || !fs::exists(fs::symlink_status(home())));
            const bool isNew = now == fresh;
            EXPECT_TRUE(isOld || isNew) << "the home is a mix of " << now.size() << " entries";
            sawOld = sawOld || (isOld && !isNew);
            sawNew = sawNew || isNew;

            const kiv::platform::HomeUnpackResult next = kiv::platform::unpackHomeArchive(
                QString::fromStdString(archive), QString::fromStdString(caches()), QString::fromStdString(version));
            EXPECT_NE(next.kind, kiv::platform::HomeUnpackResult::Failed) << next.error.toStdString();
            EXPECT_TRUE(next.repairs.empty()) << next.repairs.front().name.toStdString() << " needed mending";
            EXPECT_EQ(TreeOf(home()), fresh) << "the next start";
            EXPECT_EQ(Leftovers(caches()), std::vector<std::string>{}) << "nothing of the killed unpacking";
        }
        EXPECT_TRUE(sawOld) << "no kill landed before the new home went in";
        EXPECT_TRUE(sawNew) << "no kill landed after it";
    }

    kivtest::TempDir m_dir;
};

TEST_F(HomeUnpackKilled, AFirstStartLeavesNoHomeOrTheWholeOne) {
    fs::create_directories(m_dir.file("pristine"));
    const std::string first = m_dir.file("home-1.0.zip");
    ASSERT_TRUE(kivtest::MakeZip(first, Archive(1)));
    KillAtRandom(first, "1.0", m_dir.file("pristine"), false);
}

TEST_F(HomeUnpackKilled, ANewVersionLeavesTheOldHomeOrTheWholeNewOneWithTheUsersFiles) {
    const std::string pristine = m_dir.file("pristine");
    const std::string first = m_dir.file("home-1.0.zip");
    ASSERT_TRUE(kivtest::MakeZip(first, Archive(1)));
    ASSERT_EQ(
        kiv::platform::unpackHomeArchive(QString::fromStdString(first), QString::fromStdString(pristine), "1.0").kind,
        kiv::platform::HomeUnpackResult::Unpacked);
    // What a used home holds besides the archive's files.
    fs::create_directories(pristine + "/home/user/user_10001/cache");
    kivtest::writeFile(pristine + "/home/user/user_10001/cache/quotes.dat", std::string(70000, 'q'));
    kivtest::writeFile(pristine + "/home/user/zjll.plist", "<plist><array/></plist>");
    kivtest::writeFile(pristine + "/home/log/kiv.log", "log");
    fs::create_symlink("/nonexistent/elsewhere", pristine + "/home/user/mine");
    const std::string next = m_dir.file("home-1.1.zip");
    ASSERT_TRUE(kivtest::MakeZip(next, Archive(2)));
    KillAtRandom(next, "1.1", pristine, true);
    const Tree kept = TreeOf(home());
    EXPECT_EQ(kept.at("user/user_10001/cache/quotes.dat"), std::string(70000, 'q'));
    EXPECT_EQ(kept.at("user/mine"), "link to /nonexistent/elsewhere");
    EXPECT_EQ(kept.at("syscfg/added-in-1.1.txt"), "new");
}

}  // namespace
