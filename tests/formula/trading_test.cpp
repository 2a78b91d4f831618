// Trading signals, the always-empty signal history, and the position,
// account and contract-rate functions through a fake host.
#include "bar_call_support.h"

namespace formulatest {
namespace {

constexpr float TradingM = kNoValue;
constexpr int32_t kBuy = 1257, kCloseAllK = 1264, kBuyPosition = 1277, kBuyAvgPrice = 1279, kBuyProfitLoss = 1280,
                  kTotalMargin = 1293, kFeeRate = 1294, kMarginRate = 1295;

TEST(TradingSignals, AMarkNeedsAConditionAndAPrice) {
    BarCall call(BarsWithCloses({1, 1, 1}));
    call(kBuy, {std::vector<float>{1, 0, 1}, std::vector<float>{10, 11, TradingM}});
    const std::vector<float>& out = call.Out();
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 3), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(std::vector<float>(out.begin() + 3, out.begin() + 5), (std::vector<float>{10, 11}));
    EXPECT_FALSE(IsValidValue(out[5]));
    call(kCloseAllK, {std::vector<float>{TradingM, 1, 1}, std::vector<float>{10, 11, 12}});
    EXPECT_EQ(std::vector<float>(call.Out().begin(), call.Out().begin() + 3), (std::vector<float>{0, 1, 1}));
}

using TradingFormulaTest = RuntimeTest;

TEST_F(TradingFormulaTest, SignalsCarryTheirDrawKindAndHistoryStaysEmpty) {
    const std::vector<CallerBar> bars =
        DailyBars({{10, 11, 9, 10.5f, 1}, {10.5f, 11, 9, 10, 1}, {10, 11, 9, 10.8f, 1}});
    CalcResult r = Run("B:BUY(C>O,L);S:SELL(C<O,H);X:LASTSIGNAL;Y:ISLASTBUY;Z:BUYBARS;P:BUYPRICE;", bars);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.DrawKind(0), 12);
    EXPECT_EQ(r.SeriesCount(0), 2);
    EXPECT_EQ(r.DrawKind(1), 13);
    ExpectSeries(std::vector<float>(r.buffers[0].begin(), r.buffers[0].begin() + 3), {1, 0, 1}, 0, "BUY");
    ExpectSeries(std::vector<float>(r.buffers[0].begin() + 3, r.buffers[0].begin() + 6), {9, 9, 9}, 0, "BUY at");
    for (int line = 2; line < 6; ++line) {
        ExpectSeries(std::vector<float>(r.buffers[line].begin(), r.buffers[line].begin() + 3), {0, 0, 0}, 0,
                     "history line " + std::to_string(line));
    }
}

class AccountTest : public HostedTest {};

TEST_F(AccountTest, PositionsComeFromTheContractsAccount) {
    RecordBytes contract(kContractRecordSize);
    contract.Put<float>(0, 0.0003f).Put<float>(4, 0.12f).Put<int16_t>(8, 47).Text(10, "IF2406");
    RecordBytes account(kAccountRecordSize);
    account.Put<int64_t>(0, 3).Put<float>(8, 3550.5f).Put<double>(12, -1250.25).Put<double>(108, 98000);
    host_.handler = [&](const char* code, int16_t setcode, int16_t kind, void* buffer, int16_t, uint64_t, uint64_t,
                        int64_t last) -> int32_t {
        EXPECT_EQ(last, 5) << "call argument";
        if (kind == kCalcDataContract) {
            std::memcpy(buffer, contract.Bytes().data(), kContractRecordSize);
            return 1;
        }
        if (kind == kCalcDataAccount && std::string(code) == "IF2406" && setcode == 47) {
            std::memcpy(buffer, account.Bytes().data(), kAccountRecordSize);
            return 1;
        }
        return 0;
    };
    BarCall call(BarsWithCloses({1, 1}), "IF0001", 47);
    call.Context().callArg = 5;
    ExpectSeries(call(kBuyPosition, {}), {3, 3}, 0, "BUYPOSITION");
    ExpectSeries(call(kBuyAvgPrice, {}), {3550.5, 3550.5}, 0, "BUYAVGPRICE");
    ExpectSeries(call(kBuyProfitLoss, {}), {-1250.25, -1250.25}, 0, "BUYPROFITLOSS");
    ExpectSeries(call(kTotalMargin, {}), {98000, 98000}, 0, "TOTALMARGIN");
    ExpectSeries(call(kFeeRate, {}), {0.0003, 0.0003}, 1e-9, "FEERATE");
    ExpectSeries(call(kMarginRate, {}), {0.12, 0.12}, 1e-7, "MARGINRATE");
}

TEST_F(AccountTest, AnEmptyContractCodeMeansTheQuoteSecurity) {
    host_.handler = [](const char*, int16_t, int16_t kind, void* buffer, int16_t, uint64_t, uint64_t,
                       int64_t) -> int32_t {
        if (kind != kCalcDataContract) return 0;
        std::memset(buffer, 0, kContractRecordSize);
        return 1;
    };
    BarCall call(BarsWithCloses({1, 1}), "600000", 1);
    ExpectSeries(call(kBuyPosition, {}), {0, 0}, 0, "no account answer");
    ASSERT_EQ(host_.log.size(), 2u);
    EXPECT_EQ(host_.log[1].kind, kCalcDataAccount);
    EXPECT_EQ(host_.log[1].code, "600000");
    EXPECT_EQ(host_.log[1].setcode, 1);
}

TEST(AccountWithoutHost, EverythingReadsZero) {
    BarCall call(BarsWithCloses({1, 1}));
    ExpectSeries(call(kBuyPosition, {}), {0, 0}, 0, "BUYPOSITION");
    ExpectSeries(call(kFeeRate, {}), {0, 0}, 0, "FEERATE");
}

}  // namespace
}  // namespace formulatest
