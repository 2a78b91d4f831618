// Every name the dictionary accepts can run: each entry has a library
// function, except the punctuation marks (never called) and IFC, which the
// interpreter evaluates itself.
#include "formula/function_dictionary.h"
#include "runtime_test_support.h"

#include <set>
#include <string>

namespace formulatest {
namespace {

TEST(DictionaryCoverage, EveryCallableEntryHasAnImplementation) {
    const std::set<std::string> punctuation = {"{", "(", ")", ",", "\"", ".", ";"};
    int checked = 0;
    for (int i = 0; i < GetFunctionCount(); ++i) {
        const FunctionEntry* entry = GetFunctionEntry(i);
        ASSERT_NE(entry, nullptr);
        const std::string name = entry->name;
        if (entry->isOperator() && punctuation.count(name)) {
            EXPECT_EQ(entry->implementation, nullptr) << name;
            continue;
        }
        if (entry->id == kFunctionIdIfc) continue;
        EXPECT_NE(entry->implementation, nullptr) << name << " (id " << entry->id << ")";
        ++checked;
    }
    EXPECT_EQ(checked, 427 - 7 - 1);
}

using DictionaryRunTest = RuntimeTest;

TEST_F(DictionaryRunTest, LateFamiliesRunFromFormulaTexts) {
    // One function of each family built last, called from a formula.
    host_.handler = [](const char*, int16_t, int16_t, void*, int16_t, uint64_t, uint64_t, int64_t) { return 0; };
    const std::vector<CallerBar> bars = BarsWithCloses({10, 12, 11, 15, 13});
    const char* texts[] = {"X:ZIG(3,10);",   "X:SAR(2,2,20);",  "X:COST(50);",    "X:DHIGH;",
                           "X:TRADENUM;",    "X:BUYPOSITION;",  "X:CAPITAL;",     "X:FINVALUE(1);",
                           "X:PEAK(3,5,1);", "X:NEWSAR(2,20);", "X:L2_VOL(0,0);", "X:FEERATE;"};
    for (const char* text : texts) {
        const int index = AddText(text);
        ASSERT_GE(index, 0) << text;
        EXPECT_EQ(Compute(index, bars).status, 0) << text;
    }
}

}  // namespace
}  // namespace formulatest
