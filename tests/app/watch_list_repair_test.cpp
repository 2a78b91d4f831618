// The watch-list files of a used home, made by the watch-list service's own
// saves (securities added, removed and put in another order, a group made),
// damaged as a crash or a disk fault leaves them, mended at start-up and
// read by a new service over the same folder: the lists are the ones last
// saved, the damaged file kept beside; where no copy is left the notice
// says what was lost.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include <QString>

#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "SessionManager/DataService_FW/fw_host.h"
#include "app/UserFileRepair.h"
#include "file_damage.h"
#include "support/files.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kivtest::FWHost;

std::string ListOf(CSelfStockDS* service, const char* key) {
    char text[4096] = {};
    const int result = service->SetOpt("GetAllZXG", key, text, static_cast<int>(sizeof text));
    return result == 0 ? std::string(text) : "<empty>";
}

std::string GroupsOf(CSelfStockDS* service) {
    char text[4096] = {};
    EXPECT_EQ(service->SetOpt("GetAllGroup", text, static_cast<int>(sizeof text)), 0);
    return text;
}

// Whether the text has Latin letters outside the file names it quotes
// (“...”): a reason of the log that reached the notice.
bool WatchListNoticeHasLatin(const QString& text) {
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'“' || c == u'”') quoted = c == u'“';
        else if (!quoted && c.unicode() < 0x80 && c.isLetter()) return true;
    }
    return false;
}

// What the user sees of the watch-lists: the default list, the group list
// and the group's list.
struct WatchLists {
    std::string zxg;
    std::string groups;
    std::string tech;
    bool operator==(const WatchLists&) const = default;
};

WatchLists ReadLists(CSelfStockDS* service) {
    return {ListOf(service, "zxg"), GroupsOf(service), ListOf(service, "TECH")};
}

std::map<std::string, std::string> UserFilesIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) files[entry.path().filename().string()] = kivtest::readFile(entry.path().string());
    }
    return files;
}

// A used home: the files the service wrote over a session of edits, and the
// lists it showed at its end.
class UsedWatchList : public ::testing::Test {
protected:
    void SetUp() override {
        FWHost host;
        CSelfStockDS* service = host.SelfStock();
        for (const auto& [code, setcode] : std::initializer_list<std::pair<const char*, unsigned>>{{"600000", 1},
                                                                                                   {"000001", 0},
                                                                                                   {"600519", 1},
                                                                                                   {"00700", 31},
                                                                                                   {"300750", 0},
                                                                                                   {"688981", 1},
                                                                                                   {"601318", 1},
                                                                                                   {"IFL8", 47}}) {
            ASSERT_EQ(service->SetOpt("AddZXG", "zxg", code, setcode), 0) << code;
        }
        ASSERT_EQ(service->SetOpt("DelZXG", "zxg", "000001", 0u), 0);
        ASSERT_EQ(service->SetOpt("DelZXG", "zxg", "688981", 1u), 0);
        ASSERT_EQ(service->SetOpt("SetAllZXG", "zxg",
                                  R"([["1","601318"],["31","00700"],["1","600000"],["47","IFL8"],["1","600519"],)"
                                  R"(["0","300750"]])"),
                  0);
        ASSERT_EQ(service->SetOpt("CreateGroup", "tech", "TECH"), 0);
        ASSERT_EQ(service->SetOpt("AddZXG", "TECH", "688981", 1u), 0);
        ASSERT_EQ(service->SetOpt("AddZXG", "TECH", "002415", 0u), 0);
        ASSERT_EQ(service->SetOpt("DelZXG", "TECH", "688981", 1u), 0);
        ASSERT_EQ(service->SetOpt("AddZXG", "TECH", "300750", 0u), 0);
        saved = ReadLists(service);
        ASSERT_NE(saved.zxg.find("601318"), std::string::npos) << saved.zxg;
        ASSERT_EQ(saved.zxg.find("000001"), std::string::npos) << saved.zxg;
        ASSERT_NE(saved.groups.find("TECH"), std::string::npos) << saved.groups;
        files = UserFilesIn(host.info.user);
    }

    // The user folder of a new start with the files as they are now,
    // mended as the start-up mends them; the lists the service then shows.
    WatchLists Start(std::vector<kiv::platform::HomeFileRepair>& repairs) {
        FWHost host;
        for (const auto& [name, bytes] : files) kivtest::writeFile(host.info.user + name, bytes);
        repairs = kiv::app::RepairWatchListFiles(QString::fromStdString(host.info.user), "user_guest");
        files = UserFilesIn(host.info.user);
        CSelfStockDS::InvalidateCache();
        return ReadLists(host.SelfStock());
    }

    WatchLists saved;
    std::map<std::string, std::string> files;
};

TEST_F(UsedWatchList, ASoundHomeStartsAsSavedAndUntouched) {
    const auto before = files;
    std::vector<kiv::platform::HomeFileRepair> repairs;
    EXPECT_EQ(Start(repairs), saved);
    EXPECT_TRUE(repairs.empty());
    EXPECT_EQ(files, before);
}

TEST_F(UsedWatchList, EachDamagedFileComesBackAsLastSaved) {
    const std::map<std::string, std::string> used = files;
    for (const char* name : {"zxg.blk", "TECH.blk", "blocknew.cfg"}) {
        for (kivtest::FileDamage damage : kivtest::kFileDamages) {
            SCOPED_TRACE(std::string(name) + ", " + kivtest::FileDamageName(damage));
            files = used;
            const std::string damaged = kivtest::DamagedBytes(files.at(name), damage);
            files[name] = damaged;
            std::vector<kiv::platform::HomeFileRepair> repairs;
            EXPECT_EQ(Start(repairs), saved);
            ASSERT_EQ(repairs.size(), 1u);
            EXPECT_EQ(repairs[0].name, QStringLiteral("user_guest/") + name);
            EXPECT_EQ(files[std::string(name) + ".damaged"], damaged) << "the damaged file is kept";
            const QString notice = kiv::platform::homeRepairNotice(repairs);
            EXPECT_TRUE(notice.contains(QStringLiteral("已从上次保存的副本恢复"))) << notice.toStdString();
            EXPECT_FALSE(WatchListNoticeHasLatin(notice))
                << "a reason of the log in the notice: " << notice.toStdString();
            EXPECT_TRUE(Start(repairs) == saved && repairs.empty()) << "mended once";
        }
    }
}

// The default list damaged with no copy beside it (a home from before the
// copies): what still reads is kept and the notice says the rest is lost.
TEST_F(UsedWatchList, WithoutACopyTheNoticeSaysWhatWasLost) {
    const std::map<std::string, std::string> used = files;
    const std::string list = used.at("zxg.blk");
    const std::size_t third = list.find("\r\n", list.find("\r\n", list.find("\r\n") + 2) + 2) + 2;
    const struct {
        const char* note;
        std::string damaged;
        std::string shown;
        const char* said;
    } cases[] = {
        {"cut inside the fourth line", list.substr(0, third + 3), R"([["1","601318"],["31","00700"],["1","600000"]])",
         "能读出的 3 只证券已保留，其余内容已无法读出、已丢失"},
        {"a damaged line between", list.substr(0, third) + std::string("\x8F\xC3\x01", 3) + "\r\n" + list.substr(third),
         saved.zxg, "能读出的 6 只证券已保留"},
        {"zeroed", std::string(list.size(), '\0'), "<empty>",
         "文件中已没有能读出的证券，也没有可用的副本，这个列表现为空"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        files = used;
        files.erase("zxg.blk.bak");
        files["zxg.blk"] = c.damaged;
        std::vector<kiv::platform::HomeFileRepair> repairs;
        const WatchLists shown = Start(repairs);
        EXPECT_EQ(shown.zxg, c.shown);
        EXPECT_EQ(shown.tech, saved.tech) << "the other lists stay";
        ASSERT_EQ(repairs.size(), 1u);
        EXPECT_TRUE(kiv::platform::homeRepairNotice(repairs).contains(QString::fromUtf8(c.said)))
            << kiv::platform::homeRepairNotice(repairs).toStdString();
        EXPECT_EQ(files.at("zxg.blk.damaged"), c.damaged);
    }
}

// A file gone with its copy left (a crash between the two deletes of a
// group, a file removed by hand) comes back from the copy.
TEST_F(UsedWatchList, AMissingFileComesBackFromItsCopy) {
    files.erase("TECH.blk");
    std::vector<kiv::platform::HomeFileRepair> repairs;
    EXPECT_EQ(Start(repairs), saved);
    ASSERT_EQ(repairs.size(), 1u);
    EXPECT_TRUE(repairs[0].keptAs.isEmpty());
}

}  // namespace
