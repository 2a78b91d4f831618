/*
 * Names a security from its market number and code, and classifies it. Markets 0 and 1 go through
 * ordered prefix rules where the first match wins; the others read a table that InitExtMarketNames
 * fills. The share tests compare the resulting names, while the index tests look at the numbers
 * and codes directly.
 */
#include "feature/marketdes.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace {

// Sizes the name table and bounds the lookup, so each market number listed below must stay under
// it.
constexpr int kMarketCount = 256;
constexpr int kShenzhen = 0;
constexpr int kShanghai = 1;

struct TMarketName {
    int nSetcode;
    const char* lpszName;
};

// Numbers left out, such as 21 or 65 to 69, keep a null name. Names can repeat (12 and 37 share
// one), so a name does not identify a market.
constexpr TMarketName kExtMarketNames[] = {
    {4, "郑州期权"},      {5, "大连期权"},      {6, "上海期权"},      {7, "中金所期权"},    {8, "上证期权"},
    {9, "深证期权"},      {10, "基准外汇"},     {11, "交叉外汇"},     {12, "全球指数"},     {13, "国际贵金属"},
    {14, "伦敦金属"},     {15, "伦敦石油"},     {16, "纽约商品"},     {17, "纽约石油"},     {18, "芝加哥谷"},
    {19, "东京工业品"},   {20, "纽约期货"},     {22, "香港债券"},     {23, "香港股指期货"}, {24, "香港金融期货"},
    {25, "香港股票期货"}, {26, "香港期权"},     {27, "香港指数"},     {28, "郑州商品"},     {29, "大连商品"},
    {30, "上海商品"},     {31, "香港主板"},     {32, "香港权证"},     {33, "开放式基金"},   {34, "货币型基金"},
    {35, "券商理财产品"}, {36, "券商货币产品"}, {37, "全球指数"},     {38, "宏观指标"},     {39, "马来期货"},
    {40, "中国概念股"},   {41, "美股知名公司"}, {42, "商品指数"},     {43, "B股转H股"},     {44, "股转系统"},
    {45, "OTC品种"},      {46, "上海黄金"},     {47, "中金所期货"},   {48, "香港创业板"},   {49, "香港基金"},
    {50, "渤海商品"},     {51, "大宗品种"},     {52, "大宗品种"},     {53, "大宗连续"},     {54, "国债预发行"},
    {55, "上海黄金"},     {56, "私募基金"},     {57, "券商理财产品"}, {58, "券商货币产品"}, {59, "私募基金"},
    {60, "主力期货合约"}, {61, "套利品种"},     {62, "中证指数"},     {63, "期权产品"},     {64, "期权产品"},
    {70, "扩展板块指数"}, {71, "港股通品种"},   {74, "美国股票"},     {76, "齐鲁商品"},
};

// Written once at start-up, read afterwards.
const char* g_apszExtMarketNames[kMarketCount] = {};

// A code shorter than the prefix never begins with it.
bool BeginsWith(std::string_view code, std::string_view prefix) { return code.starts_with(prefix); }

bool BeginsWithAny(std::string_view code, std::initializer_list<std::string_view> prefixes) {
    for (std::string_view prefix : prefixes) {
        if (BeginsWith(code, prefix)) return true;
    }
    return false;
}

// Shanghai index codes: the low and high ends of the code range.
bool IsShanghaiIndexNumber(const char* lpszCode) {
    // atol gives 0 for an empty or non-numeric code, which therefore counts as an index. "000001"
    // gives 1 and "999999" is above the upper bound, so both are indexes; "600000" is not.
    const long number = std::atol(lpszCode);
    return number < 1000 || number > 989999;
}

const char* ShanghaiDes(const char* lpszCode) {
    const std::string_view code(lpszCode);
    // Tested first because 880001 lies inside the non-index range and would otherwise end as
    // "上海其它".
    if (BeginsWith(code, "880")) return "板块指数";
    // Must precede the "9" rule: 999999 is an index, while 900901 goes on to become a B share.
    if (IsShanghaiIndexNumber(lpszCode)) return "上海指数";
    if (BeginsWith(code, "6")) return "上海A股";
    if (BeginsWith(code, "9")) return "上海B股";
    if (BeginsWith(code, "58")) return "上海权证";
    if (BeginsWithAny(code, {"50", "51"})) return "上海基金";
    if (BeginsWithAny(code, {"01", "02", "1", "20"})) return "上海债券";
    return "上海其它";
}

const char* ShenzhenDes(const char* lpszCode) {
    const std::string_view code(lpszCode);
    if (BeginsWith(code, "39")) return "深圳指数";
    if (BeginsWithAny(code, {"4", "8"})) return "股转系统";
    if (BeginsWith(code, "30")) return "创业板";
    // Must stay ahead of the "00" rule, which would also match: 002001 stops here, 000001 goes on
    // to "深圳A股".
    if (BeginsWithAny(code, {"002", "003", "004"})) return "中小板";
    if (BeginsWith(code, "00")) return "深圳A股";
    if (BeginsWith(code, "2")) return "深圳B股";
    if (BeginsWith(code, "03")) return "深圳权证";
    if (BeginsWithAny(code, {"15", "16", "17", "18"})) return "深圳基金";
    if (BeginsWithAny(code, {"10", "11", "12", "13", "14"})) return "深圳债券";
    return "深圳其它";
}

bool DesIsOneOf(int nSetcode, const char* lpszCode, std::initializer_list<std::string_view> names) {
    const char* des = GetMarketDesByCode(nSetcode, lpszCode);
    // A market without a table entry gives null, which must not reach the comparison below; that
    // compares text, not pointers.
    if (!des) return false;
    for (std::string_view name : names) {
        if (name == des) return true;
    }
    return false;
}

}  // namespace

void InitExtMarketNames() {
    for (const TMarketName& entry : kExtMarketNames) g_apszExtMarketNames[entry.nSetcode] = entry.lpszName;
}

const char* GetMarketDesByCode(int nSetcode, const char* lpszCode) {
    const char* code = lpszCode ? lpszCode : "";
    // Keeps the table index below in range; the empty text, unlike null, marks a number outside
    // the table.
    if (nSetcode < 0 || nSetcode >= kMarketCount) return "";
    if (nSetcode == kShanghai) return ShanghaiDes(code);
    if (nSetcode == kShenzhen) return ShenzhenDes(code);
    return g_apszExtMarketNames[nSetcode];
}

BOOL IsABzsCode(int nSetcode, const char* lpszCode) {
    const char* code = lpszCode ? lpszCode : "";
    // Repeats the first two rules of ShanghaiDes, so a change to either must be made in both
    // places. An empty code passes, since it reads as 0.
    if (nSetcode == kShanghai) return BeginsWith(code, "880") || IsShanghaiIndexNumber(code);
    if (nSetcode == kShenzhen) return BeginsWith(code, "39");
    return FALSE;
}

BOOL IsGzZsCode(int nSetcode, const char* lpszCode) {
    return nSetcode == 44 && BeginsWith(lpszCode ? lpszCode : "", "899");
}

BOOL IsZsCode(int nSetcode, const char* lpszCode) {
    if (IsABzsCode(nSetcode, lpszCode) || IsGzZsCode(nSetcode, lpszCode)) return TRUE;
    // These markets count as indexes whatever the code, even a null one.
    switch (nSetcode) {
        case 12:
        case 27:
        case 37:
        case 42:
        case 70: return TRUE;
        default: return FALSE;
    }
}

BOOL IsSHZSAgCode(int nSetcode, const char* lpszCode) {
    // The names must match those returned by ShanghaiDes and ShenzhenDes exactly; renaming one
    // there alone would turn this test false. Market 0 with 300750 gives "创业板", hence TRUE. No
    // extended market carries one of these names.
    return DesIsOneOf(nSetcode, lpszCode, {"深圳A股", "上海A股", "创业板", "中小板"});
}

BOOL IsSHZSBgCode(int nSetcode, const char* lpszCode) { return DesIsOneOf(nSetcode, lpszCode, {"深圳B股", "上海B股"}); }
