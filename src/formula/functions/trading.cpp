// Trading-system functions: the eight signal functions that mark entries
// and exits (BUY ... CLOSEALLK), AUTOFILTER, the signal-history functions,
// and the position, account and contract-rate functions read through the
// host.
//
// Signals are drawn, not recorded: no table of past signals exists, so
// every history function (ISLASTBUY, LASTSIGNAL, BUYPRICE, BUYBARS, ...)
// answers 0, and AUTOFILTER has nothing to filter. Account values come
// from the account record of the trading contract; a host that does not
// answer leaves the zeroed records, so they read 0.
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"

#include <cstring>
#include <iterator>

namespace {

// Series 0 the condition, series 1 the price of the mark; a bar where
// either has no value marks nothing.
int Signal(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* condition = args[0];
    const float* price = args[1];
    float* where = out + n;
    for (int i = 0; i < n; ++i) {
        out[i] = condition[i];
        where[i] = price[i];
        if (!IsValidValue(condition[i]) || !IsValidValue(price[i])) out[i] = 0;
    }
    return 0;
}

int NoEffect(CCalcContext&, float*, CalcArgs&) { return 0; }

int Zero(CCalcContext& ctx, float* out, CalcArgs&) {
    FillRange(out, 0, ctx.barCount, 0.0f);
    return 0;
}

struct Contract {
    uint8_t bytes[kContractRecordSize];

    float Rate(size_t offset) const {
        float v;
        std::memcpy(&v, bytes + offset, sizeof v);
        return v;
    }
};

// The contract the formula trades (kind 91), zeroed when the host does not
// answer.
Contract AskContract(CCalcContext& ctx) {
    Contract contract{};
    ctx.RequestData(ctx.code, ctx.setcode, kCalcDataContract, contract.bytes, 1, ctx.fromTime, ctx.toTime, ctx.callArg);
    return contract;
}

enum class FieldType { I64, F32, F64 };

// An account field (kind 90) of the contract; an empty contract code means
// the quote security itself.
template <size_t kOffset, FieldType kType>
int AccountValue(CCalcContext& ctx, float* out, CalcArgs&) {
    const Contract contract = AskContract(ctx);
    char code[kContractRecordSize - 10 + 1] = {};
    std::memcpy(code, contract.bytes + 10, sizeof code - 1);
    int16_t market;
    std::memcpy(&market, contract.bytes + 8, sizeof market);
    if (!code[0]) {
        std::memcpy(code, ctx.code, sizeof ctx.code);
        market = ctx.setcode;
    }
    uint8_t account[kAccountRecordSize] = {};
    ctx.RequestData(code, market, kCalcDataAccount, account, 1, ctx.fromTime, ctx.toTime, ctx.callArg);
    float value;
    if constexpr (kType == FieldType::I64) {
        int64_t v;
        std::memcpy(&v, account + kOffset, sizeof v);
        value = static_cast<float>(v);
    } else if constexpr (kType == FieldType::F64) {
        double v;
        std::memcpy(&v, account + kOffset, sizeof v);
        value = static_cast<float>(v);
    } else {
        std::memcpy(&value, account + kOffset, sizeof value);
    }
    FillRange(out, 0, ctx.barCount, value);
    return 0;
}

template <size_t kOffset>
int ContractRate(CCalcContext& ctx, float* out, CalcArgs&) {
    FillRange(out, 0, ctx.barCount, AskContract(ctx).Rate(kOffset));
    return 0;
}

const CalcFunctionBinding kTradingBindings[] = {
    {1257, Signal},
    {1258, Signal},
    {1259, Signal},
    {1260, Signal},
    {1261, Signal},
    {1262, Signal},
    {1263, Signal},
    {1264, Signal},
    {1265, NoEffect},
    {1255, Zero},
    {1256, Zero},
    {1266, Zero},
    {1267, Zero},
    {1268, Zero},
    {1269, Zero},
    {1270, Zero},
    {1271, Zero},
    {1272, Zero},
    {1273, Zero},
    {1274, Zero},
    {1275, Zero},
    {1276, Zero},
    {1277, AccountValue<0, FieldType::I64>},    // BUYPOSITION
    {1278, AccountValue<40, FieldType::I64>},   // TODAYBUY
    {1279, AccountValue<8, FieldType::F32>},    // BUYAVGPRICE
    {1280, AccountValue<12, FieldType::F64>},   // BUYPROFITLOSS
    {1281, AccountValue<20, FieldType::I64>},   // SELLPOSITION
    {1282, AccountValue<48, FieldType::I64>},   // TODAYSELL
    {1283, AccountValue<28, FieldType::F32>},   // SELLAVGPRICE
    {1284, AccountValue<32, FieldType::F64>},   // SELLPROFITLOSS
    {1285, AccountValue<60, FieldType::I64>},   // TOTALPOSITION
    {1286, AccountValue<68, FieldType::I64>},   // CANUSEPOSITION
    {1287, AccountValue<56, FieldType::F32>},   // TOTALAVGPRICE
    {1288, AccountValue<76, FieldType::F64>},   // FREEMONEY
    {1289, AccountValue<84, FieldType::F64>},   // CURRENTEQUITY
    {1290, AccountValue<92, FieldType::F64>},   // PREVIOUSEQUITY
    {1291, AccountValue<100, FieldType::F64>},  // PROFITLOSS
    {1292, AccountValue<116, FieldType::F64>},  // CLOSEPROFIT
    {1293, AccountValue<108, FieldType::F64>},  // TOTALMARGIN
    {1294, ContractRate<0>},                    // FEERATE
    {1295, ContractRate<4>},                    // MARGINRATE
};

}  // namespace

const CalcFunctionFamily g_tradingFunctions = {kTradingBindings, std::size(kTradingBindings)};
