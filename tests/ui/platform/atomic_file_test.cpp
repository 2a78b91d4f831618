// Atomic writes killed before their rename leave a temporary named as the
// session layer names its own; the start-up's sweep removes what processes
// no longer running left, of this form and of the earlier one, and nothing
// else: not a write in progress elsewhere, not a user's file that looks
// alike.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>

#include <QFile>
#include <QString>

#include "support/files.h"
#include "support/temp_dir.h"
#include "ui/platform/AtomicFile.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) names.insert(fs::relative(entry.path(), folder).string());
    return names;
}

pid_t DeadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Writers of the file killed at random moments until one is killed between
// creating its temporary and renaming it; the names left beside the file.
std::set<std::string> KillWritersUntilOneLeavesATemporary(const std::string& target) {
    const QByteArray big(256 * 1024, 'x');
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> moment(500, 6000);
    for (int attempt = 0; attempt < 200; ++attempt) {
        const pid_t writer = ::fork();
        if (writer == 0) {
            for (;;) static_cast<void>(kiv::platform::writeFileAtomically(QString::fromStdString(target), big));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        std::set<std::string> left = NamesIn(fs::path(target).parent_path().string());
        left.erase(fs::path(target).filename().string());
        if (!left.empty()) return left;
    }
    return {};
}

TEST(AtomicFile, WritesKilledBeforeTheirRenameLeaveNothingOnceSweptOrSavedAgain) {
    kivtest::TempDir dir;
    const std::string target = dir.file("customsetting.plist");
    std::set<std::string> left = KillWritersUntilOneLeavesATemporary(target);
    ASSERT_FALSE(left.empty()) << "no kill landed between a temporary's creation and its rename";
    for (const std::string& name : left) EXPECT_NE(name.find(".~"), std::string::npos) << name << ": the common form";
    kiv::platform::removeLeftoverTemporaries(QString::fromStdString(dir.path()), false);
    std::set<std::string> swept = NamesIn(dir.path());
    swept.erase("customsetting.plist");
    EXPECT_EQ(swept, std::set<std::string>{}) << "the start-up's sweep";
    const std::string saved = kivtest::readFile(target);
    EXPECT_TRUE(saved.empty() || saved == std::string(256 * 1024, 'x')) << "a whole version or none";

    ASSERT_FALSE(KillWritersUntilOneLeavesATemporary(target).empty());
    ASSERT_TRUE(kiv::platform::writeFileAtomically(QString::fromStdString(target), "saved"));
    EXPECT_EQ(NamesIn(dir.path()), std::set<std::string>{"customsetting.plist"}) << "the next save of the file";
    EXPECT_EQ(kivtest::readFile(target), "saved");
}

TEST(AtomicFile, TheSweepTakesOnlyWhatInterruptedWritesLeft) {
    kivtest::TempDir dir;
    fs::create_directories(dir.file("home/user"));
    const std::string dead = std::to_string(DeadPid());
    const pid_t sleeper = ::fork();
    if (sleeper == 0) {
        ::pause();
        ::_exit(0);
    }
    const std::string live = std::to_string(sleeper);
    const struct {
        std::string name;
        bool stays;  // after a sweep of the top folder
        bool staysRecursive;
    } files[] = {
        {"zxg_local.plist", true, true},
        {"zxg_local.plist.~" + dead + ".3.tmp", false, false},
        {"zxg_local.plist.~" + live + ".3.tmp", true, true},  // a write in progress elsewhere
        {"zxg_local.plist.Ab3xYz", false, false},             // the earlier form
        {"zxg_local.plist.q7RkT0", false, false},
        {"zxg_local.plist.backup", true, true},  // a word, not mkostemp's
        {"zxg_local.plist.Ab3x", true, true},
        {"zxg_local.plist.Ab3x_z", true, true},
        {"missing.plist.Ab3xYz", true, true},  // beside no file
        {"home/user/zjll.plist", true, true},
        {"home/user/zjll.plist.Zq81aB", true, false},
        {"home/user/zjll.plist.~" + dead + ".0.tmp", true, false},
    };
    for (const auto& f : files) kivtest::writeFile(dir.file(f.name), "bytes");
    const QString folder = QString::fromStdString(dir.path());

    const QStringList top = kiv::platform::removeLeftoverTemporaries(folder, false);
    for (const auto& f : files) EXPECT_EQ(fs::exists(dir.file(f.name)), f.stays) << f.name;
    EXPECT_EQ(top.size(), 3);
    const QStringList below = kiv::platform::removeLeftoverTemporaries(folder, true);
    for (const auto& f : files) EXPECT_EQ(fs::exists(dir.file(f.name)), f.staysRecursive) << f.name;
    EXPECT_EQ(below.size(), 2);
    ::kill(sleeper, SIGKILL);
    ::waitpid(sleeper, nullptr, 0);
}

// A user's file saved with its last good copy: the copy holds the same
// bytes and is as private as the file, whether the mode is given or the
// file's own.
TEST(AtomicFile, ASaveKeepsAnEquallyPrivateCopy) {
    kivtest::TempDir dir;
    const QString path = QString::fromStdString(dir.file("tradehisacc.plist"));
    const auto modeOf = [](const QString& file) {
        struct stat st {};
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    ASSERT_TRUE(kiv::platform::writeFileKeepingCopy(path, "first", 0600));
    EXPECT_EQ(kivtest::readFile(kiv::platform::lastGoodCopyPath(path).toStdString()), "first");
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(modeOf(kiv::platform::lastGoodCopyPath(path)), 0600u);
    ASSERT_TRUE(QFile::remove(kiv::platform::lastGoodCopyPath(path)));
    ASSERT_TRUE(kiv::platform::writeFileKeepingCopy(path, "second"));
    EXPECT_EQ(kivtest::readFile(path.toStdString()), "second");
    EXPECT_EQ(kivtest::readFile(kiv::platform::lastGoodCopyPath(path).toStdString()), "second");
    EXPECT_EQ(modeOf(kiv::platform::lastGoodCopyPath(path)), 0600u) << "the file's own mode";
}

}  // namespace
