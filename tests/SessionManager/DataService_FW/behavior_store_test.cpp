// The behaviour record store: the file and its numbering, the column
// upgrade, page records entered, left and closed, command and start-up
// records, the count timer's closing and day trim, and the page-usage
// queries. Every scenario is checked row by row against the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behavior_fixture.h"

namespace kivtest {
namespace {

// A row's eighteen columns in table order, joined by '|'.
std::string Cells(const BehaviorRow& row) {
    std::string text;
    for (const char* pszColumn : BehaviorHost::Columns()) {
        if (!text.empty()) text += "|";
        text += row.at(pszColumn);
    }
    return text;
}

std::vector<std::string> AllCells(const BehaviorHost& host) {
    std::vector<std::string> cells;
    for (const BehaviorRow& row : host.Rows()) cells.push_back(Cells(row));
    return cells;
}

void Enter(CBehaviorAnalysisSvc* pService, const char* pszPage, int nAction = 0) {
    pService->AddClientOperInfo("Phone", pszPage, "Name", "F", "PageChange", "p", nAction, "other", 1);
}

TEST(BehaviorStore, MissingFileIsCreatedWithEighteenColumnsAndFirstNumberOne) {
    BehaviorHost host;
    CBehaviorAnalysisSvc* pService = host.Start();
    ASSERT_NE(pService, nullptr);
    EXPECT_EQ(pService->GetCurMaxIndex(), 1);
    Enter(pService, "A");
    CppSQLite3DB db;
    db.open(host.DbPath().c_str(), 0x10006);
    CppSQLite3Statement info = db.compileStatement("PRAGMA table_info(t_behavior_analysis);");
    std::vector<std::string> names;
    for (CppSQLite3Query q = info.execQuery(); !q.eof(); q.nextRow()) names.push_back(q.getStringField("name"));
    EXPECT_EQ(names, std::vector<std::string>(BehaviorHost::Columns().begin(), BehaviorHost::Columns().end()));
    EXPECT_EQ(AllCells(host), std::vector<std::string>({"1|10001|2026-03-02 10:00:00|2026-03-02|10:00:00|other|A|F|"
                                                        "Phone|1|0|p|1|0|0|1|Name|PageChange"}));
    EXPECT_EQ(pService->GetCurMaxIndex(), 2);
}

TEST(BehaviorStore, OldTableGainsThreeColumnsInOrder) {
    BehaviorHost host;
    host.Exec(
        "CREATE TABLE t_behavior_analysis (op_index INTEGER NOT NULL,kivid TEXT NOT NULL,count_start_time TEXT "
        "DEFAULT '',op_date TEXT DEFAULT '',op_time TEXT DEFAULT '',static_info TEXT DEFAULT '',page_id TEXT "
        "DEFAULT '',func_id TEXT DEFAULT '',func_type TEXT DEFAULT '',operation TEXT DEFAULT '',stay_time INTEGER "
        "DEFAULT 0,op_param TEXT DEFAULT '' ,op_num INTEGER DEFAULT 1 ,end_flag INTEGER DEFAULT 0 ,cur_state "
        "INTEGER DEFAULT 0 ,PRIMARY KEY (\"op_index\"));"
        "INSERT INTO t_behavior_analysis VALUES (4,'u','2026-03-01 09:00:00','2026-03-01','09:00:00','s','P','F',"
        "'Phone','1',12,'x',3,1,1);");
    CBehaviorAnalysisSvc* pService = host.Start();
    EXPECT_EQ(AllCells(host),
              std::vector<std::string>({"4|u|2026-03-01 09:00:00|2026-03-01|09:00:00|s|P|F|Phone|1|12|x|3|1|1|1||"}));
    EXPECT_EQ(pService->GetCurMaxIndex(), 5);
    const std::string log = host.Log();
    const std::size_t nPug = log.find("添加pug_count字段成功");
    const std::size_t nName = log.find("添加page_name字段成功");
    const std::size_t nOper = log.find("添加oper_type字段成功");
    ASSERT_NE(nPug, std::string::npos);
    ASSERT_NE(nName, std::string::npos);
    ASSERT_NE(nOper, std::string::npos);
    EXPECT_LT(nPug, nName);
    EXPECT_LT(nName, nOper);
}

TEST(BehaviorStore, OpeningDropsEnteredRowsAndNumbersAboveTheHighest) {
    BehaviorHost host;
    {
        CBehaviorAnalysisSvc* pService = host.Start();
        for (int i = 1; i <= 7; ++i) pService->AddClientOperInfo("Phone", "P", "", "F", "Cmd", "", 0, "", 1);
    }
    host.Exec("UPDATE t_behavior_analysis SET end_flag=0, cur_state=0 WHERE op_index >= 6;");
    host.core->Exit();
    host.core.reset();
    host.core = std::make_unique<CAppCore>(&CreateQSessionManager, &RegisterBehaviorHostServices);
    ASSERT_EQ(host.core->Init(&host.info), 0);
    CBehaviorAnalysisSvc* pService = host.Start();
    EXPECT_EQ(pService->GetCurMaxIndex(), 8);
    std::vector<std::string> indexes;
    for (const BehaviorRow& row : host.Rows()) indexes.push_back(row.at("op_index"));
    EXPECT_EQ(indexes, std::vector<std::string>({"1", "2", "3", "4", "5"}));
}

TEST(BehaviorStore, EmptyTableNumbersFromTheStoredLastMaximum) {
    BehaviorHost host;
    host.Cache()->SetInt("Public", "BehaviorAnalysisLastMaxID", 41, -1, true);
    EXPECT_EQ(host.Start()->GetCurMaxIndex(), 42);
}

TEST(BehaviorStore, SecondEntryCountsAndMovesTheEntryTime) {
    BehaviorHost host;
    CBehaviorAnalysisSvc* pService = host.Start();
    Enter(pService, "A");
    behaviorClock() += 5;
    Enter(pService, "A");
    EXPECT_EQ(AllCells(host), std::vector<std::string>({"1|10001|2026-03-02 10:00:00|2026-03-02|10:00:05|other|A|F|"
                                                        "Phone|1|0|p|2|0|0|1|Name|PageChange"}));
}

TEST(BehaviorStore, LeavingAPageWithoutOpenRecordWritesNothing) {
    BehaviorHost host;
    CBehaviorAnalysisSvc* pService = host.Start();
    Enter(pService, "A", 1);
    EXPECT_TRUE(host.Rows().empty());
    EXPECT_EQ(pService->GetCurMaxIndex(), 1);
}

TEST(BehaviorStore, LeavingWithinTheWindowKeepsTheRecordOpenAfterItClosesIt) {
    BehaviorHost host;  // window 60 s
    CBehaviorAnalysisSvc* pService = host.Start();
    Enter(pService, "A");
    behaviorClock() += 40;
    Enter(pService, "A", 1);
    EXPECT_EQ(AllCells(host), std::vector<std::string>({"1|10001|2026-03-02 10:00:00|2026-03-02|10:00:00|other|A|F|"
                                                        "Phone|1|40|p|1|0|1|1|Name|PageChange"}));
    behaviorClock() += 5;
    Enter(pService, "A");  // the same record again
    behaviorClock() += 20;
    Enter(pService, "A", 1);  // 65 s after the record began
    EXPECT_EQ(AllCells(host), std::vector<std::string>({"1|10001|2026-03-02 10:00:00|2026-03-02|10:00:45|other|A|F|"
                                                        "Phone|1|60|p|2|1|1|1|Name|PageChange"}));
    Enter(pService, "A");
    const std::vector<BehaviorRow> rows = host.Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Cells(rows[1]),
              "2|10001|2026-03-02 10:01:05|2026-03-02|10:01:05|other|A|F|Phone|1|0|p|1|0|0|1|Name|"
              "PageChange");
}

TEST(BehaviorStore, CommandAndStartUpRecordsAreInsertedClosed) {
    struct Case {
        const char* pszOper;
        const char* pszOperation;
    };
    const Case cases[] = {{"Cmd", "2"}, {"CMD", "2"}, {"cmd", "2"}, {"Init", "3"}, {"INIT", "3"}};
    BehaviorHost host;
    CBehaviorAnalysisSvc* pService = host.Start();
    for (const Case& c : cases) pService->AddClientOperInfo("Phone", "P", "N", "F", c.pszOper, "x", 0, "", 0);
    const std::vector<BehaviorRow> rows = host.Rows();
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(cases[i].pszOper);
        EXPECT_EQ(Cells(rows[i]), std::to_string(i + 1) + "|10001|2026-03-02 10:00:00|2026-03-02|10:00:00||P|F|Phone|" +
                                      cases[i].pszOperation + "|1|x|1|1|1|0|N|" + cases[i].pszOper);
    }
}

TEST(BehaviorStore, OtherOperationTextsStayEnteredAndAreNeverFoundAgain) {
    BehaviorHost host;
    CBehaviorAnalysisSvc* pService = host.Start();
    pService->AddClientOperInfo("Phone", "P", "N", "F", "Share", "x", 0, "", 1);
    pService->AddClientOperInfo("Phone", "P", "N", "F", "Share", "x", 1, "", 1);
    const std::vector<BehaviorRow> rows = host.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("end_flag"), "0");
    EXPECT_EQ(rows[0].at("cur_state"), "0");
}

TEST(BehaviorStore, CountTimerClosesLeftRecordsOnlyAfterTheirWindow) {
    BehaviorHost host;
    CBehaviorAnalysisSvc* pService = host.Start();
    Enter(pService, "A");
    Enter(pService, "B");
    behaviorClock() += 10;
    Enter(pService, "A", 1);  // left; B stays entered
    behaviorClock() += 50;
    pService->OnTimer(pService->GetCountTimerID());  // 60 s: not more than the window
    EXPECT_EQ(host.Rows()[0].at("end_flag"), "0");
    behaviorClock() += 1;
    pService->OnTimer(pService->GetCountTimerID());
    const std::vector<BehaviorRow> rows = host.Rows();
    EXPECT_EQ(rows[0].at("end_flag"), "1");
    EXPECT_EQ(rows[1].at("end_flag"), "0");
}

TEST(BehaviorStore, DayTrimWithWindowOneKeepsOnlyTheLatestDate) {
    BehaviorHost host(R"("PugCount":1,"CountGapTime":0)");
    CBehaviorAnalysisSvc* pService = host.Start();
    EXPECT_EQ(pService->GetCountGapTime(), 1u);
    pService->AddClientOperInfo("Phone", "P", "", "F", "Cmd", "", 0, "", 1);
    behaviorClock() += 86400;
    pService->AddClientOperInfo("Phone", "Q", "", "F", "Cmd", "", 0, "", 1);
    pService->AddClientOperInfo("Phone", "R", "", "F", "Cmd", "", 0, "", 1);
    pService->OnTimer(pService->GetCountTimerID());
    std::vector<std::string> pages;
    for (const BehaviorRow& row : host.Rows()) pages.push_back(row.at("page_id"));
    EXPECT_EQ(pages, std::vector<std::string>({"Q", "R"}));
}

TEST(BehaviorStore, PageUsageQueriesOrderAndMembers) {
    BehaviorHost host(R"("PugCount":1,"CountGapTime":3600)");
    CBehaviorAnalysisSvc* pService = host.Start();
    pService->AddClientOperInfo("Phone", "HQ_A", "行情A", "F", "PageChange", "1", 0, "sa", 1);
    for (int i = 0; i < 3; ++i) {
        behaviorClock() += 1;
        pService->AddClientOperInfo("Phone", "HQ_B", "行情B", "F", "PageChange", "2", 0, "sb", 1);
    }
    behaviorClock() += 1;
    pService->AddClientOperInfo("Phone", "HQ_A", "行情A", "F", "PageChange", "1", 0, "sa", 1);
    pService->AddClientOperInfo("Phone", "XX_C", "C", "F", "PageChange", "1", 0, "", 1);
    char szBuffer[1024] = {};
    pService->GetOpt("QueryPugByTime", "HQ", szBuffer, static_cast<int>(sizeof szBuffer));
    EXPECT_STREQ(szBuffer, R"([{"op_date": "2026-03-02","op_time": "10:00:04","page_id": "HQ_A","page_name": "行情A",)"
                           R"("all_op_num": 2,"op_param": "1","static_info": "sa"},)"
                           R"({"op_date": "2026-03-02","op_time": "10:00:03","page_id": "HQ_B","page_name": "行情B",)"
                           R"("all_op_num": 3,"op_param": "2","static_info": "sb"}])");
    char szByNum[1024] = {};
    pService->GetOpt("QueryPugByOpNum", "HQ", szByNum, static_cast<int>(sizeof szByNum));
    const std::string byNum = szByNum;
    EXPECT_LT(byNum.find("HQ_B"), byNum.find("HQ_A"));
    EXPECT_EQ(byNum.find("XX_C"), std::string::npos);
}

TEST(BehaviorStore, PageUsageOutputIsCutAndTerminated) {
    BehaviorHost host(R"("PugCount":1)");
    CBehaviorAnalysisSvc* pService = host.Start();
    pService->AddClientOperInfo("Phone", "HQ_A", "A", "F", "PageChange", "1", 0, "", 1);
    char szFull[512] = {};
    pService->GetOpt("QueryPugByTime", "HQ", szFull, static_cast<int>(sizeof szFull));
    ASSERT_GT(std::strlen(szFull), 20u);
    char szCut[21];
    std::memset(szCut, 'Z', sizeof szCut);
    pService->GetOpt("QueryPugByTime", "HQ", szCut, static_cast<int>(sizeof szCut));
    EXPECT_EQ(std::string(szCut), std::string(szFull, 20));
}

TEST(BehaviorStore, PageUsagePrefixIsMatchedLiterally) {
    BehaviorHost host(R"("PugCount":1)");
    CBehaviorAnalysisSvc* pService = host.Start();
    for (const char* pszPage : {"it's_a", "itXs_b", "50%_c", "50X_d"})
        pService->AddClientOperInfo("Phone", pszPage, "", "F", "PageChange", "", 0, "", 1);
    struct Case {
        const char* pszPrefix;
        const char* pszFound;
        const char* pszNotFound;
    };
    const Case cases[] = {{"it's", "it's_a", "itXs_b"}, {"50%", "50%_c", "50X_d"}, {"it_", nullptr, "it's_a"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszPrefix);
        char szBuffer[1024] = {};
        EXPECT_EQ(pService->GetOpt("QueryPugByOpNum", c.pszPrefix, szBuffer, static_cast<int>(sizeof szBuffer)), 0);
        const std::string text = szBuffer;
        ASSERT_FALSE(text.empty());
        if (c.pszFound) {
            EXPECT_NE(text.find(std::string("\"") + c.pszFound + "\""), std::string::npos) << text;
        }
        EXPECT_EQ(text.find(std::string("\"") + c.pszNotFound + "\""), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace kivtest
