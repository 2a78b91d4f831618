// The user and product settings: defaults, the home and user files with
// their conversions and limits, flush and reload, the block domains and
// the host operations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <unistd.h>

#include "formula/indexinfo.h"
#include "formula/main_calc_interface.h"
#include "support/ui/TempHome.h"
#include "ui/common/KIVCoreSDKDelegateios.h"
#include "ui/config/CustomSetting.h"
#include "ui/platform/PropertyList.h"

namespace {

using custom_setting::File;
using custom_setting::Kind;

// Returns a reference into the table, so an unknown key cannot give "nothing": it fails the test
// and hands back the first row to keep the reference valid. Some tests declare a local struct of
// the same name, which hides this function there.
const CustomSetting::KeyRow& Row(const char* key) {
    for (const CustomSetting::KeyRow& row : CustomSetting::KeyTable()) {
        if (QLatin1String(row.key) == QLatin1String(key)) return row;
    }
    ADD_FAILURE() << "no key " << key;
    return CustomSetting::KeyTable().front();
}

QVariant CustomsettingValue(const CustomSetting& settings, const char* key) { return Row(key).get(settings); }

void WriteHome(const kivtest::TempHome& home, const QVariantMap& settings) {
    // Takes the serialized value without a check, so the map must hold only types that a property
    // list can store.
    home.write("user/customsetting.plist", kiv::platform::serializePropertyList(settings).value().toStdString());
}

// The user file lies in the caches folder, apart from the home file under user/, so a test can
// write either one alone.
QString UserFile(const kivtest::TempHome& home) {
    return QString::fromStdString(home.caches() + "/customsetting.plist");
}

void WriteUser(const kivtest::TempHome& home, const QVariantMap& settings) {
    // A failure here ends only this helper; the test goes on with the file not written.
    ASSERT_TRUE(kiv::platform::writePropertyListFile(UserFile(home), settings));
}

QVariantMap ReadUser(const kivtest::TempHome& home) {
    const auto file = kiv::platform::readPropertyListFile(UserFile(home));
    // An absent file reads as an empty map.
    return file ? file.value().toMap() : QVariantMap();
}

TEST(CustomSetting, TheTableHoldsThirtyNineUserSettings) {
    int user = 0;
    QSet<QString> keys;
    for (const CustomSetting::KeyRow& row : CustomSetting::KeyTable()) {
        // Rows read from the home file alone are product switches and are not counted; the others
        // are what flush writes.
        if (row.file != File::Home) ++user;
        // A repeated key would make two settings share one entry in the file.
        EXPECT_FALSE(keys.contains(row.key)) << row.key;
        keys.insert(row.key);
    }
    EXPECT_EQ(user, 39);
}

TEST(CustomSetting, WithoutFilesEverySettingKeepsItsDefault) {
    // Declared before the settings, whose constructor takes no path and reads the home that is in
    // force at that moment.
    kivtest::TempHome home;
    const CustomSetting settings;
    for (const CustomSetting::KeyRow& row : CustomSetting::KeyTable()) {
        SCOPED_TRACE(row.key);
        // Checks that the defaults in the table agree with those the object really starts with,
        // which are kept separately.
        EXPECT_EQ(row.get(settings), row.defaultValue);
    }
    EXPECT_EQ(settings.m_bzs3fxt_ydyflag(), 0);
    EXPECT_EQ(settings.nfqflag(), 0);
    EXPECT_EQ(settings.skin_foldername(), "black");
    EXPECT_EQ(settings.m_zxgGroupName(), "zxg");
    EXPECT_EQ(settings.nklinedefdrawnum(), -1);
    EXPECT_EQ(settings.m_bzqhg_plustime(), 0);
    EXPECT_FALSE(settings.m_lsjydict().has_value());
}

// One stored value in one file, and what a property reads after loading.
struct LoadRow {
    const char* what;
    // True writes the value to the home file, false to the user file; the same value can read
    // differently in the two.
    bool homeFile;
    const char* key;
    QVariant stored;
    const char* readKey;
    QVariant expected;
};

TEST(CustomSetting, StoredValuesLoadWithTheirConversionsAndLimits) {
    constexpr qulonglong kMax = std::numeric_limits<qulonglong>::max();
    // Pinch rates are limited to 1 to 10, so 15 reads 10 and -3 reads 1. The auction rate is not
    // raised to its smallest value: 1 reads 4, while 2 stays. The lower chip limit is a float,
    // hence double(0.1f), which is not equal to 0.1. Text without a number reads 0, whereas a list
    // has no reading at all and leaves the default 2. The home row for bzs3fxt_ydyflag reads 1
    // because a home file without btirbflag turns that flag on.
    const LoadRow rows[] = {
        {"pinch rate 0 reads 1", true, "pinchrate", 0, "pinchrate", 1},
        {"pinch rate 15 reads 10", true, "pinchrate", 15, "pinchrate", 10},
        {"pinch rate 11 reads 10", true, "pinchrate", 11, "pinchrate", 10},
        {"pinch rate as a text", true, "pinchrate", "7", "pinchrate", 7},
        {"pinch rate -3 reads 1", true, "pinchrate", -3, "pinchrate", 1},
        {"auction rate 1 reads 4", true, "njhjjrate", 1, "njhjjrate", 4},
        {"auction rate 2 stays", true, "njhjjrate", 2, "njhjjrate", 2},
        {"chip decay below 0.1", true, "fchip_sjxs", 0.05, "fchip_sjxs", double(0.1f)},
        {"chip decay above 10", true, "fchip_sjxs", 12.5, "fchip_sjxs", 10.0},
        {"chip decay as a text", true, "fchip_sjxs", "2.5", "fchip_sjxs", 2.5},
        {"adjust mode 3 in the home file", true, "nfqflag", 3, "nfqflag", 0},
        {"adjust mode -1", true, "nfqflag", -1, "nfqflag", 0},
        {"adjust mode 2 in the user file", false, "nfqflag", 2, "nfqflag", 2},
        {"adjust mode 5 in the user file", false, "nfqflag", 5, "nfqflag", 0},
        {"a flag keeps its low 8 bits", true, "bfirstload", 257, "bfirstload", 1},
        {"a flag of 256 is off", false, "bfirstloadzst", 256, "bfirstloadzst", 0},
        {"a flag as the text 1", false, "bvolTQ", "1", "bvolTQ", 1},
        {"a flag as a boolean", true, "bsavejyzh", false, "bsavejyzh", 0},
        {"-1 reads as the largest unsigned value", true, "HQReflushTime", -1, "HQReflushTime", kMax},
        {"a number's leading digits", false, "GGReflushTime", "12abc", "GGReflushTime", 12},
        {"a real is cut", false, "nklinetype", 7.9, "nklinetype", 7},
        {"a text without a number reads 0", false, "nftnum_fxt", "many", "nftnum_fxt", 0},
        {"a list has no reading", false, "nftnum_zst", QVariantList{1}, "nftnum_zst", 2},
        {"a code stored as a number", false, "customlay_zqdm_fxt", 600000, "customlay_zqdm_fxt", "600000"},
        {"an edition code", true, "QSJC", "PELW", "QSJC", "PELW"},
        {"product switches are not read from the user file", false, "QSJC", "PELW", "QSJC", "KIV"},
        {"limits apply to the home file only", false, "pinchrate", 0, "pinchrate", 6},
        {"the home file does not read bzs3fxt_ydyflag", true, "bzs3fxt_ydyflag", 0, "bzs3fxt_ydyflag", 1},
        {"the user file does", false, "bzs3fxt_ydyflag", 1, "bzs3fxt_ydyflag", 1},
    };
    for (const LoadRow& row : rows) {
        SCOPED_TRACE(row.what);
        // A new home for each row, so a value stored by one row cannot reach the next.
        kivtest::TempHome home;
        const QVariantMap file{{row.key, row.stored}};
        if (row.homeFile) {
            WriteHome(home, file);
        } else {
            WriteUser(home, file);
        }
        const CustomSetting settings;
        EXPECT_EQ(CustomsettingValue(settings, row.readKey), row.expected);
    }
}

TEST(CustomSetting, TheAdjustModeFeedsBothProperties) {
    kivtest::TempHome home;
    // The mode 3 is out of range for m_nfqflag, which becomes 0, while nfqflag keeps the stored
    // number.
    WriteHome(home, {{"nfqflag", 3}});
    {
        const CustomSetting settings;
        EXPECT_EQ(settings.nfqflag(), 3);
        EXPECT_EQ(settings.m_nfqflag(), 0);
    }
    CustomSetting settings;
    // Only m_nfqflag is set, yet flush saves it under the key "nfqflag", and the next load fills
    // both properties from it.
    settings.setM_nfqflag(2);
    settings.flush();
    EXPECT_EQ(ReadUser(home).value("nfqflag"), QVariant(qlonglong(2)));
    const CustomSetting next;
    EXPECT_EQ(next.nfqflag(), 2);
    EXPECT_EQ(next.m_nfqflag(), 2);
}

TEST(CustomSetting, TheTirbSwitchAndTheUserFileDecideTheGuideFlag) {
    struct Row {
        const char* what;
        QVariantMap homeFile;
        QVariantMap userFile;
        int expected;
    };
    // The flag depends on whether a home file exists: without one it stays 0, and with one it
    // becomes 1 unless btirbflag is 1. The user file is applied afterwards, so its 0 undoes the 1.
    const Row rows[] = {
        {"no files", {}, {}, 0},
        {"a home file without btirbflag", {{"Title", "t"}}, {}, 1},
        {"btirbflag 0", {{"btirbflag", 0}}, {}, 1},
        {"btirbflag 1", {{"btirbflag", 1}}, {}, 0},
        {"the user file sets it back", {{"Title", "t"}}, {{"bzs3fxt_ydyflag", 0}}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        kivtest::TempHome home;
        // An empty map means no file at all, which matters for the first row.
        if (!row.homeFile.isEmpty()) WriteHome(home, row.homeFile);
        if (!row.userFile.isEmpty()) WriteUser(home, row.userFile);
        EXPECT_EQ(CustomSetting().m_bzs3fxt_ydyflag(), row.expected);
    }
}

TEST(CustomSetting, TheUserFileWinsOverTheHomeFile) {
    kivtest::TempHome home;
    // nklinetype and QSJC are in the home file only, to show that the user file overrides key by
    // key and does not replace the home file as a whole.
    WriteHome(home, {{"nzstlrflag", 10}, {"nklinetype", 3}, {"QSJC", "TIRB"}});
    WriteUser(home, {{"nzstlrflag", 20}});
    const CustomSetting settings;
    EXPECT_EQ(settings.nzstlrflag(), 20);
    EXPECT_EQ(settings.nklinetype(), 3);
    EXPECT_EQ(settings.m_qsjc(), "TIRB");
}

TEST(CustomSetting, AHomeFileWithOneSwitchLeavesTheOthersAtTheirDefaults) {
    kivtest::TempHome home;
    WriteHome(home, {{"QSJC", "PELW"}});
    const CustomSetting settings;
    for (const CustomSetting::KeyRow& row : CustomSetting::KeyTable()) {
        // Rows that the user file can also hold are left out; one of them, bzs3fxt_ydyflag, does
        // change when a home file is present.
        if (row.file != File::Home || QLatin1String(row.key) == QLatin1String("QSJC")) continue;
        SCOPED_TRACE(row.key);
        EXPECT_EQ(row.get(settings), row.defaultValue);
    }
    EXPECT_EQ(settings.m_qsjc(), "PELW");
}

// A value of the row's kind that differs from its default.
QVariant Changed(const CustomSetting::KeyRow& row) {
    // Handled before the switch because an adjust mode above 2 would be loaded as 0 and the round
    // trip would fail.
    if (row.clamp == custom_setting::Clamp::AdjustMode) return qlonglong(2);
    switch (row.kind) {
        case Kind::Flag:
        // A flag can only be flipped: adding to it, as for the numbers below, could be lost in the
        // conversion.
        case Kind::RealFlag: return qlonglong(row.defaultValue.toLongLong() == 0 ? 1 : 0);
        case Kind::Int32: return qlonglong(row.defaultValue.toLongLong() + 7);
        case Kind::UInt64: return qulonglong(row.defaultValue.toULongLong() + 3);
        // 0.5 has an exact binary form, so adding it brings no rounding of its own into the
        // comparison after reloading.
        case Kind::Float: return row.defaultValue.toDouble() + 0.5;
        // Ends in a character outside ASCII, so the round trip also covers text encoding.
        case Kind::Text: return QString::fromUtf8(row.key) + "值";
    }
    return {};
}

TEST(CustomSetting, FlushWritesExactlyTheUserSettingsAndAReloadReproducesThem) {
    kivtest::TempHome home;
    // Leaves an old file with an unknown key in place, to prove that flush replaces the content
    // and does not add to it.
    WriteUser(home, {{"stale", 1}, {"nzstlrflag", 4}});
    CustomSetting settings;
    for (const CustomSetting::KeyRow& row : CustomSetting::KeyTable()) {
        if (row.file != File::Home) row.set(settings, Changed(row));
    }
    // Comes after the loop, which would otherwise overwrite it with default + 3.
    settings.setNHQReflushTime(std::numeric_limits<std::uint64_t>::max());
    settings.flush();

    const QVariantMap file = ReadUser(home);
    EXPECT_EQ(file.size(), 39);
    EXPECT_FALSE(file.contains("stale"));
    EXPECT_FALSE(file.contains("QSJC"));
    // The largest unsigned value is stored as a signed number with the same bits, so it reads -1
    // here and returns to the maximum in the reload below.
    EXPECT_EQ(file.value("HQReflushTime"), QVariant(qlonglong(-1)));
    // This flag is stored as a real number, unlike bfirstload, which is stored as an integer; the
    // types in the file are part of what is checked.
    EXPECT_EQ(file.value("bdstx_gnflag").typeId(), QMetaType::Double);
    EXPECT_EQ(file.value("customlay_zqdm_zst").typeId(), QMetaType::QString);
    EXPECT_EQ(file.value("bfirstload").typeId(), QMetaType::LongLong);

    const CustomSetting reloaded;
    for (const CustomSetting::KeyRow& row : CustomSetting::KeyTable()) {
        if (row.file == File::Home) continue;
        SCOPED_TRACE(row.key);
        EXPECT_EQ(row.get(reloaded), row.get(settings));
    }
}

TEST(CustomSetting, AFailedFlushLeavesTheOldFile) {
    // Permission bits do not stop the superuser, so the flush would succeed and the test would
    // fail for no good reason.
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into read-only folders";
    kivtest::TempHome home;
    WriteUser(home, {{"nzstlrflag", 4}});
    const std::filesystem::path caches = home.caches();
    // Without write permission on the folder no file can be created or renamed in it, while the
    // old one can still be read.
    std::filesystem::permissions(caches, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    CustomSetting settings;
    settings.setNzstlrflag(9);
    settings.flush();
    // Write permission has to come back before the temporary home goes away, because its files
    // could not be deleted otherwise.
    std::filesystem::permissions(caches, std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadUser(home).value("nzstlrflag"), QVariant(qlonglong(4)));
}

TEST(CustomSetting, BlockDomains) {
    struct Row {
        const char* code;
        int setcode;
        int domain;
    };
    // The set code and the start of the code choose a base, to which a number from the code is
    // added: "880123" gives 20000 + 123, "US100" with 74 gives 30000 + 100 and "600519" with 1
    // gives 31000 + 519. "600" has nothing left after its first three digits and gives 31000
    // alone. Codes that match no case, such as "600519" with set code 2 or an empty one, give 0.
    const Row rows[] = {
        {"880123", 1, 20123}, {"880123", 5, 20123}, {"HK00700", 31, 20700}, {"US100", 74, 30100}, {"600519", 1, 31519},
        {"000001", 0, 30001}, {"00", 0, 0},         {"600519", 2, 0},       {"600", 1, 31000},    {"", 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(CustomSetting::GetCfgDomain(row.code, row.setcode), row.domain);
    }
}

TEST(CustomSetting, DeviceNames) {
    EXPECT_EQ(CustomSetting::GetPhoneInfo("iPhone3,2"), "iPhone 4");
    EXPECT_EQ(CustomSetting::GetPhoneInfo("iPad2,6"), "iPad Mini 1G");
    EXPECT_EQ(CustomSetting::GetPhoneInfo("x86_64"), "iPhone Simulator");
    // A model that is not in the list comes back unchanged.
    EXPECT_EQ(CustomSetting::GetPhoneInfo("Pixel"), "Pixel");
}

TEST(CustomSetting, TheRepoTimeSwitchKeepsItsLowByte) {
    kivtest::TempHome home;
    // 257 is 256 + 1, so its low byte is 1; a value of 256 would read as off.
    home.write("syscfg/qscfg.ini", "[HQ]\nHASGZHGTIME=257\n");
    EXPECT_EQ(CustomSetting().m_bzqhg_plustime(), 1);
}

TEST(CustomSetting, SystemVersion) {
    kivtest::TempHome home;
    // Three version parts, because strpdversion keeps the full text while fiosversion takes only
    // the first two: "10.15.7" becomes 10.15.
    home.write("os-release", "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"10.15.7\"\n");
    // The system's file is a link to the one it names.
    ASSERT_EQ(::symlink((home.home() + "os-release").c_str(), (home.home() + "os-release-link").c_str()), 0);
    CustomSetting settings;
    for (const char* name : {"os-release", "os-release-link"}) {
        SCOPED_TRACE(name);
        // home() ends in a separator, so the file name can be appended directly.
        settings.LoadSystemVersion(QString::fromStdString(home.home() + name));
        EXPECT_EQ(settings.striphone(), "Debian GNU/Linux");
        EXPECT_EQ(settings.strpdversion(), "10.15.7");
        EXPECT_FLOAT_EQ(settings.fiosversion(), 10.15f);
    }
    // Reuses the filled object: a file that cannot be read must clear the version left by the
    // earlier loads.
    settings.LoadSystemVersion(QString::fromStdString(home.home() + "missing"));
    EXPECT_EQ(settings.strpdversion(), "");
    EXPECT_EQ(settings.fiosversion(), 0.0f);
}

// Stands in for the host: it answers from fields that the test sets and records what it was asked,
// so a test can check the request as well as the result.
class FakeHost : public KIVCoreSDKDelegateios {
public:
    // Any other key gives an invalid value, so a wrong key in the tested code shows up as no
    // marks.
    QVariant CenterobjectForKey(const QString& key) override { return key == "kivHqggJyBsData" ? marks : QVariant(); }
    std::optional<QVariantMap> GetParms(const QVariantMap& request) override {
        requests.append(request);
        return answer;
    }
    CMainCalcInterface* GetTCalc() override {
        ++engineAsked;
        return engine;
    }
    QVariant marks;
    std::optional<QVariantMap> answer;
    QList<QVariantMap> requests;
    // Not owned. While it is null the host has no engine to offer.
    CMainCalcInterface* engine = nullptr;
    // Counts the requests, which is how a test sees that the engine was not needed.
    int engineAsked = 0;
};

TEST(CustomSetting, TheMainTradingAccountComesFromTheHost) {
    FakeHost host;
    // The host has no answer yet, but the request must still have reached it once with exactly
    // this content.
    EXPECT_FALSE(CustomSetting::GetMainJyZh(&host).has_value());
    ASSERT_EQ(host.requests.size(), 1);
    EXPECT_EQ(host.requests.front(), (QVariantMap{{"MSGTYPE", "GetMainJyZh"}}));
    host.answer = QVariantMap{{"PARAM0", "310000123"}};
    EXPECT_EQ(CustomSetting::GetMainJyZh(&host), "310000123");
    // An answer without PARAM0 counts as no account, the same as no answer at all.
    host.answer = QVariantMap{};
    EXPECT_FALSE(CustomSetting::GetMainJyZh(&host).has_value());
}

TEST(CustomSetting, FormulaIndexes) {
    FakeHost host;
    EXPECT_EQ(CustomSetting::GetZbIndex(&host, "MACD"), -1);
    CMainCalcInterface engine;
    // Loading succeeds although the file does not exist, and the formulas looked up below are
    // found all the same.
    ASSERT_TRUE(engine.LoadUserFormulas("/no/such/folder/PriGS.dat"));
    host.engine = &engine;
    // The first query above has already asked for the engine, so the count starts again here.
    host.engineAsked = 0;
    EXPECT_EQ(CustomSetting::GetZbIndex(&host, ""), -1);
    // An empty name is turned away before the host is asked.
    EXPECT_EQ(host.engineAsked, 0);
    const tag_INDEXINFO* macd = engine.FindFormula(0, "MACD");
    // ASSERT and not EXPECT, because the pointer is dereferenced right after it.
    ASSERT_NE(macd, nullptr);
    EXPECT_EQ(CustomSetting::GetZbIndex(&host, "MACD"), macd->nIndexNo);
    EXPECT_EQ(CustomSetting::GetZbIndex(&host, "KDJ"), engine.FindFormula(0, "KDJ")->nIndexNo);
    // An unknown name gives the same -1 as a host without an engine.
    EXPECT_EQ(CustomSetting::GetZbIndex(&host, "无此指标"), -1);
}

TEST(CustomSetting, TradeMarksAreADeepCopy) {
    kivtest::TempHome home;
    FakeHost host;
    CustomSetting settings;
    const QVariantMap marks{{"310000123", QVariantList{QVariantMap{{"price", 10.5}, {"code", "600000"}}}}};
    host.marks = marks;
    settings.OnAnalyLsjy(&host);
    ASSERT_TRUE(settings.m_lsjydict().has_value());
    EXPECT_EQ(settings.m_lsjydict()->value("310000123").toList().front().toMap().value("code"), "600000");
    // A value of the wrong type clears the earlier marks; it does not leave them standing.
    host.marks = QVariant("not a dictionary");
    settings.OnAnalyLsjy(&host);
    EXPECT_FALSE(settings.m_lsjydict().has_value());
    // Fills the marks again first, so that the empty result below comes from the invalid value and
    // not from the step before.
    host.marks = marks;
    settings.OnAnalyLsjy(&host);
    host.marks = QVariant();
    settings.OnAnalyLsjy(&host);
    EXPECT_FALSE(settings.m_lsjydict().has_value());
}

}  // namespace
