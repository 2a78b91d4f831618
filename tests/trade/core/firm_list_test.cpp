// The firm list of eTrade.xml: firms in document order across
// classifications, login modes, branches, the branch map and its ranges.
#include <QByteArray>

#include "TradeCoreFixture.h"

namespace tradetest {
namespace {

struct FirmCase {
    const char* name;
    std::function<void(const std::vector<std::shared_ptr<JYQSInfo>>&)> check;
};

constexpr char kTwoClassifications[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<eTrade>
  <Classification><ITEM QsTag="甲证券" QsId="11" QsBs="JIA"/><ITEM QsTag="乙证券" QsId="12"/></Classification>
  <Other/>
  <Classification><ITEM QsTag="丙证券" QsId="13" ClassificationName="C" PtjySite="102" XyjySite="103"
    QqjySite="104" MnjySite="105" GgjySite="106" QhjySite="107" QsJc="丙"/></Classification>
</eTrade>)";

std::string FirmWith(const std::string& children) {
    return R"(<?xml version="1.0" encoding="UTF-8"?><eTrade><Classification><ITEM QsTag="演示" QsId="9">)" + children +
           "</ITEM></Classification></eTrade>";
}

std::string MapWithPrefix(const std::string& prefix) {
    return FirmWith(R"(<BranchMap MAXACCOUNTLEN="12" MUSTACCOUNTLEN="0" HEADLEN="4"><yybs><ITEM ID="8" Prefix=")" +
                    prefix + R"("/></yybs></BranchMap>)");
}

// The ranges of the firm's only map entry, as "start-end" texts.
QStringList Ranges(const std::vector<std::shared_ptr<JYQSInfo>>& firms) {
    QStringList out;
    const auto& ranges = firms.at(0)->vyybs()->yybrange();
    if (!ranges) return out;
    const YybRange& range = *ranges->at(0);
    for (int i = 0; i < range.nRealNum(); ++i)
        out.append(QStringLiteral("%1-%2").arg(range.GetStartRange(i)).arg(range.GetEndRange(i)));
    return out;
}

TEST(TradeFirmList, EachEdgeCaseOfTheFile) {
    std::string twelve;
    for (int i = 0; i < 12; ++i) twelve += std::to_string(i * 10) + "-" + std::to_string(i * 10 + 9) + ";";
    const std::vector<std::pair<std::string, FirmCase>> cases = {
        {kTwoClassifications,
         {"firms across two classifications in document order",
          [](const auto& firms) {
              ASSERT_EQ(firms.size(), 3u);
              EXPECT_EQ(firms[0]->qsid(), 11u);
              EXPECT_EQ(firms[0]->qsbs(), "JIA");
              EXPECT_EQ(firms[1]->qstag(), "乙证券");
              EXPECT_EQ(firms[2]->classificationname(), "C");
              EXPECT_EQ(firms[2]->ptjysite(), "102");
              EXPECT_EQ(firms[2]->xyjysite(), "103");
              EXPECT_EQ(firms[2]->qqjysite(), "104");
              EXPECT_EQ(firms[2]->mnjysite(), "105");
              EXPECT_EQ(firms[2]->ggjysite(), "106");
              EXPECT_EQ(firms[2]->qhjysite(), "107");
              EXPECT_EQ(firms[2]->qsjc(), "丙");
              EXPECT_TRUE(firms[1]->qsbs().isEmpty()) << "an absent attribute reads empty";
          }}},
        {FirmWith(""),
         {"a firm without children",
          [](const auto& firms) {
              EXPECT_EQ(firms[0]->vyybs(), nullptr);
              EXPECT_TRUE(firms[0]->jsqsloginmodes().empty());
              EXPECT_TRUE(firms[0]->jsqsbranchs().empty());
          }}},
        {FirmWith(R"(<LoginMode><ITEM AccountType="9" Prompt="客户号" HostType="0,1"/></LoginMode>)"),
         {"a login mode for host types 0,1",
          [](const auto& firms) {
              ASSERT_EQ(firms[0]->jsqsloginmodes().size(), 1u);
              const JYQSLoginMode& mode = *firms[0]->jsqsloginmodes()[0];
              EXPECT_EQ(mode.accounttype(), 9u);
              EXPECT_EQ(mode.prompt(), "客户号");
              EXPECT_EQ(mode.hosttypes(), (QStringList{"0", "1"}));
          }}},
        {MapWithPrefix("100-199;300-309;"),
         {"two closed pieces",
          [](const auto& firms) {
              EXPECT_EQ(Ranges(firms), (QStringList{"100-199", "300-309"}));
          }}},
        {MapWithPrefix("1000-1999;2000-2999"),
         {"a last piece without ';' is ignored",
          [](const auto& firms) { EXPECT_EQ(Ranges(firms), (QStringList{"1000-1999"})); }}},
        {MapWithPrefix(twelve),
         {"twelve pieces give ten ranges",
          [](const auto& firms) {
              const QStringList ranges = Ranges(firms);
              ASSERT_EQ(ranges.size(), 10);
              EXPECT_EQ(ranges.last(), "90-99");
          }}},
        {MapWithPrefix("100-199;777;300-309;"),
         {"a piece without '-' is skipped and the list goes on",
          [](const auto& firms) {
              EXPECT_EQ(Ranges(firms), (QStringList{"100-199", "300-309"}));
          }}},
        {FirmWith(R"(<BranchMap MAXACCOUNTLEN="12" HEADLEN="4"/><BranchMap MAXACCOUNTLEN="20" HEADLEN="2"/>)"),
         {"only the first branch map is read",
          [](const auto& firms) {
              ASSERT_NE(firms[0]->vyybs(), nullptr);
              EXPECT_EQ(firms[0]->vyybs()->maxaccountlen(), 12);
              EXPECT_EQ(firms[0]->vyybs()->headlen(), 4);
              EXPECT_FALSE(firms[0]->vyybs()->yybrange().has_value()) << "no ranges, no range list";
          }}},
    };
    for (const auto& [xml, test] : cases) {
        SCOPED_TRACE(test.name);
        const auto firms = ParseTradeXML(QByteArray::fromStdString(xml));
        ASSERT_TRUE(firms.has_value());
        test.check(*firms);
    }
}

TEST(TradeFirmList, RangeAccessOutsideTheTenPlaces) {
    YybRange range;
    range.SetStartRange(10, 5);
    range.SetEndRange(-1, 5);
    range.SetStartRange(9, 42);
    EXPECT_EQ(range.GetStartRange(10), 0);
    EXPECT_EQ(range.GetEndRange(-1), 0);
    EXPECT_EQ(range.GetStartRange(9), 42);
}

TEST(TradeFirmList, BranchCountsAndFirstBranchByHostType) {
    const auto firms = ParseTradeXML(QByteArray::fromStdString(
        FirmWith(R"(<Branch><ITEM HostType="0" ID="a" Name="一"/><ITEM HostType="1" ID="b" Name="二"/>)"
                 R"(<ITEM HostType="1" ID="c" Name="三"/></Branch>)")));
    ASSERT_TRUE(firms);
    const JYQSInfo& firm = *firms->at(0);
    EXPECT_EQ(firm.GetBranchNum(1), 2u);
    EXPECT_EQ(firm.GetBranchNum(4), 0u);
    EXPECT_EQ(firm.GetFirstBranchID(1), "b");
    EXPECT_FALSE(firm.GetFirstBranchID(4).has_value());
}

TEST(TradeFirmList, CopyHasItsOwnListsOfTheSameRecords) {
    const auto firms = ParseTradeXML(QByteArray::fromStdString(FirmWith(
        R"(<LoginMode><ITEM AccountType="8" HostType="0"/></LoginMode><Branch><ITEM HostType="0" ID="a"/></Branch>)"
        R"(<BranchMap HEADLEN="4"><yybs><ITEM ID="8" Prefix="1-2;"/></yybs></BranchMap>)")));
    ASSERT_TRUE(firms);
    const auto& source = firms->at(0);
    const auto copy = source->copy();
    ASSERT_NE(copy->vyybs(), source->vyybs()) << "the branch map is copied";
    EXPECT_EQ(copy->vyybs()->headlen(), 4);
    EXPECT_EQ(copy->vyybs()->yybrange()->at(0), source->vyybs()->yybrange()->at(0)) << "the same range objects";
    EXPECT_EQ(copy->jsqsbranchs()[0], source->jsqsbranchs()[0]);
    auto branches = copy->jsqsbranchs();
    branches.push_back(std::make_shared<JYQSBranch>());
    copy->setJsqsbranchs(branches);
    auto ranges = *copy->vyybs()->yybrange();
    ranges.push_back(std::make_shared<YybRange>());
    copy->vyybs()->setYybrange(ranges);
    EXPECT_EQ(source->jsqsbranchs().size(), 1u) << "the lists are the copy's own";
    EXPECT_EQ(source->vyybs()->yybrange()->size(), 1u);
}

class TradeFirmListLoad : public TradeCoreTest {};

TEST_F(TradeFirmListLoad, AnUnparsableFileKeepsTheList) {
    home.write("jycfg/eTrade.xml", kTwoClassifications);
    KivJyCoreV2& core = Core();
    ASSERT_TRUE(core.LoadTradeXML());
    ASSERT_EQ(core.jyqsinfos().size(), 3u);
    EXPECT_EQ(core.GetCurrentQSInfo()->qsid(), 11u);
    EXPECT_EQ(core.GetQSInfo(13)->qstag(), "丙证券");
    EXPECT_EQ(core.GetQSInfo(99), nullptr);
    for (const char* bad : {"<eTrade><Classification>", "<eTrade/>", "not xml at all"}) {
        home.write("jycfg/eTrade.xml", bad);
        EXPECT_FALSE(core.LoadTradeXML()) << bad;
        EXPECT_EQ(core.jyqsinfos().size(), 3u) << bad;
    }
}

TEST_F(TradeFirmListLoad, AMissingFileGivesNoFirm) {
    KivJyCoreV2& core = Core();
    EXPECT_FALSE(core.LoadTradeXML());
    EXPECT_EQ(core.GetCurrentQSInfo(), nullptr);
}

}  // namespace
}  // namespace tradetest
