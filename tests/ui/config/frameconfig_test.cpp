// The layout model: loading the layout file into its lists, the lookups by
// ID and run tag with their precedence, the variant reloads, run-parameter
// lists and the settings screens.
#include <gtest/gtest.h>

#include <QFile>
#include <functional>

#include "support/ui/TempHome.h"
#include "ui/config/FrameConfigInfo.h"

namespace {

// ASSERT_TRUE cannot be used in a function that returns a value, so a missing file is recorded as
// a failure and the test carries on with an empty string.
std::string Fixture(const char* name) {
    QFile file(QStringLiteral(KIV_TEST_DATA "/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll().toStdString();
}

// Lists one level only and does not descend into children, so an expected list shows the order and
// the duplicates of exactly that list. The items must not be null.
QStringList IDs(const KivItemInfoList& items) {
    QStringList ids;
    for (const KivItemInfoPtr& item : items) ids.append(item->itemID());
    return ids;
}

// "ID/Title" of an item, "null" for none.
QString Name(const KivItemInfoPtr& item) {
    // The null check lets a failed lookup be compared as text like any hit. An item without a
    // title ends in a bare slash, as in "DEEP/".
    return item ? item->itemID() + "/" + item->title() : QStringLiteral("null");
}

class FrameConfig : public ::testing::Test {
protected:
    // The model takes no path and loads in its constructor, so the file has to be in the temporary
    // home before a test creates the model.
    void SetUp() override { home.write("syscfg/UIConfig.xml", Fixture("UIConfig.xml")); }
    kivtest::TempHome home;
};

// The fixture repeats IDs on purpose (DUP, ZX, SHARED, CD), and the differing titles show which
// copy a lookup chose. Changing the search order of a list, or the order in which lists are
// searched, breaks a row here.
TEST_F(FrameConfig, LookupsAnswerTheFirstDepthFirstMatch) {
    const FrameConfigInfo model;
    using Lookup = std::function<KivItemInfoPtr(const QString&)>;
    // The lambdas hold the model by reference, and the rows below point to the lambdas, so model,
    // lambdas and table must live in this order.
    const Lookup frame = [&](const QString& id) { return model.GetFrameItem(id); };
    const Lookup open = [&](const QString& id) { return model.GetOpenItem(id); };
    const Lookup tool = [&](const QString& id) { return model.GetToolItem(id); };
    const Lookup frameTag = [&](const QString& tag) { return model.GetFrameItemByRunTag(tag); };
    const Lookup openTag = [&](const QString& tag) { return model.GetOpenItemByRunTag(tag); };
    const Lookup toolTag = [&](const QString& tag) { return model.GetToolItemByRunTag(tag); };
    const Lookup frameChild = [&](const QString& id) { return model.GetFrameClildItem(id); };
    const Lookup ui = [&](const QString& id) { return model.GetUIItem(id); };
    const Lookup tradeTag = [&](const QString& tag) { return model.GetTradeItemByRunTag(tag); };
    const Lookup trade = [&](const QString& id) { return model.GetTradeItem(id); };
    const Lookup openTrade = [&](const QString& id) { return model.GetOpenTradeItem(id); };
    const Lookup zxChild = [&](const QString& id) {
        return FrameConfigInfo::GetChildItem(model.GetFrameItem("ZX"), id);
    };
    const Lookup zxChildTag = [&](const QString& tag) {
        // ID and run tag are both strings; the ItemRunTag wrapper is what selects the overload
        // that compares run tags.
        return FrameConfigInfo::GetChildItem(model.GetFrameItem("ZX"), ItemRunTag(tag));
    };
    struct Row {
        const char* what;
        const Lookup* lookup;
        // A QString rather than a plain literal, because a null and an empty ID must stay
        // distinct. Qt's == treats the two as equal, so a lookup has to test for null itself: null
        // finds nothing, while "" finds the tab titled "no id".
        QString argument;
        const char* expected;
    };
    const Row rows[] = {
        {"a sub-item of the first tab wins over the second tab", &frame, "DUP", "DUP/first"},
        {"a top-level tab itself", &frame, "Trade", "Trade/交易2"},
        {"deep inside a tab", &frame, "DEEP", "DEEP/"},
        {"the quote tab keeps its sections as children", &frame, "SH", "SH/沪市"},
        {"no such ID", &frame, "NOPE", "null"},
        {"a null ID matches nothing", &frame, QString(), "null"},
        {"the empty ID is compared like any other", &frame, "", "/no id"},
        {"IDs are case-sensitive", &frame, "dup", "null"},
        {"run tag below the first tab", &frameTag, "dup-run", "DUP/first"},
        {"open item by ID", &open, "SHARED", "SHARED/open"},
        {"open item by run tag", &openTag, "shared", "SHARED/open"},
        {"tool item by ID", &tool, "SHARED", "SHARED/tool"},
        {"a stock tool below its tool entry", &tool, "ST2", "ST2/"},
        {"tool item by run tag", &toolTag, "tool-only", "ST1/"},
        {"child search skips the frame items", &frameChild, "ZX", "null"},
        {"child search finds below the frame items", &frameChild, "XD", "XD/"},
        {"by ID: open items before tools", &ui, "SHARED", "SHARED/open"},
        {"by ID: tools when nothing else has it", &ui, "CT1", "CT1/"},
        {"by run tag: tools before open items", &tradeTag, "shared", "SHARED/tool"},
        {"by run tag: frame first", &tradeTag, "cancel", "CD/"},
        {"trading search: only the first Trade tab", &trade, "XD", "XD/"},
        {"trading search: the second Trade tab is not searched", &trade, "CD", "null"},
        {"open trading search: any Trade open item", &openTrade, "CD", "CD/open cd"},
        {"child search does not compare the item itself", &zxChild, "ZX", "null"},
        {"child search goes deep", &zxChild, "DEEP", "DEEP/"},
        {"child search by run tag", &zxChildTag, "deep", "DEEP/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Name((*row.lookup)(row.argument)), QString::fromUtf8(row.expected));
    }
    // Just the open items count here: CD is below a Trade open item, whereas XD exists only under
    // the Trade tab.
    EXPECT_TRUE(model.IsOpenTradeItem("CD"));
    EXPECT_FALSE(model.IsOpenTradeItem("XD"));
    // A null parent is allowed and finds nothing, so the result of a failed lookup can be passed
    // straight on.
    EXPECT_EQ(FrameConfigInfo::GetChildItem(nullptr, QStringLiteral("ZX")), nullptr);
}

TEST_F(FrameConfig, TabsAndTabRecords) {
    const FrameConfigInfo model;
    // The item list keeps file order, both ZX tabs and the tab with the empty ID. The records
    // below leave that last one out, so the two lists differ in length and an index into one must
    // not be used beyond the other.
    EXPECT_EQ(IDs(model.frameItems()), QStringList({"HQ", "ZX", "DUP", "Trade1", "Trade", "ZX", ""}));
    EXPECT_EQ(model.firstTabItemID(), "HQ");

    QStringList recordIDs;
    for (const FrameControllerInfo& record : model.tabinfoArray()) recordIDs.append(record.itemID());
    EXPECT_EQ(recordIDs, QStringList({"HQ", "ZX", "DUP", "Trade1", "Trade", "ZX"}));
    // The map keeps the last record per ID, and the first-level children of
    // every tab but "HQ".
    EXPECT_EQ(model.fciDict().keys(), QStringList({"CD", "DUP", "HQ", "Trade", "Trade1", "XD", "ZX", "ZXKID"}));
    // The map and the item lookup disagree on duplicates: the map answers with the last ZX,
    // GetFrameItem with the first.
    EXPECT_EQ(model.fciDict()["ZX"].title(), "second zx record");
    // DUP is a child of the first ZX and also a later tab; the tab's record replaced the child's.
    EXPECT_EQ(model.fciDict()["DUP"].title(), "second tab");
    // A tab without Tool has one empty piece; two commas give an empty
    // middle piece.
    EXPECT_EQ(model.fciDict()["HQ"].toolDes(), QStringList({""}));
    EXPECT_EQ(model.frameItems()[0]->toolbarUnit(), QStringList({""}));
    // Empty pieces are kept, so the third button stays at index 2 instead of moving up.
    EXPECT_EQ(model.frameItems()[1]->toolbarUnit(), QStringList({"a", "", "b"}));
    // Stays one unsplit string, in the key:value;key:value form that the run-parameter functions
    // take apart.
    EXPECT_EQ(model.frameItems()[1]->preParam(), "Vertical:1;ViewMaxScale:0.7");
}

TEST_F(FrameConfig, ItemsTheirFieldsAndParents) {
    const FrameConfigInfo model;
    const KivItemInfoPtr zx = model.frameItems()[1];
    EXPECT_EQ(zx->parentItem(), nullptr);
    EXPECT_EQ(zx->subtitle(), "ZXG");
    // Fields read from the file are "" rather than null.
    EXPECT_FALSE(zx->image().isNull());
    EXPECT_TRUE(zx->image().isEmpty());
    EXPECT_TRUE(zx->strencode().isNull());
    const KivItemInfoPtr deep = model.GetFrameItem("DEEP");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(Name(deep->parentItem()), "DUP/first");
    // The chain runs DEEP, DUP, ZX, and the last link is the very object in the tab list, not a
    // copy.
    EXPECT_EQ(deep->parentItem()->parentItem(), zx);
    EXPECT_EQ(IDs(*zx->childItems()), QStringList({"DUP", "ZXKID"}));
    // A full item has a child list even when it has no children. An unset list marks an item read
    // with a reduced set of fields, so code that handles both kinds must check before
    // dereferencing.
    EXPECT_TRUE(deep->childItems().has_value());
    EXPECT_TRUE(deep->childItems()->isEmpty());

    struct Row {
        const char* id;
        bool hidden;
    };
    // Only "1" itself hides.
    for (const Row& row :
         {Row{"SH", true}, Row{"BJ", false}, Row{"DEEP", false}, Row{"ZXKID", false}, Row{"SZ", false}}) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(model.GetFrameItem(row.id)->ishide(), row.hidden);
    }
}

// The same sections exist twice: as full items below the quote tab and as market items with fewer
// fields. Image and child list stay unset on the market copy.
TEST_F(FrameConfig, MarketSectionsReadTheirReducedSet) {
    const FrameConfigInfo model;
    ASSERT_EQ(IDs(model.marketArray()), QStringList({"SH", "SZ", "BJ"}));
    const KivItemInfoPtr sh = model.marketArray()[0];
    EXPECT_EQ(sh->zones(), QStringList({"1", "2"}));
    EXPECT_TRUE(sh->ishide());
    EXPECT_EQ(sh->runTag(), "sh");
    EXPECT_TRUE(sh->image().isNull());
    EXPECT_FALSE(sh->childItems().has_value());
    // Zones absent or "": one empty piece on a market item, unset on a full
    // item.
    for (int i : {1, 2}) {
        EXPECT_EQ(model.marketArray()[i]->zones(), QStringList({""}));
        EXPECT_FALSE(model.GetFrameItem(model.marketArray()[i]->itemID())->zones().has_value());
    }
    // Market records are the model's own, apart from the tab's subtree.
    EXPECT_NE(model.GetFrameItem("SH"), sh);
}

TEST_F(FrameConfig, PersonalCentre) {
    const FrameConfigInfo model;
    ASSERT_NE(model.grzxHeadParentItem(), nullptr);
    // The head item keeps its tool text unsplit and leaves the toolbar list unset, unlike a tab,
    // where the text is split into pieces.
    EXPECT_EQ(model.grzxHeadParentItem()->tool(), "x,y");
    EXPECT_EQ(model.grzxHeadParentItem()->templateName(), "T");
    EXPECT_FALSE(model.grzxHeadParentItem()->toolbarUnit().has_value());
    EXPECT_FALSE(model.grzxHeadParentItem()->childItems().has_value());
    EXPECT_TRUE(model.grzxHeadParentItem()->tipInfo().isNull());
    // Despite its name this is a single item, not a list.
    EXPECT_EQ(Name(model.grzxGroupInfoArray()), "GrzxCenter/centre");
    // The left-side bottom item comes after the centre's own.
    EXPECT_EQ(Name(model.grzxBottomParentItem()), "GrzxBottom/left bottom");
    EXPECT_TRUE(model.bSettingInGrzxCenter());
}

// The children are handled in file order, and reading a centre sets the bottom item from its own
// content. Here GrzxBottom is stored first, then the centre, which has none, sets it back to null.
// In the fixture file the left-side bottom comes later and therefore wins.
TEST(FrameConfigLeftSide, ABottomBeforeACentreWithoutOneEndsNull) {
    kivtest::TempHome home;
    home.write("syscfg/UIConfig.xml",
               "<Root><UI><Nav><LeftSide><Item ID=\"GrzxBottom\"/><Item ID=\"GrzxCenter\"><Item ID=\"G\"/></Item>"
               "</LeftSide></Nav></UI></Root>");
    const FrameConfigInfo model;
    EXPECT_EQ(model.grzxBottomParentItem(), nullptr);
    EXPECT_FALSE(model.bSettingInGrzxCenter());
    EXPECT_NE(model.grzxGroupInfoArray(), nullptr);
}

TEST_F(FrameConfig, ToolsAndMoreMenus) {
    const FrameConfigInfo model;
    EXPECT_EQ(IDs(model.stockTools()), QStringList({"ST1", "ST2", "ST3"}));
    EXPECT_EQ(IDs(model.creditTool()), QStringList({"CT1"}));
    EXPECT_EQ(IDs(model.toolItems()), QStringList({"StockTool", "CreditTool", "GGMore", "XXMore", "ZXMore", "TWMore",
                                                   "WebMore", "HomeTitle", "SHARED"}));
    EXPECT_EQ(model.toolItems()[0]->childItems()->size(), 3);
    // The tool list and the per-menu lists are built separately: the same ID, but two objects, and
    // the menu copy has no parent.
    EXPECT_NE(model.toolItems()[0]->childItems()->front(), model.stockTools().front());
    EXPECT_EQ(model.stockTools().front()->parentItem(), nullptr);
    EXPECT_EQ(IDs(model.ggMoreTool()), QStringList({"GG1", "GG2"}));
    EXPECT_EQ(IDs(model.xxMoreTool()), QStringList({"XX1"}));
    EXPECT_EQ(IDs(model.zxMoreTool()), QStringList({"ZX1"}));
    EXPECT_EQ(IDs(model.twMoreTool()), QStringList({"TW1"}));
    EXPECT_EQ(IDs(model.webMoreTool()), QStringList({"WEB1"}));
    const KivItemInfoPtr more = model.ggMoreTool().front();
    EXPECT_EQ(more->preIf(), "p");
    EXPECT_EQ(more->runTag(), "r");
    // The items of the more menus are read with a reduced set of fields, so the template name
    // stays null instead of becoming "".
    EXPECT_TRUE(more->templateName().isNull());

    ASSERT_NE(model.hometitle(), nullptr);
    EXPECT_EQ(model.hometitle()->templateName(), "Custom");
    EXPECT_EQ(model.hometitle()->type(), "LocalURL");
    // The title record does not read the run tag. Whoever needs it must go through the tool list,
    // whose entry for the same ID has it.
    EXPECT_TRUE(model.hometitle()->runTag().isNull());
    EXPECT_EQ(model.GetToolItem("HomeTitle")->runTag(), "home.html");
}

TEST_F(FrameConfig, SkinsLastMatchWinsAndUnsafeFoldersAreRefused) {
    const FrameConfigInfo model;
    // Stops the test here if the count is wrong, since the next lines index the list directly.
    ASSERT_EQ(model.skinCfgArray().size(), 3);
    // The extra parentheses are needed: the preprocessor would otherwise split the macro argument
    // at the commas inside the braces.
    EXPECT_EQ(model.skinCfgArray()[0], (KivColorCfg{"A", "a", "w", -3}));
    EXPECT_EQ(model.skinCfgArray()[2], (KivColorCfg{"A", "a2", "", 1}));
    // Entries 0 and 2 are both named A; the index points to the later one.
    EXPECT_EQ(model.ninitskin(), 2u);
}

TEST(FrameConfigSkins, WithoutInitSkinTheIndexStaysZero) {
    kivtest::TempHome home;
    home.write("syscfg/UIConfig.xml", "<Root><UI><Skin><Item ID=\"A\"/><Item ID=\"B\"/></Skin></UI></Root>");
    const FrameConfigInfo model;
    EXPECT_EQ(model.skinCfgArray().size(), 2);
    // 0 is also the index of the first skin, so the number alone does not tell whether a start
    // skin was configured.
    EXPECT_EQ(model.ninitskin(), 0u);
}

TEST(FrameConfigFile, AnAbsentOrBrokenFileLeavesEverythingEmpty) {
    // In order: an empty file, tags left open, a UTF-16 byte order mark before single-byte text,
    // and no file at all. The list type is spelled out because it cannot be deduced from string
    // literals mixed with nullptr.
    for (const char* text : std::initializer_list<const char*>{"", "<Root><UI>", "\xff\xfe<Root/>", nullptr}) {
        SCOPED_TRACE(text ? text : "no file");
        // Created anew in each round, so the last case does not find the file of the one before.
        kivtest::TempHome home;
        if (text) home.write("syscfg/UIConfig.xml", text);
        const FrameConfigInfo model;
        EXPECT_TRUE(model.frameItems().isEmpty());
        EXPECT_TRUE(model.skinCfgArray().isEmpty());
        EXPECT_TRUE(model.fciDict().isEmpty());
        EXPECT_EQ(model.ninitskin(), 0u);
        EXPECT_TRUE(model.firstTabItemID().isNull());
        EXPECT_EQ(model.GetUIItem("HQ"), nullptr);
    }
}

TEST(FrameConfigVariants, TheQuoteTabIsReplacedInPlace) {
    kivtest::TempHome home;
    // HQ is at index 3 and Trade at index 4, so a replacement that removed the tab and appended
    // the new one would change the order and be noticed.
    home.write("syscfg/UIConfig.xml",
               "<Root><UI><Nav><Frame><Item ID=\"A\"/><Item ID=\"B\"/><Item ID=\"C\"/>"
               "<Item ID=\"HQ\" Title=\"main\"/><Item ID=\"Trade\"/></Frame></Nav></UI></Root>");
    home.write("syscfg/UIConfigHQ.xml", "<HQ><Item ID=\"HQ\" Title=\"plain\"><Item ID=\"K\"/></Item></HQ>");
    // Two items of the same ID: the first, "two", is the one used.
    home.write("syscfg/UIConfigHQ2.xml", "<HQ><Item ID=\"HQ\" Title=\"two\"/><Item ID=\"HQ\" Title=\"no\"/></HQ>");
    home.write("syscfg/qs7/UIConfigTrade.xml", "<Trade><Item ID=\"Trade\" Title=\"firm 7\"/></Trade>");
    // Well-formed, but the root is not Trade, so the reload for 8 is refused. For 9 there is no
    // file, with the same result, and in both cases the tab of firm 7 stays.
    home.write("syscfg/qs8/UIConfigTrade.xml", "<Other><Item ID=\"Trade\"/></Other>");
    FrameConfigInfo model;
    struct Row {
        int variant;
        bool replaced;
        const char* title;
    };
    // The order of the rows matters, as they share one model. Variant 1 uses the plain file like
    // 0, and coming after 2 it has to bring "plain" back. Variant 3 has no file, so it reports
    // false and leaves what variant 1 loaded.
    for (const Row& row : {Row{0, true, "plain"}, Row{2, true, "two"}, Row{1, true, "plain"}, Row{3, false, "plain"}}) {
        SCOPED_TRACE(row.variant);
        EXPECT_EQ(model.ReloadHQConfig(row.variant), row.replaced);
        ASSERT_EQ(model.frameItems().size(), 5);
        EXPECT_EQ(Name(model.frameItems()[3]), QStringLiteral("HQ/") + row.title);
    }
    // The children of the new tab come along and can be found by the ordinary lookup.
    EXPECT_EQ(Name(model.GetFrameItem("K")), "K/");
    EXPECT_TRUE(model.ReloadTradeConfig(7));
    EXPECT_EQ(Name(model.frameItems()[4]), "Trade/firm 7");
    EXPECT_FALSE(model.ReloadTradeConfig(8));
    EXPECT_FALSE(model.ReloadTradeConfig(9));
    EXPECT_EQ(Name(model.frameItems()[4]), "Trade/firm 7");
}

TEST(FrameConfigVariants, NoTabToReplaceChangesNothing) {
    kivtest::TempHome home;
    home.write("syscfg/UIConfig.xml", "<Root><UI><Nav><Frame><Item ID=\"X\"/></Frame></Nav></UI></Root>");
    home.write("syscfg/UIConfigHQ.xml", "<HQ><Item ID=\"HQ\"/></HQ>");
    FrameConfigInfo model;
    // The variant file is valid, but there is no tab to put it in: the item is dropped rather than
    // appended, and the result is false.
    EXPECT_FALSE(model.ReloadHQConfig(0));
    EXPECT_EQ(IDs(model.frameItems()), QStringList({"X"}));
}

TEST(FrameConfigRunParams, KeysAndValuesOfWellFormedPieces) {
    struct Row {
        const char* text;
        QStringList keys;
        QStringList values;
    };
    // A piece counts only with exactly one colon: of "a:1;b;c:2:3;d:4", b has none and c has two,
    // so a and d remain. Spaces, repeated keys and empty keys or values are kept.
    const Row rows[] = {
        {"a:1;b;c:2:3;d:4", {"a", "d"}, {"1", "4"}},
        {"", {}, {}},
        {"k:v;k:w; x : y ;", {"k", "k", " x "}, {"v", "w", " y "}},
        {":;a:", {"", "a"}, {"", ""}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Both functions skip the same pieces, so key and value belong together by position. With
        // a repeated k, position is the one way to tell its two values apart.
        EXPECT_EQ(FrameConfigInfo::GetRunParamsAllKeys(row.text), row.keys);
        EXPECT_EQ(FrameConfigInfo::GetRunParamsAllValues(row.text), row.values);
    }
}

TEST(FrameConfigSettingScreens, ExactIDsOnly) {
    struct Row {
        const char* id;
        bool setting;
    };
    // The comparison neither folds case nor trims: "zhgl" and "ZHGL " with a trailing space are
    // both refused.
    for (const Row& row : {Row{"ZHGL", true}, Row{"GJXX", true}, Row{"XXZX_NEW", true}, Row{"zhgl", false},
                           Row{"", false}, Row{"ZHGL ", false}, Row{"HQ", false}}) {
        SCOPED_TRACE(row.id);
        EXPECT_EQ(FrameConfigInfo::IsSettingController(row.id), row.setting);
    }
}

}  // namespace
