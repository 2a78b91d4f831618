#include "charts/timeshare/ZstCalcData.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "charts/common/FxtCalcContext.h"
#include "formula/calc_data.h"
#include "formula/gbk_text.h"

namespace kiv::charts {

namespace {

class Writer {
public:
    explicit Writer(void* buffer) : bytes_(static_cast<unsigned char*>(buffer)) {}
    template <typename T>
    void put(int offset, T value) {
        std::memcpy(bytes_ + offset, &value, sizeof value);
    }
    void text(int offset, int size, const QString& value) {
        const std::string gbk = Utf8ToGbk(value.toStdString());
        std::memcpy(bytes_ + offset, gbk.data(), std::min<std::size_t>(gbk.size(), static_cast<std::size_t>(size)));
    }

private:
    unsigned char* bytes_;
};

float level(const QVariantList& list, int i) { return i < list.size() ? list[i].toFloat() : 0; }
std::uint32_t volumeAt(const QVariantList& list, int i) { return i < list.size() ? list[i].toUInt() : 0; }

std::int32_t wholeVolume(float volume) {
    return static_cast<std::int32_t>(std::clamp(volume, -2147483648.0f, 2147483520.0f));
}

void quote5(Writer& w, const EKivSinHqInfo& q) {
    w.put(4, q.closeP);
    w.put(8, q.openP);
    w.put(12, q.maxP);
    w.put(16, q.minP);
    w.put(20, q.nowP);
    w.put(28, wholeVolume(q.volume));
    w.put(32, q.nowVol);
    w.put(36, q.amount);
    w.put(40, q.inside);
    w.put(44, q.outside);
    w.put(57, q.jjjz);
    if (q.zsflag) {
        w.put(61, q.lead);
        if (!q.buyV.isEmpty()) w.put(69, volumeAt(q.buyV, 0));
        if (!q.sellV.isEmpty()) w.put(73, volumeAt(q.sellV, 0));
    } else {
        for (int i = 0; i < 5; ++i) {
            if (i < q.buyP.size()) w.put(61 + 4 * i, level(q.buyP, i));
            if (i < q.buyV.size()) w.put(81 + 4 * i, volumeAt(q.buyV, i));
            if (i < q.sellP.size()) w.put(101 + 4 * i, level(q.sellP, i));
            if (i < q.sellV.size()) w.put(121 + 4 * i, volumeAt(q.sellV, i));
        }
    }
    w.put(149, q.fjj);
    w.put(153, static_cast<std::int16_t>(q.xsflag));
}

void quote3(Writer& w, const EKivSinHqInfo& q) {
    w.put(2, q.closeP);
    w.put(6, q.openP);
    w.put(10, q.maxP);
    w.put(14, q.minP);
    w.put(18, q.nowP);
    w.put(22, wholeVolume(q.volume));
    w.put(26, q.nowVol);
    w.put(30, q.amount);
    w.put(34, q.inside);
    w.put(38, q.outside);
    if (q.zsflag) {
        w.put(47, q.lead);
        if (!q.buyV.isEmpty()) w.put(55, volumeAt(q.buyV, 0));
        if (!q.sellV.isEmpty()) w.put(59, volumeAt(q.sellV, 0));
        for (int i = 0; i < 3; ++i) {
            if (i < q.buyP.size()) w.put(63 + 4 * i, level(q.buyP, i));
        }
        for (int i = 0; i < 2; ++i) {
            if (i < q.sellP.size()) w.put(75 + 4 * i, level(q.sellP, i));
        }
    } else {
        if (!q.buyP.isEmpty()) w.put(47, level(q.buyP, 0));
        if (!q.sellP.isEmpty()) w.put(51, level(q.sellP, 0));
        for (int i = 0; i < 3; ++i) {
            if (i < q.buyP.size()) w.put(55 + 4 * i, level(q.buyP, i));
            if (i < q.buyV.size()) w.put(67 + 4 * i, volumeAt(q.buyV, i));
            if (i < q.sellP.size()) w.put(79 + 4 * i, level(q.sellP, i));
            if (i < q.sellV.size()) w.put(91 + 4 * i, volumeAt(q.sellV, i));
        }
    }
}

void finance(Writer& w, const EKivSinHqInfo& q) {
    w.text(0, 8, q.gpname);
    w.put(35, static_cast<std::int16_t>(q.ndelaymin));
    w.put(49, q.ActiveCapital * 10000);
    w.put(59, static_cast<std::int16_t>(q.belonghy));
    w.put(61, q.J_zgb * 10000);
    w.put(121, q.J_jzc * 10000);
    w.put(165, q.J_jly * 10000);
}

void company(Writer& w, const EKivSinHqInfo& q) {
    w.text(8, 20, q.gpname);
    w.put(29, static_cast<std::int16_t>(q.setcode));
    w.put(31, static_cast<std::int16_t>(q.xsflag));
    w.put(33, static_cast<std::uint8_t>(q.zsflag ? 1 : 0));
    w.put(34, q.J_hy);
    w.put(46, q.J_addr);
    w.put(58, q.stocktype);
    w.put(60, q.J_syl);
    w.put(64, q.J_jzc);
    w.put(68, q.J_zgb * 10000);
    w.put(72, q.ActiveCapital * 10000);
    w.put(76, q.J_jly);
    w.put(80, q.J_HalfYearFlag);
    w.text(81, 20, q.hyname);
    w.put(143, q.J_zsz);
    const float price = q.nowP > 0.00001f ? q.nowP : (q.closeP > 0.00001f ? q.closeP : 0);
    if (price > 0) w.put(147, q.ActiveCapital * price * 10000);
    const std::int32_t industry = q.hycode.size() >= 3 ? q.hycode.right(3).toInt() : 0;
    w.put(151, industry);
}

}  // namespace

std::int32_t ZstCalcDataCallback(const char* code, std::int16_t setcode, std::int16_t kind, void* buffer,
                                 std::int16_t count, std::uint64_t, std::uint64_t, std::uint32_t, std::int64_t last) {
    const FxtCalcContext* context = FxtCalcContext::current();
    if (!context || !context->quote || !code) return 0;
    const EKivSinHqInfo& q = *context->quote;
    if (q.setcode != setcode || q.gpcode != QString::fromUtf8(code)) return 0;
    // Every record needs a buffer of at least one record's size.
    if (!buffer) return 0;
    Writer w(buffer);
    switch (kind) {
        case kCalcDataQuote5:
            if (count < 1) return 0;
            std::memset(buffer, 0, kQuote5RecordSize);
            quote5(w, q);
            return 1;
        case kCalcDataQuote3:
            if (count < 1) return 0;
            std::memset(buffer, 0, kQuote3RecordSize);
            quote3(w, q);
            return 1;
        case kCalcDataSecurityInfo:
            if (count < 1) return 0;
            std::memset(buffer, 0, kSecurityInfoRecordSize);
            finance(w, q);
            return 1;
        case kCalcDataCompany:
            if (count < 1) return 0;
            std::memset(buffer, 0, kCompanyRecordSize);
            company(w, q);
            return 1;
        case kCalcDataLimitPrices:
            if (count < 1) return 0;
            w.put(4, q.fztj);
            w.put(8, q.fdtj);
            return 1;
        case kCalcDataCapital: {
            const int pairs = last != 0 ? count : 1;
            if (last == 0 && count < 1) return 0;
            for (int i = 0; i < pairs; ++i) {
                w.put(i * kCapitalRecordSize, q.J_zgb * 10000);
                w.put(i * kCapitalRecordSize + 4, q.ActiveCapital * 10000);
            }
            return 1;
        }
        default: return 0;
    }
}

}  // namespace kiv::charts
