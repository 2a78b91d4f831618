/*
 * Turns a Quote into packed rows for the combined answers and into sort keys for the lists.
 * CombinedRow writes a fixed head, then walks the two masks and gets a Value for each set bit from
 * First or Second, which Put stores in four bytes. CombinedAnswer sets the masks and counts before
 * the joined rows. Rows carry no column marks, so the masks announced must be the ones the rows
 * were built with.
 */
#include "market/Columns.h"

#include <cmath>

#include "market/AfterHours.h"
#include "market/Bytes.h"
#include "market/Records.h"

namespace market {

namespace {

// A column's value with its wire form: m_bInt makes Put write a rounded integer instead of a
// float. A double holds every 32-bit integer exactly, so one field serves both.
struct Value {
    bool m_bInt;
    double m_d;
};

Value F(double d) { return Value{false, d}; }
Value I(double d) { return Value{true, d}; }

Value First(const Quote& q, int nBit, const IssueCounts* pCounts) {
    const Security& s = *q.m_pSecurity;
    // An empty book gives a default level, since front() must not be called on an empty container.
    const BookLevel level = q.m_levels.empty() ? BookLevel() : q.m_levels.front();
    switch (nBit) {
        case 0: return F(q.m_fPrevClose);
        case 1: return F(q.m_fOpen);
        case 2: return F(q.m_fHigh);
        case 3: return F(q.m_fLow);
        case 4: return F(q.m_fLast);
        case 5: return I(q.m_dVolume);
        case 6: return F(q.m_fVolumeRatio);
        case 7: return F(q.m_dAmount);
        case 8: return F(q.m_dInside);
        case 9: return F(q.m_dOutside);
        case 10: return F(s.TotalSharesOn(q.m_nDate));
        case 11: return F(s.FloatSharesOn(q.m_nDate));
        case 12: return F(s.EpsOn(q.m_nDate));
        // Spreads the book value over the share count of the quote's day. With 100 shares on
        // record, 200 on that day and a value of 6, the result is 6 / 2 = 3; without a share count
        // the value is left as it is.
        case 13: return F(s.m_dBvps / (s.m_dTotalShares > 0 ? s.TotalSharesOn(q.m_nDate) / s.m_dTotalShares : 1));
        // An index's lead, a fund's net value.
        case 14: return F(s.m_kind == Kind::kFund ? q.m_fNav : q.m_fLead);
        case 15: return F(q.Price() * s.TotalSharesOn(q.m_nDate) * 1e4);
        case 16: {
            const double dEps = s.EpsOn(q.m_nDate);
            // Zero or negative earnings give 0, which avoids a division by zero and a negative
            // ratio.
            return F(dEps > 0 ? q.Price() / dEps : 0);
        }
        case 17: return F(level.m_fBuyPrice);
        case 18: return F(level.m_fSellPrice);
        case 19: return I(q.m_nDate);
        case 20: return I(q.m_nTime);
        case 21: return I(q.m_dPrevOpenInterest);
        case 22: {
            // Three counts share one integer: 2 subscriptions, 3 listings and 12 bonds give
            // 2003012. Listings and bonds must each stay below 1000, or they run into the count to
            // their left.
            if (pCounts)
                return I(pCounts->m_nSubscriptions * 1000000.0 + pCounts->m_nListings * 1000.0 + pCounts->m_nBonds);
            return I(q.m_dOpenInterest);
        }
        case 23: return F(q.m_fSettle);
        // A block's first bid and ask volumes carry its rising and falling members.
        case 24: return I(s.m_kind == Kind::kBlock ? q.m_nRising : level.m_nBuyVolume);
        case 25: return I(s.m_kind == Kind::kBlock ? q.m_nFalling : level.m_nSellVolume);
        case 26: return I(q.m_nLastVolume);
        case 27: return F(q.m_fTurnover);
        case 28: return I(s.m_nIndustry);
        case 29: return F(q.m_fIndustryChange);
        case 30: return I(SecurityFlags(q));
        // CombinedRow asks for bits 0 to 31, so this is bit 31.
        default: return I(s.m_nDecimals);
    }
}

// Hong Kong quotes are announced as delayed by 15 minutes, as a terminal
// without a real-time subscription gets them.
int DelayMinutes(const Security& s) { return s.m_nSetcode == kHK ? 15 : 0; }

// The trading phase of a STAR share by the time of its quote: 1 before the
// auction, 2 the opening auction, 3 continuous trading, 13 the lunch break,
// 4 the closing auction, 5 closed, 7 the after-hours fixed-price trading;
// 0 for every other security.
int TradingPhase(const Quote& q) {
    if (!HasAfterHoursTrading(*q.m_pSecurity)) return 0;
    // Drops the seconds: 93015 becomes 930. The tests below run in rising order and each relies on
    // the ones before it. 1502 passes them all and ends as 5, while 1510 gives 7 and 1530 gives 5
    // again.
    const int t = q.m_nTime / 100;  // HHMM
    if (t < 915) return 1;
    if (t < 930) return 2;
    if (t < 1130) return 3;
    if (t < 1300) return 13;
    if (t < 1457) return 3;
    if (t < 1500) return 4;
    if (t >= 1505 && t < 1530) return 7;
    return 5;
}

// The order ratio (委比) of the levels shown: bid volume less ask volume
// over their sum, in percent; 0 without levels.
double BookOrderRatio(const Quote& q) {
    double dBuy = 0, dSell = 0;
    for (const BookLevel& l : q.m_levels) {
        dBuy += l.m_nBuyVolume;
        dSell += l.m_nSellVolume;
    }
    // Bids of 300 against asks of 100 give 200 * 100 / 400 = 50. The result lies between -100,
    // with asks only, and 100, with bids only; levels with no volume at all also give 0.
    return dBuy + dSell > 0 ? (dBuy - dSell) * 100 / (dBuy + dSell) : 0;
}

Value Second(const Quote& q, int nBit) {
    const Security& s = *q.m_pSecurity;
    switch (nBit) {
        case 0: return F(q.m_fUpLimit);
        case 1: return F(q.m_fDownLimit);
        case 2: return I(DelayMinutes(*q.m_pSecurity));
        case 3: return I(q.m_dPrevVolume);
        case 4: return F(0);
        case 5: return F(q.m_fRiseSpeed);
        case 6: return F(q.m_bTraded ? q.m_fAverage : 0);
        case 7: return F(q.m_fIopv);
        case 8: return F(NetInflow(q));
        case 11: return I(s.m_nSpecType);
        case 12: return I(s.m_nSpecStatus);
        case 14: return F(q.m_dAfterHoursVolume);
        case 16:
        case 17: {
            // The static P/E takes the latest annual report (the F10 pages'
            // figure), the trailing one the last four quarters (96 % of the
            // latest report's earnings, annualised).
            const double dEps = nBit == 16 ? q.m_dAnnualEps : s.EpsOn(q.m_nDate) * 0.96;
            // At a price of 10 and earnings of 0.5 the trailing ratio is 10 / 0.48, about 20.8.
            // Losses and securities other than stocks give 0.
            return F(dEps > 0 && s.m_kind == Kind::kStock ? q.Price() / dEps : 0);
        }
        case 18: return F(s.m_dStrike);
        case 19: return I(s.m_kind == Kind::kOption ? s.ExpiryOn(q.m_nDate) : 0);
        case 20: return I(s.m_nUnderlyingNumber);
        case 24: return F(q.m_dAmount > 0 ? NetInflow(q) * 100 / q.m_dAmount : 0);
        case 25: return F(BookOrderRatio(q));
        case 26: return I(TradingPhase(q));
        case 27: return F(q.m_fChange20);
        case 28: return F(q.m_fChangeYear);
        case 30: {
            // Floating-point prices are compared with a tolerance, not for equality. A limit of 0
            // counts as no limit, and a quote without a last price is at neither.
            const bool bUp = q.m_fUpLimit > 0 && q.m_fLast > 0 && std::fabs(q.m_fLast - q.m_fUpLimit) < 1e-4;
            const bool bDown = q.m_fDownLimit > 0 && q.m_fLast > 0 && std::fabs(q.m_fLast - q.m_fDownLimit) < 1e-4;
            return I(bUp ? 1 : bDown ? 2 : 0);
        }
        // Bit 31 is in kSecondOrder and ends here: it must still fill its four bytes, or the row
        // would be shorter than its mask says.
        default: return I(0);
    }
}

// The order is part of the row layout and is not numeric: 8 follows 20. A bit missing here, such
// as 9 or 29, gets no value even when the mask has it, so the caller must clear it before
// announcing the mask.
const int kSecondOrder[] = {0, 1, 2, 3, 4, 5, 6, 7, 11, 12, 14, 16, 17, 18, 19, 20, 8, 24, 25, 26, 27, 28, 30, 31};

// Both forms take four bytes, which the steps of 4 in CombinedRow rely on.
void Put(RecordWriter& w, std::size_t at, const Value& v) {
    if (v.m_bInt) {
        w.I32(at, static_cast<std::int64_t>(std::llround(v.m_d)));
    } else {
        w.F32(at, v.m_d);
    }
}

}  // namespace

std::string CombinedRow(const Quote& q, std::uint32_t nMask1, std::uint32_t nMask2, const IssueCounts* pCounts) {
    const Security& s = *q.m_pSecurity;
    // The head is 2 bytes of setcode, 22 of code and 44 of name, so the values begin at 68.
    RecordWriter w(68);
    w.I16(0, s.m_nSetcode);
    w.Text(2, s.m_strCode, 22);
    w.Text(24, s.m_strNameGbk, 44);
    std::size_t at = 68;
    for (int bit = 0; bit < 32; ++bit) {
        if (!(nMask1 & (1u << bit))) continue;
        Put(w, at, First(q, bit, pCounts));
        at += 4;
    }
    for (int bit : kSecondOrder) {
        if (!(nMask2 & (1u << bit))) continue;
        Put(w, at, Second(q, bit));
        at += 4;
    }
    // Ends the row right after its last value: two bits in the first mask and one in the second
    // give 68 + 3 * 4 = 80 bytes. All rows of one answer are equally long, since the masks alone
    // decide the length.
    w.Resize(at);
    return w.Take();
}

std::string CombinedAnswer(std::uint32_t nMask1, std::uint32_t nMask2, int nTotal, const std::string& rows, int nRows) {
    // The count at 24 takes two bytes, so the rows start at 26. Their number is taken from nRows
    // and not checked against the length of rows.
    RecordWriter w(26);
    w.I32(0, nMask1);
    w.I32(4, nMask2);
    w.I32(20, nTotal);
    w.I16(24, nRows);
    w.Append(rows);
    return w.Take();
}

// The column ids are not the mask bits: the previous close is column 2 here and bit 0 in First.
// For an unknown column *pValue is left untouched, so the result must be tested first.
bool SortValue(const Quote& q, int nColumn, double* pValue) {
    const Security& s = *q.m_pSecurity;
    const double dPrice = q.Price();
    switch (nColumn) {
        case 2: *pValue = q.m_fPrevClose; return true;
        case 3: *pValue = q.m_fOpen; return true;
        case 4: *pValue = q.m_fHigh; return true;
        case 5: *pValue = q.m_fLow; return true;
        case 6: *pValue = dPrice; return true;
        case 9: *pValue = q.m_dVolume; return true;
        case 10: *pValue = q.m_dAmount; return true;
        case 11: *pValue = q.m_nLastVolume; return true;
        // Without a last price the change is 0; otherwise the difference would be the whole
        // previous close, taken as a loss.
        case 12: *pValue = q.m_fLast > 0 ? q.m_fLast - q.m_fPrevClose : 0; return true;
        case 14: *pValue = q.ChangePercent(); return true;
        case 15: *pValue = q.m_fPrevClose > 0 && q.m_bTraded ? (q.m_fHigh - q.m_fLow) / q.m_fPrevClose : 0; return true;
        case 17: *pValue = s.EpsOn(q.m_nDate) > 0 ? dPrice / s.EpsOn(q.m_nDate) : 0; return true;
        case 35: *pValue = q.m_fVolumeRatio; return true;
        case 36: *pValue = q.m_fTurnover; return true;
        case 37: *pValue = s.FloatSharesOn(q.m_nDate); return true;
        // The factor 1e4 of the row's value is left out, as a constant factor does not alter the
        // order.
        case 39: *pValue = dPrice * s.TotalSharesOn(q.m_nDate); return true;
        case 46: *pValue = q.m_fRiseSpeed; return true;
        case 52: *pValue = s.TotalSharesOn(q.m_nDate); return true;
        case 83: *pValue = s.EpsOn(q.m_nDate); return true;
        case 85: *pValue = s.m_dBvps; return true;
        default: return false;
    }
}

}  // namespace market
