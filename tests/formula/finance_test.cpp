// FINANCE, DYNAINFO, the capital words, FINVALUE and FINONE against a fake
// host that answers records of the kinds they ask for.
#include "bar_call_support.h"

#include <map>

namespace formulatest {
namespace {

// Ids that Item and BarCall take to call a function directly. No formula text is compiled in the
// FinanceTest cases, so the dictionary plays no part until FinanceFormulaTest at the end.
constexpr int32_t kFinance = 1240, kDynaInfo = 1243, kCapital = 1241, kTotalCapital = 1242, kMinDiff = 1251,
                  kMultiplier = 1252, kTqFlag = 1253, kUsedDataNum = 1254, kFinValue = 1324, kFinOne = 1325;

// Replaces the host's data handler with one that serves canned records. A test first fills records
// or series, then calls a function, and may look at lastFrom and lastId to see what the function
// asked the host for.
class FinanceTest : public HostedTest {
protected:
    void SetUp() override {
        HostedTest::SetUp();
        host_.handler = [this](const char*, int16_t, int16_t kind, void* buffer, int16_t count, uint64_t from, uint64_t,
                               int64_t last) -> int32_t {
            // Both are stored before the kind is looked at, so after a call they hold the
            // arguments of the last request of whatever kind, answered or not.
            lastFrom = from;
            lastId = last;
            if (kind == kCalcDataFinanceSeries) {
                // The series is a packed byte array of 12 bytes per record, an 8-byte date
                // followed by a 4-byte value; FinValueCarriesTheLatestRecordOfEachBar writes it in
                // that layout. Two records make 24 bytes and give a count of 2.
                const int records = static_cast<int>(series.size() / 12);
                // A null buffer is a question for the number of records, which lets the caller
                // size its buffer before asking again.
                if (!buffer) return records;
                // The caller's count caps the copy, so a longer series is cut to its first count
                // records and the result tells how many were written.
                const int k = std::min<int>(count, records);
                std::memcpy(buffer, series.data(), static_cast<size_t>(k) * 12);
                return k;
            }
            auto it = records.find(kind);
            // A kind nobody recorded answers 0. Tests rely on this to play a host without data,
            // simply by leaving out the Record call or by clearing the map.
            if (it == records.end() || !buffer) return 0;
            std::memcpy(buffer, it->second.Bytes().data(), it->second.Bytes().size());
            return 1;
        };
    }

    // The erase is needed because emplace leaves an existing entry as it is. Tests that change a
    // record after handing it over must call Record again, as the DYNAINFO tests do with their
    // quote.
    void Record(int16_t kind, const RecordBytes& bytes) { records.erase(kind), records.emplace(kind, bytes); }

    // FINANCE(n) or DYNAINFO(n) on three bars; *stopped gets the stop flag.
    std::vector<float> Item(int32_t id, int item, const char* code = "600000", int16_t setcode = 1,
                            bool* stopped = nullptr) {
        // The second list is the volumes, which DYNAINFO(37) divides by the circulating shares.
        // Closes of 10, 11 and 12 differ from the quote prices used below, so a value taken from
        // the bars by mistake would show.
        BarCall call(BarsWithCloses({10, 11, 12}, {1000, 2000, 3000}), code, setcode);
        std::vector<float> out = call(id, {call.Const(static_cast<float>(item))});
        // The flag belongs to this call's context, so it has to be copied out before call goes out
        // of scope.
        if (stopped) *stopped = call.Context().stopFlag != 0;
        return out;
    }

    std::map<int16_t, RecordBytes> records;
    std::vector<uint8_t> series;
    uint64_t lastFrom = 0;
    int64_t lastId = 0;
};

TEST_F(FinanceTest, FinanceReadsTheSecurityRecord) {
    RecordBytes security(kSecurityInfoRecordSize);
    security.Put<float>(49, 1000000).Put<float>(61, 3000000).Put<float>(81, 500000).Put<float>(89, 200);
    security.Put<float>(121, 50).Put<float>(113, 30).Put<float>(165, 900000).Put<float>(185, 0.5f);
    // The -1 at offset 65 checks that the byte is read as signed: FINANCE(49) must give -1, where
    // an unsigned read would give 255.
    security.Put<float>(101, 20000).Put<float>(173, 7).Put<int8_t>(65, -1).Put<int8_t>(38, 1);
    security.Put<int16_t>(42, 300).Put<float>(44, 0.01f);
    Record(kCalcDataSecurityInfo, security);
    RecordBytes quote(kQuote3RecordSize);
    // Offset 2 holds the previous close and offset 18 the last price. They differ, so items 40 and
    // 41 show which one they multiply by.
    quote.Put<float>(2, 10).Put<float>(18, 11);
    Record(kCalcDataQuote3, quote);
    struct Row {
        int item;
        double expected;
    };
    // Derived rows worked out: item 9 is 120 * 100 / 200 = 60, item 38 is 900000 / 3000000 = 0.3,
    // item 37 is 0.3 / 0.5 * 4 = 2.4, and item 41 is 2500000 * 11 = 27500000, the total shares
    // less the H shares at the last price.
    const Row rows[] = {
        {2, 1},                              // market
        {6, 500000},                         // H shares
        {9, (200 - 50 - 30) * 100 / 200.0},  // (A - 121 - 113) * 100 / A
        {10, 200},
        {19, 50},
        {33, 0.5},
        {37, 900000 / 3000000.0 / 0.5 * 4},
        {38, 900000 / 3000000.0},
        {40, 11 * 1000000.0},  // last price x circulating shares
        {41, (3000000 - 500000) * 11.0},
        {49, -1},
        {51, 1},
        {60, 1},  // neither warrant nor futures
        {62, 1},
        {63, 0},
    };
    // A record value is the same for the whole line, so each of the three bars must carry it.
    for (const Row& row : rows) {
        ExpectSeries(Item(kFinance, row.item), {row.expected, row.expected, row.expected}, 1e-3,
                     "FINANCE(" + std::to_string(row.item) + ")");
    }
    // A warrant divides its field 101 by 10000 and takes 173 for item 61.
    ExpectSeries(Item(kFinance, 60, "580001", 1), {2, 2, 2}, 1e-6, "warrant 60");
    // The same record gave 0 or 1 for items 60 to 63 of the stock above; only the code changed to
    // 580001, so the choice of field depends on the code.
    ExpectSeries(Item(kFinance, 61, "580001", 1), {7, 7, 7}, 1e-6, "warrant 61");
    // Code 000001 in market 1 is an index. Its market value is 0 even though the record holds
    // shares and the quote holds a price.
    ExpectSeries(Item(kFinance, 40, "000001", 1), {0, 0, 0}, 0, "index 40");
    // The capital words take no argument and count in hundreds of shares: 1000000 / 100 = 10000
    // circulating and 3000000 / 100 = 30000 in total. USEDDATANUM gives 2 because this call has
    // two bars.
    BarCall call(BarsWithCloses({10, 11}), "600000", 1);
    ExpectSeries(call(kCapital, {}), {10000, 10000}, 0, "CAPITAL");
    ExpectSeries(call(kTotalCapital, {}), {30000, 30000}, 0, "TOTALCAPITAL");
    ExpectSeries(call(kMinDiff, {}), {0.01, 0.01}, 1e-7, "MINDIFF");
    ExpectSeries(call(kMultiplier, {}), {300, 300}, 0, "MULTIPLIER");
    ExpectSeries(call(kUsedDataNum, {}), {2, 2}, 0, "USEDDATANUM");
    ExpectSeries(call(kTqFlag, {}), {0, 0}, 0, "TQFLAG");
    // Markets 31, 48 and 71 keep their circulating shares at 81.
    BarCall h(BarsWithCloses({10}), "00700", 31);
    // 500000 at offset 81 divided by 100 gives 5000. Had offset 49 been read, as for market 1, the
    // result would be 10000.
    ExpectSeries(h(kCapital, {}), {5000}, 0, "CAPITAL in market 31");
}

// Numbers the engine has no data for, those the dictionary lists among
// them, give an empty line and never stop the formula: the compiler
// accepted the call.
TEST_F(FinanceTest, ItemsWithoutDataGiveAnEmptyLine) {
    // The security record is present, so FINANCE(42) and FINANCE(14) come out empty because of
    // their numbers and not because the host failed to answer that request.
    Record(kCalcDataSecurityInfo, RecordBytes(kSecurityInfoRecordSize));
    struct Row {
        int function;
        int item;
        const char* name;
    } rows[] = {
        {kFinance, 42, "FINANCE(42)"},   {kFinance, 14, "FINANCE(14)"},   {kDynaInfo, 38, "DYNAINFO(38)"},
        {kDynaInfo, 41, "DYNAINFO(41)"}, {kDynaInfo, 60, "DYNAINFO(60)"}, {kDynaInfo, 61, "DYNAINFO(61)"},
        {kDynaInfo, 62, "DYNAINFO(62)"}, {kDynaInfo, 99, "DYNAINFO(99)"},
    };
    for (const Row& row : rows) {
        // Starts as true so that the check passes only if Item has really written the flag.
        bool stopped = true;
        ExpectSeries(Item(row.function, row.item, "600000", 1, &stopped), {N, N, N}, 0, row.name);
        EXPECT_FALSE(stopped) << row.name;
    }
    // Item 7 does have a source, the last price of the quote, but no quote is recorded here. An
    // unanswered request must not stop the formula either.
    bool stopped = true;
    Item(kDynaInfo, 7, "600000", 1, &stopped);
    EXPECT_FALSE(stopped) << "DYNAINFO(7)";
}

TEST_F(FinanceTest, SecurityTypes) {
    Record(kCalcDataSecurityInfo, RecordBytes(kSecurityInfoRecordSize));
    struct Row {
        const char* code;
        int16_t market;
        float type;
    };
    // The type follows from market and code together: 000001 is 1 in market 0 but 0 in market 1,
    // where it is an index. For markets 47 and 44 the same code ABC gives 10 and 4.
    const Row rows[] = {
        {"002001", 0, 2}, {"000001", 0, 1}, {"399001", 0, 0}, {"030001", 0, 8}, {"120001", 0, 6},
        {"140001", 0, 9}, {"159001", 0, 7}, {"200001", 0, 5}, {"300001", 0, 3}, {"400001", 0, 4},
        {"600000", 1, 1}, {"580001", 1, 8}, {"510050", 1, 7}, {"900901", 1, 5}, {"010001", 1, 6},
        {"750001", 1, 6}, {"880001", 1, 0}, {"000001", 1, 0}, {"ABC", 47, 10},  {"ABC", 44, 4},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(Item(kFinance, 3, row.code, row.market)[0], row.type) << row.code << " in market " << row.market;
    }
}

TEST_F(FinanceTest, CapitalRecordsGivePerBarShares) {
    // One pair per bar. FINANCE(1) draws the first number of each pair and FINANCE(7) the second.
    AnswerCapital({{100, 10}, {200, 20}, {300, 30}});
    ExpectSeries(Item(kFinance, 1), {100, 200, 300}, 0, "FINANCE(1)");
    ExpectSeries(Item(kFinance, 7), {10, 20, 30}, 0, "FINANCE(7)");
    // A zero first number on the first bar counts as a failed request as a whole: bars two and
    // three stay empty too, although their pairs hold 200 and 300.
    AnswerCapital({{0, 10}, {200, 20}, {300, 30}});
    ExpectSeries(Item(kFinance, 1), {N, N, N}, 0, "failed capital request");
}

TEST_F(FinanceTest, DynaInfoReadsTheSnapshot) {
    RecordBytes quote(kQuote3RecordSize);
    quote.Put<uint16_t>(0, 77).Put<float>(2, 10).Put<float>(6, 10.2f).Put<float>(10, 10.8f).Put<float>(14, 9.9f);
    quote.Put<float>(18, 10.5f).Put<uint32_t>(22, 60000).Put<uint32_t>(34, 300).Put<uint32_t>(38, 500);
    quote.Put<float>(42, 0.1f).Put<uint8_t>(46, 3).Put<float>(55, 10.49f).Put<uint32_t>(67, 12).Put<float>(79, 10.51f);
    quote.Put<uint32_t>(91, 34);
    Record(kCalcDataQuote3, quote);
    RecordBytes security(kSecurityInfoRecordSize);
    // 40 at offset 11 is what item 16 shows and what item 17 divides by; 2000 at offset 49 are the
    // circulating shares for item 37.
    security.Put<int32_t>(11, 40).Put<float>(49, 2000).Put<float>(185, 0.25f).Put<uint8_t>(41, 1);
    Record(kCalcDataSecurityInfo, security);
    RecordBytes minutes(2);
    minutes.Put<uint16_t>(0, 30);
    Record(kCalcDataMinutesTraded, minutes);
    RecordBytes quote5(kQuote5RecordSize);
    quote5.Put<float>(149, 10.3f).Put<float>(141, 1.5f);
    Record(kCalcDataQuote5, quote5);
    struct Row {
        int item;
        double expected;
    };
    // Derived rows worked out: item 12 is 10.5 - 10, item 13 is (10.8 - 9.9) / 10 = 0.09, item 14
    // is 0.5 / 10, item 17 is 60000 / 30 minutes / 40 = 50, item 39 is 10.5 / 0.25 = 42, item 51
    // is 300 / 500, and item 52 is 200 * 10.5 / 10000 = 0.21.
    const Row rows[] = {
        {3, 10},
        {7, 10.5},
        {8, 60000},
        {11, 10.3},
        {12, 0.5},
        {13, 0.9 / 10},
        {14, 0.05},
        {16, 40},
        {17, 60000.0 / 30 / 40},
        {20, 10.49},
        {21, 10.51},
        {22, 300},
        {23, 500},
        {24, 1.5},
        {39, 10.5 / 0.25},
        {40, 3},
        {50, 77},
        {51, 0.6},
        {52, (500 - 300) * 10.5 / 10000},
        {57, 0.1},
        {58, 12},
        {59, 34},
    };
    for (const Row& row : rows) {
        ExpectSeries(Item(kDynaInfo, row.item), {row.expected, row.expected, row.expected}, 1e-4,
                     "DYNAINFO(" + std::to_string(row.item) + ")");
    }
    // Turnover of each bar against the circulating shares.
    ExpectSeries(Item(kDynaInfo, 37), {0.5, 1, 1.5}, 1e-6, "DYNAINFO(37)");
    // Advancing and declining issues only for an index.
    ExpectSeries(Item(kDynaInfo, 18), {N, N, N}, 0, "DYNAINFO(18) of a stock");
    // For an index the bytes at 55 and 59 are read as 32-bit counts. For the stock above, offset
    // 55 held the float price 10.49 of item 20, so the same bytes change meaning with the
    // security.
    quote.Put<int32_t>(55, 812).Put<int32_t>(59, 400);
    Record(kCalcDataQuote3, quote);
    ExpectSeries(Item(kDynaInfo, 18, "000001", 1), {812, 812, 812}, 0, "DYNAINFO(18) of an index");
    ExpectSeries(Item(kDynaInfo, 19, "000001", 1), {400, 400, 400}, 0, "DYNAINFO(19) of an index");
}

TEST_F(FinanceTest, DynaInfoGuardsItsDivisions) {
    RecordBytes quote(kQuote3RecordSize);
    // High, low and last price are set but the previous close at offset 2 is not, so items 13 and
    // 14 have nothing to divide by and must be empty.
    quote.Put<float>(10, 10.8f).Put<float>(14, 9.9f).Put<float>(18, 10.5f);
    Record(kCalcDataQuote3, quote);
    ExpectSeries(Item(kDynaInfo, 13), {N, N, N}, 0, "no previous close");
    ExpectSeries(Item(kDynaInfo, 14), {N, N, N}, 0, "no previous close");
    // With the previous close back and the low at zero, the plain formula would give (10.8 - 0) /
    // 10 = 1.08. A missing low has to give 0 instead, which is a drawn value and not an empty one.
    quote.Put<float>(2, 10).Put<float>(14, 0.0f);
    Record(kCalcDataQuote3, quote);
    ExpectSeries(Item(kDynaInfo, 13), {0, 0, 0}, 0, "missing low");
    // The volume at offset 38 is the divisor of item 51 and was never put. Item 17 below lacks its
    // minutes because no such record was registered.
    ExpectSeries(Item(kDynaInfo, 51), {N, N, N}, 0, "no outer volume");
    ExpectSeries(Item(kDynaInfo, 17), {N, N, N}, 0, "no minutes traded");
}

TEST_F(FinanceTest, FinValueCarriesTheLatestRecordOfEachBar) {
    // Records of 2024-01-03 and 2024-01-05; bars 01-01 to 01-08
    // (weekdays).
    auto add = [this](int64_t date, float value) {
        // Dates are written as plain yyyymmdd integers. memcpy is used because every second record
        // starts at an offset that is not a multiple of 8.
        const size_t at = series.size();
        series.resize(at + 12);
        std::memcpy(series.data() + at, &date, 8);
        std::memcpy(series.data() + at + 8, &value, 4);
    };
    add(20240103, 1.5f);
    add(20240105, 2.5f);
    // The six bars fall on 01-01 to 01-05 and 01-08. The first two precede any record and stay
    // empty, 01-03 already takes the record of its own day, 01-04 keeps 1.5, and 01-08 keeps 2.5
    // over the weekend.
    BarCall call(BarsWithCloses({1, 1, 1, 1, 1, 1}));
    ExpectSeries(call(kFinValue, {call.Const(7)}), {N, N, 1.5, 1.5, 2.5, 2.5}, 0, "FINVALUE");
    EXPECT_EQ(lastId, 7);
}

TEST_F(FinanceTest, FinOneAsksForOneDate) {
    RecordBytes one(4);
    one.Put<float>(0, 3.25f);
    Record(kCalcDataFinanceOne, one);
    struct Row {
        float year, monthDay;
        uint64_t key;
    };
    // Two-digit years get their century, 23 becoming 2023 and 95 becoming 1995, while 2020 is used
    // as it is. The month and day split at the hundreds, so 630 is June 30, and 0 goes into the
    // key as month 0 and day 0.
    const Row rows[] = {
        {23, 1231, MakeDateTimeKey(2023, 12, 31, 0, 0, 0)},
        {95, 630, MakeDateTimeKey(1995, 6, 30, 0, 0, 0)},
        {2020, 0, MakeDateTimeKey(2020, 0, 0, 0, 0, 0)},
    };
    for (const Row& row : rows) {
        BarCall call(BarsWithCloses({1, 1}));
        ExpectSeries(call(kFinOne, {call.Const(9), call.Const(row.year), call.Const(row.monthDay)}), {3.25, 3.25}, 0,
                     "FINONE");
        EXPECT_EQ(lastFrom, row.key) << row.year << " " << row.monthDay;
        EXPECT_EQ(lastId, 9);
    }
    // With the map empty the host answers 0, and the line must be empty instead of keeping the
    // 3.25 of the calls before.
    records.clear();
    BarCall call(BarsWithCloses({1, 1}));
    ExpectSeries(call(kFinOne, {call.Const(9), call.Const(23), call.Const(1231)}), {N, N}, 0, "no answer");
}

}  // namespace
}  // namespace formulatest

namespace formulatest {
namespace {

using FinanceFormulaTest = RuntimeTest;

TEST_F(FinanceFormulaTest, FormulasReachTheItemsThroughTheDictionary) {
    // Answers capital requests alone, with two floats per bar: 100 + k, then 10 + k. FINANCE(7)
    // therefore draws 10, 11, 12, and FINANCE(1)*2 draws 200 and 202.
    host_.handler = [](const char*, int16_t, int16_t kind, void* buffer, int16_t count, uint64_t, uint64_t,
                       int64_t) -> int32_t {
        if (kind != kCalcDataCapital || !buffer) return 0;
        auto* out = static_cast<float*>(buffer);
        for (int k = 0; k < count; ++k) out[2 * k] = 100.0f + k, out[2 * k + 1] = 10.0f + k;
        return count;
    };
    ExpectSeries(Line("X:FINANCE(7);", BarsWithCloses({1, 1, 1})), {10, 11, 12}, 0, "FINANCE(7)");
    ExpectSeries(Line("X:FINANCE(1)*2;", BarsWithCloses({1, 1})), {200, 202}, 0, "FINANCE(1)*2");
    // Every number the dictionary accepts runs: one the engine has no data
    // for draws nothing, and the lines beside it are drawn.
    for (int item : {38, 41, 60, 61, 62}) {
        const std::string text = "X:DYNAINFO(" + std::to_string(item) + ");Y:C;";
        const int index = AddText(text);
        ASSERT_GE(index, 0) << text;
        const CalcResult result = Compute(index, BarsWithCloses({1, 2}));
        ASSERT_EQ(result.status, 0) << text;
        EXPECT_TRUE(result.Empty(0, 0) && result.Empty(0, 1)) << text;
        EXPECT_EQ(result.At(1, 0), 1) << text;
        EXPECT_EQ(result.At(1, 1), 2) << text;
    }
}

}  // namespace
}  // namespace formulatest
