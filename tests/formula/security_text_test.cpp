// The current security's texts and records through a fake host: code and
// name interning, the market index table, industry and region names, the
// industry index and its price-earnings ratio, beta, the name and code
// matches, and the block words that compute nothing.
#include "library_call.h"

#include <cstring>

namespace formulatest {
namespace {

// Function ids for LibraryCall; the test passes one, with its argument series, to the call object
// and gets the result series back.
constexpr int32_t kCode = 1092, kStkName = 1093, kHyBlock = 1094, kDyBlock = 1095, kHyZsCode = 1108, kHySyl = 1109,
                  kInBlock = 1110, kNameLike = 1111, kCodeLike = 1112, kNameInclude = 1113, kDpZsCode = 1120,
                  kBetaValue = 1248;

// What the fake host knows of the security and of industry index codes.
struct HostRecords {
    std::string name;
    int32_t industry = 0;
    std::string industryName;
    std::string regionName;
    float indexPe = 0;
    float beta = 0;
    bool answerCompany = true;
    bool answerBeta = true;

    // Copies the fields a test has set to fixed byte offsets of the caller's buffer and returns 1,
    // or returns 0 for no answer. Bytes it does not write keep what the buffer held, so a short
    // text gets no terminator from here.
    int32_t Answer(const char* code, int16_t setcode, int16_t kind, void* buffer) const {
        uint8_t* p = static_cast<uint8_t*>(buffer);
        switch (kind) {
            // At most eight bytes are copied: a longer name is cut, a shorter one leaves the rest
            // of the field as it was.
            case kCalcDataSecurityInfo: std::memcpy(p, name.data(), std::min<size_t>(name.size(), 8)); return 1;
            case kCalcDataCompany:
                if (!answerCompany) return 0;
                // Codes that start with 880 in market 1 get a record with nothing but the ratio.
                // HYSYL therefore needs two company requests: one for the security, to learn its
                // industry number, and one for the index code made from that number.
                if (std::strncmp(code, "880", 3) == 0 && setcode == 1) {
                    std::memcpy(p + 60, &indexPe, 4);
                    return 1;
                }
                std::memcpy(p + 151, &industry, 4);
                std::memcpy(p + 81, industryName.data(), std::min<size_t>(industryName.size(), 20));
                // Region names go in at their full length, so the text a test sets has to fit in
                // the record after offset 155.
                std::memcpy(p + 155, regionName.data(), regionName.size());
                return 1;
            case kCalcDataBeta:
                if (!answerBeta) return 0;
                std::memcpy(p + 91, &beta, 4);
                return 1;
            default: return 0;
        }
    }
};

class SecurityTextTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // The lambda reads records_ at each request, so a test can change a field between two
        // calls and the next request sees the new value.
        host_.handler = [this](const char* code, int16_t setcode, int16_t kind, void* buffer, int16_t, uint64_t,
                               uint64_t, int64_t) { return records_.Answer(code, setcode, kind, buffer); };
    }

    HostRecords records_;
};

TEST_F(SecurityTextTest, CodeIsInternedOnceAndNewTextsTakeTheNextHandle) {
    LibraryCall call(3, "600000", 1);
    const Series first = call(kCode);
    const Series second = call(kCode);
    EXPECT_EQ(TextAt(first, 0), "600000");
    EXPECT_EQ(first, second);
    EXPECT_EQ(first[0], first[2]);
    // The count is read before the new code is interned. Handles count from 1, so with 10 texts in
    // the pool the next text gets handle 11 and the count becomes 11.
    const int before = FormulaStringPool::Instance().Count();
    // This code must not be used anywhere else in the program: the pool is one shared instance,
    // and a text already in it would get its old handle and leave the count unchanged.
    LibraryCall other(2, "CODE-NOT-SEEN-BEFORE", 1);
    const Series fresh = other(kCode);
    EXPECT_EQ(fresh[0], static_cast<float>(before + 1));
    EXPECT_EQ(FormulaStringPool::Instance().Count(), before + 1);
}

TEST_F(SecurityTextTest, StockNameComesFromTheSecurityRecord) {
    records_.name = G("浦发银行");  // eight GBK bytes, no terminator in the record
    LibraryCall call(2);
    const Series name = call(kStkName);
    EXPECT_EQ(TextAt(name, 1), G("浦发银行"));
    CalcEngine::Instance().SetDataCallback(nullptr);
    ExpectSeries(call(kStkName), {N, N}, 0, "STKNAME without a data callback");
}

TEST_F(SecurityTextTest, MarketIndexCodeTable) {
    // In market 0 the start of the code decides: 002, 003 and 004 give 399005, 300 gives 399006
    // and 000 gives 399001. The codes 399005 and 399006 give themselves even in markets 47 and 1,
    // where IF2406 and 600000 give 999999.
    const struct {
        const char* code;
        int16_t setcode;
        const char* index;
    } rows[] = {
        {"002001", 0, "399005"},  {"003816", 0, "399005"}, {"004001", 0, "399005"}, {"300750", 0, "399006"},
        {"000001", 0, "399001"},  {"399001", 0, "399001"}, {"600000", 1, "999999"}, {"399006", 1, "399006"},
        {"399005", 47, "399005"}, {"00700", 31, "HSI"},    {"00700", 27, "HSI"},    {"HSI", 71, "HSI"},
        {"IF2406", 47, "999999"},
    };
    for (const auto& row : rows) {
        LibraryCall call(2, row.code, row.setcode);
        EXPECT_EQ(TextAt(call(kDpZsCode), 0), row.index) << row.code << " in market " << row.setcode;
    }
}

TEST_F(SecurityTextTest, IndustryIndexCodeAndPriceEarningsRatio) {
    records_.industry = 7;
    records_.indexPe = 15.5f;
    LibraryCall call(3);
    EXPECT_EQ(TextAt(call(kHyZsCode), 2), "880007");
    // HYZSCODE has already made requests; without clearing them the count of two below would not
    // be HYSYL's alone.
    host_.log.clear();
    ExpectSeries(call(kHySyl), {15.5, 15.5, 15.5}, 0, "HYSYL");
    ASSERT_EQ(host_.log.size(), 2u);
    // The second request carries the code built from industry 7, in market 1, which leads Answer
    // into the branch that fills in indexPe.
    EXPECT_EQ(host_.log[1].code, "880007");
    EXPECT_EQ(host_.log[1].setcode, 1);
    records_.industry = 1234;
    // The number is padded to three digits but not cut to them: 7 gives 880007 and 1234 gives
    // 8801234.
    EXPECT_EQ(TextAt(call(kHyZsCode), 0), "8801234");
    records_.industry = 0;
    ExpectSeries(call(kHyZsCode), {N, N, N}, 0, "HYZSCODE, no industry");
    ExpectSeries(call(kHySyl), {N, N, N}, 0, "HYSYL, no industry");
    // The industry is set back to 7 so that the refused request alone, and not the number 0,
    // explains the missing values.
    records_.industry = 7;
    records_.answerCompany = false;
    ExpectSeries(call(kHyZsCode), {N, N, N}, 0, "HYZSCODE, no answer");
    ExpectSeries(call(kHySyl), {N, N, N}, 0, "HYSYL, no answer");
}

TEST_F(SecurityTextTest, IndustryAndRegionNames) {
    records_.industryName = G("银行");
    records_.regionName = G("上海");
    LibraryCall call(2);
    EXPECT_EQ(TextAt(call(kHyBlock), 0), G("银行"));
    EXPECT_EQ(TextAt(call(kDyBlock), 1), G("上海"));
    // The request is still answered with 1, but no bytes are copied: an empty name has to give no
    // value, not the handle of an empty text.
    records_.industryName.clear();
    records_.regionName.clear();
    ExpectSeries(call(kHyBlock), {N, N}, 0, "HYBLOCK, empty name");
    ExpectSeries(call(kDyBlock), {N, N}, 0, "DYBLOCK, empty name");
}

TEST_F(SecurityTextTest, BetaValue) {
    records_.beta = 1.25f;
    LibraryCall call(2);
    ExpectSeries(call(kBetaValue), {1.25, 1.25}, 0, "BETAVALUE");
    // The record still holds 1.25; Answer returns 0 before copying it, and the earlier result must
    // not be given again.
    records_.answerBeta = false;
    ExpectSeries(call(kBetaValue), {N, N}, 0, "BETAVALUE, no answer");
}

TEST_F(SecurityTextTest, NameAndCodeMatches) {
    records_.name = G("浦发银行");
    // NAMELIKE compares from the first byte over the whole length of the text, NAMEINCLUDE
    // searches anywhere. The last two characters of the name thus give 0 with the first and 1 with
    // the second, and the empty text gives 1 with both.
    const struct {
        const char* what;
        int32_t id;
        // The text's handle, carried as a float like every argument. The handle 0, one beyond the
        // pool and kNo all give the plain answer 0, not a missing value.
        float text;
        double expected;
    } rows[] = {
        {"NAMELIKE of the first characters", kNameLike, Handle(G("浦发")), 1},
        {"NAMELIKE of later characters", kNameLike, Handle(G("银行")), 0},
        {"NAMELIKE of the empty text", kNameLike, Handle(""), 1},
        {"NAMELIKE of a longer text", kNameLike, Handle(G("浦发银行股份")), 0},
        {"NAMEINCLUDE of later characters", kNameInclude, Handle(G("银行")), 1},
        {"NAMEINCLUDE of the empty text", kNameInclude, Handle(""), 1},
        {"NAMEINCLUDE of other characters", kNameInclude, Handle(G("招商")), 0},
        {"CODELIKE 600", kCodeLike, Handle("600"), 1},
        {"CODELIKE 601", kCodeLike, Handle("601"), 0},
        {"CODELIKE of no text", kCodeLike, 0, 0},
        {"CODELIKE of a handle beyond the pool", kCodeLike, 1e7f, 0},
        {"NAMELIKE of a text without value", kNameLike, kNo, 0},
    };
    for (const auto& row : rows) {
        LibraryCall call(3, "600000", 1);
        ExpectSeries(call(row.id, {call.Fill(row.text)}), std::vector<double>(3, row.expected), 0, row.what);
    }
    // Without a callback the name is unknown, so the name matches give no value, which differs
    // from the 0 of a mismatch. CODELIKE compares the code the call was made with and still gives
    // 1.
    CalcEngine::Instance().SetDataCallback(nullptr);
    LibraryCall call(2, "600000", 1);
    ExpectSeries(call(kNameLike, {call.Fill(Handle(G("浦发")))}), {N, N}, 0, "NAMELIKE without a callback");
    ExpectSeries(call(kNameInclude, {call.Fill(Handle(G("浦发")))}), {N, N}, 0, "NAMEINCLUDE without a callback");
    ExpectSeries(call(kCodeLike, {call.Fill(Handle("600"))}), {1, 1}, 0, "CODELIKE needs no callback");
}

TEST_F(SecurityTextTest, BlockWordsComputeNothing) {
    for (int32_t id : {1096, 1097, 1098, 1099, 1100, 1102, 1103, 1104, 1105, 1107}) {
        LibraryCall call(2);
        ExpectSeries(call(id), {N, N}, 0, "block word " + std::to_string(id));
    }
    LibraryCall call(2);
    // INBLOCK gets a valid handle, so its empty result cannot come from its argument.
    ExpectSeries(call(kInBlock, {call.Fill(Handle("ANY"))}), {N, N}, 0, "INBLOCK");
    // The log covers the loop and INBLOCK together: none of these words so much as sends a
    // request.
    EXPECT_TRUE(host_.log.empty());
}

}  // namespace
}  // namespace formulatest
