#include "charts/kline/FxtCalcDataCallback.h"

#include <cmath>
#include <cstring>
#include <string>

#include <QDate>

#include "charts/common/FxtCalcContext.h"
#include "formula/calc_data.h"
#include "formula/gbk_text.h"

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
    // The text in GB18030, cut to at most `room` bytes; nothing for an
    // empty text.
    void text(int offset, const QString& value, int room) const {
        if (value.isEmpty()) return;
        const std::string gbk = Utf8ToGbk(value.toStdString());
        std::memcpy(bytes_ + offset, gbk.data(), std::min<std::size_t>(gbk.size(), static_cast<std::size_t>(room)));
    }
    // Level element `i` of a level array, written only when it exists.
    void price(int offset, const QVariantList& levels, qsizetype i) const {
        if (i < levels.size()) put(offset, levels[i].toFloat());
    }
    void volume(int offset, const QVariantList& levels, qsizetype i) const {
        if (i < levels.size()) put(offset, levels[i].toUInt());
    }

private:
    std::uint8_t* bytes_;
};

std::int32_t truncatedVolume(float volume) {
    // A volume beyond the 32-bit range saturates instead of wrapping.
    if (std::isnan(volume)) return 0;
    if (volume >= 2147483647.0f) return INT32_MAX;
    if (volume <= -2147483648.0f) return INT32_MIN;
    return static_cast<std::int32_t>(volume);
}

// The day's prices (previous close, open, high, low, last) from `prices`
// and its totals (volume, last volume, amount, inside, outside) from
// `totals`, four bytes apart.
void dayFields(const Record& r, const EKivSinHqInfo& q, int prices, int totals) {
    const float values[] = {q.closeP, q.openP, q.maxP, q.minP, q.nowP};
    for (int i = 0; i < 5; ++i) r.put(prices + 4 * i, values[i]);
    r.put(totals, truncatedVolume(q.volume));
    r.put(totals + 4, static_cast<std::int32_t>(q.nowVol));
    r.put(totals + 8, q.amount);
    r.put(totals + 12, static_cast<std::int32_t>(q.inside));
    r.put(totals + 16, static_cast<std::int32_t>(q.outside));
}

void quote5(const Record& r, const EKivSinHqInfo& q) {
    r.clear(kQuote5RecordSize);
    dayFields(r, q, 4, 28);
    r.put(57, q.jjjz);
    r.put(149, q.fjj);
    r.put(153, static_cast<std::int16_t>(q.xsflag));
    if (q.zsflag) {
        r.put(61, q.lead);
        r.volume(69, q.buyV, 0);
        r.volume(73, q.sellV, 0);
        return;
    }
    for (int i = 0; i < 5; ++i) {
        r.price(61 + 4 * i, q.buyP, i);
        r.volume(81 + 4 * i, q.buyV, i);
        r.price(101 + 4 * i, q.sellP, i);
        r.volume(121 + 4 * i, q.sellV, i);
    }
}

void quote3(const Record& r, const EKivSinHqInfo& q) {
    r.clear(kQuote3RecordSize);
    dayFields(r, q, 2, 22);
    if (q.zsflag) {
        r.put(47, q.lead);
        r.volume(55, q.buyV, 0);
        r.volume(59, q.sellV, 0);
        for (int i = 0; i < 3; ++i) r.price(63 + 4 * i, q.buyP, i);
        for (int i = 0; i < 2; ++i) r.price(75 + 4 * i, q.sellP, i);
        return;
    }
    r.price(47, q.buyP, 0);
    r.price(51, q.sellP, 0);
    for (int i = 0; i < 3; ++i) {
        r.price(55 + 4 * i, q.buyP, i);
        r.volume(67 + 4 * i, q.buyV, i);
        r.price(79 + 4 * i, q.sellP, i);
        r.volume(91 + 4 * i, q.sellV, i);
    }
}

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

void security(const Record& r, const EKivSinHqInfo& q) {
    r.clear(kSecurityInfoRecordSize);
    r.text(0, q.gpname, 8);
    if (q.setcode == 0 || q.setcode == 1) {
        static constexpr std::uint16_t kSessions[] = {570, 690, 780, 900, 900, 900, 900, 900};
        for (int i = 0; i < 8; ++i) r.put(kSecurityInfoSessions + 2 * i, kSessions[i]);
    }
    r.put(kSecurityInfoDelay, static_cast<std::int16_t>(q.ndelaymin));
    r.put(49, q.ActiveCapital * 10000);
    r.put(59, static_cast<std::int16_t>(q.belonghy));
    r.put(61, q.J_zgb * 10000);
    r.put(121, q.J_jzc * 10000);
    r.put(165, q.J_jly * 10000);
}

void company(const Record& r, const EKivSinHqInfo& q) {
    r.clear(kCompanyRecordSize);
    r.text(8, q.gpname, 20);
    r.put(29, static_cast<std::int16_t>(q.setcode));
    r.put(31, static_cast<std::int16_t>(q.xsflag));
    r.put(33, static_cast<std::uint8_t>(q.zsflag ? 1 : 0));
    r.put(34, q.J_hy);
    r.put(46, q.J_addr);
    r.put(58, q.stocktype);
    r.put(60, q.J_syl);
    r.put(64, q.J_jzc);
    r.put(68, q.J_zgb * 10000);
    r.put(72, q.ActiveCapital * 10000);
    r.put(76, q.J_jly);
    r.put(80, static_cast<std::uint8_t>(q.J_HalfYearFlag));
    r.text(81, q.hyname, 20);
    r.put(143, q.J_zsz);
    if (q.nowP > 0.00001f) r.put(147, q.ActiveCapital * q.nowP);
    else if (q.closeP > 0.00001f) r.put(147, q.ActiveCapital * q.closeP);
    r.put(151, static_cast<std::int32_t>(q.hycode.size() >= 3 ? q.hycode.right(3).toInt() : 0));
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
        case kCalcDataQuote5: quote5(r, q); return 1;
        case kCalcDataQuote3: quote3(r, q); return 1;
        case kCalcDataSecurityInfo: security(r, q); return 1;
        case kCalcDataCompany: company(r, q); return 1;
        case kCalcDataLimitPrices:
            r.put(4, q.fztj);
            r.put(8, q.fdtj);
            return 1;
        case kCalcDataMarketStatus: marketStatus(r, q, ctx->today); return 1;
        default: return 0;
    }
}

}  // namespace kiv::charts
