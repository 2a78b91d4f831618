// The persisted screen state: the history of recently opened securities
// and the store's handling of empty, missing and malformed input.
#include <gtest/gtest.h>

#include "support/ui/TempHome.h"
#include "ui/config/FrameConfigInfo.h"
#include "ui/platform/PropertyList.h"

namespace {

// The market code follows the parity of n and the security code is 600000 + n, so Security(10) is
// market "0", code "600010", and no two values of n share a code.
QVariantMap Security(int n) {
    return {{"ZQSETCODE", QString::number(n % 2)}, {"ZQCODE", QStringLiteral("%1").arg(600000 + n)}};
}

QString Code(const QVariant& entry) { return entry.toMap().value("ZQCODE").toString(); }

TEST(TabPersist, EmptyKeysAndListsChangeNothing) {
    kivtest::TempHome home;
    FrameConfigInfo model;
    model.setTabPersistents("K", {1, 2});
    model.setTabPersistents("", {3});
    model.setTabPersistents(QString(), {3});
    // An empty list does not clear a key: "K" must still read {1, 2} afterwards.
    model.setTabPersistents("K", {});
    EXPECT_EQ(model.getTabPersistents("K"), QVariant(QVariantList{1, 2}));
    // An invalid QVariant is the answer for a key that holds nothing, so this also shows that
    // neither {3} was stored.
    EXPECT_FALSE(model.getTabPersistents("").isValid());
    EXPECT_FALSE(model.getTabPersistents("other").isValid());
}

TEST(TabPersist, OnlyFlushedValuesSurviveARestart) {
    kivtest::TempHome home;
    {
        // The scope destroys this model before the next is built, so the test also covers
        // destruction, which must not write the unflushed "lost".
        FrameConfigInfo model;
        model.setTabPersistents("kept", {"a"});
        model.flushPersistents();
        model.setTabPersistents("lost", {"b"});
        EXPECT_EQ(model.getTabPersistents("lost"), QVariant(QVariantList{"b"}));
    }
    const FrameConfigInfo restarted;
    EXPECT_EQ(restarted.getTabPersistents("kept"), QVariant(QVariantList{"a"}));
    EXPECT_FALSE(restarted.getTabPersistents("lost").isValid());
}

TEST(TabPersist, HistoryKeepsFortyNewestFirst) {
    kivtest::TempHome home;
    FrameConfigInfo model;
    // Added in ascending order, so 600001 is the oldest and ends at the back.
    for (int n = 1; n <= 40; ++n)
        model.AddHistoryStock(Security(n)["ZQSETCODE"].toString(), Security(n)["ZQCODE"].toString());
    QVariantList history = model.getTabPersistents(FrameConfigInfo::kHistoryStockKey).toList();
    ASSERT_EQ(history.size(), 40);
    EXPECT_EQ(Code(history.front()), "600040");
    EXPECT_EQ(Code(history.back()), "600001");

    // One more: still 40, the new one first, the oldest gone.
    model.AddHistoryStock("1", "600041");
    history = model.getTabPersistents(FrameConfigInfo::kHistoryStockKey).toList();
    ASSERT_EQ(history.size(), 40);
    EXPECT_EQ(Code(history.front()), "600041");
    EXPECT_EQ(Code(history.back()), "600002");

    // Re-opening one moves it to the front without growing the list; the
    // same code in another market is another security.
    model.AddHistoryStock(Security(10)["ZQSETCODE"].toString(), "600010");
    // The list was full with 600010 in front, so this new pair pushes an old entry out and moves
    // 600010 to index 1.
    model.AddHistoryStock("9", "600041");
    history = model.getTabPersistents(FrameConfigInfo::kHistoryStockKey).toList();
    ASSERT_EQ(history.size(), 40);
    EXPECT_EQ(history[0], QVariant(QVariantMap{{"ZQSETCODE", "9"}, {"ZQCODE", "600041"}}));
    EXPECT_EQ(history[1], QVariant(Security(10)));
    // A count of one shows that the earlier position was removed, not just a second entry put in
    // front.
    EXPECT_EQ(history.count(QVariant(Security(10))), 1);

    // Each step was flushed: the file holds the same list.
    const auto file =
        kiv::platform::readPropertyListFile(QString::fromStdString(home.home() + "user/tabPersistent.plist"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file.value().toMap().value(FrameConfigInfo::kHistoryStockKey).toList(), history);
}

TEST(TabPersist, AMalformedFileGivesANullStoreThatTheFirstSetReplaces) {
    kivtest::TempHome home;
    // Two kinds of bad input: text that does not parse at all, and a well-formed property list
    // whose root is an array instead of a dictionary.
    for (const char* text :
         {"not a property list", "<plist version=\"1.0\"><array><string>x</string></array></plist>"}) {
        SCOPED_TRACE(text);
        // The home is shared by both rounds, so this also overwrites the valid file that the
        // previous round flushed.
        home.write("user/tabPersistent.plist", text);
        FrameConfigInfo model;
        EXPECT_FALSE(model.tabPersistents().has_value());
        EXPECT_FALSE(model.getTabPersistents("K").isValid());
        // Nothing to write: the file stays as it was.
        model.flushPersistents();
        EXPECT_EQ(home.read("user/tabPersistent.plist"), text);
        // This set creates the map, which gives the next flush something to write over the
        // malformed text.
        model.setTabPersistents("K", {"v"});
        model.flushPersistents();
        const FrameConfigInfo restarted;
        ASSERT_TRUE(restarted.tabPersistents().has_value());
        // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
        // comma inside the braces.
        EXPECT_EQ(*restarted.tabPersistents(), (QVariantMap{{"K", QVariantList{"v"}}}));
    }
}

}  // namespace
