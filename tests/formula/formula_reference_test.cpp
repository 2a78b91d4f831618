// References between formulas, the self-call guard, string literals and the
// scanner's treatment of words.
#include "formula/compile_state.h"
#include "formula/function_dictionary.h"
#include "formula/string_pool.h"
#include "formula/superanaly.h"
#include "formula_test_support.h"
#include "vezeveza/check.h"
#include "vezeveza/memory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using formulatest::Dump;
using formulatest::EngineTest;
using formulatest::G;
using formulatest::MakeRecord;

// Formulas are added to the engine with a text that compiles and then broken or rewired through
// SetText, since AddFormula would refuse a broken one.
class FormulaReferences : public EngineTest {
protected:
    // The local record dies on return, so the result is looked up in the store and is the engine's
    // own copy. It is null if the formula was not added, which is why callers assert on it.
    tag_INDEXINFO* Add(const char* name, const char* text) {
        auto r = MakeRecord(name, text);
        EXPECT_EQ(calc_.AddFormula(r.get()), 1) << name << ": " << GbkToUtf8(TheCompiler().detail);
        return calc_.FindFormula(0, name);
    }
    // Changes the text alone. The compiled block and the flags still describe the old text until
    // CompileFormula runs on the record or a reference causes it to be compiled.
    void SetText(tag_INDEXINFO* r, const char* text) {
        clibFree(r->lpszDefTxt);
        r->lpszDefTxt = clibStrDup(text);
    }
};

TEST_F(FormulaReferences, SelfReferenceIsRefused) {
    // F has to compile once first, so that the name is known to the store and the refusals below
    // come from the self-call and not from an unknown word.
    tag_INDEXINFO* f = Add("F", "X:C;");
    ASSERT_NE(f, nullptr);
    // The guard must catch the bare name, the name with an output line, the quoted name, and a use
    // on a later line.
    for (const char* text : {"X:F;", "X:F.X;", "X:\"F\";", "Y:C;X:F+Y;"}) {
        SetText(f, text);
        EXPECT_EQ(calc_.CompileFormula(f), 0) << text;
        EXPECT_EQ(GbkToUtf8(TheCompiler().detail), "引用指标F时出现自我调用的情况或者F未通过编译!") << text;
    }
    // The compile state is shared by the whole process, so an entry left behind by a refused
    // compile would still be there for the next one.
    EXPECT_EQ(SharedCompileState::Instance().compileStack.count(), 0) << "nothing stays on the stack";
}

TEST_F(FormulaReferences, IndirectSelfReferenceIsRefused) {
    tag_INDEXINFO* a = Add("FA", "X:C;");
    tag_INDEXINFO* b = Add("FB", "Y:FA;");
    ASSERT_NE(b, nullptr);
    // Closes the circle FA to FB to FA. Compiling FA has to compile FB, which meets FA again; the
    // message names FB, the reference in the text being compiled, and not FA.
    SetText(a, "X:FB;");
    EXPECT_EQ(calc_.CompileFormula(a), 0);
    EXPECT_EQ(GbkToUtf8(TheCompiler().detail), "引用指标FB时出现自我调用的情况或者FB未通过编译!");
}

// A formula whose compile failed is refused as a reference while it stays
// broken, and accepted again as soon as its text is fixed.
TEST_F(FormulaReferences, FailedFormulaIsAcceptedOnceFixed) {
    tag_INDEXINFO* g = Add("G", "X:C;");
    ASSERT_NE(g, nullptr);
    SetText(g, "X:FOO;");
    ASSERT_EQ(calc_.CompileFormula(g), 0);
    auto h = MakeRecord("H1", "HG:G;");
    EXPECT_EQ(calc_.CompileFormula(h.get()), 0);
    EXPECT_EQ(GbkToUtf8(TheCompiler().detail), "引用指标G时出现自我调用的情况或者G未通过编译!");
    // Neither G nor the referring record is reset or recompiled by hand. Compiling H1 again must
    // look at the new text of G by itself and must not be held back by the earlier failure of
    // either record.
    SetText(g, "X:O;");
    EXPECT_EQ(calc_.CompileFormula(h.get()), 1) << GbkToUtf8(TheCompiler().detail);
    EXPECT_EQ(SharedCompileState::Instance().compileStack.count(), 0);
}

TEST_F(FormulaReferences, DependenciesAreRecordedAndWalked) {
    tag_INDEXINFO* a = Add("DA", "X:C;");
    tag_INDEXINFO* b = Add("DB", "Y:DA*2;");
    ASSERT_NE(b, nullptr);
    SharedCompileState& state = SharedCompileState::Instance();
    // An identity combines the index within a list and the list number; formulas of the store are
    // in list 0.
    SharedCompileState::Slot* slot = state.SlotOf(SharedCompileState::Identity(b->nIndexNo, 0));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->compiled, 1);
    // DB uses DA and a constant, so one entry is expected, and it holds the identity of DA.
    ASSERT_EQ(slot->dependencies.count(), 1);
    EXPECT_EQ(slot->dependencies.intAt(0), SharedCompileState::Identity(a->nIndexNo, 0));
    // DB is known to be compiled: referencing it walks its recorded
    // dependencies instead of compiling it again.
    CompiledFormula* before = b->pCompiled;
    auto c = MakeRecord("DC", "Z:DB;");
    ASSERT_EQ(calc_.CompileFormula(c.get()), 1);
    CompiledFormula* after = b->pCompiled;
    EXPECT_EQ(after, before);
}

TEST_F(FormulaReferences, BuiltinIsAlwaysAccepted) {
    // SAR is also a library function; NDB and BB are formula names only.
    auto r = MakeRecord("T1", "X:NDB;Y:BB.MA;");
    ASSERT_EQ(calc_.CompileFormula(r.get()), 1) << GbkToUtf8(TheCompiler().detail);
    int sar = IndexOf("NDB");
    int bb = IndexOf("BB");
    char expected[200];
    // The numbers in brackets are positions of earlier entries: OUT#0 is 0, the first REF is 1 and
    // its OP is 2, so the second statement joins entries 3 and 4.
    std::snprintf(expected, sizeof expected, "OUT#0; REF %d.0; OP 58(0,1); OUT#1; REF %d.1; OP 58(3,4)", 30000 + sar,
                  30000 + bb);
    EXPECT_EQ(Dump(r->pCompiled), expected);
}

TEST_F(FormulaReferences, ReferencedFlagsAreInherited) {
    Add("FUT", "X:ZIG(C,5);");
    tag_INDEXINFO* fut = calc_.FindFormula(0, "FUT");
    ASSERT_NE(fut->nDelStatus & kFormulaUsesFuture, 0u);
    auto r = MakeRecord("T1", "Y:FUT;");
    ASSERT_EQ(calc_.CompileFormula(r.get()), 1);
    // T1 calls no function of its own that looks ahead; the flag can only have come from FUT,
    // which has it from ZIG.
    EXPECT_NE(r->nDelStatus & kFormulaUsesFuture, 0u);
}

TEST_F(FormulaReferences, ReferenceWithoutOutputLines) {
    auto good = MakeRecord("Z0", "X:C;");
    ASSERT_EQ(calc_.CompileFormula(good.get()), 1);
    auto r = MakeRecord("ZERO", "X:C;");
    // A record with a compiled block is stored without compiling, which keeps nLineNum at 0; a
    // compile of this text would set it to 1. The block is cloned because each record frees its
    // own.
    r->pCompiled = CompiledFormula::Clone(good->pCompiled);
    r->nDelStatus = kFormulaUser | kFormulaCompiledOnly;
    r->nLineNum = 0;
    ASSERT_EQ(calc_.AddFormula(r.get()), 1);
    auto t = MakeRecord("T1", "X:ZERO.A;");
    ASSERT_EQ(calc_.CompileFormula(t.get()), 0);
    EXPECT_EQ(GbkToUtf8(TheCompiler().detail), "引用的公式 ZERO 无此输出线!");
}

TEST_F(FormulaReferences, StringLiteralsBecomeHandles) {
    auto r = MakeRecord("T1", "X:STRCAT('abc','abc');Y:FINDSTR('x','abc');");
    ASSERT_EQ(calc_.CompileFormula(r.get()), 1) << GbkToUtf8(TheCompiler().detail);
    // The ids are looked up so that the expected dump does not depend on their numbers.
    std::string strcat = std::to_string(FindFunctionByName("STRCAT", true)->id);
    std::string findstr = std::to_string(FindFunctionByName("FINDSTR", true)->id);
    // Handles count from 1 in order of first appearance: 'abc' gets 1 both times, 'x' gets 2, and
    // the second 'abc' is 1 again. Each literal turns into a plain number in the code.
    EXPECT_EQ(Dump(r->pCompiled), "NUM 1; NUM 1; FN " + strcat + "(0,1); OUT#0; OP 58(3,2); NUM 2; NUM 1; FN " +
                                      findstr + "(5,6); OUT#1; OP 58(8,7)");
    EXPECT_STREQ(static_cast<const char*>(r->lpszDefTxt), "X:STRCAT('abc','abc');Y:FINDSTR('x','abc');")
        << "the text is never rewritten";
    EXPECT_EQ(FormulaStringPool::Instance().Intern("abc"), 1) << "the same text keeps its handle";
    // Handles 1 and 2 are taken, so a new text gets 3.
    EXPECT_EQ(FormulaStringPool::Instance().Intern("new"), 3);
    // Without one of the text functions quotes are left alone.
    auto plain = MakeRecord("T2", "X:'abc';");
    ASSERT_EQ(calc_.CompileFormula(plain.get()), 0);
    EXPECT_EQ(GbkToUtf8(TheCompiler().detail), "某个操作数没有相应的操作符匹配!");
    // Still 3: the text of T2 never reached the pool, since it contains no text function.
    EXPECT_EQ(FormulaStringPool::Instance().Count(), 3);
}

TEST_F(FormulaReferences, LongLiteralIsCut) {
    std::string text(300, 'a');
    auto r = MakeRecord("T1", "X:STRCMP('" + text + "','b');");
    ASSERT_EQ(calc_.CompileFormula(r.get()), 1);
    // Room for the 250 bytes a literal is cut to, plus the terminator.
    char buffer[251];
    ASSERT_EQ(calc_.GetDrawText(buffer, 1), 1);
    EXPECT_EQ(std::string(buffer), std::string(250, 'a'));
}

TEST_F(FormulaReferences, ScannerWords) {
    struct Case {
        const char* text;
        int ok;
        const char* detail;
    };
    // A keyword counts only as a whole word, so ANDY is one unknown name and not AND followed by
    // Y. In C{;}O the comment hides its semicolon but still separates the words: the complaint is
    // about two operands without an operator, not about an unknown word CO.
    const Case cases[] = {
        {"X:ANDY;", 0, "未知字符串 ANDY"},
        {"X:C ANDO;", 0, "某个操作数没有相应的操作符匹配!"},
        {"X:XOR;", 0, "未知字符串 XOR"},
        {"X:OR1;", 0, "未知字符串 OR1"},
        {"X:1.5.5;", 0, "未知字符串 1.5.5"},
        {"X:A_.B;", 0, "某个操作数没有相应的操作符匹配!"},
        {"X:C{;}O;", 0, "某个操作数没有相应的操作符匹配!"},
        {"X:C!O;", 0, "未知字符串 C!O"},
    };
    for (const Case& c : cases) {
        auto r = MakeRecord("T1", c.text);
        EXPECT_EQ(calc_.CompileFormula(r.get()), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_EQ(GbkToUtf8(TheCompiler().detail), c.detail) << c.text;
        }
    }
}

TEST_F(FormulaReferences, GbkNamesAreWholeCharacters) {
    // "亄" is 0x81 0x7B in GBK: its trail byte is '{' but it opens no comment.
    auto r = MakeRecord("T1", "亄:C;");
    // Makes sure the source text really converts to the two bytes this case is about; otherwise
    // the compile below would prove nothing.
    ASSERT_EQ(G("亄"), "\x81\x7B");
    ASSERT_EQ(calc_.CompileFormula(r.get()), 1) << GbkToUtf8(TheCompiler().detail);
    EXPECT_EQ(std::string(r->aLine[0].acLineName), G("亄"));
    auto s = MakeRecord("T2", "均线:MA(C,5);X:均线*2;");
    ASSERT_EQ(calc_.CompileFormula(s.get()), 1);
    // A line name used in a later statement becomes VAR#0, the output line by number, so the
    // multibyte name itself does not appear in the code.
    EXPECT_EQ(Dump(s->pCompiled),
              "FN 1004; NUM 5; FN 1132(0,1); OUT#0; OP 58(3,2); OUT#1; VAR#0; NUM 2; OP 42(6,7); OP 58(5,8)");
}

}  // namespace

// A new engine finds no slot of the last one filled, whichever list and
// index it was at, the last index of each list included; forgetting from a
// position clears list 0 from there only.
TEST(SharedCompileStateSlots, AResetClearsEverySlotUsedAndForgettingKeepsTheOnesBefore) {
    SharedCompileState& state = SharedCompileState::Instance();
    // The state is a singleton that earlier tests have used, so it is cleared before the first
    // fill.
    state.Reset();
    const int last = SharedCompileState::kSlotsPerList - 1;
    // Chosen for the edges: first and last index of list 0, the last index of list 4, and a few in
    // between in lists 0, 1 and 2.
    const std::pair<int, int> used[] = {{0, 0}, {7, 0}, {last, 0}, {3, 2}, {last, 4}, {1200, 1}};
    // Marks each slot in two ways, by the compiled flag and by a dependency, so that filled
    // notices if a reset clears just one of them.
    const auto fill = [&] {
        for (const auto& [index, list] : used) {
            SharedCompileState::Slot* slot = state.SlotOf(SharedCompileState::Identity(index, list));
            ASSERT_NE(slot, nullptr);
            slot->compiled = 1;
            ASSERT_TRUE(slot->dependencies.pushInt(index));
        }
    };
    const auto filled = [&](int index, int list) {
        const SharedCompileState::Slot* slot = state.SlotOf(SharedCompileState::Identity(index, list));
        return slot->compiled != 0 || slot->dependencies.count() != 0;
    };
    fill();
    state.Reset();
    for (const auto& [index, list] : used) EXPECT_FALSE(filled(index, list)) << index << " of list " << list;

    fill();
    // The position itself is included: index 7 is cleared and index 0 is kept. The last index of
    // list 4 lies above 7 as well, and its survival shows that the cut applies to list 0 alone.
    state.ForgetFrom(7);
    EXPECT_TRUE(filled(0, 0));
    EXPECT_FALSE(filled(7, 0));
    EXPECT_FALSE(filled(last, 0));
    EXPECT_TRUE(filled(3, 2)) << "other lists stay";
    EXPECT_TRUE(filled(last, 4));
    // Slots that ForgetFrom left in place must still be known to the next reset.
    state.Reset();
    EXPECT_FALSE(filled(0, 0));
    EXPECT_FALSE(filled(last, 4));
}
