// The small caches: security names in confirmation order and the collapsed
// state of quote units, both kept in property lists.
#include <QFile>

#include <gtest/gtest.h>

#include "support/ui/TempHome.h"
#include "ui/config/HQUnitViewCloseStatuCache.h"
#include "ui/config/KivYHTUserInfo.h"
#include "ui/config/ZQNameCache.h"
#include "ui/platform/PropertyList.h"

namespace {

class ZQNameCacheTest : public ::testing::Test {
protected:
    QString path() const { return QString::fromStdString(m_home.home() + "zqnamecache.plist"); }
    std::vector<QStringList> onDisk() const {
        std::vector<QStringList> entries;
        const auto list = kiv::platform::readPropertyListFile(path());
        if (!list) return entries;
        for (const QVariant& item : list.value().toList()) entries.push_back(item.toStringList());
        return entries;
    }
    kivtest::TempHome m_home;
};

TEST_F(ZQNameCacheTest, LookupByCodeAndMarket) {
    ZQNameCache cache(path());
    EXPECT_FALSE(cache.GetZQName(QStringLiteral("600000"), 1));
    cache.UpdateZQInfo(QStringLiteral("600000"), 1, QStringLiteral("浦发银行"));
    EXPECT_EQ(cache.GetZQName(QStringLiteral("600000"), 1), QStringLiteral("浦发银行"));
    EXPECT_FALSE(cache.GetZQName(QStringLiteral("600000"), 0));
    EXPECT_FALSE(cache.GetZQName(QStringLiteral("60000"), 1)) << "codes match exactly";
}

TEST_F(ZQNameCacheTest, UpdateMovesTheEntryToTheEnd) {
    ZQNameCache cache(path());
    cache.UpdateZQInfo(QStringLiteral("000001"), 0, QStringLiteral("A"));
    cache.UpdateZQInfo(QStringLiteral("600000"), 1, QStringLiteral("P"));
    cache.UpdateZQInfo(QStringLiteral("000001"), 0, QStringLiteral("B"));
    const std::vector<QStringList> expected{{"600000", "1", "P"}, {"000001", "0", "B"}};
    EXPECT_EQ(cache.entries(), expected);
    cache.UpdateZQInfo(QStringLiteral("600000"), 1, QStringLiteral("P"));
    EXPECT_EQ(cache.entries(), (std::vector<QStringList>{{"000001", "0", "B"}, {"600000", "1", "P"}}))
        << "a confirmed name moves to the end even unchanged";
    EXPECT_EQ(cache.GetZQName(QStringLiteral("000001"), 0), QStringLiteral("B"));
}

TEST_F(ZQNameCacheTest, EmptyNameOrCodeChangesNothing) {
    ZQNameCache cache(path());
    cache.UpdateZQInfo(QStringLiteral("000001"), 0, QStringLiteral("A"));
    cache.UpdateZQInfo(QStringLiteral("000001"), 0, QString());
    cache.UpdateZQInfo(QString(), 0, QStringLiteral("B"));
    EXPECT_EQ(cache.entries(), (std::vector<QStringList>{{"000001", "0", "A"}}));
}

TEST_F(ZQNameCacheTest, FileEntriesOfOtherLengthsAreKeptButNeverMatch) {
    m_home.write("zqnamecache.plist", R"(<plist version="1.0"><array>
        <array><string>000002</string><string>0</string></array>
        <array><string>000002</string><string>00</string><string>First</string></array>
        <array><string>000002</string><string>0</string><string>Second</string></array>
        <array><string>1</string><string>2</string><string>3</string><string>4</string></array>
        <string>not an entry</string></array></plist>)");
    ZQNameCache cache(path());
    EXPECT_EQ(cache.GetZQName(QStringLiteral("000002"), 0), QStringLiteral("First")) << "the first match in list order";
    cache.UpdateZQInfo(QStringLiteral("000002"), 0, QStringLiteral("Third"));
    EXPECT_EQ(cache.GetZQName(QStringLiteral("000002"), 0), QStringLiteral("Second"));
    cache.flush();
    const std::vector<QStringList> expected{
        {"000002", "0"}, {"000002", "0", "Second"}, {"1", "2", "3", "4"}, {"000002", "0", "Third"}};
    EXPECT_EQ(onDisk(), expected);
    ZQNameCache reloaded(path());
    EXPECT_EQ(reloaded.entries(), expected);
}

TEST_F(ZQNameCacheTest, FlushWritesOnlyAfterAChange) {
    ZQNameCache cache(path());
    cache.flush();
    EXPECT_FALSE(QFile::exists(path())) << "nothing changed: nothing written";
    cache.UpdateZQInfo(QStringLiteral("000001"), 0, QStringLiteral("A"));
    cache.flush();
    EXPECT_EQ(onDisk().size(), 1u);
    QFile::remove(path());
    cache.UpdateZQInfo(QStringLiteral("000001"), 0, QStringLiteral("A"));
    cache.flush();
    EXPECT_FALSE(QFile::exists(path())) << "the newest entry confirmed again changes nothing";
}

TEST_F(ZQNameCacheTest, UnreadableFileGivesAnEmptyCache) {
    for (const char* text : {"garbage", R"(<plist version="1.0"><dict/></plist>)"}) {
        m_home.write("zqnamecache.plist", text);
        EXPECT_TRUE(ZQNameCache(path()).entries().empty());
    }
}

class CloseStatuCacheTest : public ::testing::Test {
protected:
    QString path() const { return QString::fromStdString(m_home.home() + "user/hqunitviewclosestat.plist"); }
    kivtest::TempHome m_home;
};

TEST_F(CloseStatuCacheTest, DefaultUntilSetThenStoredAndSaved) {
    HQUnitViewCloseStatuCache cache(path());
    EXPECT_TRUE(cache.isClose(QStringLiteral("unit"), true));
    EXPECT_FALSE(cache.isClose(QStringLiteral("unit"), false));
    cache.setClose(QStringLiteral("unit"), true);
    EXPECT_TRUE(cache.isClose(QStringLiteral("unit"), false));
    cache.setClose(QStringLiteral("other"), false);
    EXPECT_FALSE(cache.isClose(QStringLiteral("other"), true));
    const auto saved = kiv::platform::readPropertyListFile(path());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved.value().toMap().value(QStringLiteral("unit")), QStringLiteral("1"));
    EXPECT_EQ(saved.value().toMap().value(QStringLiteral("other")), QStringLiteral("0"));
    EXPECT_TRUE(HQUnitViewCloseStatuCache(path()).isClose(QStringLiteral("unit"), false));
}

TEST_F(CloseStatuCacheTest, StoredTextsReadAsEightBitIntegers) {
    m_home.write("user/hqunitviewclosestat.plist", R"(<plist version="1.0"><dict>
        <key>one</key><string>1</string><key>zero</key><string>0</string><key>wide</key><string>256</string>
        <key>empty</key><string></string><key>word</key><string>yes</string></dict></plist>)");
    const HQUnitViewCloseStatuCache cache(path());
    struct Case {
        const char* key;
        bool configFlag;
        bool close;
    };
    const Case cases[] = {{"one", false, true},  {"zero", true, false}, {"wide", true, false},
                          {"empty", true, true}, {"word", true, false}, {"absent", true, true}};
    for (const Case& c : cases) EXPECT_EQ(cache.isClose(QString::fromLatin1(c.key), c.configFlag), c.close) << c.key;
}

TEST_F(CloseStatuCacheTest, EmptyKeyChangesNothing) {
    HQUnitViewCloseStatuCache cache(path());
    cache.setClose(QString(), true);
    EXPECT_FALSE(cache.isClose(QString(), false));
    EXPECT_FALSE(QFile::exists(path()));
}

TEST(KivYHTUserInfo, PropertiesStartUnset) {
    KivYHTUserInfo info;
    EXPECT_TRUE(info.m_token().isNull());
    info.setM_token(QStringLiteral("t"));
    info.setM_data({{QStringLiteral("k"), 1}});
    EXPECT_EQ(info.m_token(), QStringLiteral("t"));
    EXPECT_EQ(info.m_data().value(QStringLiteral("k")), 1);
}

}  // namespace
