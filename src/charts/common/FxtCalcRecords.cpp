/*
 * Fills the fixed-layout byte records of the formula engine from one chart's quote. A small writer
 * zeroes the caller's buffer and then copies typed values to byte offsets, so a field that is not
 * written reads as zero. The buffer must hold the full record size, because the clearing alone
 * touches all of it. Indexes and other securities share the day's fields but lay out the level
 * area differently.
 */
#include "charts/common/FxtCalcRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "formula/calc_data.h"
#include "formula/gbk_text.h"

namespace kiv::charts {

namespace {

// Typed writes at byte offsets of one record.
class Record {
public:
    Record(void* buffer, int size) : bytes_(static_cast<std::uint8_t*>(buffer)) {
        std::memset(bytes_, 0, static_cast<std::size_t>(size));
    }
    template <typename T>
    void put(int offset, T value) const {
        // The type of the value decides how many bytes are written, hence the casts at the call
        // sites. Copying bytes also serves odd offsets such as 57 or 149, where a direct typed
        // store would be misaligned.
        std::memcpy(bytes_ + offset, &value, sizeof value);
    }
    // The text in GB18030, cut to at most `room` bytes.
    void text(int offset, const QString& value, int room) const {
        if (value.isEmpty()) return;
        const std::string gbk = Utf8ToGbk(value.toStdString());
        std::memcpy(bytes_ + offset, gbk.data(), std::min<std::size_t>(gbk.size(), static_cast<std::size_t>(room)));
    }
    // Level element `i` of a level array, written only when it exists.
    void price(int offset, const QVariantList& levels, qsizetype i) const {
        // A quote with fewer levels than the record leaves the remaining ones at the zero the
        // constructor wrote.
        if (i < levels.size()) put(offset, levels[i].toFloat());
    }
    void volume(int offset, const QVariantList& levels, qsizetype i) const {
        if (i < levels.size()) put(offset, levels[i].toUInt());
    }

private:
    std::uint8_t* bytes_;
};

// The day's prices (previous close, open, high, low, last) from `prices`
// and its totals (volume, last volume, amount, inside, outside) from
// `totals`, four bytes apart.
void DayFields(const Record& r, const EKivSinHqInfo& q, int prices, int totals) {
    const float values[] = {q.closeP, q.openP, q.maxP, q.minP, q.nowP};
    for (int i = 0; i < 5; ++i) r.put(prices + 4 * i, values[i]);
    r.put(totals, SaturatedVolume(q.volume));
    r.put(totals + 4, static_cast<std::int32_t>(q.nowVol));
    r.put(totals + 8, q.amount);
    r.put(totals + 12, static_cast<std::int32_t>(q.inside));
    r.put(totals + 16, static_cast<std::int32_t>(q.outside));
}

}  // namespace

std::int32_t SaturatedVolume(float volume) {
    if (std::isnan(volume)) return 0;
    // The literal rounds to 2147483648 as a float, so the largest value that passes is 2147483520,
    // which still fits. Converting a float outside the integer's range would be undefined.
    if (volume >= 2147483647.0f) return std::numeric_limits<std::int32_t>::max();
    if (volume <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(volume);
}

void WriteQuote5Record(void* buffer, const EKivSinHqInfo& q) {
    const Record r(buffer, kQuote5RecordSize);
    DayFields(r, q, 4, 28);
    r.put(57, q.jjjz);
    r.put(149, q.fjj);
    r.put(153, static_cast<std::int16_t>(q.xsflag));
    // For an index the bytes from 61 on hold other figures than the price levels, so this branch
    // returns before the loop would write over them.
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

void WriteQuote3Record(void* buffer, const EKivSinHqInfo& q) {
    const Record r(buffer, kQuote3RecordSize);
    DayFields(r, q, 2, 22);
    if (q.zsflag) {
        r.put(47, q.lead);
        r.volume(55, q.buyV, 0);
        r.volume(59, q.sellV, 0);
        // Here the levels' prices go in as five consecutive floats: three from the buy side at 63,
        // 67 and 71, then two from the sell side at 75 and 79.
        for (int i = 0; i < 3; ++i) r.price(63 + 4 * i, q.buyP, i);
        for (int i = 0; i < 2; ++i) r.price(75 + 4 * i, q.sellP, i);
        return;
    }
    // The best buy and sell prices are stored twice, here and again as the first elements of the
    // level arrays at 55 and 79.
    r.price(47, q.buyP, 0);
    r.price(51, q.sellP, 0);
    for (int i = 0; i < 3; ++i) {
        r.price(55 + 4 * i, q.buyP, i);
        r.volume(67 + 4 * i, q.buyV, i);
        r.price(79 + 4 * i, q.sellP, i);
        r.volume(91 + 4 * i, q.sellV, i);
    }
}

void WriteSecurityInfoRecord(void* buffer, const EKivSinHqInfo& q) {
    const Record r(buffer, kSecurityInfoRecordSize);
    r.text(0, q.gpname, 8);
    r.put(kSecurityInfoDelay, static_cast<std::int16_t>(q.ndelaymin));
    r.put(49, q.ActiveCapital * 10000);
    r.put(59, static_cast<std::int16_t>(q.belonghy));
    r.put(61, q.J_zgb * 10000);
    r.put(121, q.J_jzc * 10000);
    r.put(165, q.J_jly * 10000);
}

void WriteCompanyRecord(void* buffer, const EKivSinHqInfo& q, TradableValueUnit unit) {
    const Record r(buffer, kCompanyRecordSize);
    r.text(8, q.gpname, 20);
    r.put(29, static_cast<std::int16_t>(q.setcode));
    r.put(31, static_cast<std::int16_t>(q.xsflag));
    r.put(33, static_cast<std::uint8_t>(q.zsflag ? 1 : 0));
    r.put(34, q.J_hy);
    r.put(46, q.J_addr);
    r.put(58, q.stocktype);
    r.put(60, q.J_syl);
    // This figure and the one at offset 76 go in as the quote holds them, while the security
    // record multiplies the same two by 10000.
    r.put(64, q.J_jzc);
    r.put(68, q.J_zgb * 10000);
    r.put(72, q.ActiveCapital * 10000);
    r.put(76, q.J_jly);
    r.put(80, static_cast<std::uint8_t>(q.J_HalfYearFlag));
    r.text(81, q.hyname, 20);
    r.put(143, q.J_zsz);
    // Without a last price the previous close stands in; with neither, the value at 147 stays
    // zero. For an ActiveCapital of 5000 and a price of 10 the field is 50000 in ten thousands of
    // yuan, or 500000000 in yuan.
    const float price = q.nowP > 0.00001f ? q.nowP : (q.closeP > 0.00001f ? q.closeP : 0.0f);
    if (price > 0) r.put(147, q.ActiveCapital * price * (unit == TradableValueUnit::Yuan ? 10000.0f : 1.0f));
    // The last three characters are read as a number, so a code ending in 045 gives 45; a shorter
    // or non-numeric code gives 0.
    r.put(151, static_cast<std::int32_t>(q.hycode.size() >= 3 ? q.hycode.right(3).toInt() : 0));
}

}  // namespace kiv::charts
