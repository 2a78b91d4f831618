// Board names and index tests of securities by market and code.
#include "feature/marketdes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class MarketDes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { InitExtMarketNames(); }
};

std::string Des(int nSetcode, const char* lpszCode) {
    const char* des = GetMarketDesByCode(nSetcode, lpszCode);
    return des ? des : "(null)";
}

TEST_F(MarketDes, CodeTable) {
    struct Row {
        int setcode;
        const char* code;
        const char* des;
    } rows[] = {
        {1, "000001", "上海指数"}, {1, "999999", "上海指数"}, {1, "880301", "板块指数"},   {1, "88", "上海指数"},
        {1, "600000", "上海A股"},  {1, "900901", "上海B股"},  {1, "989999", "上海B股"},    {1, "580001", "上海权证"},
        {1, "500001", "上海基金"}, {1, "510300", "上海基金"}, {1, "010107", "上海债券"},   {1, "020001", "上海债券"},
        {1, "110030", "上海债券"}, {1, "204001", "上海债券"}, {1, "700001", "上海其它"},   {1, "", "上海指数"},
        {0, "399001", "深圳指数"}, {0, "430047", "股转系统"}, {0, "830799", "股转系统"},   {0, "300750", "创业板"},
        {0, "002415", "中小板"},   {0, "003816", "中小板"},   {0, "004001", "中小板"},     {0, "000001", "深圳A股"},
        {0, "200002", "深圳B股"},  {0, "030001", "深圳权证"}, {0, "159919", "深圳基金"},   {0, "184801", "深圳基金"},
        {0, "101001", "深圳债券"}, {0, "149001", "深圳债券"}, {0, "500001", "深圳其它"},   {0, "3", "深圳其它"},
        {0, "", "深圳其它"},       {4, "any", "郑州期权"},    {7, "IO2401", "中金所期权"}, {27, "HSI", "香港指数"},
        {43, "x", "B股转H股"},     {45, "x", "OTC品种"},      {76, "x", "齐鲁商品"},       {2, "x", "(null)"},
        {21, "x", "(null)"},       {255, "x", "(null)"},      {-1, "600000", ""},          {256, "600000", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Des(row.setcode, row.code), row.des) << row.setcode << " " << row.code;
    }
}

TEST_F(MarketDes, EveryNamedMarketAndNoOther) {
    int named = 0;
    for (int setcode = 2; setcode < 256; ++setcode) {
        if (GetMarketDesByCode(setcode, "")) ++named;
    }
    EXPECT_EQ(named, 64) << "4 to 20, 22 to 64, 70, 71, 74 and 76";
}

TEST_F(MarketDes, IndexTests) {
    struct Row {
        int setcode;
        const char* code;
        bool abzs, gzzs, zs;
    } rows[] = {
        {1, "000300", true, false, true},  {1, "880301", true, false, true},    {1, "600000", false, false, false},
        {1, "990000", true, false, true},  {0, "399006", true, false, true},    {0, "000001", false, false, false},
        {44, "899050", false, true, true}, {44, "430047", false, false, false}, {27, "00700", false, false, true},
        {12, "x", false, false, true},     {37, "x", false, false, true},       {42, "x", false, false, true},
        {70, "x", false, false, true},     {31, "00700", false, false, false},  {2, "899001", false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.setcode) + " " + row.code);
        EXPECT_EQ(IsABzsCode(row.setcode, row.code) != 0, row.abzs);
        EXPECT_EQ(IsGzZsCode(row.setcode, row.code) != 0, row.gzzs);
        EXPECT_EQ(IsZsCode(row.setcode, row.code) != 0, row.zs);
    }
}

TEST_F(MarketDes, ShareClassTests) {
    struct Row {
        int setcode;
        const char* code;
        bool a, b;
    } rows[] = {
        {1, "600000", true, false},  {0, "000002", true, false},  {0, "300750", true, false},
        {0, "002415", true, false},  {1, "900901", false, true},  {0, "200002", false, true},
        {1, "000001", false, false}, {0, "159919", false, false}, {2, "600000", false, false},
        {31, "00700", false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.setcode) + " " + row.code);
        EXPECT_EQ(IsSHZSAgCode(row.setcode, row.code) != 0, row.a);
        EXPECT_EQ(IsSHZSBgCode(row.setcode, row.code) != 0, row.b);
    }
}

}  // namespace
