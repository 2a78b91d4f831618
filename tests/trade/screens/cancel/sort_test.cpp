// The cancel grid's sorting, through the grid: the header's cycle, a new
// column keeping an ascending order, the arrows of the titles, and the
// comparison's rules on the texts the firm's lists hold.
#include <gtest/gtest.h>

#include "CancelRig.h"

namespace {

using canceltest::CancelRig;

// A grid of one column holding these texts.
void LoadColumn(CancelRig& r, const std::vector<std::string>& texts) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& t : texts) rows.push_back({t, t + "x"});
    r.model.refreshpage();
    r.run();
    r.answer(webtest::AnswerText({{145, "委托价格"}, {141, "名称"}}, rows, int(rows.size())), 7);
}

QStringList Shown(const CancelRig& r, int column = 0) {
    QStringList out;
    for (int row = 0; row < r.model.numberOfRows(); ++row) out << r.model.cellText(row, column);
    return out;
}

void Click(CancelRig& r, int section) {
    r.model.didClickTableColumn(section);
    r.run();
}

TEST(CancelScreenSort, TheComparisonsRulesOnTheGrid) {
    const struct {
        std::vector<std::string> texts;
        QStringList descending, ascending;
        const char* why;
    } cases[] = {
        {{"10.5", "9.8", "-1.2"}, {"10.5", "9.8", "-1.2"}, {"-1.2", "9.8", "10.5"}, "prices as decimals"},
        {{"999999999", "1000000001"},
         {"999999999", "1000000001"},
         {"1000000001", "999999999"},
         "nine digits or more compare as texts"},
        {{"3", "12a"}, {"12a", "3"}, {"3", "12a"}, "12a reads 12: its last character is never looked at"},
        {{"B", "A"}, {"B", "A"}, {"B", "A"}, "single characters are equal and keep their order"},
        {{"20240102", "20240517"}, {"20240517", "20240102"}, {"20240102", "20240517"}, "dates as whole numbers"},
        {{"600002", "000001", "300001"},
         {"600002", "300001", "000001"},
         {"000001", "300001", "600002"},
         "codes as whole numbers"},
        {{"12.5%", "9%"}, {"12.5%", "9%"}, {"9%", "12.5%"}, "a percent sign last is left out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        CancelRig r;
        LoadColumn(r, c.texts);
        Click(r, 0);
        EXPECT_EQ(Shown(r), c.descending);
        Click(r, 0);
        EXPECT_EQ(Shown(r), c.ascending);
    }
}

TEST(CancelScreenSort, ThreeClicksCycleAndTheArrowFollows) {
    CancelRig r;
    LoadColumn(r, {"9.8", "10.5", "-1.2"});
    EXPECT_EQ(r.model.columns()[0].title, "委托价格");
    Click(r, 0);
    EXPECT_EQ(r.model.m_nsorttype, 1);
    EXPECT_EQ(r.model.columns()[0].title, "委托价格↓");
    EXPECT_TRUE(r.model.columns()[0].arrowShown());
    EXPECT_EQ(r.model.columns()[0].indicator(), 1);
    Click(r, 0);
    EXPECT_EQ(r.model.columns()[0].title, "委托价格↑");
    EXPECT_EQ(r.model.columns()[0].indicator(), -1);
    Click(r, 0);
    EXPECT_EQ(r.model.m_nsorttype, 0);
    EXPECT_EQ(r.model.columns()[0].title, "委托价格");
    EXPECT_FALSE(r.model.columns()[0].arrowShown());
    EXPECT_EQ(Shown(r), QStringList({"9.8", "10.5", "-1.2"})) << "the server's order again";
}

TEST(CancelScreenSort, ANewColumnKeepsAnAscendingOrderAndTheOldLosesItsArrow) {
    CancelRig r;
    LoadColumn(r, {"9.8", "10.5", "-1.2"});
    Click(r, 0);
    Click(r, 0);
    ASSERT_EQ(r.model.m_nsorttype, -1);
    Click(r, 1);
    EXPECT_EQ(r.model.m_nsortcol, 1);
    EXPECT_EQ(r.model.m_nsorttype, -1) << "ascending stays";
    EXPECT_EQ(r.model.columns()[0].title, "委托价格");
    EXPECT_EQ(r.model.columns()[0].indicator(), 0);
    EXPECT_EQ(r.model.columns()[1].title, "名称↑");
    EXPECT_EQ(Shown(r, 1), QStringList({"-1.2x", "9.8x", "10.5x"})) << "the x last is never looked at";

    // On an unsorted grid a column starts descending.
    CancelRig fresh;
    LoadColumn(fresh, {"9.8", "10.5"});
    Click(fresh, 1);
    EXPECT_EQ(fresh.model.m_nsorttype, 1);
}

TEST(CancelScreenSort, AReloadComesBackInTheSameOrderWithItsArrow) {
    CancelRig r;
    LoadColumn(r, {"9.8", "10.5", "-1.2"});
    Click(r, 0);
    LoadColumn(r, {"1.5", "20.25", "3"});
    EXPECT_EQ(Shown(r), QStringList({"20.25", "3", "1.5"}));
    EXPECT_EQ(r.model.columns()[0].title, "委托价格↓") << "the rebuilt column shows its arrow";
}

}  // namespace
