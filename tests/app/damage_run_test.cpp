// A run of damaged files over every file a user changes in a used home:
// the settings (both files), the local watch-list store, the trading
// account history, the home folder's "user/" files of the screens and the
// formulas saved by the program's own writers, the saved passwords by the
// settings' save into the secret store, the watch-lists by
// the watch-list service's saves, the hosts of the engine configuration
// seen by a start. Every one of them has the last good copy its saves keep;
// each is damaged four ways and the start-up's repair runs: what comes back
// is what the user had, in a notice that is Chinese, the damaged file kept
// and the file's mode unchanged; a file that came back short would have to
// be named in the notice. With KIV_DAMAGE_TABLE set the run writes its
// table there (scripts/damage-run).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "SessionManager/DataService_FW/SelfStockDS.h"
#include "SessionManager/DataService_FW/fw_host.h"
#include "app/KivAppVersion.h"
#include "app/StartUpRepair.h"
#include "file_damage.h"
#include "formula/formula_test_support.h"
#include "formula/main_calc_interface.h"
#include "quote/core/KivCore.h"
#include "quote/lists/KIVLastedReviewImp.h"
#include "quote/lists/KIVZXGMgr.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "trade/core/KivJyCoreV2.h"
#include "ui/config/ControllerCustomSetting.h"
#include "ui/config/CustomSetting.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/config/HQUnitViewCloseStatuCache.h"
#include "ui/platform/AtomicFile.h"
#include "ui/platform/FileSecretStore.h"
#include "ui/platform/HomeArchive.h"
#include "ui/platform/KeyedArchive.h"
#include "ui/platform/Paths.h"
#include "ui/platform/PropertyList.h"
#include "ui/platform/XmlDocument.h"

namespace {

namespace fs = std::filesystem;
namespace paths = kiv::platform::paths;

// What a file holds as its user sees it: its units (settings, entries,
// securities, groups, hosts), each as a text.
using Units = std::vector<std::string>;

Units PlistUnits(const std::string& bytes) {
    Units units;
    const auto read = kiv::platform::parsePropertyList(QByteArray::fromStdString(bytes));
    if (!read) return units;
    const QVariant value = read.value();
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            const auto entry = kiv::platform::serializePropertyList(QVariantMap{{it.key(), it.value()}});
            units.push_back(entry ? entry.value().toStdString() : it.key().toStdString());
        }
    } else {
        for (const QVariant& item : value.toList()) {
            const auto entry = kiv::platform::serializePropertyList(QVariantList{item});
            units.push_back(entry ? entry.value().toStdString() : std::string());
        }
    }
    return units;
}

Units LineUnits(const std::string& bytes) {
    Units units;
    std::size_t at = 0;
    for (std::size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
        if (end > at) units.push_back(bytes.substr(at, end - at));
    }
    return units;
}

Units RecordUnits(const std::string& bytes) {
    Units units;
    for (std::size_t at = 0; at + 120 <= bytes.size(); at += 120) units.push_back(bytes.substr(at, 120));
    return units;
}

Units HostUnits(const std::string& bytes) {
    Units units;
    const auto document = kiv::platform::XmlDocument::parse(QByteArray::fromStdString(bytes));
    if (!document) return units;
    for (const kiv::platform::XmlNode& host : document.value().select("//Cluster/Host"))
        units.push_back((host.attribute("Addr") + ":" + host.attribute("Port")).toStdString());
    return units;
}

// The formula engine keeps its formulas for the whole process, and a store
// made and gone empties them: a program started earlier in this process,
// whose core lives on, reads its own back from its file.
struct ProgramFormulasReread {
    ProgramFormulasReread() = default;
    ProgramFormulasReread(const ProgramFormulasReread&) = delete;
    ProgramFormulasReread& operator=(const ProgramFormulasReread&) = delete;
    ~ProgramFormulasReread() {
        KivCore* core = KivCore::sharedInstanceIfMade();
        CMainCalcInterface* engine = core ? core->GetTCalc() : nullptr;
        const std::string path = engine ? engine->GetUserFormulaPath() : std::string();
        if (!path.empty()) engine->LoadUserFormulas(path.c_str());
    }
};

// The user formulas as the program has them: the names and texts an
// engine loads from the file (its last good copy beside it), saved again as
// the engine saves at its end.
Units FormulaUnits(const std::string& path) {
    Units units;
    const ProgramFormulasReread reread;
    CMainCalcInterface calc;
    calc.LoadUserFormulas(path.c_str());
    for (int k = 0; k < calc.GetGroupFormulaCount(0, kUserFormulaGroup); ++k) {
        const tag_INDEXINFO* formula = calc.GetGroupFormula(0, kUserFormulaGroup, k);
        units.push_back(std::string(formula->acCode) + "=" + (formula->lpszDefTxt ? formula->lpszDefTxt : ""));
    }
    return units;
}

// The accounts whose passwords the user had the program keep.
const char* const kPasswordAccounts[] = {"3100001", "880001"};

// The saved passwords as a login reads them: from the secret store of the
// file's folder, sealed under that folder's key.
Units PasswordUnits(const std::string& path) {
    Units units;
    const kiv::platform::FileSecretStore store(QString::fromStdString(fs::path(path).parent_path().string()));
    for (const char* account : kPasswordAccounts) {
        const QString key = ControllerCustomSetting::AccountPasswordKey(QString::fromLatin1(account));
        const std::optional<QByteArray> sealed = store.secret(key, key);
        if (!sealed) continue;
        const auto password = kiv::platform::KeyedUnarchiver::unarchiveObject(*sealed);
        units.push_back(std::string(account) + "=" + (password ? password.value().toString().toStdString() : "?"));
    }
    return units;
}

struct UserFile {
    const char* shown;  // as the table names it
    std::string path;   // below the test's root
    const char* unit;   // the name of its units, in the table
    Units (*units)(const std::string&);
    // What the program reads of the file, when it reads more than the
    // file's bytes (the formulas' engine takes their copy): by path.
    Units (*loaded)(const std::string&) = nullptr;

    Units read(const std::string& at) const { return loaded ? loaded(at) : units(kivtest::readFile(at)); }
};

// The used home, made once: the folders of a program that was started,
// used and stopped.
class UsedHome {
public:
    UsedHome() {
        paths::setFolder(paths::Folder::Caches, QString::fromStdString(caches()));
        paths::setFolder(paths::Folder::Data, QString::fromStdString(data()));
        paths::setFolder(paths::Folder::Documents, QString::fromStdString(documents()));
        fs::create_directories(data());
        fs::create_directories(documents() + "/user_guest");
        kiv::platform::SecretStore::install(&m_secrets);
        EXPECT_NE(Start().home.kind, kiv::platform::HomeUnpackResult::Failed);
        SaveSettings();
        SaveControllerSettings();
        SaveLocalWatchList();
        SaveAccountHistory();
        SaveWatchLists();
        SaveHosts();
        SaveScreenState();
        SaveFormulas();
        // Before any start renews a copy: the saves themselves keep them.
        for (const std::string& file :
             {caches() + "/customsetting.plist", caches() + "/zxg_local.plist", data() + "/tradehisacc.plist",
              data() + "/controllercustomsetting_userdata.plist", caches() + "/home/user/zjll.plist",
              caches() + "/home/user/tabPersistent.plist", caches() + "/home/user/hqunitviewclosestat.plist",
              caches() + "/PriGS.dat", data() + "/keychain"})
            EXPECT_EQ(kivtest::readFile(file + ".bak"), kivtest::readFile(file)) << file << ": the save keeps its copy";
        EXPECT_TRUE(Start().home.repairs.empty()) << "a used home starts without a repair";
    }
    ~UsedHome() {
        kiv::platform::SecretStore::install(nullptr);
        for (auto folder : {paths::Folder::Caches, paths::Folder::Data, paths::Folder::Documents})
            paths::setFolder(folder, {});
    }

    std::string caches() const { return m_dir.file("caches"); }
    std::string data() const { return m_dir.file("data"); }
    std::string documents() const { return m_dir.file("documents"); }
    const std::string& root() const { return m_dir.path(); }

    kiv::app::StartUpRepair Start() const {
        return kiv::app::RepairAtStartUp(kiv::platform::homeArchivePath(), QString::fromStdString(caches()),
                                         QString::fromStdString(data()), QString::fromStdString(documents()),
                                         BundleShortVersion());
    }

private:
    static void SaveSettings() {
        CustomSetting settings;
        settings.setNHQReflushTime(9);
        settings.setNJYLockTime(30);
        settings.setNklinetype(4);
        settings.setM_customlay_zqdm_fxt(QStringLiteral("00700"));
        settings.setBfirstload(0);
        settings.flush();
    }
    // The skin, the market list's form and the last page chosen: the
    // user-data file of the data folder; the passwords of two accounts, in
    // the secret store beside it.
    static void SaveControllerSettings() {
        ControllerCustomSetting settings(0);
        settings.setSchemeType(1);
        settings.setMarketShowType(2);
        settings.setLastTabIndex(3);
        settings.setPulAccountPwdDic({{kPasswordAccounts[0], "pw-one"}, {kPasswordAccounts[1], "pw-credit"}});
        settings.flush();
    }
    // What the screens keep of the user's of the home folder: the
    // securities last looked at, the pages' history and choices, the
    // panels closed.
    static void SaveScreenState() {
        KIVLastedReviewImp reviewed;
        for (const auto& [code, setcode] : std::initializer_list<std::pair<const char*, int>>{
                 {"600519", 1}, {"00700", 31}, {"000001", 0}, {"600519", 1}}) {
            EXPECT_TRUE(reviewed.Review({{"ZQCODE", code}, {"ZQSETCODE", setcode}, {"TARGET", 0}}));
        }
        FrameConfigInfo frames;
        frames.AddHistoryStock("1", "600000");
        frames.AddHistoryStock("0", "300750");
        frames.setTabPersistents("lastPage", QVariantList{2, "F10"});
        frames.flushPersistents();
        HQUnitViewCloseStatuCache panels(paths::cachesFolder() + "/home/user/hqunitviewclosestat.plist");
        panels.setClose("HQ_PK", true);
        panels.setClose("HQ_CJMX", false);
        panels.flush();
    }
    // Two formulas of the user's made in the engine, saved at its end as
    // the program's core saves them.
    static void SaveFormulas() {
        const ProgramFormulasReread reread;
        CMainCalcInterface calc;
        ASSERT_TRUE(calc.LoadUserFormulas((paths::cachesFolder() + "/PriGS.dat").toUtf8().constData()));
        for (const auto& [name, text] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"MYMA", "X:MA(C,N);"}, {"MYVOL", "Y:VOL*2;"}}) {
            const formulatest::Record formula = formulatest::MakeRecord(name, text, 0, "N 5");
            EXPECT_EQ(calc.AddFormula(formula.get()), 1) << name;
        }
    }
    static void SaveLocalWatchList() {
        KIVZXGMgr store;
        for (const auto& [code, setcode] : std::initializer_list<std::pair<const char*, int>>{
                 {"600519", 1}, {"000858", 0}, {"00700", 31}, {"601318", 1}}) {
            EXPECT_TRUE(store.AddZXG({{"ZQCODE", code}, {"ZQSETCODE", setcode}, {"TARGET", 0}, {"ZQNAME", code}}));
        }
        EXPECT_TRUE(store.DelZXG({{"ZQCODE", "000858"}, {"ZQSETCODE", 0}, {"TARGET", 0}}));
    }
    // The trading core's own saves of its history: logins recorded, one
    // removed (a 0600 file of the data folder, with its copy).
    static void SaveAccountHistory() {
        KivJyCoreV2 core;
        core.AddHistAccountInfo(7100, "3100001", 0, 8, "1", "K3100001");
        core.AddHistAccountInfo(7100, "3100002", 0, 8, "1", "K3100002");
        core.AddHistAccountInfo(7100, "3100003", 0, 8, "1", "K3100003");
        core.AddHistAccountInfo(7101, "880001", 1, 1, "7", "K880001");
        EXPECT_TRUE(core.DelHistAccountInfo(7100, "3100003", 0, 8, "1"));
    }
    void SaveWatchLists() const {
        kivtest::FWHost host;
        CSelfStockDS* service = host.SelfStock();
        for (const auto& [code, setcode] : std::initializer_list<std::pair<const char*, unsigned>>{
                 {"600000", 1}, {"000001", 0}, {"600519", 1}, {"00700", 31}, {"300750", 0}, {"IFL8", 47}}) {
            EXPECT_EQ(service->SetOpt("AddZXG", "zxg", code, setcode), 0);
        }
        EXPECT_EQ(service->SetOpt("DelZXG", "zxg", "000001", 0u), 0);
        EXPECT_EQ(service->SetOpt("SetAllZXG", "zxg",
                                  R"([["47","IFL8"],["1","600000"],["31","00700"],["1","600519"],["0","300750"]])"),
                  0);
        EXPECT_EQ(service->SetOpt("CreateGroup", "tech", "TECH"), 0);
        EXPECT_EQ(service->SetOpt("AddZXG", "TECH", "688981", 1u), 0);
        EXPECT_EQ(service->SetOpt("AddZXG", "TECH", "002415", 0u), 0);
        for (const auto& entry : fs::directory_iterator(host.info.user)) {
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), documents() + "/user_guest/" + entry.path().filename().string());
        }
    }
    // The user's own quote host put first, kept by the next start.
    void SaveHosts() const {
        const std::string path = caches() + "/home/syscfg/taapi.xml";
        std::string xml = kivtest::readFile(path);
        const std::size_t host = xml.find("<Host ");
        ASSERT_NE(host, std::string::npos);
        xml.insert(host, "<Host ID=\"9\" Name=\"我的行情\" Addr=\"10.0.0.5\" Port=\"7709\"/>");
        ASSERT_TRUE(kiv::platform::writeFileAtomically(QString::fromStdString(path), QByteArray::fromStdString(xml)));
    }

    kivtest::TempDir m_dir;
    kiv::platform::FileSecretStore m_secrets{QString::fromStdString(data())};
};

std::string NoticeLineOf(const QString& notice, const QString& file) {
    for (QString line : notice.split(QStringLiteral("。"))) {
        line.remove(QStringLiteral("以下文件已修复：")).remove(u'\n');
        if (line.contains(QStringLiteral("“%1”").arg(file))) return line.toStdString() + "。";
    }
    return "(none)";
}

// Whether the notice has Latin letters outside the names it quotes
// (“...”): a reason meant for the log that reached the user.
bool HasLatinOutsideNames(const QString& text) {
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'“' || c == u'”') quoted = c == u'“';
        else if (!quoted && c.unicode() < 0x80 && c.isLetter()) return true;
    }
    return false;
}

// How much of what the user had came back, in the table's words.
std::string CameBack(const Units& had, const Units& back, const char* unit) {
    if (back == had) return "as saved";
    std::size_t kept = 0;
    for (const std::string& u : had) kept += std::find(back.begin(), back.end(), u) != back.end() ? 1 : 0;
    return std::to_string(kept) + " of " + std::to_string(had.size()) + " " + unit + " (" +
           std::to_string(back.size()) + " now)";
}

// What the program logs while a test runs: the technical reasons of the
// repairs go there, not to the notice.
class LogCapture {
public:
    LogCapture() : m_previous(qInstallMessageHandler(&LogCapture::Keep)) { Sink().clear(); }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    QString take() { return std::exchange(Sink(), QString()); }

private:
    static QString& Sink() {
        static QString sink;
        return sink;
    }
    static void Keep(QtMsgType, const QMessageLogContext&, const QString& message) { Sink() += message + u'\n'; }
    QtMessageHandler m_previous;
};

const std::vector<UserFile>& UserFiles() {
    static const std::vector<UserFile> files = {
        {"customsetting.plist", "caches/customsetting.plist", "settings", PlistUnits},
        {"zxg_local.plist", "caches/zxg_local.plist", "entries", PlistUnits},
        {"tradehisacc.plist", "data/tradehisacc.plist", "host types", PlistUnits},
        {"controllercustomsetting_userdata.plist", "data/controllercustomsetting_userdata.plist", "settings",
         PlistUnits},
        {"user_guest/zxg.blk", "documents/user_guest/zxg.blk", "securities", LineUnits},
        {"user_guest/TECH.blk", "documents/user_guest/TECH.blk", "securities", LineUnits},
        {"user_guest/blocknew.cfg", "documents/user_guest/blocknew.cfg", "groups", RecordUnits},
        {"syscfg/taapi.xml", "caches/home/syscfg/taapi.xml", "hosts", HostUnits},
        {"user/zjll.plist", "caches/home/user/zjll.plist", "securities", PlistUnits},
        {"user/tabPersistent.plist", "caches/home/user/tabPersistent.plist", "entries", PlistUnits},
        {"user/hqunitviewclosestat.plist", "caches/home/user/hqunitviewclosestat.plist", "panels", PlistUnits},
        {"PriGS.dat", "caches/PriGS.dat", "formulas", nullptr, FormulaUnits},
        {"keychain", "data/keychain", "passwords", nullptr, PasswordUnits},
    };
    return files;
}

TEST(DamageRun, EveryUserFileDamagedFourWaysComesBackOrTheNoticeSaysWhatWasLost) {
    UsedHome home;
    const std::vector<UserFile>& files = UserFiles();
    const std::string pristine = home.root() + "/pristine";
    fs::create_directories(pristine);
    for (const char* folder : {"caches", "data", "documents"})
        fs::copy(home.root() + "/" + folder, pristine + "/" + folder, fs::copy_options::recursive);

    std::string table =
        "| file | damage | what the user had | what came back | what the notice said |\n|---|---|---|---|---|\n";
    for (const UserFile& file : files) {
        const std::string path = home.root() + "/" + file.path;
        const std::string saved = kivtest::readFile(path);
        const fs::perms mode = fs::status(path).permissions();
        const Units had = file.read(path);
        EXPECT_EQ(kivtest::readFile(path + ".bak"), saved) << file.shown << ": its saves keep its last good copy";
        ASSERT_FALSE(had.empty()) << file.shown << " holds something of the user's";
        for (kivtest::FileDamage damage : kivtest::kFileDamages) {
            SCOPED_TRACE(std::string(file.shown) + ", " + kivtest::FileDamageName(damage));
            for (const char* folder : {"caches", "data", "documents"}) {
                fs::remove_all(home.root() + "/" + folder);
                fs::copy(pristine + "/" + folder, home.root() + "/" + folder, fs::copy_options::recursive);
            }
            const std::string damaged = kivtest::DamagedBytes(saved, damage);
            kivtest::writeFile(path, damaged);
            LogCapture log;
            const kiv::app::StartUpRepair start = home.Start();
            const QString logged = log.take();
            EXPECT_NE(start.home.kind, kiv::platform::HomeUnpackResult::Failed);
            for (const kiv::platform::HomeFileRepair& repair : start.home.repairs)
                EXPECT_TRUE(logged.contains(repair.reason))
                    << "the log keeps the reason: " << repair.reason.toStdString();
            const Units back = file.read(path);
            EXPECT_EQ(fs::status(path).permissions(), mode) << "the file keeps its mode";
            const std::string said = NoticeLineOf(start.notice, QString::fromUtf8(file.shown));
            EXPECT_FALSE(HasLatinOutsideNames(start.notice)) << "the notice is Chinese: " << start.notice.toStdString();
            const std::string cameBack = CameBack(had, back, file.unit);
            EXPECT_EQ(cameBack, "as saved") << "from the last good copy the saves keep";
            if (back != had) EXPECT_NE(said, "(none)") << "a loss without a word: " << cameBack;
            if (said != "(none)") {
                const bool damagedKept = std::any_of(
                    start.home.repairs.begin(), start.home.repairs.end(), [&](const kiv::platform::HomeFileRepair& r) {
                        return r.name == QString::fromUtf8(file.shown) && !r.keptAs.isEmpty() &&
                               kivtest::readFile(r.keptAs.toStdString()) == damaged;
                    });
                EXPECT_TRUE(damagedKept) << "the damaged file is kept";
            }
            EXPECT_TRUE(home.Start().home.repairs.empty()) << "mended once";
            table += std::string("| ") + file.shown + " | " + kivtest::FileDamageName(damage) + " | " +
                     std::to_string(had.size()) + " " + file.unit + " | " + cameBack + " | " + said + " |\n";
        }
    }
    if (const char* out = std::getenv("KIV_DAMAGE_TABLE")) std::ofstream(out, std::ios::binary) << table;
}

// The secret store and its copy both damaged (or sealed under a key that is
// gone): the passwords cannot come back, and the notice says so plainly,
// the reason in the log; the store then reads empty, without an error.
TEST(DamageRun, WhenNeitherTheStoreNorItsCopyOpensTheNoticeSaysThePasswordsMustBeEnteredAgain) {
    UsedHome home;
    const std::string path = home.data() + "/keychain";
    const std::string damaged = kivtest::DamagedBytes(kivtest::readFile(path), kivtest::FileDamage::Truncated);
    kivtest::writeFile(path, damaged);
    kivtest::writeFile(path + ".bak", damaged);
    LogCapture log;
    const kiv::app::StartUpRepair start = home.Start();
    const QString logged = log.take();
    const std::string said = NoticeLineOf(start.notice, QStringLiteral("keychain"));
    EXPECT_NE(said.find("保存的密码已无法读出，请在登录时重新输入"), std::string::npos) << said;
    EXPECT_FALSE(HasLatinOutsideNames(start.notice)) << start.notice.toStdString();
    ASSERT_EQ(start.home.repairs.size(), 1u);
    EXPECT_TRUE(logged.contains(start.home.repairs.front().reason)) << logged.toStdString();
    EXPECT_EQ(kivtest::readFile(start.home.repairs.front().keptAs.toStdString()), damaged);
    EXPECT_TRUE(PasswordUnits(path).empty());
    const kiv::platform::FileSecretStore store(QString::fromStdString(home.data()));
    EXPECT_FALSE(store.secret(QStringLiteral("any"), QStringLiteral("any")));
    EXPECT_TRUE(store.lastError().isEmpty()) << store.lastError().toStdString();
    EXPECT_TRUE(home.Start().home.repairs.empty()) << "said once";
}

pid_t DeadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Saves killed before their rename leave a temporary of the file's full
// size beside every file a user changes and beside its copy, in the form
// writes take now and the one they took before: the next start removes
// them all and touches nothing of the user's.
TEST(DamageRun, WhatKilledSavesLeftIsGoneAfterTheNextStart) {
    UsedHome home;
    const std::string dead = std::to_string(DeadPid());
    std::map<std::string, std::string> kept;
    std::vector<std::string> left;
    for (const UserFile& file : UserFiles()) {
        for (const std::string& path : {home.root() + "/" + file.path, home.root() + "/" + file.path + ".bak"}) {
            kept[path] = kivtest::readFile(path);
            for (const std::string& temporary : {path + ".~" + dead + ".1.tmp", path + ".Qx7p2K"}) {
                kivtest::writeFile(temporary, kept[path]);
                left.push_back(temporary);
            }
        }
    }
    EXPECT_TRUE(home.Start().home.repairs.empty());
    for (const std::string& temporary : left) EXPECT_FALSE(fs::exists(temporary)) << temporary;
    for (const auto& [path, bytes] : kept) EXPECT_EQ(kivtest::readFile(path), bytes) << path;
}

}  // namespace
