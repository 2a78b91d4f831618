#include "charts/kline/FxtCalcDataCallback.h"

#include <cstring>

#include <QDate>

#include "charts/common/FxtCalcContext.h"
#include "charts/common/FxtCalcRecords.h"
#include "formula/calc_data.h"

namespace kiv::charts {

namespace {

// Typed writes at byte offsets of one answer record.
class Record {
public:
    explicit Record(void* buffer) : bytes_(static_cast<std::uint8_t*>(buffer)) {}

    template <typename T>
    void put(int offset, T value) const {
        std::memcpy(bytes_ + offset, &value, sizeof value);
    }
    void clear(int size) const { std::memset(bytes_, 0, static_cast<std::size_t>(size)); }

private:
    std::uint8_t* bytes_;
};

// yyyymmdd of a packed date; years up to 1989 read as 1990.
int targetDate(std::uint64_t date) {
    const auto year = static_cast<std::uint32_t>(date & 0xFFFF);
    const auto month = static_cast<int>((date >> 16) & 0xFF);
    const auto day = static_cast<int>((date >> 24) & 0xFF);
    const int base = year - 1u > 1988u ? static_cast<int>(year) * 10000 : 19900000;
    return day + 100 * month + base;
}

std::int32_t capital(void* buffer, std::int16_t count, std::uint64_t date, std::int64_t flag, const EKivSinHqInfo& q,
                     const std::vector<Analyse_Unit>* bars) {
    auto* out = static_cast<float*>(buffer);
    const float total = q.J_zgb * 10000;
    if (flag != 0) {
        if (count <= 0) return 1;
        const std::size_t held = bars ? bars->size() : 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(count) && i < held; ++i) {
            const float settle = (*bars)[i].fSettle;
            out[2 * i] = total;
            out[2 * i + 1] = (settle > 0.00001f ? settle : q.ActiveCapital) * 10000;
        }
        return 1;
    }
    if (count < 1) return 0;
    const int target = targetDate(date);
    out[0] = total;
    out[1] = q.ActiveCapital * 10000;
    if (bars) {
        for (const Analyse_Unit& bar : *bars) {
            if (bar.date == target) {
                out[1] = bar.fSettle * 10000;
                break;
            }
        }
    }
    return 1;
}

// The figures both charts share, and the trading segments of the
// Shanghai and Shenzhen markets.
void security(void* buffer, const EKivSinHqInfo& q) {
    WriteSecurityInfoRecord(buffer, q);
    if (q.setcode != 0 && q.setcode != 1) return;
    static constexpr std::uint16_t kSessions[] = {570, 690, 780, 900, 900, 900, 900, 900};
    const Record r(buffer);
    for (int i = 0; i < 8; ++i) r.put(kSecurityInfoSessions + 2 * i, kSessions[i]);
}

void marketStatus(const Record& r, const EKivSinHqInfo& q, int today) {
    r.clear(kMarketStatusRecordSize);
    if (today == 0) today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toInt();
    r.put(0, static_cast<std::uint8_t>(q.hqdate != today ? 1 : 0));
    r.put(9, std::uint8_t{1});
    r.put(64, 6.8f);
    r.put(68, 0.88f);
    r.put(72, std::uint16_t{4});
    r.put(76, static_cast<std::int64_t>(q.hqdate));
    r.put(84, static_cast<std::int64_t>(q.hqtime));
    r.put(106, std::uint8_t{1});
    r.put(110, std::uint8_t{1});
}

}  // namespace

std::int32_t FxtCalcDataCallback(const char* code, std::int16_t setcode, std::int16_t kind, void* buffer,
                                 std::int16_t count, std::uint64_t date, std::uint64_t, std::uint32_t,
                                 std::int64_t flag) {
    const FxtCalcContext* ctx = FxtCalcContext::current();
    if (!ctx || !ctx->quote || !code || !buffer) return 0;
    const EKivSinHqInfo& q = *ctx->quote;
    if (setcode != q.setcode || QString::fromUtf8(code) != q.gpcode) return 0;
    const Record r(buffer);
    if (kind == kCalcDataCapital) return capital(buffer, count, date, flag, q, ctx->bars);
    // Every other answer is one record: a buffer without room for one is
    // left alone.
    if (count < 1) return 0;
    switch (kind) {
        case kCalcDataQuote5: WriteQuote5Record(buffer, q); return 1;
        case kCalcDataQuote3: WriteQuote3Record(buffer, q); return 1;
        case kCalcDataSecurityInfo: security(buffer, q); return 1;
        case kCalcDataCompany: WriteCompanyRecord(buffer, q, TradableValueUnit::TenThousandYuan); return 1;
        case kCalcDataLimitPrices:
            r.put(4, q.fztj);
            r.put(8, q.fdtj);
            return 1;
        case kCalcDataMarketStatus: marketStatus(r, q, ctx->today); return 1;
        default: return 0;
    }
}

}  // namespace kiv::charts
