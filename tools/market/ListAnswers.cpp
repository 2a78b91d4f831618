// Lists and rankings over the whole market: blocks, new issues, the
// security list, deep warnings, the hot list, date arithmetic, condition
// search, market changes, shape match and the security search.
#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "market/Bytes.h"
#include "market/NewIssues.h"
#include "market/QuoteAnswers.h"
#include "market/Records.h"

namespace market {

namespace {

// Both tests are needed: an A-share market can also list securities of other kinds, and the
// rankings below want stocks only.
bool IsAShare(const Security& s) { return s.m_kind == Kind::kStock && s.IsAShareMarket(); }

// The upper-case initial of a GBK character of the first level of GB2312
// (by its zone and position), '#' for others; ASCII upper-cased.
std::string Initials(const std::string& gbk) {
    // The two tables run in parallel, 23 entries each: bound k is the first zone-and-position
    // number whose letter is kLetters[k]. I, U and V are absent from the letters, so inserting or
    // dropping an entry in one table alone shifts the letters after it.
    static const int kBounds[] = {1601, 1637, 1833, 2078, 2274, 2302, 2433, 2594, 2787, 3106, 3212, 3472,
                                  3635, 3722, 3730, 3858, 4027, 4086, 4390, 4558, 4684, 4925, 5249};
    static const char kLetters[] = "ABCDEFGHJKLMNOPQRSTWXYZ";
    std::string out;
    for (std::size_t i = 0; i < gbk.size(); ++i) {
        const auto b = static_cast<unsigned char>(gbk[i]);
        if (b < 0x80) {
            out += static_cast<char>(std::toupper(b));
            continue;
        }
        // A lead byte with no second byte ends the text and adds no letter.
        if (i + 1 >= gbk.size()) break;
        const auto c = static_cast<unsigned char>(gbk[++i]);
        // Zone times 100 plus position. The bytes C6 BD give 38 and 29, so 3829, which lies
        // between 3730 (P) and 3858 (Q) and yields P.
        const int z = (b - 0xA0) * 100 + (c - 0xA0);
        char letter = '#';
        // Searching down from the highest bound makes the first bound not above z the right one.
        // The 5590 limit turns everything past the first level into '#'. Each character yields one
        // letter, whatever its other readings.
        for (int k = 22; k >= 0; --k) {
            if (z >= kBounds[k] && z < 5590) {
                letter = kLetters[k];
                break;
            }
        }
        out += letter;
    }
    return out;
}

// The rise speed only when the request asked for it (byte 7).
void PutSub(RecordWriter& w, std::size_t at, const Quote& q, bool bSpeed) {
    // The quote must carry a security, as it is dereferenced at once; callers test an optional
    // quote before passing it. The fields fill 80 bytes from the given offset.
    const Security& s = *q.m_pSecurity;
    w.I16(at, s.m_nSetcode);
    w.Text(at + 2, s.m_strCode, 22);
    w.Text(at + 24, s.m_strNameGbk, 44);
    w.F32(at + 68, q.Price());
    w.F32(at + 72, bSpeed ? q.m_fRiseSpeed : 0.0f);
    w.F32(at + 76, q.m_fPrevClose);
}

}  // namespace

// Gives code outside this file the same initials that Search matches against, since Initials
// itself is local here.
std::string GbkInitials(const std::string& gbk) { return Initials(gbk); }

// Ranks the blocks by change or rise speed and answers one page of them, each paired with its
// member that has risen most.
Reply CQuoteAnswers::Blocks4657(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 11)) return Reply::Error(kErrBadRequest, "请求长度错误");
    // A negative count becomes zero and produces an answer with no rows, not an error.
    const int nWant = std::max(0, r.I16(2));
    const int nFamily = static_cast<int>(r.U8(4));
    const bool bAscending = r.U8(5) != 0;
    const bool bBySpeed = r.U8(6) != 0;
    const bool bWantSpeed = r.U8(7) != 0;
    const int nFirst = static_cast<int>(r.U16(8));
    const MarketTime now = Now();
    const CUniverse& u = m_data.Universe();
    struct Row {
        Quote block;
        Quote lead;
    };
    std::vector<Row> rows;
    for (const Security& b : u.All()) {
        if (b.m_kind != Kind::kBlock) continue;
        // The code prefix 8803 marks an industry block. Family 1 keeps only those, family 2 only
        // the others, and a value below 1 keeps both.
        const bool bIndustry = b.m_strCode.rfind("8803", 0) == 0;
        // Family 3 is the region blocks, which the universe does not hold.
        if ((nFamily == 1 && !bIndustry) || (nFamily == 2 && bIndustry) || nFamily >= 3) continue;
        Row row{m_data.QuoteAt(b, now, 0), Quote()};
        // The start value lies below any real change, so the first member becomes leader even on a
        // day when all fall. The strict comparison leaves the earlier member in place on a tie.
        float fBest = -1e9f;
        for (int m : b.m_members) {
            Quote q = m_data.QuoteAt(u.At(m), now, 0);
            if (q.ChangePercent() > fBest) {
                fBest = q.ChangePercent();
                row.lead = std::move(q);
            }
        }
        rows.push_back(std::move(row));
    }
    // Stable, so blocks with equal values keep the universe order and ties do not shuffle between
    // pages.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        const float va = bBySpeed ? a.block.m_fRiseSpeed : a.block.ChangePercent();
        const float vb = bBySpeed ? b.block.m_fRiseSpeed : b.block.ChangePercent();
        return bAscending ? va < vb : va > vb;
    });
    RecordWriter w(4);
    w.I16(0, 1);
    int n = 0;
    // Here i walks the sorted list and n counts the rows written. A first index past the end
    // writes nothing and leaves n at zero.
    for (int i = nFirst; i < static_cast<int>(rows.size()) && n < nWant; ++i, ++n) {
        const Row& row = rows[static_cast<std::size_t>(i)];
        // A row is two 80-byte halves, the block and then its leader, after a 4-byte header.
        const std::size_t at = 4 + 160 * static_cast<std::size_t>(n);
        PutSub(w, at, row.block, bWantSpeed);
        // A block without members still has the default quote here, with no security to write, so
        // its second half is left out.
        if (row.lead.m_pSecurity) PutSub(w, at + 80, row.lead, bWantSpeed);
    }
    w.I16(2, n);
    // Sets the length from the row count, so the last row has its full 160 bytes even if its
    // leader half was not written.
    w.Resize(4 + 160 * static_cast<std::size_t>(n));
    return Reply::Answer(w.Take());
}

// Fills one issue in either of two layouts. The long one repeats price, share limit and P/E after
// the common fields. The caller chooses the spacing, 56 bytes for the short form and 76 for the
// long, and it must agree with bLong.
static void PutIssue(RecordWriter& w, std::size_t at, const NewIssue& issue, bool bLong) {
    w.I16(at, issue.m_nSetcode);
    w.Text(at + 2, issue.m_strCode, 10);
    // The issue's name still has to be converted to GBK here, unlike the names of securities,
    // which are kept in GBK already.
    w.Text(at + 13, Gbk(issue.m_strName), 10);
    w.I32(at + 24, issue.m_nSubscribeDate);
    w.F32(at + 28, issue.m_fPrice);
    w.F32(at + 32, issue.m_fPE);
    w.I32(at + 36, issue.m_nLotteryDate);
    w.F32(at + 40, issue.m_fSuccessRate);
    w.I32(at + 44, issue.m_nSubscribeCode);
    w.F32(at + 48, issue.m_fMaxShares);
    w.I32(at + 52, issue.m_nListDate);
    if (bLong) {
        w.F32(at + 56, issue.m_fPrice);
        w.F32(at + 60, issue.m_fMaxShares);
        w.F32(at + 64, issue.m_fPE);
    }
}

Reply CQuoteAnswers::NewIssues4658(const std::string& body) {
    // Only the length is checked; nothing in the body changes the answer.
    if (body.size() < 2) return Reply::Error(kErrBadRequest, "请求长度错误");
    const std::vector<NewIssue> issues = m_pNewIssues->Around(Now().m_nDate);
    RecordWriter w(2);
    w.I16(0, static_cast<int>(issues.size()));
    for (std::size_t i = 0; i < issues.size(); ++i) PutIssue(w, 2 + 56 * i, issues[i], false);
    w.Resize(2 + 56 * issues.size());
    return Reply::Answer(w.Take());
}

Reply CQuoteAnswers::NewIssues4659(const std::string& body) {
    if (body.size() < 2) return Reply::Error(kErrBadRequest, "请求长度错误");
    // Centres the list on a trading day, where NewIssues4658 uses the plain calendar date. On a
    // closed day this is the last trading day before it, and the answer reports the date used.
    const int nToday = TradingDayOnOrBefore(Now().m_nDate);
    const std::vector<NewIssue> issues = m_pNewIssues->Around(nToday);
    // The header is ten bytes: the count at 0, the date at 2, and the records from 10.
    RecordWriter w(10);
    w.I16(0, static_cast<int>(issues.size()));
    w.I32(2, nToday);
    for (std::size_t i = 0; i < issues.size(); ++i) PutIssue(w, 10 + 76 * i, issues[i], true);
    w.Resize(10 + 76 * issues.size());
    return Reply::Answer(w.Take());
}

Reply CQuoteAnswers::Securities4660(const std::string& body) {
    if (body.size() < 2) return Reply::Error(kErrBadRequest, "请求长度错误");
    // The twenty A-shares with the most turnover now.
    const MarketTime now = Now();
    std::vector<Quote> quotes;
    for (const Security& s : m_data.Universe().All()) {
        if (IsAShare(s)) quotes.push_back(m_data.QuoteAt(s, now, 0));
    }
    // Largest turnover first; equal amounts stay in universe order.
    std::stable_sort(quotes.begin(), quotes.end(),
                     [](const Quote& a, const Quote& b) { return a.m_dAmount > b.m_dAmount; });
    // One flat list with the same comma between a market and its code as between securities, such
    // as "0,000001,1,600000". A reader must take the items in pairs.
    std::string text;
    for (std::size_t i = 0; i < quotes.size() && i < 20; ++i) {
        if (!text.empty()) text += ",";
        text += std::to_string(quotes[i].m_pSecurity->m_nSetcode) + "," + quotes[i].m_pSecurity->m_strCode;
    }
    RecordWriter w(4);
    // The text length must be known before the header is complete, so the text is built first and
    // appended behind the four header bytes.
    w.I16(2, static_cast<int>(text.size()));
    w.Append(text);
    return Reply::Answer(w.Take());
}

// Replays the current session's minute bars of the chosen securities, collects the notable
// moments, sorts them by time and answers one page with a trailing list of names.
Reply CQuoteAnswers::Warnings4663(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 23)) return Reply::Error(kErrBadRequest, "请求长度错误");
    const int nPosition = r.I32(4);
    const int nWant = std::clamp(static_cast<int>(r.I32(8)), 0, 500);
    const int n = static_cast<int>(r.U16(21));
    // The count is limited before it enters the length check. Each entry takes 24 bytes, so two
    // entries need a body of 23 + 48 = 71 bytes.
    if (n > 80 || !r.Has(23, static_cast<std::size_t>(24 * n))) return Reply::Error(kErrBadRequest, "请求长度错误");
    std::vector<const Security*> securities;
    for (int i = 0; i < n; ++i) {
        // Securities that are not found are dropped without an error.
        if (const Security* p = Find(r.I16(23 + 24 * i), r.Text(25 + 24 * i, 22))) securities.push_back(p);
    }
    // Tests the requested count, not the list found: a request whose securities are all unknown
    // gets an empty answer instead of the whole market.
    if (n == 0) {
        for (const Security& s : m_data.Universe().All()) {
            if (IsAShare(s)) securities.push_back(&s);
        }
    }
    // The meaning of x and y depends on the type: the change for 4 and 5, the volume multiple and
    // the bar's own change for 11, the limit price and the minute's volume for 20.
    struct Warning {
        int m_nSeconds;
        const Security* m_pSecurity;
        int m_nType;
        int m_nSub;
        float x, y, z;
        int m_nStage;
    };
    std::vector<Warning> warnings;
    const MarketTime now = Now();
    for (const Security* p : securities) {
        int nDate = 0, nSeconds = 0;
        m_data.SessionMoment(*p, now, &nDate, &nSeconds);
        const std::vector<MinuteBar> minutes = m_data.MinutesOf(*p, nDate, now);
        DayBar bar;
        // The day bar supplies the previous close and the volume, so a security without one, or
        // without minutes, raises no warnings.
        if (!m_data.Series(*p).Bar(nDate, &bar) || minutes.empty()) continue;
        double dUp = 0, dDown = 0;
        CUniverse::LimitPrices(*p, bar.m_fPrevClose, &dUp, &dDown);
        // The day's volume spread over all session minutes, with at least one as divisor. With
        // 2,400,000 shares and 240 minutes the average is 10,000, and a minute must exceed 60,000
        // to count as a surge.
        const double dAverage = bar.m_dVolume / std::max<std::size_t>(1, m_data.SessionsOf(*p).Minutes());
        bool bAtLimit = false;
        // Starts at the fourth bar because the change looks three bars back; the earlier bars
        // raise no warning of any type.
        for (std::size_t k = 3; k < minutes.size(); ++k) {
            const MinuteBar& m = minutes[k];
            // The last second of the minute: minute 570 gives 571 * 60 - 1 = 34259, which is
            // 9:30:59.
            const int nAt = (m.m_nMinute + 1) * 60 - 1;
            // A fraction, not a percentage: from 10.00 to 10.12 is 0.012 and raises type 4. A
            // lasting move is reported again for each minute that still meets the bound.
            const double dChange = (m.m_fClose - minutes[k - 3].m_fClose) / minutes[k - 3].m_fClose;
            if (dChange >= 0.01) warnings.push_back({nAt, p, 4, 0, static_cast<float>(dChange), 0, 0, 0});
            if (dChange <= -0.01) warnings.push_back({nAt, p, 5, 0, static_cast<float>(dChange), 0, 0, 0});
            // The strict comparison also keeps out a zero average with zero volume, so the
            // division below does not meet that case.
            if (m.m_dVolume > 6 * dAverage) {
                const float y = static_cast<float>((m.m_fClose - m.m_fOpen) / m.m_fOpen);
                warnings.push_back({nAt, p, 11, 0, static_cast<float>(m.m_dVolume / dAverage), y, 0, 0});
            }
            // Prices are compared within half a tick, as a float close need not equal the computed
            // double exactly. A limit of zero turns the test off.
            const bool bLimit = dUp > 0 && std::fabs(m.m_fClose - dUp) < p->m_dTick / 2;
            // Reports only the step onto the limit, not each minute spent there. Leaving the limit
            // and coming back raises it again.
            if (bLimit && !bAtLimit) {
                warnings.push_back({nAt, p, 20, 0, static_cast<float>(dUp), static_cast<float>(m.m_dVolume), 0, 2});
            }
            bAtLimit = bLimit;
        }
    }
    // The position in this order is the number sent to the client. Warnings of the same second
    // stay in the order they were found.
    std::stable_sort(warnings.begin(), warnings.end(),
                     [](const Warning& a, const Warning& b) { return a.m_nSeconds < b.m_nSeconds; });
    const int nTotal = static_cast<int>(warnings.size());
    // A position above zero reads forward from there; zero or less asks for the latest. With 1000
    // warnings and 80 wanted, position 0 gives indexes 920 to 999 and position 900 gives 900 to
    // 979.
    int nBegin = nPosition > 0 ? std::min(nPosition, nTotal) : std::max(0, nTotal - nWant);
    const int nEnd = std::min(nTotal, nBegin + nWant);
    RecordWriter w(2);
    std::string names;
    int nCount = 0;
    for (int i = nBegin; i < nEnd; ++i, ++nCount) {
        const Warning& x = warnings[static_cast<std::size_t>(i)];
        const std::size_t at = 2 + 32 * static_cast<std::size_t>(nCount);
        w.I16(at, x.m_pSecurity->m_nSetcode);
        w.Text(at + 2, x.m_pSecurity->m_strCode, 6);
        w.I16(at + 9, x.m_nType);
        // Counted from one, so the last row's number is also the position at which the next page
        // starts.
        w.I16(at + 11, i + 1);
        w.U8(at + 15, static_cast<unsigned>(x.m_nSub));
        // Type 20 puts its stage in byte 16, which moves its floats one byte along compared with
        // the other types.
        if (x.m_nType == 20) {
            w.U8(at + 16, static_cast<unsigned>(x.m_nStage));
            w.F32(at + 17, x.x);
            w.F32(at + 21, x.y);
        } else {
            w.F32(at + 16, x.x);
            w.F32(at + 20, x.y);
            w.F32(at + 24, x.z);
        }
        // Brings moments past midnight back into the range of a day before the hour is taken.
        const int nSeconds = x.m_nSeconds % 86400;
        w.U8(at + 29, static_cast<unsigned>(nSeconds / 3600));
        // Minutes and seconds as one number, with the hour in its own byte: 34259 gives hour 9 and
        // 3059.
        w.I16(at + 30, nSeconds / 60 % 60 * 100 + nSeconds % 60);
        if (!names.empty()) names += ",";
        names += x.m_pSecurity->m_strNameGbk;
    }
    w.I16(0, nCount);
    w.Resize(2 + 32 * static_cast<std::size_t>(nCount));
    // Appended after the resize so that the names begin right behind the last row, in row order.
    w.Append(names);
    return Reply::Answer(w.Take());
}

Reply CQuoteAnswers::Hot4664(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 6)) return Reply::Error(kErrBadRequest, "请求长度错误");
    const int nType = r.I16(2);
    const int nWant = std::clamp(r.I16(4), 0, 100);
    const MarketTime now = Now();
    std::vector<Quote> quotes;
    for (const Security& s : m_data.Universe().All()) {
        if (IsAShare(s)) quotes.push_back(m_data.QuoteAt(s, now, 0));
    }
    // Type 1 ranks by turnover rate, type 2 by change, and any other value by amount.
    std::stable_sort(quotes.begin(), quotes.end(), [&](const Quote& a, const Quote& b) {
        if (nType == 1) return a.m_fTurnover > b.m_fTurnover;
        if (nType == 2) return a.ChangePercent() > b.ChangePercent();
        return a.m_dAmount > b.m_dAmount;
    });
    RecordWriter w(6);
    // The date comes from the top quote, so it is the day the figures belong to; today's date
    // serves only when there are no quotes.
    w.I32(0, quotes.empty() ? now.m_nDate : quotes.front().m_nDate);
    int n = 0;
    for (; n < nWant && n < static_cast<int>(quotes.size()); ++n) {
        const Security& s = *quotes[static_cast<std::size_t>(n)].m_pSecurity;
        const std::size_t at = 6 + 74 * static_cast<std::size_t>(n);
        w.I16(at, s.m_nSetcode);
        w.Text(at + 2, s.m_strCode, 22);
        w.Text(at + 25, s.m_strNameGbk, 44);
        // The score falls by two per rank: 100, 98, down to 2 for the fiftieth, and it stays at 1
        // from there on.
        w.I16(at + 70, std::max(1, 100 - 2 * n));
    }
    w.I16(4, n);
    w.Resize(6 + 74 * static_cast<std::size_t>(n));
    return Reply::Answer(w.Take());
}

Reply CQuoteAnswers::Dates4666(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 14)) return Reply::Error(kErrBadRequest, "请求长度错误");
    const int nBase = r.I32(2);
    const bool bCalendar = r.I16(6) == 1;
    // At most 80 counts are answered; the length check below covers just those.
    const int d = std::clamp(static_cast<int>(r.U16(12)), 0, 80);
    if (nBase < 19000101 || nBase > 21001231 || !r.Has(14, static_cast<std::size_t>(2 * d))) {
        return Reply::Error(kErrBadRequest, "请求格式错误");
    }
    // Each count moves the base by that many trading days (calendar days
    // with the forward rule 1).
    RecordWriter w(2);
    w.I16(0, d);
    for (int i = 0; i < d; ++i) {
        const int n = r.I16(14 + 2 * static_cast<std::size_t>(i));
        // The counts are signed, so a negative one goes back. Calendar days go through a day
        // number to cross month ends: January 30 plus 3 is February 2. For trading days the base
        // first moves back to a trading day, so the count starts from an open day.
        const int nDate = bCalendar ? DateOfDay(DayNumber(nBase) + n) : AddTradingDays(TradingDayOnOrBefore(nBase), n);
        w.I32(2 + 4 * static_cast<std::size_t>(i), nDate);
    }
    w.Resize(2 + 4 * static_cast<std::size_t>(d));
    return Reply::Answer(w.Take());
}

// Answers the A-shares that meet every usable condition, in universe order rather than ranked,
// stopping once the wanted number is reached.
Reply CQuoteAnswers::Conditions4667(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 34)) return Reply::Error(kErrBadRequest, "请求长度错误");
    const int nSetcode = r.I16(2);
    const int nWant = std::clamp(r.I16(30), 0, 2000);
    // Conditions after the twentieth are ignored, and the body need only be long enough for those
    // used.
    const int c = std::min(static_cast<int>(r.U16(32)), 20);
    if (!r.Has(34, static_cast<std::size_t>(16 * c))) return Reply::Error(kErrBadRequest, "请求长度错误");
    const MarketTime now = Now();
    RecordWriter w(2);
    int nHits = 0;
    for (const Security& s : m_data.Universe().All()) {
        if (nHits >= nWant) break;
        // Only 0 and 1 restrict the market; any other value searches all A-shares.
        if (!IsAShare(s) || (nSetcode >= 0 && nSetcode <= 1 && s.m_nSetcode != nSetcode)) continue;
        const Quote q = m_data.QuoteAt(s, now, 0);
        bool bAll = true;
        for (int i = 0; i < c && bAll; ++i) {
            const std::size_t at = 34 + 16 * static_cast<std::size_t>(i);
            double v = 0;
            // A field that SortValue does not provide is passed over and counts as met. A request
            // without conditions matches every A-share it considers.
            if (!SortValue(q, r.I16(at), &v)) continue;
            const double v1 = r.F32(at + 4), v2 = r.F32(at + 8);
            // Operators 0 and 1 are strict, 2 includes both ends of the range, and any other means
            // equal within a millionth. Only the range uses the second value.
            switch (r.I16(at + 2)) {
                case 0: bAll = v > v1; break;
                case 1: bAll = v < v1; break;
                case 2: bAll = v >= v1 && v <= v2; break;
                default: bAll = std::fabs(v - v1) < 1e-6; break;
            }
        }
        if (!bAll) continue;
        const std::size_t at = 2 + 24 * static_cast<std::size_t>(nHits);
        w.I16(at, s.m_nSetcode);
        w.Text(at + 2, s.m_strCode, 22);
        ++nHits;
    }
    w.I16(0, nHits);
    w.Resize(2 + 24 * static_cast<std::size_t>(nHits));
    return Reply::Answer(w.Take());
}

Reply CQuoteAnswers::Changes4677(int nFunc, const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 18)) return Reply::Error(kErrBadRequest, "请求长度错误");
    const int nAfter = r.I32(6);
    const int nPosition = std::max(0, static_cast<int>(r.I32(10)));
    const MarketTime now = Now();
    const CUniverse& u = m_data.Universe();
    // A block moving a half percent within a quarter of an hour is a signal.
    struct Signal {
        int m_nTime;
        const Security* m_pBlock;
        float m_fValue;
    };
    std::vector<Signal> signals;
    for (const Security& b : u.All()) {
        if (b.m_kind != Kind::kBlock) continue;
        int nDate = 0, nSeconds = 0;
        m_data.SessionMoment(b, now, &nDate, &nSeconds);
        const std::vector<MinuteBar> minutes = m_data.MinutesOf(b, nDate, now);
        // Steps by whole quarters, so the windows do not overlap and each move is measured once. A
        // block needs at least 16 bars to give a signal.
        for (std::size_t k = 15; k < minutes.size(); k += 15) {
            const double dChange = (minutes[k].m_fClose - minutes[k - 15].m_fClose) * 100 / minutes[k - 15].m_fClose;
            if (std::fabs(dChange) < 0.5) continue;
            // The end of the minute, written as HHMMSS: minute 584 gives 585 * 60 = 35100 seconds
            // and then 94500.
            const int nSeconds15 = (minutes[k].m_nMinute + 1) * 60;
            const int nHms = nSeconds15 / 3600 * 10000 + nSeconds15 / 60 % 60 * 100;
            // The comparison is strict, so a client that sends the last time it received does not
            // get that signal again.
            if (nHms > nAfter) signals.push_back({nHms, &b, static_cast<float>(dChange)});
        }
    }
    std::stable_sort(signals.begin(), signals.end(),
                     [](const Signal& a, const Signal& b) { return a.m_nTime < b.m_nTime; });
    const int nTotal = static_cast<int>(signals.size());
    RecordWriter w(28);
    // The total counts all signals after the requested time, while the field at 24 counts those in
    // this answer, at most 200. The position indexes the same filtered list, so the two allow
    // paging.
    w.I32(20, nTotal);
    int n = 0;
    for (int i = nPosition; i < nTotal && n < 200; ++i, ++n) {
        const Signal& sig = signals[static_cast<std::size_t>(i)];
        const std::size_t at = 28 + 128 * static_cast<std::size_t>(n);
        w.U8(at, sig.m_fValue > 0 ? 1 : 2);
        w.I32(at + 1, sig.m_nTime);
        w.Text(at + 5, sig.m_pBlock->m_strNameGbk, 29);
        w.Text(at + 35, Gbk(sig.m_fValue > 0 ? "快速拉升" : "快速下跌"), 9);
        w.U8(at + 45, sig.m_pBlock->m_strCode.rfind("8803", 0) == 0 ? 1 : 2);
        w.I32(at + 46, std::atoi(sig.m_pBlock->m_strCode.c_str()));
        w.F32(at + 50, sig.m_fValue);
        // Its three members that moved most the same way.
        std::vector<Quote> members;
        // Members are quoted as of now, not as of the signal's time, and only for the signals on
        // this page. The ranking can therefore differ from that of the moment itself.
        for (int m : sig.m_pBlock->m_members) members.push_back(m_data.QuoteAt(u.At(m), now, 0));
        std::stable_sort(members.begin(), members.end(), [&](const Quote& a, const Quote& b) {
            return sig.m_fValue > 0 ? a.ChangePercent() > b.ChangePercent() : a.ChangePercent() < b.ChangePercent();
        });
        // Three slots of 24 bytes from 54 end at 126, inside the 128-byte row. A block with fewer
        // members leaves slots unwritten.
        for (std::size_t j = 0; j < 3 && j < members.size(); ++j) {
            const std::size_t m = at + 54 + 24 * j;
            const Security& s = *members[j].m_pSecurity;
            w.U8(m, static_cast<unsigned>(s.m_nSetcode));
            w.Text(m + 1, s.m_strCode, 8);
            w.F32(m + 10, members[j].ChangePercent());
            w.Text(m + 14, s.m_strNameGbk, 9);
        }
    }
    w.I32(24, n);
    w.Resize(28 + 128 * static_cast<std::size_t>(n));
    (void)nFunc;
    return Reply::Answer(w.Take());
}

Reply CQuoteAnswers::ShapeMatch4690(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 115)) return Reply::Error(kErrBadRequest, "请求长度错误");
    // A threshold that is not above zero means the default of 90.
    const float fThreshold = r.F32(59) > 0 ? r.F32(59) : 90.0f;
    // The length check above keeps the subtraction from going below zero. Up to three bytes left
    // over at the end are ignored.
    const int nPoints = static_cast<int>((body.size() - 115) / 4);
    std::vector<double> shape;
    for (int i = 0; i < nPoints; ++i) shape.push_back(r.F32(115 + 4 * static_cast<std::size_t>(i)));
    RecordWriter w(8);
    int n = 0;
    // With fewer than three points nothing is compared, and the answer is a valid one without
    // matches.
    if (shape.size() >= 3) {
        // The correlation of the shape with each A-share's last closes.
        const MarketTime now = Now();
        // Removes the mean and scales to unit length, so that the dot product of two such series
        // is their correlation and price levels drop out. 1, 2, 3 and 10, 20, 30 both become about
        // -0.707, 0, 0.707. A flat series becomes all zeros, which avoids dividing by zero.
        const auto normalise = [](std::vector<double>& v) {
            double m = 0;
            for (double d : v) m += d;
            m /= static_cast<double>(v.size());
            double q = 0;
            for (double& d : v) {
                d -= m;
                q += d * d;
            }
            q = std::sqrt(q);
            for (double& d : v) d = q > 0 ? d / q : 0;
        };
        normalise(shape);
        struct Match {
            const Security* p;
            double score;
        };
        std::vector<Match> matches;
        for (const Security& s : m_data.Universe().All()) {
            if (!IsAShare(s)) continue;
            int nDate = 0, nSeconds = 0;
            m_data.SessionMoment(s, now, &nDate, &nSeconds);
            // Ends on the trading day before the session date, so the current day takes no part.
            // For five points the range runs from five trading days back to one day back.
            const std::vector<DayBar> bars =
                m_data.Series(s).Bars(AddTradingDays(nDate, -static_cast<int>(shape.size())), PrevTradingDay(nDate));
            // The points are compared pair by pair, so a security that lacks a bar for any of
            // these days is left out.
            if (bars.size() != shape.size()) continue;
            std::vector<double> closes;
            for (const DayBar& b : bars) closes.push_back(b.m_fClose);
            normalise(closes);
            double dot = 0;
            for (std::size_t i = 0; i < shape.size(); ++i) dot += shape[i] * closes[i];
            // Maps a correlation of -1 to 1 onto 0 to 100. The default threshold of 90 thus asks
            // for a correlation of 0.8, and a flat series scores 50.
            const double score = (dot + 1) * 50;
            if (score >= fThreshold) matches.push_back({&s, score});
        }
        std::stable_sort(matches.begin(), matches.end(),
                         [](const Match& a, const Match& b) { return a.score > b.score; });
        for (; n < static_cast<int>(matches.size()) && n < 50; ++n) {
            const std::size_t at = 8 + 30 * static_cast<std::size_t>(n);
            w.I16(at, matches[static_cast<std::size_t>(n)].p->m_nSetcode);
            w.Text(at + 2, matches[static_cast<std::size_t>(n)].p->m_strCode, 8);
            w.Text(at + 11, matches[static_cast<std::size_t>(n)].p->m_strNameGbk, 14);
            w.F32(at + 26, matches[static_cast<std::size_t>(n)].score);
        }
    }
    w.I32(0, 1);
    w.I16(6, n);
    w.Resize(8 + 30 * static_cast<std::size_t>(n));
    return Reply::Answer(w.Take());
}

Reply CQuoteAnswers::Search(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 63)) return Reply::Error(kErrBadRequest, "请求长度错误");
    std::string text = r.Text(0, 50);
    // Codes and initials are matched in upper case, so lower-case input finds them too.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const int nOffset = std::max(0, static_cast<int>(r.I32(51)));
    const int nWant = std::clamp(static_cast<int>(r.U8(55)), 1, 100);
    const unsigned nSwitches = r.U8(56);
    const bool bSetcode = (r.U8(58) & 1) != 0;
    const int nSetcode = static_cast<int>(r.U8(57));
    // With none of the five class bits set, the request is taken as a search of every class.
    const bool bAnyClass = (nSwitches & 0x7C) == 0;
    // The order of the tests decides the class: a future listed under kHK answers to the Hong Kong
    // bit 0x08, not to the futures bit 0x10. What no test catches falls to 0x40.
    auto wanted = [&](const Security& s) {
        if (bSetcode && s.m_nSetcode != nSetcode) return false;
        if (bAnyClass) return true;
        if (s.IsAShareMarket()) return (nSwitches & 0x04) != 0;
        if (s.m_nSetcode == kHK || s.m_nSetcode == kHKIndex) return (nSwitches & 0x08) != 0;
        if (s.m_kind == Kind::kFuture || s.m_kind == Kind::kFutureIndex) return (nSwitches & 0x10) != 0;
        if (s.m_nSetcode == kUS) return (nSwitches & 0x20) != 0;
        return (nSwitches & 0x40) != 0;
    };
    std::string list;
    int nMatches = 0, nSkipped = 0;
    // An empty text is a prefix of everything and would match the whole universe, so it gives an
    // empty list instead.
    if (!text.empty()) {
        for (const Security& s : m_data.Universe().All()) {
            if (nMatches >= nWant) break;
            const std::string initials = Initials(s.m_strNameGbk);
            // The text may begin the code, begin the initials, or stand anywhere in the name.
            const bool bHit = s.m_strCode.rfind(text, 0) == 0 || initials.rfind(text, 0) == 0 ||
                              s.m_strNameGbk.find(text) != std::string::npos;
            if (!bHit || !wanted(s)) continue;
            // Counts only securities that passed both tests, so the offset refers to matches: an
            // offset of 2 drops the first two.
            if (nSkipped++ < nOffset) continue;
            list += static_cast<char>(s.m_nSetcode);
            // Code, name and initials each end with a zero byte, and four more zeros close the
            // entry. The zeros are added as characters; a string literal "\0" would add nothing.
            list += s.m_strCode + '\0' + s.m_strNameGbk + '\0' + initials + '\0' + std::string(4, '\0');
            ++nMatches;
        }
    }
    RecordWriter w(4);
    // One byte is enough, since the wanted number is limited to 100.
    w.U8(0, static_cast<unsigned>(nMatches));
    w.I16(2, static_cast<int>(list.size()));
    w.Append(list);
    return Reply::Answer(w.Take());
}

}  // namespace market
