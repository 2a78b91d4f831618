/*
 * Lays out securities and quotes as binary records, writing each field at a fixed byte offset
 * through a RecordWriter. QuoteRecord is the base layout: Summary and PushRecord copy byte ranges
 * out of it, so moving a field there also changes what they send. The extended, statistics,
 * finance and third records are built directly from the quote and its security. PushBody puts a
 * length in front of PushRecord. No state is kept between calls.
 */
#include "market/Records.h"

#include <algorithm>
#include <cmath>

#include "market/Bytes.h"

namespace market {

namespace {

// Per-share and finance figures scale with the shares after capital events.
double ShareScale(const Quote& q) {
    const Security& s = *q.m_pSecurity;
    // If the shares grew from 1,000 to 2,000 the scale is 2, and earnings of 0.50 per share become
    // 0.25. Without a base share count the scale is 1, which avoids a division by zero.
    return s.m_dTotalShares > 0 ? s.TotalSharesOn(q.m_nDate) / s.m_dTotalShares : 1;
}

// Clamped before the cast, since converting a double outside the int range is undefined: 3e9
// becomes 2147483647.
int IntOf(double d) { return static_cast<int>(std::clamp(std::round(d), -2147483648.0, 2147483647.0)); }

}  // namespace

std::string InfoBlock(const Security& s) {
    RecordWriter w(kInfoBlockSize);
    w.I16(0, s.m_nSetcode);
    // The text fields adjoin: 22 bytes from 2 end at 24, where the name's 44 bytes run up to the
    // decimals at 68.
    w.Text(2, s.m_strCode, 22);
    w.Text(24, s.m_strNameGbk, 44);
    w.U8(68, static_cast<unsigned>(s.m_nDecimals));
    w.U8(78, s.IsIndexLike() ? 1 : 0);
    return w.Take();
}

// Summary and PushRecord address these offsets by number, so a change of layout here must be
// carried over to their substr calls.
std::string QuoteRecord(const Quote& q) {
    RecordWriter w(kQuoteRecordSize);
    w.I32(0, q.m_nDate);
    w.I32(4, q.m_nTime);
    w.I32(8, q.m_nDeals);
    w.F32(12, q.m_fPrevClose);
    w.F32(16, q.m_fOpen);
    w.F32(20, q.m_fHigh);
    w.F32(24, q.m_fLow);
    w.F32(28, q.m_fLast);
    // An index's lead; a fund's net value per unit, as the combined quote's
    // column of the same place carries it.
    w.F32(32, q.m_pSecurity && q.m_pSecurity->m_kind == Kind::kFund ? q.m_fNav : q.m_fLead);
    // Volumes are held as doubles but sent as 32-bit integers, so very large ones stop at the int
    // limit instead of wrapping.
    w.I32(36, IntOf(q.m_dVolume));
    w.F32(40, q.m_dAmount);
    w.I32(44, IntOf(q.m_dInside));
    w.I32(48, IntOf(q.m_dOutside));
    w.U8(52, static_cast<unsigned>(q.m_nLastFlag));
    w.I32(70, IntOf(q.m_dPrevOpenInterest));
    w.I32(74, IntOf(q.m_dOpenInterest));
    w.F32(78, q.m_fSettle);
    w.I32(82, q.m_nDeals);
    w.F32(86, q.m_fVolumeRatio);
    w.F32(90, q.m_fTurnover);
    w.F32(94, q.m_fAverage);
    // Averages and totals of the whole book, from the levels shown.
    double dBuyValue = 0, dBuyVolume = 0, dSellValue = 0, dSellVolume = 0;
    for (const BookLevel& l : q.m_levels) {
        dBuyValue += l.m_fBuyPrice * static_cast<double>(l.m_nBuyVolume);
        dBuyVolume += l.m_nBuyVolume;
        dSellValue += l.m_fSellPrice * static_cast<double>(l.m_nSellVolume);
        dSellVolume += l.m_nSellVolume;
    }
    // Volume-weighted price: 200 at 10.00 and 300 at 9.99 give 4997 / 500 = 9.994. An empty side
    // gives 0.
    w.F32(98, dBuyVolume > 0 ? dBuyValue / dBuyVolume : 0);
    w.F32(102, dSellVolume > 0 ? dSellValue / dSellVolume : 0);
    // The total is put at four times the volume of the levels present, so 500 shown becomes 2,000.
    w.I32(106, IntOf(dBuyVolume * 4));
    w.I32(110, IntOf(dSellVolume * 4));
    return w.Take();
}

std::string ExtRecord(const Quote& q) {
    const Security& s = *q.m_pSecurity;
    const double dScale = ShareScale(q);
    const double dEps = s.m_dEps / dScale;
    RecordWriter w(kExtRecordSize);
    w.F32(0, q.m_fUpLimit);
    w.F32(4, q.m_fDownLimit);
    w.F32(8, s.TotalSharesOn(q.m_nDate));
    w.F32(12, s.FloatSharesOn(q.m_nDate));
    w.F32(16, dEps);
    w.F32(20, s.m_dBvps / dScale);
    w.F32(24, dEps * 0.3);
    // Share counts are in ten-thousands, hence the 1e4: a price of 10 with 5,000 gives
    // 500,000,000.
    w.F32(28, q.Price() * s.TotalSharesOn(q.m_nDate) * 1e4);
    // Price over earnings per share, 20 for 10 and 0.5; a loss or zero earnings gives 0 rather
    // than a negative or infinite ratio.
    w.F32(32, dEps > 0 ? q.Price() / dEps : 0);
    w.I16(36, s.m_nRegion);
    w.I32(38, s.m_nIndustry);
    w.F32(42, q.m_fIndustryChange);
    w.I32(46, IntOf(q.m_dPrevVolume));
    return w.Take();
}

std::string StatRecord(const Quote& q) {
    RecordWriter w(kBigRecordSize);
    const double dAmount = q.m_dAmount / 1e4;
    w.F32(0, dAmount);
    // Shares of the day's money by order size (large to small) and side, in
    // thousandths.
    const int kShares[4] = {180, 260, 300, 260};
    // The outside volume's part of the total serves as the buying side; without volume the sides
    // are split evenly.
    const double dBuy = q.m_dVolume > 0 ? q.m_dOutside / q.m_dVolume : 0.5;
    // Four rows of 8 bytes fill 4 to 35, just before the field at 36. With dBuy at 0.6 the first
    // row is 108, 72, 11 and 7: the two sides of 180, then a tenth of each, rounded.
    for (int r = 0; r < 4; ++r) {
        w.I16(4 + 8 * r, IntOf(kShares[r] * dBuy));
        w.I16(6 + 8 * r, IntOf(kShares[r] * (1 - dBuy)));
        w.I16(8 + 8 * r, IntOf(kShares[r] * dBuy / 10));
        w.I16(10 + 8 * r, IntOf(kShares[r] * (1 - dBuy) / 10));
    }
    // The day's high-low span in percent of the previous close: 10.50 to 10.00 on a close of 10
    // gives 5. It stays 0 for a security that has not traded.
    const float fRange = q.m_fPrevClose > 0 && q.m_bTraded ? (q.m_fHigh - q.m_fLow) * 100 / q.m_fPrevClose : 0;
    w.F32(36, fRange);
    w.F32(40, q.m_fTurnover);
    w.F32(44, dAmount);
    w.F32(80, fRange);
    w.F32(84, q.m_fTurnover);
    return w.Take();
}

std::string FinanceRecord(const Quote& q) {
    const Security& s = *q.m_pSecurity;
    const double dScale = ShareScale(q);
    const double dTotal = s.TotalSharesOn(q.m_nDate);  // ten-thousands
    const double dEps = s.m_dEps / dScale;
    const double dBvps = s.m_dBvps / dScale;
    RecordWriter w(kBigRecordSize);
    w.F32(0, s.FloatSharesOn(q.m_nDate));
    w.F32(4, dTotal);
    w.I16(8, s.m_nRegion);
    w.I32(10, s.m_nIndustry);
    // The last day of the year before the quote: 20240517 gives 2023 * 10000 + 1231 = 20231231.
    w.I32(14, (q.m_nDate / 10000 - 1) * 10000 + 1231);
    w.I32(18, s.m_nListDate);
    // Figures in ten-thousands of yuan, from the per-share values.
    const double dNetAssets = dBvps * dTotal;
    // The share scale cancels out here, so a capital event leaves the total unchanged: 0.50 on
    // 1,000 shares and 0.25 on 2,000 both give 500.
    const double dProfit = dEps * dTotal;
    const double dRevenue = dProfit * 8;
    // The position sets the offset: entry i goes to 22 + 4 * i, so the last one is at 118.
    // Inserting an entry shifts all later fields, and the loop's count must match.
    const double kFigures[25] = {0,
                                 0,
                                 dEps,
                                 dNetAssets * 2.4,
                                 dNetAssets * 1.1,
                                 dNetAssets * 0.7,
                                 dNetAssets * 0.1,
                                 dTotal * 3,
                                 dNetAssets * 0.9,
                                 dNetAssets * 0.4,
                                 dNetAssets * 0.3,
                                 dNetAssets,
                                 dRevenue,
                                 dRevenue * 0.75,
                                 dRevenue * 0.12,
                                 dProfit * 1.3,
                                 dProfit * 0.05,
                                 dProfit * 1.1,
                                 dProfit * 0.2,
                                 dRevenue * 0.15,
                                 dProfit * 1.3,
                                 dProfit * 1.3,
                                 dProfit,
                                 dNetAssets * 0.25,
                                 dBvps};
    for (int i = 0; i < 25; ++i) w.F32(22 + 4 * static_cast<std::size_t>(i), kFigures[i]);
    return w.Take();
}

int SecurityFlags(const Quote& q) { return static_cast<int>(q.m_pSecurity->m_nFlags); }

double NetInflow(const Quote& q) {
    const Security& s = *q.m_pSecurity;
    // Outside less inside volume, valued at the average price, and negative when inside volume is
    // larger. 600 against 400 at 10 with a multiplier of 100 gives 200,000; a multiplier of zero
    // or less gives 0.
    return (q.m_dOutside - q.m_dInside) * q.m_fAverage * (s.m_dMultiplier > 0 ? s.m_dMultiplier : 0);
}

std::string ThirdRecord(const Quote& q) {
    RecordWriter w(kBigRecordSize);
    w.I32(24, q.m_nLastVolume);
    w.F32(28, q.m_fRiseSpeed);
    w.I32(32, SecurityFlags(q));
    w.I32(36, 0);
    w.F32(48, NetInflow(q));
    // Inflow in percent of the day's amount: 200,000 of 1,000,000 gives 20.
    w.F32(52, q.m_dAmount > 0 ? NetInflow(q) * 100 / q.m_dAmount : 0);
    w.F32(60, q.m_fChange20);
    w.F32(64, q.m_fChangeYear);
    return w.Take();
}

std::string LevelRecord(const BookLevel& l) {
    RecordWriter w(kLevelSize);
    w.F32(0, l.m_fBuyPrice);
    w.I32(4, l.m_nBuyVolume);
    // The seat count has a 16-bit field, so larger counts are capped at its maximum.
    w.I16(8, std::min(l.m_nBuySeats, 65535));
    w.F32(10, l.m_fSellPrice);
    w.I32(14, l.m_nSellVolume);
    w.I16(18, std::min(l.m_nSellSeats, 65535));
    return w.Take();
}

std::string Summary(const Quote& q) {
    const Security& s = *q.m_pSecurity;
    const std::string record = QuoteRecord(q);
    RecordWriter w(kSummarySize);
    w.Text(0, s.m_strNameGbk, 44);
    w.U8(44, static_cast<unsigned>(s.m_nDecimals));
    w.U8(45, s.IsIndexLike() ? 1 : 0);
    // The slices fill 56 to 115 without a gap: date and time, previous close through amount, both
    // open interests and the settlement price, then turnover and average. The deal count at 8 is
    // left out.
    w.Bytes(56, record.substr(0, 8));
    w.Bytes(64, record.substr(12, 32));
    w.Bytes(96, record.substr(70, 12));
    w.Bytes(108, record.substr(90, 8));
    w.I32(116, s.m_nIndustry);
    return w.Take();
}

std::string PushRecord(const Quote& q) {
    const Security& s = *q.m_pSecurity;
    const std::string record = QuoteRecord(q);
    RecordWriter w(kPushHeadSize);
    w.I16(0, s.m_nSetcode);
    w.Text(2, s.m_strCode, 22);
    // Must equal the number of level records appended after the head, since it is the record's own
    // count of them.
    w.U8(24, static_cast<unsigned>(q.m_levels.size()));
    w.I32(35, q.m_nTime);
    w.I32(39, q.m_nDeals);
    w.Bytes(43, record.substr(12, 20));  // previous close, open, high, low, last
    w.Bytes(63, record.substr(32, 4));
    w.Bytes(67, record.substr(36, 4));
    w.I32(71, 0);
    w.Bytes(75, record.substr(40, 4));
    w.Bytes(79, record.substr(74, 4));
    // These slices need a quote record of at least 118 bytes, because substr throws when its start
    // lies beyond the end.
    w.Bytes(83, record.substr(66, 4));
    w.Bytes(87, record.substr(52, 2));
    w.Bytes(89, record.substr(118, 1));
    w.Bytes(90, record.substr(114, 4));
    for (const BookLevel& l : q.m_levels) w.Append(LevelRecord(l));
    return w.Take();
}

std::string PushBody(const Quote& q) {
    const std::string record = PushRecord(q);
    RecordWriter w(2);
    // The length leaves out its own two bytes: a 194-byte record gets 194 in front and makes a
    // body of 196.
    w.I16(0, static_cast<int>(record.size()));
    w.Append(record);
    return w.Take();
}

}  // namespace market
