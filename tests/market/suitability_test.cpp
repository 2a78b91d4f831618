// The demo firm's suitability service: the questionnaire with the current
// level, the answers scored into a level, and the risk state of function
// 140 made current by a scored assessment.
#include <algorithm>
#include <map>

#include "market_fixture.h"

namespace markettest {
namespace {

class RiskPageMarket : public MarketFixture {
protected:
    void Customise(market::MarketOptions& options) override {
        market::DemoAccount account = market::CMarket::DefaultAccount();
        account.m_strRiskState = "3";
        options.m_accounts = {account};
    }
    void SetUp() override { MakeAndStart(kDay, kMorning, true); }

    CTcLoopbackResult Call(WORD wFunc, std::map<WORD, std::string> fields = {}) {
        CTcLoopbackResult result;
        const auto field = [&](WORD id) { return fields.count(id) ? fields[id] : std::string(); };
        EXPECT_TRUE(m->Desk()->Call(wFunc, "10001", field, &result));
        return result;
    }
    static std::string Column(const CTcLoopbackResult& r, std::size_t row, WORD id) {
        for (std::size_t i = 0; i < r.m_fields.size(); ++i) {
            if (r.m_fields[i] == id && row < r.m_rows.size()) return r.m_rows[row][i];
        }
        return "<absent>";
    }
    static std::string All(char key) {
        std::string text;
        for (int i = 1; i <= 10; ++i) text += (i > 1 ? "," : "") + std::to_string(i) + ":" + key;
        return text;
    }
};

TEST_F(RiskPageMarket, QuestionnaireHasTenQuestionsWithScoredOptions) {
    const CTcLoopbackResult paper = Call(9381);
    EXPECT_EQ(paper.m_nReturn, 0);
    ASSERT_EQ(paper.m_rows.size(), 10u);
    for (std::size_t i = 0; i < paper.m_rows.size(); ++i) {
        EXPECT_EQ(Column(paper, i, 9391), std::to_string(i + 1));
        EXPECT_FALSE(Column(paper, i, 9392).empty());
        const std::string options = Column(paper, i, 9393);
        EXPECT_EQ(std::count(options.begin(), options.end(), ';'), 3) << i;
        EXPECT_EQ(Column(paper, i, 9398), "") << "no assessment yet";
    }
    EXPECT_EQ(Column(paper, 0, 9393).substr(0, 4), "A:2:");
}

TEST_F(RiskPageMarket, AnswersAreScoredIntoALevelThatBecomesCurrent) {
    struct Case {
        std::string answers;
        int ret;
        const char* score;
        const char* level;
        const char* name;
    };
    const Case cases[] = {
        {All('A'), 0, "11", "C1", "保守型"},
        {"1:B,2:B,3:B,4:B,5:B,6:B,7:B,8:B,9:B,10:A", 0, "21", "C3", "稳健型"},
        {All('D'), 0, "37", "C5", "激进型"},
        {"1:A,2:B", -1, "", "", ""},
        {All('E'), -1, "", "", ""},
        {All('A') + ",1:B", -1, "", "", ""},
        {"x:A", -1, "", "", ""},
        {"", -1, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        m->Desk()->SetRiskState("10001", "3");
        const CTcLoopbackResult r = Call(9382, {{9396, c.answers}});
        EXPECT_EQ(r.m_nReturn, c.ret);
        const std::string state = Column(Call(140, {{1217, "SDX.CHECK_RISK_ACCOUNT,"}}), 0, 1223);
        if (c.ret != 0) {
            EXPECT_TRUE(r.m_rows.empty());
            EXPECT_EQ(state, "3") << "a refused submission changes nothing";
            continue;
        }
        EXPECT_EQ(Column(r, 0, 9397), c.score);
        EXPECT_EQ(Column(r, 0, 9398), c.level);
        EXPECT_EQ(Column(r, 0, 9394), c.name);
        EXPECT_EQ(Column(r, 0, 9395).size(), 8u);
        EXPECT_EQ(state, "5");
        EXPECT_EQ(Column(Call(9381), 0, 9398), c.level);
        EXPECT_EQ(Column(Call(9381), 0, 9395), Column(r, 0, 9395));
    }
}

}  // namespace
}  // namespace markettest
