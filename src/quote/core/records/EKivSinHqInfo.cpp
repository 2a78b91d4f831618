/*
 * Derives one quote record from another, either as a fresh copy with selected figures zeroed or by
 * overwriting a record in place while its order book keeps its depth.
 */
#include "quote/core/records/EKivSinHqInfo.h"

#include <algorithm>

namespace {

void ReplaceCommonLevels(QVariantList& levels, const QVariantList& source) {
    const qsizetype nCommon = std::min(levels.size(), source.size());
    for (qsizetype i = 0; i < nCommon; ++i) levels[i] = source[i];
}

}  // namespace

EKivSinHqInfo EKivSinHqInfo::initWithInfo(const EKivSinHqInfo& source) {
    // Starting from a full copy means a newly added field is carried over unless it is zeroed here
    // too.
    EKivSinHqInfo record = source;
    record.J_HalfYearFlag = 0;
    record.J_addr = 0;
    record.J_hy = 0;
    record.zad = 0;
    record.J_zgb = 0;
    record.ActiveCapital = 0;
    record.J_jly = 0;
    record.J_jzc = 0;
    record.J_zsz = 0;
    record.J_syl = 0;
    record.zef = 0;
    record.exchange = 0;
    record.liangbi = 0;
    record.hqtime = 0;
    record.hqdate = 0;
    record.preVolInstock = 0;
    record.volInstock = 0;
    record.J_syl_sta = 0;
    record.J_syl_tim = 0;
    return record;
}

void EKivSinHqInfo::dataCopy(const EKivSinHqInfo& source) {
    // The arrays are set aside because the assignment below replaces them. With 5 levels here and
    // 10 in the source, the first 5 are taken; with 10 here and 5 there, levels 6 to 10 keep their
    // old elements.
    QVariantList levels[] = {std::move(buyP), std::move(sellP), std::move(buyV), std::move(sellV)};
    *this = source;
    ReplaceCommonLevels(levels[0], source.buyP);
    ReplaceCommonLevels(levels[1], source.sellP);
    ReplaceCommonLevels(levels[2], source.buyV);
    ReplaceCommonLevels(levels[3], source.sellV);
    buyP = std::move(levels[0]);
    sellP = std::move(levels[1]);
    buyV = std::move(levels[2]);
    sellV = std::move(levels[3]);
}

void EKivSinHqInfo::releaseAllString() {
    buyP.clear();
    buyV.clear();
    sellP.clear();
    sellV.clear();
}
