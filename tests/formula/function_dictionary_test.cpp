/*
 * Holds the table of built-in functions and operators, and the scanners that look for keywords in
 * formula text, to literal expected values. The table is read in three ways that must agree: by
 * row number, by name and by id, where several names may share one id. Operators sit in the same
 * table as functions but follow other rules for group, mark and id, so the loops treat them apart.
 * Table texts are GBK and are converted before they meet the UTF-8 literals. The classifier tests
 * need no table rows: they pass in raw formula text and check a yes/no answer, an offset or a set
 * of flag bits.
 */
#include "formula/function_dictionary.h"
#include "formula/gbk_text.h"
#include "formula/keyword_classifier.h"
#include "formula/indexinfo.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// The expected counts add up to 427, so moving a row from one kind to another leaves the total
// right but breaks two entries of the map. A new row needs the total, its kind's count and the
// upper bound check changed together.
TEST(FunctionDictionary, CountAndFamilies) {
    ASSERT_EQ(GetFunctionCount(), 427);
    std::map<int, int> perKind;
    // Indexing the map creates a missing kind at zero, so a row with an unlisted kind, such as 3,
    // adds a key and fails the comparison.
    for (int i = 0; i < GetFunctionCount(); ++i) ++perKind[GetFunctionEntry(i)->kind];
    const std::map<int, int> expected = {{1, 23},  {2, 21},  {4, 56},  {5, 28},  {6, 9},   {7, 6},
                                         {8, 25},  {9, 18},  {10, 16}, {11, 18}, {12, 20}, {13, 15},
                                         {14, 64}, {15, 40}, {16, 22}, {17, 19}, {18, 2},  {100, 25}};
    EXPECT_EQ(perKind, expected);
    // Row numbers run from 0 to 426; one step outside on either side must give null, not a
    // neighbouring row.
    EXPECT_EQ(GetFunctionEntry(-1), nullptr);
    EXPECT_EQ(GetFunctionEntry(427), nullptr);
}

// With 25 operators taken off, 402 function rows share the 333 ids from 1001 to 1333, so repeated
// ids are normal and no uniqueness is asked for.
TEST(FunctionDictionary, GroupsIdsAndNames) {
    for (int i = 0; i < GetFunctionCount(); ++i) {
        const FunctionEntry* e = GetFunctionEntry(i);
        // Operators leave the loop here because their ids, for example 43 for "+", lie far below
        // the function range and their group does not follow the kind.
        if (e->isOperator()) {
            EXPECT_EQ(e->group, -1) << e->name;
            EXPECT_EQ(e->mark(), 2) << e->name;
            continue;
        }
        // The group is tied to the kind by a fixed distance: a FINANCE row of kind 14 must be in
        // group 19.
        EXPECT_EQ(e->group, e->kind + 5) << e->name;
        EXPECT_GE(e->id, 1001) << e->name;
        EXPECT_LE(e->id, 1333) << e->name;
        EXPECT_EQ(e->flags >> 16, 0) << e->name;
        std::string name = e->name;
        // Only lower-case letters are refused; digits, underscores and parentheses, as in L2_VOL
        // or FINANCE(1), pass.
        for (char c : name) EXPECT_FALSE(c >= 'a' && c <= 'z') << name;
        EXPECT_NE(e->title[0], 0) << name;
        // This is a plain substring search, so an alias needs its own name in its help text; for H
        // a single letter H is enough.
        EXPECT_NE(std::string(e->help).find(name), std::string::npos) << "help names the entry: " << name;
    }
}

// Samples rows whose columns differ in instructive ways: aliases such as H and HIGH agree in all
// columns, while IF and IFC have the same arguments but different ids and call forms.
TEST(FunctionDictionary, TellingRows) {
    struct Row {
        const char* name;
        int id, form, mark;
        // The first digit is the argument count, the second the result code, the rest one code per
        // argument. "2662" for MA reads as two arguments, result 6, arguments 6 and 2. A lone "3"
        // means that nothing follows the count.
        const char* spec;  // count, result, arguments
        const char* title;
    };
    const Row rows[] = {
        {"HIGH", 1002, 3, 0, "06", "最高价"},
        {"H", 1002, 3, 0, "06", "最高价"},
        {"OPEN", 1001, 3, 0, "06", "开盘价"},
        {"O", 1001, 3, 0, "06", "开盘价"},
        {"VOL", 1005, 3, 0, "06", "成交量(手)"},
        {"DHIGH", 1040, 3, 4, "06", "不定周期最高价"},
        {"MA", 1132, 5, 0, "2662", "简单移动平均"},
        {"EMA", 1134, 5, 0, "2662", "指数移动平均"},
        {"EXPMA", 1138, 5, 0, "2662", "指数移动平均"},
        {"REFX", 1106, 5, 4, "2662", "日后的"},
        {"IF", 1143, 6, 0, "3", "条件判断"},
        {"IFF", 1143, 6, 0, "3", "条件判断"},
        {"IFC", 1142, 11, 0, "3", "条件判断,可中止"},
        {"TESTSKIP", 1063, 10, 0, "166", "是否就此返回"},
        {"FINANCE(1)", 1240, 4, 0, "162", "总股本(股)"},
        {"DYNAINFO(3)", 1243, 4, 0, "162", "前收盘价"},
        {"ROUND", 1178, 4, 0, "126", "四舍五入"},
        {"DRAWGBK", 1101, 19, 0, "66266222", "填充背景"},
        {"BUY", 1257, 23, 3, "2626", "买入开仓"},
        {"AUTOFILTER", 1265, 3, 3, "06", "自动过滤交易信号"},
        {"FINVALUE", 1324, 4, 3, "162", "专业财务数据(系列)"},
        {"FINONE", 1325, 6, 3, "36222", "专业财务数据(指定日期)"},
    };
    for (const Row& r : rows) {
        const FunctionEntry* e = FindFunctionByName(r.name, true);
        // The assertion ends the test on a missing name, since the lines below read through the
        // pointer.
        ASSERT_NE(e, nullptr) << r.name;
        EXPECT_EQ(e->id, r.id) << r.name;
        EXPECT_EQ(e->callForm(), r.form) << r.name;
        EXPECT_EQ(e->mark(), r.mark) << r.name;
        // Element 0 holds the count as a number and goes through to_string; the elements after it
        // hold character codes and are appended as they are.
        std::string spec = std::to_string(e->argSpec[0]);
        // The bound of 8 matters as well as the zero check: DRAWGBK's "66266222" fills all eight
        // elements, so no zero ends it.
        for (int k = 1; k < 8 && e->argSpec[k]; ++k) spec += static_cast<char>(e->argSpec[k]);
        EXPECT_EQ(spec, r.spec) << r.name;
        EXPECT_EQ(GbkToUtf8(e->title), r.title) << r.name;
    }
}

// A one-character operator has its ASCII code as id, except ";", which has 35 instead of 59. Word
// and symbol forms of one operator share an id: AND and && are both 38, OR and || both 124.
TEST(FunctionDictionary, Operators) {
    struct Op {
        const char* name;
        int id, args;
        const char* title;
    };
    const Op ops[] = {{"+", 43, 2, "加"},         {"-", 45, 2, "减"},           {"*", 42, 2, "乘"},
                      {"/", 47, 2, "除"},         {"<", 60, 2, "小于"},         {">", 62, 2, "大于"},
                      {"<=", 120, 2, "小于等于"}, {">=", 100, 2, "大于等于"},   {"=", 61, 2, "等于"},
                      {"!=", 110, 2, "不等于"},   {"<>", 110, 2, "不等于"},     {"{", 123, 1, "注释符号"},
                      {"AND", 38, 1, "并且"},     {"OR", 124, 1, "或者"},       {"&&", 38, 1, "并且"},
                      {"||", 124, 1, "或者"},     {"$", 36, 1, "引用特定数据"}, {"(", 40, 1, "括号"},
                      {")", 41, 1, "反括号"},     {",", 44, 1, "逗号"},         {":", 58, 2, "输出"},
                      {":=", 108, 2, "赋值"},     {"\"", 34, 2, "双引号"},      {".", 46, 2, "引用指标输出"},
                      {";", 35, 2, "分号"}};
    // Passing false lets the search see operators. The 25 operators are then read from consecutive
    // rows, so their order in the table is part of the check and an insertion between them fails.
    int index = FindFunctionIndex("+", false);
    ASSERT_GE(index, 0);
    for (const Op& op : ops) {
        const FunctionEntry* e = GetFunctionEntry(index++);
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->name, op.name) << "table order";
        EXPECT_EQ(e->id, op.id) << op.name;
        EXPECT_EQ(e->argCount(), op.args) << op.name;
        EXPECT_EQ(e->kind, kFunctionKindOperator) << op.name;
        EXPECT_EQ(e->callForm(), kCallFormOperator) << op.name;
        EXPECT_EQ(GbkToUtf8(e->title), op.title) << op.name;
    }
    // The flag alone decides here: with true the word AND is not found, with false even its
    // lower-case form is.
    EXPECT_EQ(FindFunctionByName("AND", true), nullptr) << "operators skipped";
    EXPECT_NE(FindFunctionByName("and", false), nullptr);
    // An id lookup gives the earliest row, so "!=" must stay before "<>", and AND before "&&".
    EXPECT_STREQ(FindFunctionById(110)->name, "!=") << "first entry with the id";
    EXPECT_STREQ(FindFunctionById(38)->name, "AND");
}

// A name lookup returns the row of that very alias, so "h" gives the row H, while looking up its
// id 1002 gives HIGH. Code that goes from name to id and back can therefore end on another name.
TEST(FunctionDictionary, LookupIgnoresCaseAndFindsAliases) {
    const FunctionEntry* h = FindFunctionByName("h", true);
    ASSERT_NE(h, nullptr);
    EXPECT_STREQ(h->name, "H");
    EXPECT_EQ(h->id, 1002);
    EXPECT_STREQ(FindFunctionById(1002)->name, "HIGH");
    EXPECT_STREQ(FindFunctionByName("finance(1)", true)->name, "FINANCE(1)");
    // Names are compared whole, parentheses and number included; the part before the parenthesis
    // finds nothing.
    EXPECT_EQ(FindFunctionByName("FINANCE", true), nullptr) << "only the numbered names exist";
    EXPECT_EQ(FindFunctionByName("NOSUCH", false), nullptr);
    EXPECT_EQ(FindFunctionByName(nullptr, false), nullptr);
    EXPECT_EQ(FindFunctionById(99999), nullptr);
    EXPECT_EQ(FindFunctionById(-1), nullptr);
    EXPECT_EQ(FindFunctionByName("AMO", true)->id, FindFunctionByName("AMOUNT", true)->id);
    EXPECT_EQ(FindFunctionByName("C", true)->id, 1004);
    EXPECT_EQ(FindFunctionByName("L", true)->id, FindFunctionByName("LOW", true)->id);
}

// Each number has its own row, but the FINANCE rows share id 1240 and the DYNAINFO rows id 1243,
// so the id alone does not tell which number was meant.
TEST(FunctionDictionary, NumberedFinanceAndDynainfoNames) {
    std::set<int> finance, dynainfo;
    for (int i = 0; i < GetFunctionCount(); ++i) {
        const FunctionEntry* e = GetFunctionEntry(i);
        int n = 0;
        // sscanf returns 1 once the number is read, which needs the literal prefix to match first;
        // other names fall through to the next pattern.
        if (std::sscanf(e->name, "FINANCE(%d)", &n) == 1) {
            EXPECT_EQ(e->id, 1240);
            EXPECT_EQ(e->kind, 14);
            finance.insert(n);
        } else if (std::sscanf(e->name, "DYNAINFO(%d)", &n) == 1) {
            EXPECT_EQ(e->id, 1243);
            EXPECT_EQ(e->kind, 15);
            dynainfo.insert(n);
        }
    }
    std::set<int> f, d;
    // Builds the 57 FINANCE numbers: 1 to 69 without 14, 39, 45 to 48 and 54 to 59. Comparing
    // whole sets catches a missing number as well as an extra one.
    for (int n = 1; n <= 69; ++n) {
        if (n != 14 && n != 39 && !(n >= 45 && n <= 48) && !(n >= 54 && n <= 59)) f.insert(n);
    }
    for (int n : {3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 21,
                  22, 23, 24, 25, 37, 38, 39, 40, 41, 50, 51, 52, 57, 58, 59, 60, 61, 62}) {
        d.insert(n);
    }
    EXPECT_EQ(finance, f);
    EXPECT_EQ(dynainfo, d);
}

// Positions are compared relative to a neighbour, so rows added further up do not disturb them;
// only HIGH is fixed, at row 0.
TEST(FunctionDictionary, TableOrder) {
    // SGN, a mathematical function, stands between BETAVALUE and BUY.
    int betavalue = FindFunctionIndex("BETAVALUE", true);
    EXPECT_EQ(FindFunctionIndex("SGN", true), betavalue + 1);
    EXPECT_EQ(FindFunctionIndex("BUY", true), betavalue + 2);
    EXPECT_EQ(GetFunctionEntry(betavalue + 1)->kind, 8);
    EXPECT_EQ(FindFunctionIndex("HIGH", true), 0);
    // The numbered DYNAINFO rows are not one unbroken run: SELLVOL follows number 23 directly and
    // BUYVOL stands right before number 24.
    EXPECT_EQ(FindFunctionIndex("SELLVOL", true), FindFunctionIndex("DYNAINFO(23)", true) + 1);
    EXPECT_EQ(FindFunctionIndex("DYNAINFO(24)", true), FindFunctionIndex("BUYVOL", true) + 1);
}

// Sorts every function row by mark: 4 for the names in the first set, 3 for those in the second, 0
// for the rest. A new function with a mark must be added to its set, or the loop fails on it.
TEST(FunctionDictionary, MarksAndCallForms) {
    // The future function scanner, tested further down, is expected to report DHIGH, DVOL,
    // BARSNEXT, REFX, ZIG and DRAWLINE from this set too.
    const std::set<std::string> future = {"DHIGH",   "DOPEN",    "DLOW",   "DCLOSE",     "DVOL",    "BARSNEXT",
                                          "BACKSET", "REFX",     "REFXV",  "XMA",        "ZIG",     "ZIGA",
                                          "PEAK",    "PEAKBARS", "TROUGH", "TROUGHBARS", "DRAWLINE"};
    const std::set<std::string> trading = {"BUY",          "SELL",           "SELLSHORT", "BUYSHORT",
                                           "BUYSHORT_BUY", "SELL_SELLSHORT", "CLOSEALLD", "CLOSEALLK",
                                           "AUTOFILTER",   "FINVALUE",       "FINONE"};
    // These 22 functions use the forms 10 to 31, each exactly once. Mark and form are independent:
    // BUY has a form of its own, AUTOFILTER has the same mark but the ordinary form.
    const std::map<std::string, int> special = {{"IFC", 11},
                                                {"TESTSKIP", 10},
                                                {"DRAWKLINE", 12},
                                                {"STICKLINE", 13},
                                                {"DRAWICON", 14},
                                                {"DRAWTEXT", 15},
                                                {"DRAWTEXT_FIX", 16},
                                                {"DRAWBAND", 17},
                                                {"DRAWBMP", 18},
                                                {"DRAWGBK", 19},
                                                {"DRAWRECTREL", 20},
                                                {"DRAWNUMBER", 21},
                                                {"DRAWNUMBER_FIX", 22},
                                                {"BUY", 23},
                                                {"SELL", 24},
                                                {"SELLSHORT", 25},
                                                {"BUYSHORT", 26},
                                                {"BUYSHORT_BUY", 27},
                                                {"SELL_SELLSHORT", 28},
                                                {"CLOSEALLD", 29},
                                                {"CLOSEALLK", 30},
                                                {"DRAWSL", 31}};
    for (int i = 0; i < GetFunctionCount(); ++i) {
        const FunctionEntry* e = GetFunctionEntry(i);
        if (e->isOperator()) continue;
        std::string name = e->name;
        int mark = future.count(name) ? 4 : trading.count(name) ? 3 : 0;
        EXPECT_EQ(e->mark(), mark) << name;
        auto it = special.find(name);
        // Without a form of its own, a function's form is its argument count plus 3: CLOSE with
        // none gets 3, MA with two gets 5, DRAWLINE with five gets 8.
        int form = it != special.end() ? it->second : e->argCount() + 3;
        EXPECT_EQ(e->callForm(), form) << name;
    }
    // Argument counts the other parts of the engine rely on.
    const std::map<std::string, int> counts = {
        {"TFILT", 5},    {"TTFILTER", 5},  {"DRAWLINE", 5},    {"FINDHIGH", 4},  {"HORCALC", 4},
        {"SMA", 3},      {"COUNT", 2},     {"REF", 2},         {"CROSS", 2},     {"LONGCROSS", 3},
        {"NOT", 1},      {"VALUEWHEN", 2}, {"MAX", 2},         {"DRAWKLINE", 4}, {"STICKLINE", 5},
        {"PLOYLINE", 2}, {"RGB", 3},       {"BLOCKSETNUM", 1}, {"IVOLAT", 2},    {"L2_VOL", 2},
        {"NEWSAR", 2},   {"LFS", 0},       {"BARSLAST", 1},    {"ZTPRICE", 2},   {"SGN", 1}};
    for (const auto& [name, n] : counts) EXPECT_EQ(FindFunctionByName(name.c_str(), true)->argCount(), n) << name;
}

// Patterns may be shared, as 41 is by RANGE and BETWEEN, while close relatives may differ, as IF
// with 22 and IFN with 23.
TEST(FunctionDictionary, ExplanationPatterns) {
    const std::map<std::string, int> patterns = {
        {"ABS", 1},       {"MAX", 4},     {"POW", 5},      {"MA", 6},    {"SUM", 6},     {"CROSS", 7}, {"EXIST", 9},
        {"REF", 10},      {"BUYVOL", 11}, {"COUNT", 12},   {"HHV", 15},  {"IF", 22},     {"IFN", 23},  {"SMA", 30},
        {"DRAWLINE", 34}, {"RANGE", 41},  {"BETWEEN", 41}, {"ZIGA", 65}, {"DRAWSL", 66}, {"CLOSE", 0}};
    for (const auto& [name, p] : patterns) {
        EXPECT_EQ(FindFunctionByName(name.c_str(), true)->explanationPattern, p) << name;
    }
    // Operators are not skipped here, so their rows must also keep the pattern within 0 to 66.
    for (int i = 0; i < GetFunctionCount(); ++i) {
        EXPECT_GE(GetFunctionEntry(i)->explanationPattern, 0);
        EXPECT_LE(GetFunctionEntry(i)->explanationPattern, 66);
    }
    // Titles the explanation's phrases are made of.
    EXPECT_EQ(GbkToUtf8(FindFunctionByName("CLOSE", true)->title), "收盘价");
    EXPECT_EQ(GbkToUtf8(FindFunctionByName("SUM", true)->title), "累和");
    EXPECT_EQ(GbkToUtf8(FindFunctionByName("REF", true)->title), "日前的");
    EXPECT_EQ(GbkToUtf8(FindFunctionByName("CROSS", true)->title), "上穿");
}

// ---------------------------------------------------------------------------
// Keyword classifiers

TEST(KeywordClassifier, CommentsHideKeywords) {
    EXPECT_EQ(HasFutureFunctions("{ZIG(C,5)}X:C;"), 0);
    EXPECT_EQ(HasFutureFunctions("{note}X:ZIG(C,5);"), 1);
    EXPECT_EQ(HasFutureFunctions("}X:ZIG(C,5);"), 0) << "an unmatched } makes the count negative";
    // The offset counts bytes of the whole text, comment included: the hidden ZIG( starts at 1,
    // the closing brace is at 5, and the visible one starts at 6.
    EXPECT_EQ(FindKeywordOutsideComments("{ZIG(}ZIG(", "ZIG(", false), 6);
    EXPECT_EQ(HasFutureFunctions(nullptr), 0);
    // 0x81 0x7B is one GBK character whose trail byte is '{'.
    EXPECT_EQ(HasFutureFunctions("X\x81\x7B:ZIG(C,5);"), 1);
}

// Two matching rules show in the cases. ZIG counts only with its parenthesis directly behind it,
// yet may end a longer name, so MYZIG( is a hit. DHIGH needs no parenthesis but must stand alone:
// a letter or digit on either side rules it out. Case matters, unlike in the dictionary lookup.
TEST(KeywordClassifier, FutureFunctions) {
    struct Case {
        const char* text;
        int hit;
    };
    const Case cases[] = {
        {"X:ZIG (C,5);", 0},
        {"X:zig(C,5);", 0},
        {"X:MYZIG(C);", 1},
        {"X:DHIGH+1;", 1},
        {"X:(DHIGH);", 1},
        {"X:DHIGHX;", 0},
        {"X:ADHIGH;", 0},
        {"X:DHIGH1;", 0},
        {"X:REFX(C,1);", 1},
        {"X:BARSNEXT(C);", 1},
        {"X:DVOL;", 1},
        {"X:C;", 0},
        {"X:DRAWLINE(C,H,O,L,1);", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(HasFutureFunctions(c.text), c.hit) << c.text;
}

// The zero results mark the borders: KIVDLL needs a digit before the parenthesis, TRADENUMS is not
// TRADENUM, and ISLASTBUY does not count as BUY.
TEST(KeywordClassifier, OtherFamilies) {
    EXPECT_EQ(HasExternalCalls("X:KIVDLL3(C);"), 1);
    EXPECT_EQ(HasExternalCalls("X:KIVDLL(C);"), 0);
    EXPECT_EQ(UsesLevel2Data("X:TRADENUM;"), 1);
    EXPECT_EQ(UsesLevel2Data("X:TRADENUMS;"), 0);
    EXPECT_EQ(UsesLevel2Data("X:L2_VOL(0,1);"), 1);
    EXPECT_EQ(UsesIndustryIndex("X:HY_INDEXC;"), 1);
    EXPECT_EQ(HasQuoteMark("X:STRCAT('a','b');"), 1);
    EXPECT_EQ(HasTradingSignals("X:BUY(C>O,L);"), 1);
    EXPECT_EQ(HasTradingSignals("X:ISLASTBUY;"), 0);
    EXPECT_EQ(UsesPositionFunctions("X:BUYPOSITION;"), 1);
    EXPECT_EQ(UsesTradingState("X:LASTSIGNAL;"), 1);
    EXPECT_EQ(UsesAccountFunctions("X:FREEMONEY;"), 1);
    EXPECT_EQ(UsesAutoFilter("AUTOFILTER;"), 1);
}

// The flags are recomputed, not just added: stale bits are cleared when the text no longer has the
// keyword, and bits the classifier does not own, here 0x1 and 0x2, survive.
TEST(KeywordClassifier, RecordFlags) {
    struct Case {
        const char* text;
        uint32_t before;
        uint32_t after;
    };
    // These are the ten bits the classifier owns. The first case sets them all beforehand and
    // expects only the foreign 0x2 to remain.
    const uint32_t all = 0x80 | 0x100 | 0x1000 | 0x2000 | 0x4000 | 0x8000 | 0x10000 | 0x20000 | 0x40000 | 0x80000;
    // The bits 0x8000, 0x10000 and 0x20000 depend on a trading signal. BUYPOSITION, LASTSIGNAL and
    // FREEMONEY together with BUY( set all three; the same names without BUY( set none. The quote
    // bit 0x40000 has no such condition.
    const Case cases[] = {
        {"X:C;", all | 0x2, 0x2},
        {"X:ZIG(C,5)+KIVDLL1(C)+TRADENUM+HY_INDEXC;AUTOFILTER;", 0x2, 0x2 | 0x100 | 0x80000 | 0x80 | 0x1000 | 0x4000},
        {"B:BUY(C>O,L);X:BUYPOSITION+LASTSIGNAL+FREEMONEY;", 0, 0x2000 | 0x8000 | 0x10000 | 0x20000},
        {"X:BUYPOSITION+LASTSIGNAL+FREEMONEY;", 0, 0},
        {"B:BUY(C>O,L);X:LASTSIGNAL;", 0x8000 | 0x20000, 0x2000 | 0x10000},
        {"B:BUY(C>O,L);X:'A';", 0x8000, 0x2000 | 0x40000},
        {"X:'A';", 0x8000 | 0x10000 | 0x20000 | 0x40000 | 0x1, 0x40000 | 0x1},
    };
    for (const Case& c : cases) {
        uint32_t flags = c.before;
        ApplyKeywordFlags(c.text, &flags);
        EXPECT_EQ(flags, c.after) << c.text;
    }
}

}  // namespace
