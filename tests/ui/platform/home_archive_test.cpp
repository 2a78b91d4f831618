#include "ui/platform/HomeArchive.h"
#include "ui/platform/HomeFileCheck.h"
#include "ui/platform/HomeStamps.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

#include "support/files.h"
#include "support/temp_dir.h"
#include "support/zip_maker.h"
#include "ui/platform/Paths.h"
#include "ui/platform/PropertyList.h"
#include "ui/platform/AtomicFile.h"
#include "ui/platform/XmlDocument.h"

namespace kiv::platform {
namespace {

class HomeArchiveTest : public ::testing::Test {
protected:
    QString caches() const { return QString::fromStdString(m_dir.path()) + "/cache/kiv"; }
    std::string cached(const std::string& name) const { return kivtest::readFile(caches().toStdString() + "/" + name); }
    QString archive(const kivtest::ZipEntries& entries) {
        std::string path = m_dir.file("home-" + std::to_string(++m_archives) + ".zip");
        EXPECT_TRUE(kivtest::MakeZip(path, entries));
        return QString::fromStdString(path);
    }
    kivtest::TempDir m_dir;
    int m_archives = 0;
};

// The archive the build packs from home/, installed beside this program.
TEST_F(HomeArchiveTest, TheInstalledArchiveUnpacksWithItsVersionFile) {
    ASSERT_TRUE(QFile::exists(homeArchivePath())) << homeArchivePath().toStdString();
    HomeUnpackResult result = unpackHomeArchive(homeArchivePath(), caches(), KIV_PROJECT_VERSION);
    ASSERT_EQ(result.kind, HomeUnpackResult::Unpacked) << result.error.toStdString();
    EXPECT_EQ(recordedHomeVersion(caches()), KIV_PROJECT_VERSION);
    Outcome<QVariant> shipped = readPropertyListFile(QStringLiteral(KIV_SOURCE_DIR) + "/home/syscfg/version.plist");
    ASSERT_TRUE(shipped) << shipped.error().toStdString();
    EXPECT_EQ(shipped.value().toMap()["CFBundleShortVersionString"], QVariant(QString(KIV_PROJECT_VERSION)))
        << "home/syscfg/version.plist names the project's version";
}

TEST_F(HomeArchiveTest, UnpacksOnlyWhenTheVersionDiffers) {
    QString first = archive({{"home/syscfg/a.txt", "one"}, {"home/config/b.xml", "<b/>"}});
    EXPECT_EQ(unpackHomeArchive(first, caches(), "1.0").kind, HomeUnpackResult::Unpacked);
    EXPECT_EQ(cached("home/syscfg/a.txt"), "one");

    kivtest::writeFile(caches().toStdString() + "/home/user.txt", "mine");
    kivtest::writeFile(caches().toStdString() + "/home/syscfg/a.txt", "edited");
    EXPECT_EQ(unpackHomeArchive(first, caches(), "1.0").kind, HomeUnpackResult::UpToDate);
    EXPECT_EQ(cached("home/syscfg/a.txt"), "edited");

    QString second = archive({{"home/syscfg/a.txt", "two"}});
    EXPECT_EQ(unpackHomeArchive(second, caches(), "1.1").kind, HomeUnpackResult::Unpacked);
    EXPECT_EQ(cached("home/syscfg/a.txt"), "two");
    EXPECT_EQ(cached("home/config/b.xml"), "<b/>");
    EXPECT_EQ(cached("home/user.txt"), "mine");
    EXPECT_EQ(recordedHomeVersion(caches()), "1.1");
}

const char kPlist[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>a</key><integer>1</integer></dict></plist>\n";
const char kLayout[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root><UI><Nav/></UI></Root>\n";

// The shipped files of one kind each, as the archive holds them.
kivtest::ZipEntries Shipped() {
    return {{"home/syscfg/UIConfig.xml", kLayout},
            {"home/syscfg/taapi.xml", "<?xml version=\"1.0\"?>\n<taapi><host>a</host></taapi>\n"},
            {"home/controllercustomsetting.plist", kPlist},
            {"home/syscfg.json", "{\"Public\": {\"Key\": 1}}\n"},
            {"home/syscfg/qscfg.ini", "[Public]\nA=1\n[Other]\nB=2\n"},
            {"home/misc/FT2JT.dat", std::string(64, 'x')},
            {"home/syscfg/a.txt", "one"},
            {"home/user/zxg.plist", kPlist},
            {"home/user/customsetting.plist", kPlist}};
}

std::string Entry(const kivtest::ZipEntries& entries, const std::string& name) {
    for (const auto& [entryName, bytes] : entries) {
        if (entryName == "home/" + name) return bytes;
    }
    return {};
}

// A damaged version file names no version, and a folder that holds files
// without one is just as unknown: only what does not load is mended. A
// host the user added and files that load stay as they are; the user's own
// damaged file is set aside, never lost.
TEST_F(HomeArchiveTest, AnUnknownVersionMendsOnlyWhatDoesNotLoad) {
    const kivtest::ZipEntries shipped = Shipped();
    const QString zip = archive(shipped);
    for (const char* versionFile : std::initializer_list<const char*>{"<plist><dict><key>x", nullptr}) {
        SCOPED_TRACE(versionFile ? "a damaged version file" : "no version file");
        QDir(caches()).removeRecursively();
        ASSERT_EQ(unpackHomeArchive(zip, caches(), "1.0").kind, HomeUnpackResult::Unpacked);
        const std::string home = caches().toStdString() + "/home/";
        QFile::remove(QString::fromStdString(home + "syscfg/version.plist"));
        if (versionFile) kivtest::writeFile(home + "syscfg/version.plist", versionFile);
        const std::string userHost = "<?xml version=\"1.0\"?>\n<taapi><host>a</host><host>mine</host></taapi>\n";
        kivtest::writeFile(home + "syscfg/taapi.xml", userHost);
        kivtest::writeFile(home + "syscfg/a.txt", "edited");
        kivtest::writeFile(home + "syscfg/UIConfig.xml", std::string(kLayout).substr(0, 30));
        kivtest::writeFile(home + "user/customsetting.plist", "\x01\x02garbage");
        const std::string watchList = std::string(kPlist).replace(std::string(kPlist).find("1</integer>"), 1, "7");
        kivtest::writeFile(home + "user/zxg.plist", watchList);
        QFile::remove(QString::fromStdString(home + "syscfg.json"));

        const HomeUnpackResult result = unpackHomeArchive(zip, caches(), "1.0");
        EXPECT_EQ(result.kind, HomeUnpackResult::Checked) << result.error.toStdString();
        EXPECT_EQ(recordedHomeVersion(caches()), "1.0");
        EXPECT_EQ(cached("home/syscfg/taapi.xml"), userHost) << "a file that loads is never replaced";
        EXPECT_EQ(cached("home/syscfg/a.txt"), "edited");
        EXPECT_EQ(cached("home/user/zxg.plist"), watchList) << "the user's own file that loads stays";
        EXPECT_EQ(cached("home/syscfg/UIConfig.xml"), kLayout);
        EXPECT_EQ(cached("home/syscfg/UIConfig.xml.damaged"), std::string(kLayout).substr(0, 30));
        EXPECT_EQ(cached("home/user/customsetting.plist.damaged"), "\x01\x02garbage") << "set aside, not lost";
        EXPECT_EQ(cached("home/syscfg.json"), Entry(shipped, "syscfg.json"));
        std::vector<std::pair<QString, HomeFileRepair::Kind>> mended;
        for (const HomeFileRepair& repair : result.repairs) mended.emplace_back(repair.name, repair.kind);
        std::vector<std::pair<QString, HomeFileRepair::Kind>> expected = {
            {"syscfg.json", HomeFileRepair::Restored},
            {"syscfg/UIConfig.xml", HomeFileRepair::Restored},
            {"user/customsetting.plist", HomeFileRepair::SetAside}};
        if (versionFile) expected.emplace_back("syscfg/version.plist", HomeFileRepair::Restored);
        EXPECT_EQ(mended, expected);
        const QString notice = homeRepairNotice(result.repairs);
        for (const auto& [name, kind] : expected) EXPECT_TRUE(notice.contains(name)) << name.toStdString();
    }
}

// The same version: every kind of file that no longer loads is replaced
// from the archive, the damaged copy kept beside it; the others stay.
TEST_F(HomeArchiveTest, TheSameVersionReplacesDamagedFiles) {
    const kivtest::ZipEntries shipped = Shipped();
    const QString zip = archive(shipped);
    const struct {
        const char* name;
        std::string bytes;
        const char* note;
    } damages[] = {
        {"syscfg/UIConfig.xml", "", "empty layout"},
        {"syscfg/UIConfig.xml", std::string(kLayout).substr(0, 50), "cut layout"},
        {"syscfg/UIConfig.xml", "<?xml version=\"1.0\"?><Other/>", "another root"},
        {"syscfg/UIConfig.xml", std::string("\x89PNG\0\0\x01", 7), "garbage"},
        {"controllercustomsetting.plist", std::string(kPlist).substr(0, 60), "cut property list"},
        {"controllercustomsetting.plist", "<?xml version=\"1.0\"?><plist><array/></plist>", "another top value"},
        {"syscfg.json", "{\"Public\": {\"Ke", "cut JSON"},
        {"syscfg.json", "[1]", "an array where an object was shipped"},
        {"syscfg/qscfg.ini", "[Public]\nA=1\n", "INI cut before its second section"},
        {"syscfg/qscfg.ini", std::string("[Public]\0[Other]", 16), "INI with NUL bytes"},
        {"syscfg/qscfg.ini", "", "empty INI"},
        {"misc/FT2JT.dat", std::string(10, 'x'), "table cut short"},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.note);
        QDir(caches()).removeRecursively();
        ASSERT_EQ(unpackHomeArchive(zip, caches(), "1.0").kind, HomeUnpackResult::Unpacked);
        kivtest::writeFile(caches().toStdString() + "/home/" + damage.name, damage.bytes);
        const HomeUnpackResult result = unpackHomeArchive(zip, caches(), "1.0");
        EXPECT_EQ(result.kind, HomeUnpackResult::UpToDate);
        ASSERT_EQ(result.repairs.size(), 1u);
        EXPECT_EQ(result.repairs[0].name, damage.name);
        EXPECT_EQ(result.repairs[0].kind, HomeFileRepair::Restored);
        EXPECT_FALSE(result.repairs[0].reason.isEmpty());
        EXPECT_EQ(cached(std::string("home/") + damage.name), Entry(shipped, damage.name));
        EXPECT_EQ(cached(std::string("home/") + damage.name + ".damaged"), damage.bytes);
        EXPECT_TRUE(unpackHomeArchive(zip, caches(), "1.0").repairs.empty()) << "mended once";
    }
    // A file that loads but differs from the shipped one is the user's choice.
    kivtest::writeFile(caches().toStdString() + "/home/syscfg/qscfg.ini", "[Public]\nA=2\n[Other]\n");
    EXPECT_TRUE(unpackHomeArchive(zip, caches(), "1.0").repairs.empty());
    EXPECT_EQ(cached("home/syscfg/qscfg.ini"), "[Public]\nA=2\n[Other]\n");
}

// A new version overwrites the shipped files but keeps the user's own that
// load; a damaged one of those is set aside.
TEST_F(HomeArchiveTest, ANewVersionKeepsTheUsersOwnFiles) {
    const kivtest::ZipEntries shipped = Shipped();
    const QString zip = archive(shipped);
    ASSERT_EQ(unpackHomeArchive(zip, caches(), "1.0").kind, HomeUnpackResult::Unpacked);
    const std::string home = caches().toStdString() + "/home/";
    const std::string watchList = std::string(kPlist).replace(std::string(kPlist).find("1</integer>"), 1, "9");
    kivtest::writeFile(home + "user/zxg.plist", watchList);
    kivtest::writeFile(home + "user/customsetting.plist", "");
    kivtest::writeFile(home + "syscfg/a.txt", "edited");
    const HomeUnpackResult result = unpackHomeArchive(zip, caches(), "1.1");
    EXPECT_EQ(result.kind, HomeUnpackResult::Unpacked);
    EXPECT_EQ(cached("home/user/zxg.plist"), watchList);
    EXPECT_EQ(cached("home/syscfg/a.txt"), "one") << "a shipped file takes the new version's copy";
    EXPECT_EQ(cached("home/user/customsetting.plist"), kPlist);
    ASSERT_EQ(result.repairs.size(), 1u);
    EXPECT_EQ(result.repairs[0].kind, HomeFileRepair::SetAside);
    EXPECT_TRUE(QFile::exists(caches() + "/home/user/customsetting.plist.damaged"));
    EXPECT_EQ(recordedHomeVersion(caches()), "1.1");
}

// The check of a start whose version is recorded reads the files changed
// since the last one: every kind of write of a file changes its stamp.
TEST_F(HomeArchiveTest, EveryWriteOfAFileChangesItsStamp) {
    const QString zip = archive(Shipped());
    ASSERT_EQ(unpackHomeArchive(zip, caches(), "1.0").kind, HomeUnpackResult::Unpacked);
    const QString home = caches() + "/home";
    const std::string path = home.toStdString() + "/syscfg/a.txt";
    const struct {
        const char* note;
        std::function<void()> write;
    } writes[] = {
        {"rewritten in place, same size", [&] { kivtest::writeFile(path, "two"); }},
        {"replaced through a rename, same bytes",
         [&] { ASSERT_TRUE(writeFileAtomically(QString::fromStdString(path), "two")); }},
        {"grown", [&] { kivtest::writeFile(path, "two and more"); }},
        {"removed", [&] { QFile::remove(QString::fromStdString(path)); }},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.note);
        const HomeUnpackResult checked = unpackHomeArchive(zip, caches(), "1.0");
        EXPECT_EQ(checked.kind, HomeUnpackResult::UpToDate);
        const std::optional<std::map<QString, FileStamp>> stamps = readHomeStamps(home, "1.0");
        ASSERT_TRUE(stamps);
        EXPECT_EQ(stamps->size(), Shipped().size() + 1) << "the archive's files and the version file";
        EXPECT_EQ(changedHomeFiles(home, *stamps), QStringList());
        w.write();
        EXPECT_EQ(changedHomeFiles(home, *stamps), QStringList{"syscfg/a.txt"});
    }
    const HomeUnpackResult missing = unpackHomeArchive(zip, caches(), "1.0");
    ASSERT_EQ(missing.repairs.size(), 1u) << "the file removed last is found missing";
    EXPECT_EQ(cached("home/syscfg/a.txt"), "one");
    EXPECT_FALSE(readHomeStamps(home, "1.1")) << "the record of another version is none";
    kivtest::writeFile(caches().toStdString() + "/home/syscfg/version.stamps", "kiv-home-stamps 2\t1.0\nnot a line\n");
    EXPECT_FALSE(readHomeStamps(home, "1.0")) << "a damaged record is none";
}

// An update stages the new home beside the old one, linking the files it
// keeps: the record it leaves is trusted by the next start, which checks
// nothing, although the old home's links to those files are gone since.
TEST_F(HomeArchiveTest, TheStartAfterAnUpdateFindsNothingChanged) {
    const QString zip = archive(Shipped());
    ASSERT_EQ(unpackHomeArchive(zip, caches(), "1.0").kind, HomeUnpackResult::Unpacked);
    ASSERT_EQ(unpackHomeArchive(zip, caches(), "1.1").kind, HomeUnpackResult::Unpacked);
    const std::optional<std::map<QString, FileStamp>> stamps = readHomeStamps(caches() + "/home", "1.1");
    ASSERT_TRUE(stamps);
    EXPECT_EQ(changedHomeFiles(caches() + "/home", *stamps), QStringList());
}

// The engine configuration holds the user's hosts: a damaged one keeps
// every cluster it still yields whole, over its last good copy (renewed
// whenever the file is seen sound) or else the shipped file.
TEST_F(HomeArchiveTest, ADamagedEngineConfigurationKeepsTheUsersHosts) {
    const std::string shippedHosts =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine>"
        "<Proxy Type=\"0\" Server=\"\" Port=\"\"/><ClusterGroup>"
        "<Cluster ID=\"100\" Name=\"行情主站\"><Host ID=\"1\" Name=\"本地\" Addr=\"127.0.0.1\" Port=\"17709\"/></Cluster>"
        "<Cluster ID=\"102\" Name=\"交易主站\"><Host ID=\"1\" Name=\"本地\" Addr=\"127.0.0.1\" Port=\"17710\"/></Cluster>"
        "</ClusterGroup></TAEngine></TAAPI>\n";
    const std::string users =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TAAPI><TAEngine>"
        "<Proxy Type=\"1\" Server=\"proxy.lan\" Port=\"3128\"/><ClusterGroup>"
        "<Cluster ID=\"100\" Name=\"行情主站\"><Host ID=\"1\" Name=\"我的行情\" Addr=\"10.0.0.5\" Port=\"7709\"/>"
        "<Host ID=\"2\" Name=\"备用\" Addr=\"10.0.0.6\" Port=\"7709\"/></Cluster>"
        "<Cluster ID=\"102\" Name=\"交易主站\"><Host ID=\"1\" Name=\"我的交易\" Addr=\"10.0.0.7\" Port=\"7710\"/></Cluster>"
        "</ClusterGroup></TAEngine></TAAPI>\n";
    kivtest::ZipEntries entries = Shipped();
    for (auto& [name, bytes] : entries) {
        if (name == "home/syscfg/taapi.xml") bytes = shippedHosts;
    }
    const QString zip = archive(entries);
    const auto hostsOf = [](const std::string& xml) {
        std::vector<std::string> hosts;
        Outcome<XmlDocument> document = XmlDocument::parse(QByteArray::fromStdString(xml));
        if (!document) return hosts;
        for (const XmlNode& host : document.value().select("//Cluster/Host"))
            hosts.push_back((host.attribute("Addr") + ":" + host.attribute("Port")).toStdString());
        if (XmlNode proxy = document.value().selectFirst("//Proxy"); !proxy.isNull())
            hosts.push_back(("proxy " + proxy.attribute("Server")).toStdString());
        return hosts;
    };
    const std::vector<std::string> userHosts{"10.0.0.5:7709", "10.0.0.6:7709", "10.0.0.7:7710", "proxy proxy.lan"};
    const std::vector<std::string> shippedOnly{"127.0.0.1:17709", "127.0.0.1:17710", "proxy "};
    const std::string cutInSecond = users.substr(0, users.find("我的交易"));
    const struct {
        const char* note;
        std::string damaged;
        bool copy;  // the user's file was seen sound by a start before
        std::vector<std::string> hosts;
    } cases[] = {
        {"cut inside the second cluster, no copy",
         cutInSecond,
         false,
         {"10.0.0.5:7709", "10.0.0.6:7709", "127.0.0.1:17710", "proxy proxy.lan"}},
        {"cut inside the second cluster, over the copy", cutInSecond, true, userHosts},
        {"zeroed, over the copy", std::string(users.size(), '\0'), true, userHosts},
        {"zeroed, no copy", std::string(users.size(), '\0'), false, shippedOnly},
        {"random bytes, over the copy", std::string(users.size(), '\xA7'), true, userHosts},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.note);
        QDir(caches()).removeRecursively();
        ASSERT_EQ(unpackHomeArchive(zip, caches(), "1.0").kind, HomeUnpackResult::Unpacked);
        kivtest::writeFile(caches().toStdString() + "/home/syscfg/taapi.xml", users);
        if (c.copy) {
            ASSERT_TRUE(unpackHomeArchive(zip, caches(), "1.0").repairs.empty());
            EXPECT_EQ(cached("home/syscfg/taapi.xml.bak"), users) << "renewed when seen sound";
        }
        kivtest::writeFile(caches().toStdString() + "/home/syscfg/taapi.xml", c.damaged);
        const HomeUnpackResult result = unpackHomeArchive(zip, caches(), "1.0");
        ASSERT_EQ(result.repairs.size(), 1u);
        EXPECT_EQ(result.repairs[0].kind, c.hosts == shippedOnly ? HomeFileRepair::Restored : HomeFileRepair::Mended);
        EXPECT_EQ(hostsOf(cached("home/syscfg/taapi.xml")), c.hosts);
        EXPECT_EQ(cached("home/syscfg/taapi.xml.damaged"), c.damaged);
        EXPECT_TRUE(homeFileFault("syscfg/taapi.xml", QByteArray::fromStdString(cached("home/syscfg/taapi.xml")),
                                  QByteArray::fromStdString(shippedHosts)) == std::nullopt);
    }
}

// The notice is Chinese: file names, and what came of each; the technical
// reasons go to the log only.
TEST(HomeRepairNotice, NamesEveryFileInChineseWithoutTheTechnicalReason) {
    const std::vector<HomeFileRepair> repairs = {
        {HomeFileRepair::Restored,
         "syscfg/UIConfig.xml",
         "/c/home/syscfg/UIConfig.xml.damaged",
         "not XML: line 1: Start tag expected",
         {}},
        {HomeFileRepair::Restored, "syscfg.json", {}, "it was missing", {}},
        {HomeFileRepair::SetAside,
         "user/customsetting.plist",
         "/c/home/user/customsetting.plist.damaged",
         "not a property list: line 3",
         {}},
        {HomeFileRepair::Mended, "user_guest/zxg.blk", "/d/user_guest/zxg.blk.damaged", "its last line is cut short",
         "已从上次保存的副本恢复（13 只证券）"},
    };
    QString notice = homeRepairNotice(repairs);
    for (const HomeFileRepair& repair : repairs) {
        EXPECT_TRUE(notice.contains(repair.name)) << repair.name.toStdString();
        EXPECT_FALSE(notice.contains(repair.reason)) << repair.reason.toStdString();
        if (!repair.outcome.isEmpty()) EXPECT_TRUE(notice.contains(repair.outcome));
        notice.remove(repair.name);
        notice.remove(QFileInfo(repair.keptAs).fileName());
    }
    EXPECT_FALSE(notice.contains(QRegularExpression("[A-Za-z]"))) << notice.toStdString();
    EXPECT_TRUE(homeRepairNotice({}).isEmpty());
}

// Every file the build ships passes its own check.
TEST(HomeFileCheck, EveryShippedFileLoads) {
    const QString root = QStringLiteral(KIV_SOURCE_DIR) + "/home";
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const QString name = QDir(root).relativeFilePath(path);
        const std::optional<QString> fault = homeFileFault(name, bytes, bytes);
        EXPECT_FALSE(fault) << name.toStdString() << ": " << fault.value_or(QString()).toStdString();
        ++files;
    }
    EXPECT_GT(files, 100);
}

// A failed unpack records no version, so the next start tries again.
TEST_F(HomeArchiveTest, AFailedUnpackRecordsNothing) {
    QString good = archive({{"home/syscfg/a.txt", "one"}});
    ASSERT_EQ(unpackHomeArchive(good, caches(), "1.0").kind, HomeUnpackResult::Unpacked);

    QString damaged = QString::fromStdString(m_dir.file("damaged.zip"));
    std::string bytes = kivtest::readFile(archive({{"home/syscfg/a.txt", std::string(5000, 'z')}}).toStdString());
    // Into the first entry's compressed data, past its local header.
    const std::size_t data = 30 + std::uint8_t(bytes[26]) + std::uint8_t(bytes[28]) + 2;
    bytes[data] = char(bytes[data] ^ 0x55);
    kivtest::writeFile(damaged.toStdString(), bytes);
    QString escaping = archive({{"home/ok.txt", "x"}, {"../outside.txt", "x"}});

    for (const QString& bad : {damaged, escaping, QString::fromStdString(m_dir.file("missing.zip"))}) {
        HomeUnpackResult result = unpackHomeArchive(bad, caches(), "2.0");
        EXPECT_EQ(result.kind, HomeUnpackResult::Failed) << bad.toStdString();
        EXPECT_FALSE(result.error.isEmpty());
        EXPECT_EQ(recordedHomeVersion(caches()), "1.0") << bad.toStdString();
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(m_dir.path()) + "/cache/outside.txt"));
    EXPECT_FALSE(QFile::exists(caches() + "/home/ok.txt"));
}

TEST(Paths, FoldersFollowTheEnvironmentAndOverrides) {
    EXPECT_EQ(paths::cachesFolder(), QDir::cleanPath(qEnvironmentVariable("XDG_CACHE_HOME")) + "/kiv");
    EXPECT_EQ(paths::dataFolder(), QDir::cleanPath(qEnvironmentVariable("XDG_DATA_HOME")) + "/kiv");
    EXPECT_EQ(paths::homeFolder(), paths::cachesFolder() + "/home/");
    paths::setFolder(paths::Folder::Caches, "/tmp/elsewhere/");
    EXPECT_EQ(paths::homeFolder(), "/tmp/elsewhere/home/");
    paths::setFolder(paths::Folder::Caches, {});
    EXPECT_EQ(paths::cachesFolder(), QDir::cleanPath(qEnvironmentVariable("XDG_CACHE_HOME")) + "/kiv");
}

}  // namespace
}  // namespace kiv::platform
