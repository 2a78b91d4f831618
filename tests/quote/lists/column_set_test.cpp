// The column sets of the lists: the data source's reading of
// domaincol2.xml, the loader of both files, its look-ups and the two width
// layouts.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "quote/lists/MultiHqXmlUtil.h"
#include "quote/lists/ZXGColumn.h"
#include "support/ui/TempHome.h"
#include "ui/common/KIVCoreSDKDelegateios.h"

namespace {

// Two sets named "A" (the first wins), a set without Node children, a set
// with missing attributes, and the sets the layouts use.
const char kSets[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Nodes>
  <NodesCol ID="A" SortColID="14" Scrollflag="yes" Mask="4294967295">
    <Node Name="名称" Width="100" ColID="1"/>
    <Node Name="涨幅" Width="80" ColID="14"/>
  </NodesCol>
  <NodesCol ID="A" SortColID="9"><Node Name="其他" Width="50" ColID="9"/></NodesCol>
  <NodesCol ID="Empty" SortColID="3"/>
  <NodesCol ID="Bare"><Node/></NodesCol>
  <NodesCol ID="Skip">
    <Node Name="名称" Width="100" ColID="1"/><Node Name="涨幅" Width="80" ColID="14"/>
    <Node Name="现价" Width="80" ColID="10"/><Node Name="名称2" Width="80" ColID="1011"/>
    <Node Name="成交量" Width="80" ColID="9"/>
  </NodesCol>
  <NodesCol ID="Three"><Node Name="a" Width="100" ColID="1"/><Node Name="b" Width="80" ColID="14"/><Node Name="c" Width="80" ColID="10"/></NodesCol>
  <NodesCol ID="Five" Scrollflag="NO">
    <Node Name="a" Width="100" ColID="1"/><Node Name="b" Width="80" ColID="14"/><Node Name="c" Width="80" ColID="10"/>
    <Node Name="d" Width="80" ColID="9"/><Node Name="e" Width="80" ColID="8"/>
  </NodesCol>
  <NodesCol ID="FiveScroll" Scrollflag="1">
    <Node Name="a" Width="100" ColID="1"/><Node Name="b" Width="80" ColID="14"/><Node Name="c" Width="70" ColID="10"/>
    <Node Name="d" Width="60" ColID="9"/><Node Name="e" Width="50" ColID="8"/>
  </NodesCol>
  <NodesCol ID="FourZero"><Node Width="100"/><Node Width="80"/><Node Width="80"/><Node Width="0"/></NodesCol>
</Nodes>
)";

// Writes the same sets to both column files before a test body runs, so look-ups give the same
// answer from either file until a test rewrites one. ReadListColumnSet takes its columns from
// domaincol2.xml. MultiHqXmlUtil reads both files when it is made: multiHqXmlArray holds
// domaincol.xml and multiHqXmlArray2 holds domaincol2.xml. A test that changes a file must
// therefore do so before it makes the loader.
class ColumnSet : public ::testing::Test {
protected:
    ColumnSet() {
        home.write("config/domaincol.xml", kSets);
        home.write("config/domaincol2.xml", kSets);
    }
    // Makes a loader for a screen of the given width. The provider is set after the files are
    // read, so the width matters only when a width look-up asks for it.
    MultiHqXmlUtil Loaded(int screenWidth) const {
        MultiHqXmlUtil util;
        util.setScreenWidthProvider([screenWidth] { return screenWidth; });
        return util;
    }
    kivtest::TempHome home;
};

TEST_F(ColumnSet, TheDataSourceTakesTheFirstSetOfItsName) {
    // The second set "A" has the single column 9. Neither replacing the first set nor joining the
    // two would give this list.
    EXPECT_EQ(ReadListColumnSet("A"),
              (QList<ZXGColumn>{{QStringLiteral("名称"), 100, 1}, {QStringLiteral("涨幅"), 80, 14}}));
    // A set without columns and an unknown name give the same empty list, so this reader cannot
    // tell them apart. The loader can, through getMultiHQInfoWithID.
    EXPECT_TRUE(ReadListColumnSet("Empty").isEmpty());
    EXPECT_TRUE(ReadListColumnSet("Nothing").isEmpty());
    // Missing attributes read as empty text and 0.
    EXPECT_EQ(ReadListColumnSet("Bare"), (QList<ZXGColumn>{{QString(), 0, 0}}));
}

TEST_F(ColumnSet, AMissingOrBrokenFileGivesNoColumns) {
    // The three texts are an empty file, one that ends before its elements are closed, and one
    // that is no XML at all. The second names the set "A", yet nothing of it is kept.
    for (const char* text : {"", "<Nodes><NodesCol ID=\"A\">", "not xml"}) {
        home.write("config/domaincol2.xml", text);
        EXPECT_TRUE(ReadListColumnSet("A").isEmpty()) << text;
        EXPECT_TRUE(MultiHqXmlUtil().multiHqXmlArray2().isEmpty()) << text;
    }
    std::filesystem::remove(home.home() + "config/domaincol.xml");
    EXPECT_TRUE(MultiHqXmlUtil().multiHqXmlArray().isEmpty());
}

TEST_F(ColumnSet, AChangedFileIsReadAfresh) {
    const std::string path = home.home() + "config/domaincol2.xml";
    // Sets the file's time to an hour before now, so that a later rewrite can carry an older time
    // than the version already read.
    const auto setBack = [&path] {
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    };
    setBack();
    ASSERT_EQ(ReadListColumnSet("A").size(), 2);
    ASSERT_EQ(ReadListColumnSet("A").size(), 2) << "read again unchanged";

    // Rewritten at once, then rewritten with its time set back.
    const std::string one = R"(<Nodes><NodesCol ID="A"><Node Name="x" Width="9" ColID="7"/></NodesCol></Nodes>)";
    // The texts for x, y and z have the same length, so the file size does not give any of these
    // changes away.
    home.write("config/domaincol2.xml", one);
    EXPECT_EQ(ReadListColumnSet("A"), (QList<ZXGColumn>{{QStringLiteral("x"), 9, 7}}));
    home.write("config/domaincol2.xml",
               R"(<Nodes><NodesCol ID="A"><Node Name="y" Width="8" ColID="6"/></NodesCol></Nodes>)");
    // The time now goes backwards compared with the version just read. A check that reads again
    // only when the file is newer would still answer with x.
    setBack();
    EXPECT_EQ(ReadListColumnSet("A"), (QList<ZXGColumn>{{QStringLiteral("y"), 8, 6}}));
    home.write("config/domaincol2.xml",
               R"(<Nodes><NodesCol ID="A"><Node Name="z" Width="7" ColID="5"/></NodesCol></Nodes>)");
    // The file gets almost the same time as the version before it, again about an hour back, and
    // the same size. The new content must still be seen.
    setBack();
    EXPECT_EQ(ReadListColumnSet("A"), (QList<ZXGColumn>{{QStringLiteral("z"), 7, 5}}));

    std::filesystem::remove(path);
    EXPECT_TRUE(ReadListColumnSet("A").isEmpty()) << "a removed file has no columns";
}

TEST_F(ColumnSet, TheLoaderKeepsEverySetInFileOrder) {
    const MultiHqXmlUtil util = Loaded(1440);
    // Both sets named "A" are counted here. The first one wins only in the look-ups by ID, not in
    // the loading.
    ASSERT_EQ(util.multiHqXmlArray().size(), 9);
    const multiHqInfo& first = util.multiHqXmlArray()[0];
    EXPECT_EQ(first.nodeName, "A");
    EXPECT_EQ(first.sortColID, 14);
    EXPECT_EQ(first.scrollflag, 1);
    // 4294967295 is the largest unsigned 32-bit value and does not fit a signed int, so the mask
    // must be read as unsigned.
    EXPECT_EQ(first.ulMask, 0xFFFFFFFFu);
    EXPECT_EQ(util.multiHqXmlArray()[2].hqmxArray.size(), 0) << "a set without columns is kept";
    // The look-up returns a pointer into the loader's own array, not a copy, so it must not be
    // used after the loader is gone.
    EXPECT_EQ(util.getMultiHQInfoWithID("A"), &util.multiHqXmlArray()[0]);
    EXPECT_EQ(util.getColArrayWithID("A"), (QStringList{QStringLiteral("名称"), QStringLiteral("涨幅")}));
    EXPECT_EQ(util.getColSortIDArrayWithID("A"), (QList<qint64>{1, 14}));
    // An unknown ID gives a null pointer here but empty lists from the column look-ups, so only
    // callers of this one have to test the answer.
    EXPECT_EQ(util.getMultiHQInfoWithID("Nothing"), nullptr);
    EXPECT_TRUE(util.getColArrayWithID("Nothing").isEmpty());
    EXPECT_TRUE(util.getColWidthArrayWithID("Empty").isEmpty());
}

TEST_F(ColumnSet, ScrollflagIsYesInAnyCaseOrOne) {
    const struct {
        const char* value;
        bool scrolls;
    } cases[] = {{"yes", true}, {"Yes", true}, {"YES", true}, {"1", true}, {"true", false}, {"0", false}, {"", false}};
    for (const auto& c : cases) {
        home.write("config/domaincol.xml",
                   std::string("<Nodes><NodesCol ID=\"S\" Scrollflag=\"") + c.value + "\"/></Nodes>");
        MultiHqXmlUtil util;
        // The set has no columns and is still found, which lets the flag be tested alone.
        ASSERT_NE(util.getMultiHQInfoWithID("S"), nullptr);
        EXPECT_EQ(util.getMultiHQInfoWithID("S")->scrollflag != 0, c.scrolls) << c.value;
    }
}

TEST_F(ColumnSet, TheNameColumnsAreLeftOutAndTheLastComesFirst) {
    const MultiHqXmlUtil util = Loaded(1440);
    // The set lists the columns 1, 14, 10, 1011 and 9. Taking out 1 and 1011 leaves 14, 10 and 9,
    // which the 2_1 form keeps in file order and the 2_2 forms reverse.
    EXPECT_EQ(util.getColArrayWithID2_1("Skip", nullptr),
              (QStringList{QStringLiteral("涨幅"), QStringLiteral("现价"), QStringLiteral("成交量")}));
    EXPECT_EQ(util.getColArrayWithID2_2("Skip", nullptr),
              (QStringList{QStringLiteral("成交量"), QStringLiteral("现价"), QStringLiteral("涨幅")}));
    EXPECT_EQ(util.getColSortIDArrayWithID2_2("Skip", nullptr), (QList<qint64>{9, 10, 14}));
    // The form without a suffix leaves nothing out, so its positions do not line up with those of
    // the 2_1 and 2_2 lists.
    EXPECT_EQ(util.getColSortIDArrayWithID2("Skip", nullptr), (QList<qint64>{1, 14, 10, 1011, 9}));
}

TEST_F(ColumnSet, LayoutsFitTheScreen) {
    // For "Three" in layout A, 1440 - 120 leaves 1320, half of it is 660, and the two columns get
    // 5 less and 5 more: 655 and 665. Layout B has 12 less to share: 1308 gives 654, so 649 and
    // 659, or 327 each for the four columns of "Five". "FiveScroll" keeps the widths of the file.
    // "FourZero" is laid out like "Three", and its column of width 0 stays 0.
    const struct {
        const char* set;
        char layout;
        int screen;
        QList<qint64> widths;
    } cases[] = {
        {"Three", 'A', 1440, {120, 655, 665}},
        {"Five", 'A', 1440, {120, 335, 335, 335, 335}},
        {"FiveScroll", 'A', 1440, {100, 80, 70, 60, 50}},
        {"FourZero", 'A', 1440, {120, 655, 665, 0}},
        {"Three", 'B', 1440, {120, 649, 659}},
        {"Five", 'B', 1440, {120, 327, 327, 327, 327}},
        {"FiveScroll", 'B', 1440, {100, 80, 70, 60, 50}},
        {"FourZero", 'B', 1440, {120, 649, 659, 0}},
        // No screen: the unsigned arithmetic wraps as it always has.
        {"Three", 'A', 0, {120, 2147483583, 2147483593}},
    };
    // With a screen of 0, 0 - 120 wraps in 32 bits to 4294967176. Half of that is 2147483588, and
    // 5 less and 5 more give the two large widths expected.
    for (const auto& c : cases) {
        const MultiHqXmlUtil util = Loaded(c.screen);
        const QList<qint64> widths =
            c.layout == 'A' ? util.getColWidthArrayWithID(c.set) : util.getColWidthArrayWithID4(c.set, nullptr);
        EXPECT_EQ(widths, c.widths) << c.set << ' ' << c.layout << ' ' << c.screen;
    }
}

// Answers getZXGRows with the value given, or nothing.
class RowsHost : public KIVCoreSDKDelegateios {
public:
    explicit RowsHost(std::optional<int> rows) : m_rows(rows) {}
    std::optional<QVariantMap> GetParms(const QVariantMap& request) override {
        // The request is recorded before the answer is chosen, so a call that gets no answer is
        // counted too.
        asked.append(request);
        if (!m_rows) return std::nullopt;
        return QVariantMap{{"ZXGRows", *m_rows}};
    }
    QList<QVariantMap> asked;

private:
    std::optional<int> m_rows;
};

TEST_F(ColumnSet, Is3colflagChoosesTheFile) {
    // Only the answer 4 turns the flag off. No answer, and no host at all, count as three columns.
    const struct {
        std::optional<int> rows;
        bool threeColumns;
    } cases[] = {{4, false}, {3, true}, {std::nullopt, true}};
    for (const auto& c : cases) {
        RowsHost host(c.rows);
        EXPECT_EQ(MultiHqXmlUtil::Is3colflag(&host), c.threeColumns);
        ASSERT_EQ(host.asked.size(), 1);
        EXPECT_EQ(host.asked[0], (QVariantMap{{"MSGTYPE", "getZXGRows"}}));
    }
    EXPECT_TRUE(MultiHqXmlUtil::Is3colflag(nullptr));

    // The chosen file: domaincol2.xml only for four rows.
    home.write("config/domaincol2.xml", "<Nodes><NodesCol ID=\"A\"><Node Name=\"二\" ColID=\"5\"/></NodesCol></Nodes>");
    // The loader is made after the rewrite, so its second array holds the new text while the first
    // still has the fixture's sets.
    const MultiHqXmlUtil util = Loaded(1440);
    RowsHost four(4), three(3);
    EXPECT_EQ(util.getColArrayWithID2("A", &four), QStringList{QStringLiteral("二")});
    EXPECT_EQ(util.getColArrayWithID2("A", &three), (QStringList{QStringLiteral("名称"), QStringLiteral("涨幅")}));
}

}  // namespace

namespace {

TEST_F(ColumnSet, TheQuoteCoreMakesTheLoaderThroughItsFactory) {
    // The factories are shared by the whole process, so the earlier ones are kept here and put
    // back at the end.
    const KivListModelFactories before = GetKivListModelFactories();
    RegisterMultiHqXmlUtilFactory([] { return 1440; });
    ASSERT_TRUE(GetKivListModelFactories().multiHqXmlUtil);
    const std::unique_ptr<MultiHqXmlUtilProtocol> made = GetKivListModelFactories().multiHqXmlUtil();
    // The factory returns the protocol type. The cast shows that the object behind it is the real
    // loader and gives access to its array; made keeps the ownership.
    const auto* util = dynamic_cast<const MultiHqXmlUtil*>(made.get());
    ASSERT_NE(util, nullptr);
    EXPECT_EQ(util->multiHqXmlArray().size(), 9) << "loaded at its making";
    // These are the widths of layout A at 1440, so the function given at registration has become
    // the loader's width provider.
    EXPECT_EQ(util->getColWidthArrayWithID("Three"), (QList<qint64>{120, 655, 665})) << "the screen's width";
    SetKivListModelFactories(before);
}

}  // namespace
