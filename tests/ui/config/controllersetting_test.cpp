// The controller settings: defaults, the precedence of the product and
// user-data files, conversions, saving (with its empty values that bring
// the defaults back), the account passwords in the secret store and the
// period export.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include <QFile>

#include "SessionManager/bridge/text/GbkText.h"
#include "support/ui/TempHome.h"
#include "ui/config/ControllerCustomSetting.h"
#include "ui/platform/Paths.h"
#include "ui/platform/PropertyList.h"
#include "ui/platform/SecretStore.h"

namespace {

using controller_setting::Read;

// The data folder and the secret store are set through static functions, so they outlive a single
// settings object. That lets a test flush one object and check the result with a second one.
class ControllerCustom : public ::testing::Test {
protected:
    void SetUp() override {
        kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Data, Data());
        // The store is installed by address and belongs to the fixture, so it must be uninstalled
        // before the fixture is destroyed.
        kiv::platform::SecretStore::install(&store);
    }
    void TearDown() override {
        kiv::platform::SecretStore::install(nullptr);
        // Clears the folder set in SetUp; otherwise code running after this test would still point
        // into its temporary home.
        kiv::platform::paths::setFolder(kiv::platform::paths::Folder::Data, {});
    }
    // Only names the folder. WriteUser creates it when a test needs a file beforehand, and
    // otherwise flush does.
    QString Data() const { return QString::fromStdString(home.caches() + "/data"); }

    void WriteHome(const QVariantMap& settings) {
        // A failed ASSERT in a helper returns from the helper only; the test is marked as failed
        // but runs on.
        ASSERT_TRUE(kiv::platform::writePropertyListFile(ControllerCustomSetting::HomeFilePath(), settings));
    }
    void WriteUser(const QVariantMap& settings) {
        std::filesystem::create_directories(Data().toStdString());
        ASSERT_TRUE(kiv::platform::writePropertyListFile(ControllerCustomSetting::UserDataFilePath(), settings));
    }
    // Gives an empty map for a file that is absent or unreadable, so a check that a key is not
    // there also passes without a file. Inside the fixture's tests this function hides the enum
    // Read named by the using declaration above.
    static QVariantMap Read(const QString& path) {
        const auto file = kiv::platform::readPropertyListFile(path);
        return file ? file.value().toMap() : QVariantMap();
    }

    kivtest::TempHome home;
    // Kept for the whole test, so a password saved by one settings object can be found by the
    // next.
    kiv::platform::MemorySecretStore store;
};

// Reads a setting through its table row, which lets data-driven cases name it by key. An unknown
// key fails the test and gives an invalid value, so a mistyped key cannot pass unnoticed.
QVariant Value(const ControllerCustomSetting& settings, const char* key) {
    for (const ControllerCustomSetting::KeyRow& row : ControllerCustomSetting::KeyTable()) {
        if (QLatin1String(row.key) == QLatin1String(key)) return row.get(settings);
    }
    ADD_FAILURE() << "no key " << key;
    return {};
}

TEST(ControllerCustomTable, SixtyOneProductKeysAndNineteenUserKeys) {
    int home = 0;
    int user = 0;
    for (const ControllerCustomSetting::KeyRow& row : ControllerCustomSetting::KeyTable()) {
        // A row read from both files is counted in both sums, so the two totals together exceed
        // the number of rows when such rows exist.
        home += row.read == Read::Home || row.read == Read::Both;
        user += row.read == Read::User || row.read == Read::Both;
    }
    EXPECT_EQ(home, 61);
    EXPECT_EQ(user, 19);
}

TEST_F(ControllerCustom, WithoutFilesEverySettingHasItsDefault) {
    // The switch is on here on purpose: without a product file it must not be consulted, and
    // bZXGBig stays false.
    home.write("syscfg/qscfg.ini", "[Frame]\nSHOWZXGBIG=1\n");
    // The constructor's argument is what schemeType holds until a stored value replaces it.
    const ControllerCustomSetting settings(2);
    EXPECT_EQ(settings.schemeType(), 2u);
    EXPECT_TRUE(settings.bZxgHideXGBtn());
    EXPECT_TRUE(settings.bHidewStockTypeSec());
    EXPECT_TRUE(settings.bRemaindTradeAcc());
    EXPECT_TRUE(settings.bEnableShake());
    // The broker fallback is asked only when a product file lacks the key.
    EXPECT_FALSE(settings.bZXGBig());
    EXPECT_EQ(settings.sessionType(), 6);
    EXPECT_FLOAT_EQ(settings.fGuideViewBtnHeightPercent(), 0.08f);
    EXPECT_EQ(settings.clusterID(), "200");
    EXPECT_EQ(settings.selectedZXGGroup(), "zxg");
    EXPECT_EQ(settings.waityzmSec(), 180u);
    EXPECT_EQ(settings.nZXGRows(), 3u);
    EXPECT_EQ(settings.searchMarketCfg(), -100);
    EXPECT_EQ(settings.nJYLockTime(), 5u);
    // Null, not merely empty: flush uses the difference to decide whether the address is saved.
    EXPECT_TRUE(settings.zxgSyncNoticeUrl().isNull());
    // No built-in secret or identifier.
    EXPECT_EQ(settings.kWXSecretKey(), "");
    EXPECT_EQ(settings.kIFlyAppID(), "");
    EXPECT_EQ(settings.feedbackPhone(), "");
    EXPECT_TRUE(settings.pulAccountPwdDic().isEmpty());

    ASSERT_EQ(settings.zdzqDataArray().size(), 4);
    // Value is the text "0" while Type is a number, and the comparison depends on these types.
    EXPECT_EQ(settings.zdzqDataArray()[3], QVariant(QVariantMap{{"Name", "周期4"}, {"Value", "0"}, {"Type", 0}}));
    const QVariantList alerts = settings.dpjkConfigDataArray();
    ASSERT_EQ(alerts.size(), 36);
    for (int i = 0; i < alerts.size(); ++i) {
        // Each alert's Value equals its position in the list, so inserting or moving an entry
        // changes the numbers of those after it. The names at 0, 18 and 35 pin the start, middle
        // and end.
        EXPECT_EQ(alerts[i].toMap().value("Value"), QVariant(i));
        EXPECT_EQ(alerts[i].toMap().value("Hidden"), QVariant(0));
    }
    EXPECT_EQ(alerts[0].toMap().value("Name"), "拖拉机买(L2)");
    EXPECT_EQ(alerts[18].toMap().value("Name"), "区间放量(平)");
    EXPECT_EQ(alerts[35].toMap().value("Name"), "特大空平(期货)");
    EXPECT_EQ(settings.xskLineNumDict(), (QVariantMap{{"Total", 60}, {"SelectNum", 30}, {"ReservedNum", 20}}));
}

TEST_F(ControllerCustom, TheBrokerFallbackForTheBigWatchList) {
    home.write("syscfg/qscfg.ini", "[Frame]\nSHOWZXGBIG=yes\n");
    // Any other key will do: the product file has to exist and yet lack bZXGBig for the fallback
    // to be asked.
    WriteHome({{"clusterID", "300"}});
    EXPECT_TRUE(ControllerCustomSetting(0).bZXGBig());
    // WriteHome replaces the whole file. A stored false now beats the broker's "yes", because the
    // fallback serves only an absent key.
    WriteHome({{"bZXGBig", false}});
    EXPECT_FALSE(ControllerCustomSetting(0).bZXGBig());
}

TEST_F(ControllerCustom, TheUserDataFileWinsForItsKeys) {
    struct Row {
        const char* what;
        QVariantMap homeFile;
        QVariantMap userFile;
        qulonglong lockTime;
        bool limitPul;
        QString bindphone;
    };
    // The keys stand for the three ways of reading: nJYLockTime comes from both files with the
    // user-data one winning, bLimitPUL from the product file only and bindphone from the user-data
    // file only. That is why "138" is ignored in the second row and bLimitPUL in the third.
    const Row rows[] = {
        {"no file", {}, {}, 5, false, ""},
        {"home only", {{"nJYLockTime", 20}, {"bLimitPUL", 1}, {"bindphone", "138"}}, {}, 20, true, ""},
        {"user-data only", {}, {{"nJYLockTime", 10}, {"bLimitPUL", 1}, {"bindphone", "139"}}, 10, false, "139"},
        {"both", {{"nJYLockTime", 20}}, {{"nJYLockTime", 10}}, 10, false, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Files left by the previous row would leak into this one. Removing a file that does not
        // exist is no error here.
        std::filesystem::remove(ControllerCustomSetting::HomeFilePath().toStdString());
        std::filesystem::remove(ControllerCustomSetting::UserDataFilePath().toStdString());
        // An empty map means that no file is written, which is a different case from a file
        // without keys.
        if (!row.homeFile.isEmpty()) WriteHome(row.homeFile);
        if (!row.userFile.isEmpty()) WriteUser(row.userFile);
        const ControllerCustomSetting settings(0);
        EXPECT_EQ(settings.nJYLockTime(), row.lockTime);
        EXPECT_EQ(settings.bLimitPUL(), row.limitPul);
        EXPECT_EQ(settings.bindphone(), row.bindphone);
    }
}

TEST_F(ControllerCustom, StoredValuesReadWithTheirConversions) {
    struct Row {
        const char* key;
        QVariant stored;
        QVariant expected;
    };
    // The switches differ in how they convert. bHidePUL is on for a number above zero, so "-1" is
    // off. bQueryNotice reads text: leading blanks and zeros are passed over, so " t" and "0009"
    // are on. bShowGuideJump keeps the low 8 bits, so 256 gives 0 and 257 gives 1. haveSyncZXG
    // keeps 32 bits: 4294967297 is 2^32 + 1 and reads 1. sessionType ignores the stored 9 and
    // stays 6.
    const Row rows[] = {
        {"bHidePUL", "2", true},
        {"bHidePUL", "0", false},
        {"bHidePUL", "-1", false},
        {"bZxgHideXGBtn", false, false},
        {"bQueryNotice", "yes", true},
        {"bQueryNotice", "no", false},
        {"bQueryNotice", " t", true},
        {"bQueryNotice", "0009", true},
        {"bShowGuideJump", 256, false},
        {"bShowGuideJump", 257, true},
        {"schemeType", -1, std::numeric_limits<qulonglong>::max()},
        {"reverseRedGreen", "7x", qlonglong(7)},
        {"haveSyncZXG", qlonglong(4294967297), qlonglong(1)},
        {"fGuideViewBtnHeightPercent", "0.25", 0.25},
        {"clusterID", 300, "300"},
        {"stockTypeArray", "not a list", QVariantList()},
        {"stockTypeArray", QVariantList{"A"}, QVariantList{"A"}},
        {"sessionType", 9, qlonglong(6)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // The file holds this one key only, so no other setting can influence the result.
        WriteHome({{row.key, row.stored}});
        EXPECT_EQ(Value(ControllerCustomSetting(0), row.key), row.expected);
    }
}

TEST_F(ControllerCustom, EmptyValuesAreDroppedAndTheDefaultsComeBack) {
    {
        ControllerCustomSetting settings(0);
        // Empty text, lists and maps are set on purpose: in the file they are left out, and an
        // absent key is what brings the default back on the next load.
        settings.setClusterID("");
        settings.setSelectedZXGGroup("");
        settings.setZdzqDataArray({});
        settings.setDpjkConfigDataArray({});
        settings.setXskLineNumDict({});
        settings.flush();
    }
    const QVariantMap file = Read(ControllerCustomSetting::HomeFilePath());
    // The last two keys were never set; they are empty by default and so are left out as well.
    for (const char* key : {"clusterID", "selectedZXGGroup", "zdzqDataArray", "dpjkConfigDataArray", "xskLineNumDict",
                            "kWXSecretKey", "stockTypeArray"}) {
        EXPECT_FALSE(file.contains(key)) << key;
    }
    const ControllerCustomSetting next(0);
    EXPECT_EQ(next.clusterID(), "200");
    EXPECT_EQ(next.selectedZXGGroup(), "zxg");
    EXPECT_EQ(next.zdzqDataArray(), ControllerCustomSetting::DefaultPeriods());
    EXPECT_EQ(next.dpjkConfigDataArray(), ControllerCustomSetting::DefaultAlertTypes());
    EXPECT_EQ(next.xskLineNumDict(), ControllerCustomSetting::DefaultLineNums());
}

TEST_F(ControllerCustom, FlushReplacesBothFilesWhole) {
    // bShowZS differs between the files, and "stale" is a key that the settings do not know. The
    // first shows precedence, the second that flush does not merge into the old content.
    WriteHome({{"stale", 1}, {"bShowZS", 0}});
    WriteUser({{"bShowZS", 1}, {"stale", 2}});
    ControllerCustomSetting settings(1);
    EXPECT_TRUE(settings.bShowZS());
    settings.setNJYLockTime(12);
    settings.setBindphone("13800000000");
    // Does not fit a signed 64-bit integer; the checks below follow it through the file and back.
    settings.setSchemeType(std::numeric_limits<std::uint64_t>::max());
    settings.setBFTFlag(true);
    settings.setKWXSecretKey("from-product-file");
    settings.flush();

    const QVariantMap homeFile = Read(ControllerCustomSetting::HomeFilePath());
    const QVariantMap userFile = Read(ControllerCustomSetting::UserDataFilePath());
    EXPECT_FALSE(homeFile.contains("stale"));
    EXPECT_FALSE(userFile.contains("stale"));
    // bShowZS is read from both files but saved to the product file only.
    EXPECT_EQ(homeFile.value("bShowZS"), QVariant(qlonglong(1)));
    EXPECT_FALSE(userFile.contains("bShowZS"));
    // Switches are not all stored alike: bFTFlag is written as the integer 1, bEnableShake as a
    // boolean.
    EXPECT_EQ(homeFile.value("bFTFlag"), QVariant(qlonglong(1)));
    EXPECT_EQ(homeFile.value("bEnableShake"), QVariant(true));
    EXPECT_EQ(homeFile.value("kWXSecretKey"), "from-product-file");
    // Although nJYLockTime is read from both files, it is saved to the user-data file only.
    // sessionType is saved to neither.
    EXPECT_FALSE(homeFile.contains("nJYLockTime"));
    EXPECT_FALSE(homeFile.contains("sessionType"));
    EXPECT_EQ(userFile.value("nJYLockTime"), QVariant(qulonglong(12)));
    // 2^64 - 1 is written as the signed -1 with the same bits, and the load turns it back into the
    // largest unsigned value.
    EXPECT_EQ(userFile.value("schemeType"), QVariant(qlonglong(-1)));
    // Unset, the notice address is left out; set, even empty, it is kept.
    EXPECT_FALSE(userFile.contains("zxgSyncNoticeUrl"));
    // Counts the keys without the notice address, which is still null at this point.
    EXPECT_EQ(userFile.size(), 13);

    settings.setZxgSyncNoticeUrl("");
    settings.flush();
    EXPECT_TRUE(Read(ControllerCustomSetting::UserDataFilePath()).contains("zxgSyncNoticeUrl"));

    const ControllerCustomSetting next(0);
    EXPECT_EQ(next.nJYLockTime(), 12u);
    EXPECT_EQ(next.bindphone(), "13800000000");
    EXPECT_EQ(next.schemeType(), std::numeric_limits<std::uint64_t>::max());
    EXPECT_TRUE(next.bShowZS());
    EXPECT_TRUE(next.zxgSyncNoticeUrl().isEmpty());
    // Null and empty have to stay distinct through the file, or the next flush would drop an
    // address that had been cleared on purpose.
    EXPECT_FALSE(next.zxgSyncNoticeUrl().isNull());
}

TEST_F(ControllerCustom, TheUserDataFolderIsPrivate) {
    // No file was written beforehand, so flush has to create the folder and the file itself and
    // give them these permissions.
    ControllerCustomSetting(0).flush();
    namespace fs = std::filesystem;
    // Masking with perms::all leaves out special bits such as set-group-ID, which a folder may
    // inherit from its parent.
    EXPECT_EQ(fs::status(Data().toStdString()).permissions() & fs::perms::all, fs::perms::owner_all);
    EXPECT_EQ(fs::status(ControllerCustomSetting::UserDataFilePath().toStdString()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(ControllerCustom, AccountPasswordsLiveInTheSecretStore) {
    {
        ControllerCustomSetting settings(0);
        settings.setPulAccountPwdDic({{"310001", "pw-one"}, {"310002", "pw-two"}});
        settings.flush();
    }
    const QString path = ControllerCustomSetting::UserDataFilePath();
    // The file keeps only the account numbers, as a list; the passwords are joined to them again
    // from the store on load.
    EXPECT_EQ(Read(path).value("pulAccountPwdDic").toStringList(), QStringList({"310001", "310002"}));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Searches the raw bytes, so a password would be found under any key and not just under
    // pulAccountPwdDic.
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("pw-one"));
    EXPECT_FALSE(bytes.contains("pw-two"));

    ControllerCustomSetting next(0);
    EXPECT_EQ(next.pulAccountPwdDic(), (QVariantMap{{"310001", "pw-one"}, {"310002", "pw-two"}}));
    // A removed account's password leaves the store.
    next.setPulAccountPwdDic({{"310002", "pw-two"}});
    // Leaving an account out of the map is all it takes; flush has to notice the difference and
    // delete the stored password.
    next.flush();
    const QString removed = ControllerCustomSetting::AccountPasswordKey("310001");
    // The same text serves as both arguments of the lookup.
    EXPECT_FALSE(store.secret(removed, removed).has_value());
    EXPECT_EQ(ControllerCustomSetting(0).pulAccountPwdDic(), (QVariantMap{{"310002", "pw-two"}}));
}

TEST_F(ControllerCustom, PasswordsOfAnOlderFileMoveToTheSecretStore) {
    // The older form is a dictionary from account to password, where the current one is a list of
    // accounts. The load tells them apart by type.
    WriteUser({{"pulAccountPwdDic", QVariantMap{{"310009", "old-secret"}}}});
    ControllerCustomSetting settings(0);
    // The passwords are usable straight after loading; only the flush rewrites the file in the new
    // form.
    EXPECT_EQ(settings.pulAccountPwdDic(), (QVariantMap{{"310009", "old-secret"}}));
    settings.flush();
    EXPECT_EQ(Read(ControllerCustomSetting::UserDataFilePath()).value("pulAccountPwdDic").toStringList(),
              QStringList({"310009"}));
    EXPECT_EQ(ControllerCustomSetting(0).pulAccountPwdDic(), (QVariantMap{{"310009", "old-secret"}}));
}

TEST_F(ControllerCustom, TheProductFileIsReadAfresh) {
    WriteHome({{"clusterID", "300"}});
    WriteUser({{"bindphone", "139"}});
    ControllerCustomSetting settings(0);
    // Changes the object in memory only. getObjectForKey is static and goes to the product file at
    // each call, so it still answers 300, does not see bindphone in the user-data file and finds
    // nothing once the file is removed.
    settings.setClusterID("400");
    EXPECT_EQ(ControllerCustomSetting::getObjectForKey("clusterID"), "300");
    EXPECT_FALSE(ControllerCustomSetting::getObjectForKey("bindphone").isValid());
    std::filesystem::remove(ControllerCustomSetting::HomeFilePath().toStdString());
    EXPECT_FALSE(ControllerCustomSetting::getObjectForKey("clusterID").isValid());
}

// The value of key in section of an ini file's raw bytes.
QByteArray IniValue(const QByteArray& ini, const QByteArray& section, const QByteArray& key) {
    // Works on bytes because the names are in GBK; decoding the file first would hide a wrong
    // encoding. The first match within the section wins.
    QByteArray current;
    for (const QByteArray& raw : ini.split('\n')) {
        const QByteArray line = raw.trimmed();
        // Drops the brackets: "[ZDYZQ0]" has 8 bytes, and the 6 from index 1 are "ZDYZQ0".
        if (line.startsWith('[')) current = line.mid(1, line.size() - 2);
        if (current == section && line.startsWith(key + "=")) return line.mid(key.size() + 1);
    }
    // Distinct from an empty value, so an absent key and a key without text fail differently.
    return "<none>";
}

TEST_F(ControllerCustom, PeriodsAreExportedWithGbkNames) {
    ControllerCustomSetting settings(0);
    // Exports the four default periods first, which gives the later, shorter list something to
    // leave behind.
    settings.flush();
    // One Value is text and the other a number, and both must export. The Name is not used: the
    // exported one is built from the value and its unit, so "a" becomes 15分 and "b" becomes 3日.
    settings.setZdzqDataArray({QVariantMap{{"Name", "a"}, {"Value", "15"}, {"Type", 0}},
                               QVariantMap{{"Name", "b"}, {"Value", 3}, {"Type", 1}}});
    settings.flushToINI();
    const QByteArray ini = QByteArray::fromStdString(home.read("syscfg/zdyzq.ini"));
    struct Row {
        const char* section;
        const char* key;
        QByteArray value;
    };
    const Row rows[] = {
        {"ZDYZQ0", "V", "15"},
        {"ZDYZQ0", "A", "LAB_FXT_MINN"},
        {"ZDYZQ0", "N", UTF8ToGBK(QStringLiteral("15分"))},
        {"ZDYZQ1", "V", "3"},
        {"ZDYZQ1", "A", "LAB_FXT_DAYN"},
        {"ZDYZQ1", "N", UTF8ToGBK(QStringLiteral("3日"))},
        // The four built-in periods of the first export stay beyond the
        // shortened list.
        {"ZDYZQ2", "N", UTF8ToGBK(QStringLiteral("0分"))},
        {"ZDYZQ3", "A", "LAB_FXT_MINN"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.section) + "/" + row.key);
        EXPECT_EQ(IniValue(ini, row.section, row.key), row.value);
    }
    // Decodes the bytes again, so the check does not rest on UTF8ToGBK alone.
    EXPECT_EQ(DecodeText(IniValue(ini, "ZDYZQ1", "N"), TextEncoding::GB18030), QStringLiteral("3日"));

    // Type 2 exports as minutes like type 0. The list has one entry, so only section 0 is
    // rewritten and section 1 keeps its 3.
    settings.setZdzqDataArray({QVariantMap{{"Value", "30"}, {"Type", 2}}});
    settings.flushToINI();
    const QByteArray again = QByteArray::fromStdString(home.read("syscfg/zdyzq.ini"));
    EXPECT_EQ(IniValue(again, "ZDYZQ0", "A"), "LAB_FXT_MINN");
    EXPECT_EQ(IniValue(again, "ZDYZQ1", "V"), "3");
}

}  // namespace
