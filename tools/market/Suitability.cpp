// The demo firm's suitability service: the questionnaire with the
// client's current level, and the answers scored into a level from C1 to
// C5. A scored assessment makes the risk state of function 140 current.
#include <array>
#include <sstream>

#include "market/TradeDesk.h"

namespace market {

namespace {

// One selectable answer; SuitabilitySubmit adds its score when the client's letter equals the key.
struct Option {
    char key;
    int score;
    const char* text;
};

struct Question {
    const char* text;
    std::array<Option, 4> options;
};

// Ten questions: age, income, assets, experience, knowledge, horizon,
// purpose, loss tolerance, reaction to a fall, and the share of assets.
const std::array<Question, 10> kQuestions{{
    {"您的年龄是？", {{{'A', 2, "18-30岁"}, {'B', 4, "31-50岁"}, {'C', 3, "51-60岁"}, {'D', 1, "60岁以上"}}}},
    {"您家庭的年收入约为？",
     {{{'A', 1, "10万元以下"}, {'B', 2, "10万-50万元"}, {'C', 3, "50万-100万元"}, {'D', 4, "100万元以上"}}}},
    {"您可用于投资的金融资产约为？",
     {{{'A', 1, "50万元以下"}, {'B', 2, "50万-300万元"}, {'C', 3, "300万-1000万元"}, {'D', 4, "1000万元以上"}}}},
    {"您投资股票、基金等风险资产的经验有多久？",
     {{{'A', 1, "没有经验"}, {'B', 2, "2年以内"}, {'C', 3, "2-5年"}, {'D', 4, "5年以上"}}}},
    {"您对金融产品及其风险的了解程度是？",
     {{{'A', 1, "基本不了解"}, {'B', 2, "了解一些"}, {'C', 3, "比较了解"}, {'D', 4, "非常了解"}}}},
    {"您计划的投资期限是？", {{{'A', 1, "1年以内"}, {'B', 2, "1-3年"}, {'C', 3, "3-5年"}, {'D', 4, "5年以上"}}}},
    {"您投资的主要目的是？",
     {{{'A', 1, "保本，资产稳定"}, {'B', 2, "取得稳定收益"}, {'C', 3, "资产稳步增长"}, {'D', 4, "追求较高收益"}}}},
    {"您能承受的最大投资损失是？",
     {{{'A', 1, "不能承受损失"}, {'B', 2, "10%以内"}, {'C', 3, "10%-30%"}, {'D', 4, "30%以上"}}}},
    {"若所持投资一个月内下跌20%，您会？",
     {{{'A', 1, "全部卖出"}, {'B', 2, "卖出一部分"}, {'C', 3, "继续持有"}, {'D', 4, "逢低买入"}}}},
    {"风险资产占您家庭金融资产的比例是？",
     {{{'A', 1, "10%以内"}, {'B', 2, "10%-30%"}, {'C', 3, "30%-50%"}, {'D', 4, "50%以上"}}}},
}};

struct Level {
    int minScore;
    const char* code;
    const char* name;
};

// Ordered from the highest minimum down, because SuitabilitySubmit takes the first level whose
// minimum the total reaches. The last minimum must stay 0 so that every total finds a level.
// Totals run from 10 to 40: all A gives 11 and C1, all C gives 30 and C4.
const std::array<Level, 5> kLevels{{
    {34, "C5", "激进型"},
    {28, "C4", "积极型"},
    {21, "C3", "稳健型"},
    {15, "C2", "谨慎型"},
    {0, "C1", "保守型"},
}};

// A code outside C1 to C5 gives an empty name rather than a failure.
const char* LevelName(const std::string& strCode) {
    for (const Level& level : kLevels) {
        if (strCode == level.code) return level.name;
    }
    return "";
}

// Packs the options into one field as key:score:text joined by semicolons, so the first question
// starts "A:2:18-30岁;B:4:31-50岁". An option text holding a colon or semicolon would blur these
// separators.
std::string OptionsText(const Question& q) {
    std::string text;
    for (const Option& o : q.options) {
        if (!text.empty()) text += ';';
        text += std::string(1, o.key) + ':' + std::to_string(o.score) + ':' + o.text;
    }
    return text;
}

}  // namespace

// Answers one row per question and repeats the client's level, its name and its date in each. The
// values of a row must stand in the order of m_fields.
void CTradeDesk::SuitabilityPaper(const State& state, CTcLoopbackResult* pResult) const {
    const DemoAccount& config = state.m_config;
    const std::string strDate = config.m_nRiskDate ? std::to_string(config.m_nRiskDate) : std::string();
    pResult->m_fields = {9391, 9392, 9393, 9398, 9394, 9395};
    for (std::size_t i = 0; i < kQuestions.size(); ++i) {
        pResult->m_rows.push_back({std::to_string(i + 1), kQuestions[i].text, OptionsText(kQuestions[i]),
                                   config.m_strRiskLevel, LevelName(config.m_strRiskLevel), strDate});
    }
}

// Answers "1:A,2:C,...": every question once, with one of its options.
void CTradeDesk::SuitabilitySubmit(State& state, const std::string& strAnswers, int nDate, CTcLoopbackResult* pResult) {
    pResult->m_fields = {9397, 9398, 9394, 9395};
    // Zero marks a question not yet answered, which is how both a repeat and a gap are found.
    std::array<char, kQuestions.size()> chosen{};
    std::istringstream in(strAnswers);
    std::string item;
    bool bValid = true;
    while (bValid && std::getline(in, item, ',')) {
        const std::size_t colon = item.find(':');
        int nNo = 0;
        try {
            nNo = colon == std::string::npos ? 0 : std::stoi(item.substr(0, colon));
        } catch (...) {
            nNo = 0;
        }
        // The tests run left to right: the number's range is checked before it indexes chosen, and
        // a missing colon has already become 0. In "3:B" the colon is at 1 and the size is 3, so
        // exactly one letter follows; "3:BC" or a second "3:A" ends the reading.
        bValid =
            nNo >= 1 && nNo <= static_cast<int>(kQuestions.size()) && item.size() == colon + 2 && chosen[nNo - 1] == 0;
        if (bValid) chosen[nNo - 1] = item[colon + 1];
    }
    int nScore = 0;
    // Scoring also checks completeness: a question still at zero, or given a letter outside its
    // options, matches none and makes the whole paper invalid.
    for (std::size_t i = 0; bValid && i < kQuestions.size(); ++i) {
        bool bFound = false;
        for (const Option& o : kQuestions[i].options) {
            if (o.key == chosen[i]) {
                nScore += o.score;
                bFound = true;
            }
        }
        bValid = bFound;
    }
    if (!bValid) {
        pResult->m_nReturn = -1;
        pResult->m_strMessage = "测评答案不完整，请回答全部问题";
        return;
    }
    const Level* pLevel = &kLevels.back();
    for (const Level& level : kLevels) {
        if (nScore >= level.minScore) {
            pLevel = &level;
            break;
        }
    }
    // Reached only by a complete paper, so a refused one leaves the client's earlier level and
    // date as they were.
    state.m_config.m_strRiskLevel = pLevel->code;
    state.m_config.m_nRiskDate = nDate;
    state.m_config.m_strRiskState.assign(1, '5');
    pResult->m_rows = {{std::to_string(nScore), pLevel->code, pLevel->name, std::to_string(nDate)}};
}

}  // namespace market
