/*
 * Checks the formula store of the engine: loading, lookup by group, position and name, name rules,
 * adding, deleting, and the texts that compiled formulas leave in the string pool. System formulas
 * take positions 0 to 104 in group order, and user formulas follow from 105 in group 15, so a
 * position is both an index into the store and the number kept in the record. AddFormula compiles
 * a record unless it already carries a compiled block, then stores a copy of its own. The tests
 * therefore compare the caller's record with the stored one, which they fetch again through the
 * engine.
 */
#include "formula/compile_state.h"
#include "formula/main_calc_interface.h"
#include "formula/string_pool.h"
#include "formula/superanaly.h"
#include "formula/system_formulas.h"
#include "formula_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using formulatest::Dump;
using formulatest::EngineTest;
using formulatest::G;
using formulatest::MakeRecord;

class FormulaStore : public EngineTest {
protected:
    // Adds n user formulas named U0, U1, ...; returns how many were added.
    int AddUsers(int n, int first = 0) {
        // AddFormula returns 1 or 0, so the sum is the number of formulas accepted, and a refused
        // one shows in the caller's comparison.
        int added = 0;
        for (int i = first; i < first + n; ++i) {
            auto r = MakeRecord("U" + std::to_string(i), "X:C+" + std::to_string(i) + ";");
            added += calc_.AddFormula(r.get());
        }
        return added;
    }
};

// Uses a bare engine instead of the fixture, because the state before any load is what matters
// here.
TEST(FormulaStoreLoad, EmptyUntilLoaded) {
    CMainCalcInterface calc;
    EXPECT_EQ(calc.GetFormulaCount(0), 0);
    EXPECT_EQ(calc.GetGroupFormulaCount(0, 1), 0);
    EXPECT_FALSE(calc.LoadUserFormulas(nullptr));
    EXPECT_FALSE(calc.LoadUserFormulas(""));
    // A path of 256 characters is refused. As with the null and the empty path, nothing may be
    // loaded then, so the count is still 0 afterwards.
    EXPECT_FALSE(calc.LoadUserFormulas(std::string(256, 'a').c_str()));
    EXPECT_EQ(calc.GetFormulaCount(0), 0);
    EXPECT_TRUE(calc.LoadUserFormulas("/no/such/folder/PriGS.dat")) << "an unreadable file still loads";
    // The 105 system formulas do not depend on the user file; they are there although it could not
    // be read.
    EXPECT_EQ(calc.GetFormulaCount(0), 105);
    EXPECT_STREQ(calc.GetUserFormulaPath(), "/no/such/folder/PriGS.dat");
}

TEST_F(FormulaStore, GroupsInOrder) {
    // The counts add up to 105, the number of system formulas. Groups 0 and 9 have none, and group
    // 15 is for user formulas and is empty until one is added.
    const int counts[16] = {0, 23, 17, 9, 4, 12, 2, 8, 2, 0, 1, 6, 1, 12, 8, 0};
    const char* names[16] = {"大势型", "超买超卖型", "趋势型", "能量型", "成交量型", "均线型", "图表型", "路径型",
                             "停损型", "交易型",     "神系",   "龙系",   "鬼系",     "其它系", "特色型", "用户指标"};
    // Runs on across the groups: group 1 covers positions 0 to 22, so group 2 starts at 23.
    int position = 0;
    for (int g = 0; g < 16; ++g) {
        EXPECT_EQ(calc_.GetGroupFormulaCount(0, g), counts[g]) << g;
        EXPECT_EQ(GbkToUtf8(GetFormulaGroupName(g)), names[g]) << g;
        for (int i = 0; i < counts[g]; ++i) {
            tag_INDEXINFO* r = calc_.GetGroupFormula(0, g, i);
            ASSERT_NE(r, nullptr);
            // Compares pointers: both ways of access must lead to the same record, not to equal
            // copies.
            EXPECT_EQ(r, calc_.GetFormula(0, position)) << g << "/" << i;
            EXPECT_EQ(r->nIndexNo, position);
            EXPECT_EQ(r->nType, g);
            EXPECT_NE(r->nDelStatus & kFormulaSystem, 0u);
            ++position;
        }
    }
    EXPECT_EQ(position, 105);
    EXPECT_EQ(calc_.GetGroupFormula(0, 0, 0), nullptr) << "group 0 is empty";
    EXPECT_EQ(calc_.GetGroupFormula(0, 9, 0), nullptr) << "group 9 is empty";
    // Group 1 has 23 formulas with indexes 0 to 22, so 23 is the first one out of range.
    EXPECT_EQ(calc_.GetGroupFormula(0, 1, 23), nullptr);
    EXPECT_EQ(calc_.GetGroupFormula(0, 1, -1), nullptr);
    EXPECT_EQ(calc_.GetGroupFormulaCount(1, 1), 0) << "only formula set 0 exists";
    EXPECT_EQ(calc_.GetGroupFormulaCount(0, 16), 0);
    EXPECT_EQ(calc_.GetGroupFormulaCount(0, -1), 0);
    EXPECT_STREQ(calc_.GetGroupFormula(0, 1, 0)->acCode, "ACCER");
    EXPECT_STREQ(calc_.GetGroupFormula(0, 14, 7)->acCode, "ZJFZ");
    EXPECT_EQ(calc_.GetFormula(5, 0), nullptr);
    EXPECT_EQ(calc_.GetFormula(1, 0), nullptr);
    EXPECT_EQ(calc_.GetFormulaCount(1), 0);
    EXPECT_EQ(calc_.GetFormula(0, 105), nullptr);
}

TEST_F(FormulaStore, SystemRecords) {
    struct Row {
        const char* name;
        int group;
        uint32_t drawMode, status;
        int params, lines;
        bool text;
    };
    // The three rows without text also carry more status bits than 0x1. Code that reads lpszDefTxt
    // of a system formula has to expect null.
    const Row rows[] = {
        {"MACD", 2, 0, 0x1, 3, 3, true},  {"KDJ", 1, 2, 0x1, 3, 3, true},   {"VOL", 4, 128, 0x1, 2, 3, true},
        {"MA", 5, 1, 0x1, 7, 7, true},    {"BOLL", 7, 10, 0x1, 1, 3, true}, {"分时图", 5, 1, 0x1, 0, 1, true},
        {"SAR", 8, 74, 0xd, 4, 1, false}, {"BB", 1, 2, 0x9, 1, 2, false},   {"SC", 13, 1, 0x9, 0, 1, false},
    };
    for (const Row& row : rows) {
        tag_INDEXINFO* r = calc_.FindFormula(0, G(row.name).c_str());
        ASSERT_NE(r, nullptr) << row.name;
        EXPECT_EQ(r->nType, row.group) << row.name;
        // The braces pass a converted copy to the check and let the compiler reject a narrowing
        // conversion, should the type of the field ever change.
        EXPECT_EQ(uint32_t{r->nDrawMode}, row.drawMode) << row.name;
        EXPECT_EQ(uint32_t{r->nDelStatus}, row.status) << row.name;
        EXPECT_EQ(r->nParaNum, row.params) << row.name;
        EXPECT_EQ(r->nLineNum, row.lines) << row.name;
        EXPECT_EQ(r->lpszDefTxt != nullptr, row.text) << row.name;
    }
    tag_INDEXINFO* macd = calc_.FindFormula(0, "MACD");
    EXPECT_STREQ(macd->aPara[1].acParaName, "LONG");
    EXPECT_EQ(float{macd->aPara[1].nMin}, 2.0f);
    EXPECT_EQ(float{macd->aPara[1].nMax}, 200.0f);
    EXPECT_EQ(float{macd->aPara[1].nStep}, 2.0f);
    EXPECT_EQ(float{macd->aPara[1].nDefault}, 26.0f);
    // The working value of a parameter starts out equal to its default.
    EXPECT_EQ(float{macd->aPara[1].afValue[0]}, 26.0f);
    EXPECT_EQ(std::string(macd->lpszDefTxt),
              "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);\r\nDEA:EMA(DIF,MID);\r\nMACD:(DIF-DEA)*2,COLORSTICK;");
    tag_INDEXINFO* sar = calc_.FindFormula(0, "SAR");
    EXPECT_EQ(int{sar->aLine[0].nLineType}, 4);
    EXPECT_EQ(GbkToUtf8(sar->aPara[0].acParaName), "天数参数");
    tag_INDEXINFO* ma = calc_.FindFormula(0, "MA");
    // rfind with position 0 looks for the text at the very start, so the result 0 means the
    // description begins with it.
    EXPECT_EQ(GbkToUtf8(ma->lpszParaTxt).rfind("Param#1日移动平均;", 0), 0u);
}

TEST_F(FormulaStore, FindFormulaIsExact) {
    EXPECT_NE(calc_.FindFormula(0, "MACD"), nullptr);
    // Lookup respects case while the check for a new name ignores it: macd is not found, and yet
    // it is refused as a duplicate of MACD.
    EXPECT_EQ(calc_.FindFormula(0, "macd"), nullptr);
    EXPECT_EQ(calc_.FindFormula(0, nullptr), nullptr);
    EXPECT_EQ(calc_.FindFormula(1, "MACD"), nullptr);
    char message[200];
    EXPECT_EQ(calc_.CheckFormulaName("macd", message, sizeof message), 0);
    EXPECT_EQ(GbkToUtf8(message), "您新建的公式，名称与已有的公式名称重名,请重新命名!");
}

TEST_F(FormulaStore, CheckFormulaName) {
    struct Case {
        const char* name;
        const char* message;  // null: accepted
    };
    // The order of the rules shows in ma: a formula MA is stored too, but the message is the one
    // for keywords, so that check comes before the one for duplicates. An empty name is treated
    // like a number, and 1A passes because it is not all digits. A keyword followed by brackets is
    // refused as well.
    const Case cases[] = {
        {"123", "您新建的公式,名称为数字,不符合命名标准,请重新命名!"},
        {"", "您新建的公式,名称为数字,不符合命名标准,请重新命名!"},
        {"ma", "您新建的公式,名称和系统关键字重名,不符合命名标准,请重新命名!"},
        {"Close", "您新建的公式,名称和系统关键字重名,不符合命名标准,请重新命名!"},
        {"finance(1)", "您新建的公式,名称和系统关键字重名,不符合命名标准,请重新命名!"},
        {"and", "您新建的公式,名称和系统关键字重名,不符合命名标准,请重新命名!"},
        {"boll", "您新建的公式，名称与已有的公式名称重名,请重新命名!"},
        {"1A", nullptr},
        {"MYMA", nullptr},
    };
    for (const Case& c : cases) {
        char message[198];
        // A marker to prove that an accepted name leaves the caller's buffer untouched.
        std::strcpy(message, "unchanged");
        int ok = calc_.CheckFormulaName(c.name, message, sizeof message);
        if (c.message) {
            EXPECT_EQ(ok, 0) << c.name;
            EXPECT_EQ(GbkToUtf8(message), c.message) << c.name;
        } else {
            EXPECT_EQ(ok, 1) << c.name;
            EXPECT_STREQ(message, "unchanged") << c.name;
        }
    }
    char tiny[8];
    EXPECT_EQ(calc_.CheckFormulaName("123", tiny, sizeof tiny), 0);
    // Seven bytes and the terminator fill the buffer of eight.
    EXPECT_EQ(std::strlen(tiny), 7u) << "the message is cut to the buffer";
}

TEST_F(FormulaStore, AddFormulaCopiesAndNumbers) {
    auto r = MakeRecord("MINE", "A:C;B:O;");
    // Any group will do here, because AddFormula overwrites it with 15.
    r->nType = 3;
    ASSERT_EQ(calc_.AddFormula(r.get()), 1);
    EXPECT_EQ(r->nType, kUserFormulaGroup) << "the caller's record gets group 15";
    EXPECT_NE(r->nDelStatus & kFormulaUser, 0u);
    EXPECT_TRUE(r->pCompiled == nullptr) << "the caller keeps no compiled block";
    // Although the compiled block is not handed back, the line count found by the compile is.
    EXPECT_EQ(r->nLineNum, 2) << "the caller sees the compile's output lines";
    ASSERT_EQ(calc_.GetGroupFormulaCount(0, 15), 1);
    tag_INDEXINFO* stored = calc_.GetGroupFormula(0, 15, 0);
    ASSERT_NE(stored, r.get());
    // The system formulas end at 104, so the first user formula is number 105.
    EXPECT_EQ(stored->nIndexNo, 105);
    EXPECT_STREQ(stored->acCode, "MINE");
    // Held as plain pointers so that EXPECT_NE compares addresses; the contents are compared by
    // EXPECT_STREQ below.
    const char* storedText = stored->lpszDefTxt;
    const char* callerText = r->lpszDefTxt;
    EXPECT_NE(storedText, callerText) << "own text copy";
    EXPECT_STREQ(storedText, callerText);
    EXPECT_TRUE(stored->lpszParaTxt == nullptr) << "a null text stays null";
    EXPECT_EQ(Dump(stored->pCompiled), "OUT#0; FN 1004; OP 58(0,1); OUT#1; FN 1001; OP 58(3,4)");
    EXPECT_EQ(calc_.FindFormula(0, "MINE"), stored);
    EXPECT_EQ(calc_.AddFormula(nullptr), 0);
}

TEST_F(FormulaStore, AddFormulaRefusals) {
    auto refused = MakeRecord("R1", "X:C;");
    // The text would compile, so the refusal can only come from the flag.
    refused->nDelStatus = kFormulaUser | kFormulaRefused;
    EXPECT_EQ(calc_.AddFormula(refused.get()), 0);
    auto bad = MakeRecord("R2", "X:FOO;");
    EXPECT_EQ(calc_.AddFormula(bad.get()), 0);
    int32_t start = 0, length = 0;
    char report[1024];
    EXPECT_EQ(calc_.GetCompileError(&start, &length, report, sizeof report), 1) << "the error stays available";
    EXPECT_EQ(GbkToUtf8(TheCompiler().detail), "未知字符串 FOO");
    EXPECT_EQ(calc_.GetGroupFormulaCount(0, 15), 0) << "the store is unchanged";
    auto dup = MakeRecord("U0", "X:C;");
    ASSERT_EQ(calc_.AddFormula(dup.get()), 1);
    // Differs from U0 in case alone, which is enough to be a duplicate.
    auto dup2 = MakeRecord("u0", "X:C;");
    EXPECT_EQ(calc_.AddFormula(dup2.get()), 0) << "duplicate name";
}

TEST_F(FormulaStore, FiveHundredUserFormulas) {
    // 500 is the limit for user formulas. They take positions 105 to 604, giving 605 in all, and
    // the next one is refused without changing the count.
    ASSERT_EQ(AddUsers(500), 500);
    EXPECT_EQ(calc_.GetGroupFormulaCount(0, 15), 500);
    EXPECT_EQ(calc_.GetFormulaCount(0), 605);
    auto extra = MakeRecord("EXTRA", "X:C;");
    EXPECT_EQ(calc_.AddFormula(extra.get()), 0);
    EXPECT_EQ(calc_.GetGroupFormulaCount(0, 15), 500);
    EXPECT_EQ(calc_.GetGroupFormula(0, 15, 499)->nIndexNo, 604);
}

TEST_F(FormulaStore, DeleteMovesLaterFormulasDown) {
    ASSERT_EQ(AddUsers(4), 4);
    EXPECT_EQ(calc_.DeleteFormulaAt(0, 105), 1);
    ASSERT_EQ(calc_.GetGroupFormulaCount(0, 15), 3);
    // With U0 gone from 105, the formulas U1 to U3 move to 105 to 107 and are renumbered. An index
    // kept from before a deletion therefore points at another formula, or past the end.
    for (int i = 0; i < 3; ++i) {
        tag_INDEXINFO* r = calc_.GetGroupFormula(0, 15, i);
        EXPECT_EQ(r->nIndexNo, 105 + i);
        EXPECT_EQ(std::string(r->acCode), "U" + std::to_string(i + 1));
    }
    EXPECT_EQ(calc_.DeleteFormula(0, "U3"), 1);
    EXPECT_EQ(calc_.DeleteFormula(0, "u2"), 0) << "exact name";
    EXPECT_EQ(calc_.DeleteFormula(0, "MACD"), 0) << "system formulas stay";
    EXPECT_EQ(calc_.DeleteFormulaAt(0, 10), 0);
    // U1 and U2 are left at 105 and 106, so 107 is now just past the end. Position 10 above is a
    // system formula and cannot be deleted.
    EXPECT_EQ(calc_.DeleteFormulaAt(0, 107), 0);
    EXPECT_EQ(calc_.DeleteFormulaAt(1, 105), 0);
    EXPECT_EQ(calc_.GetGroupFormulaCount(0, 15), 2);
    EXPECT_EQ(calc_.FindFormula(0, "U0"), nullptr);
}

TEST_F(FormulaStore, RecordWithCompiledFormIsTakenWithoutCompiling) {
    auto good = MakeRecord("G1", "X:C;");
    ASSERT_EQ(calc_.CompileFormula(good.get()), 1);
    auto r = MakeRecord("G2", "X:FOO;");  // would not compile
    // A clone, because both records free their block when they are destroyed. The line count has
    // to be set by hand, as no compile will do it.
    r->pCompiled = CompiledFormula::Clone(good->pCompiled);
    r->nLineNum = 1;
    ASSERT_EQ(calc_.AddFormula(r.get()), 1);
    tag_INDEXINFO* stored = calc_.FindFormula(0, "G2");
    ASSERT_NE(stored, nullptr);
    // The code is that of G1, which proves that the text X:FOO; was never compiled.
    EXPECT_EQ(Dump(stored->pCompiled), "OUT#0; FN 1004; OP 58(0,1)");
}

// The store's copy never shares a compiled block with the caller's record:
// the caller may recompile or free its record without touching the store.
TEST_F(FormulaStore, StoreOwnsItsCompiledForm) {
    auto editor = MakeRecord("ED1", "X:C;");
    ASSERT_EQ(calc_.CompileFormula(editor.get()), 1);
    ASSERT_EQ(calc_.AddFormula(editor.get()), 1);
    tag_INDEXINFO* stored = calc_.FindFormula(0, "ED1");
    ASSERT_NE(stored, nullptr);
    EXPECT_TRUE(stored->pCompiled != nullptr);
    // The addresses are saved as untyped pointers, so the check below compares the blocks
    // themselves and not their contents.
    const void* storedBlock = stored->pCompiled;
    const void* editorBlock = editor->pCompiled;
    EXPECT_NE(storedBlock, editorBlock);
    // The editor recompiles its copy (freeing its old block) and then drops
    // the record altogether; the stored form stays intact.
    std::strcpy(editor->acCode, "ED2");
    ASSERT_EQ(calc_.CompileFormula(editor.get()), 1);
    editor.reset();
    // By now the caller's record and its blocks are gone. A store that shared one of them would
    // read freed memory here.
    EXPECT_EQ(Dump(stored->pCompiled), "OUT#0; FN 1004; OP 58(0,1)");
}

TEST_F(FormulaStore, FixedFormulaIsAcceptedAgain) {
    auto r = MakeRecord("FIX", "X:FOO;");
    ASSERT_EQ(calc_.CompileFormula(r.get()), 0);
    // The flag has to be set at this point, or the rest would not show that an earlier failure is
    // ignored.
    ASSERT_NE(r->nDelStatus & kFormulaCompileFailed, 0u);
    delete[] r->lpszDefTxt;
    r->lpszDefTxt = new char[8];
    std::strcpy(r->lpszDefTxt, "X:C;");
    // Without a compiled block the record is compiled again, and the stored copy must come out
    // without the failure flag.
    EXPECT_EQ(calc_.AddFormula(r.get()), 1) << "a corrected text is not refused for its last failure";
    EXPECT_EQ(calc_.FindFormula(0, "FIX")->nDelStatus & kFormulaCompileFailed, 0u);
}

TEST_F(FormulaStore, DrawText) {
    // The pool is shared by the process, and the handles expected below depend on its being empty.
    EXPECT_EQ(FormulaStringPool::Instance().Count(), 0) << "a new engine starts with an empty pool";
    auto r = MakeRecord("T1", "X:STRCAT('abc','de');Y:STRCMP('abc','x');");
    ASSERT_EQ(calc_.CompileFormula(r.get()), 1) << GbkToUtf8(TheCompiler().detail);
    char text[251];
    ASSERT_EQ(calc_.GetDrawText(text, 1), 1);
    EXPECT_STREQ(text, "abc");
    // 'abc' is 1 and 'de' is 2; the second 'abc' takes 1 again, so 'x' is 3 and not 4. This makes
    // 0 and 4 the nearest handles out of range.
    ASSERT_EQ(calc_.GetDrawText(text, 3), 1);
    EXPECT_STREQ(text, "x");
    EXPECT_EQ(calc_.GetDrawText(text, 0), 0);
    EXPECT_EQ(calc_.GetDrawText(text, 4), 0);
}

}  // namespace
