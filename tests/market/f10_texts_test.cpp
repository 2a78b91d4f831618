// The company pages of the universe: chapters by kind, file sizes, path
// widths, figures that agree with the simulation, and tables drawn with
// the box-drawing characters the client cleans up.
#include "market/F10Texts.h"
#include "market_fixture.h"

namespace {

class MarketAuxF10Texts : public markettest::MarketFixture {};

TEST_F(MarketAuxF10Texts, ChaptersSizesAndPaths) {
    MakeAndStart();
    const market::MarketTime now = Now();
    int longer = 0, longPaths = 0;
    for (const market::Security& s : m->Universe().All()) {
        const std::vector<market::F10Chapter> chapters = market::F10Chapters(m->Data(), s, now);
        const std::string path = market::F10Path(m->Universe(), s);
        EXPECT_LE(path.size(), 80u) << s.m_strCode;
        if (path.size() == 80) ++longPaths;
        EXPECT_EQ(market::F10PathSecurity(m->Universe(), path), &s) << path;
        if (s.IsIndexLike()) {
            EXPECT_TRUE(chapters.empty()) << s.m_strCode;
            continue;
        }
        std::size_t file = 0;
        for (const auto& c : chapters) {
            EXPECT_LT(c.m_strText.size(), 32768u) << s.m_strCode;
            file += c.m_strText.size();
        }
        if (s.m_kind == market::Kind::kStock && s.IsAShareMarket()) {
            EXPECT_TRUE(chapters.size() == 16 || chapters.size() == 20) << s.m_strCode;
            if (chapters.size() == 20) ++longer;
            EXPECT_GE(file, 2048u) << s.m_strCode;
            EXPECT_LE(file, 30u * 1024) << s.m_strCode;
        } else {
            EXPECT_GE(chapters.size(), 3u) << s.m_strCode;
            EXPECT_LE(chapters.size(), 4u) << s.m_strCode;
        }
    }
    EXPECT_GT(longer, 0) << "a few securities carry twenty chapters";
    EXPECT_EQ(longPaths, 1) << "one fixture path fills the field";
}

TEST_F(MarketAuxF10Texts, FiguresAgreeWithTheSimulation) {
    MakeAndStart();
    const market::Security& s = First(market::Kind::kStock, 1);
    const std::vector<market::F10Chapter> chapters = market::F10Chapters(m->Data(), s, Now());
    ASSERT_GE(chapters.size(), 16u);
    EXPECT_EQ(chapters[0].m_strTitle, market::Gbk("最新提示"));
    EXPECT_EQ(chapters[15].m_strTitle, market::Gbk("大事提醒"));
    const std::string profile = chapters[1].m_strText;
    EXPECT_NE(profile.find(s.m_strNameGbk), std::string::npos);
    char shares[32];
    std::snprintf(shares, sizeof shares, "%.2f", s.TotalSharesOn(Now().m_nDate));
    EXPECT_NE(profile.find(shares), std::string::npos) << "the share capital of the simulation";
    EXPECT_NE(profile.find(market::Gbk("｜")), std::string::npos) << "full-width bars";
    EXPECT_NE(chapters[2].m_strText.find(market::Gbk("┼")), std::string::npos) << "box-drawing tables";
    EXPECT_EQ(market::F10Chapters(m->Data(), s, Now())[3].m_strText, chapters[3].m_strText) << "deterministic";
}

}  // namespace
