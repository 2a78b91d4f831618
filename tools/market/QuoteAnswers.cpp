#include "market/QuoteAnswers.h"

#include <algorithm>
#include <cmath>

#include "market/AfterHours.h"
#include "market/Bytes.h"
#include "market/Columns.h"
#include "market/IndexLead.h"
#include "market/NewIssues.h"
#include "market/Records.h"

namespace market {

namespace {

constexpr int kMaxBars = 32000;
constexpr int kMaxLevels = 10;
constexpr int kHongKongLevel2Target = 3;

// Markets whose ticks carry the Hong Kong trade-type and direction bytes.
// What a futures trade did to open interest, and its position-change code:
// the change lies between -volume and volume (both sides opening, both
// closing, one side changing hands, half of each); the code's class
// follows the side that started the trade: 0 to 9,999 the buyer, 10,000
// to 19,999 the seller, 20,000 and up neither (also every seventh trade).
struct ContractChange {
    int m_nOpenInterest = 0;
    int m_nCode = 0;
};

ContractChange ContractChangeOf(const Tick& t, int nIndex) {
    const auto h = static_cast<unsigned>(nIndex) * 2654435761u ^ static_cast<unsigned>(t.m_nSeconds);
    const int v = t.m_nVolume;
    static constexpr int kShare[] = {2, -2, 0, 1, -1};  // in halves of the volume
    const int nChange = kShare[h % 5] * v / 2;
    // Trades at neither quote, and every seventh trade, name no side.
    const int nClass = t.m_nFlag == 2 || h % 7 == 0 ? 2 : t.m_nFlag;
    return {nChange, nClass * 10000 + static_cast<int>((h >> 8) % 10000)};
}

bool HasHongKongTickFlags(int nSetcode) {
    switch (nSetcode) {
        case 22:
        case 27:
        case 31:
        case 32:
        case 43:
        case 48:
        case 49:
        case 71: return true;
        default: return false;
    }
}

// Bars carry bar units (shares of the two exchanges' shares and funds,
// bonds of their bonds); week, month, quarter and year volumes of their
// shares and bonds go out divided by 100, of their indexes and blocks by
// 10,000: the client multiplies them back by breed.
double LongPeriodVolumeScale(const Security& s, int nPeriod) {
    const bool bLong = nPeriod == kWeek || nPeriod == kMonth || nPeriod == kQuarter || nPeriod == kYear;
    if (!bLong || !s.IsAShareMarket()) return 1;
    switch (s.m_kind) {
        case Kind::kStock:
        case Kind::kBond: return 100;
        case Kind::kIndex:
        case Kind::kBlock: return 10000;
        default: return 1;
    }
}

int QuoteHhmmssOf(int nSeconds) {
    nSeconds %= 86400;
    return nSeconds / 3600 * 10000 + nSeconds / 60 % 60 * 100 + nSeconds % 60;
}

}  // namespace

Reply Reply::Error(int nCode, const char* pszUtf8) { return Reply{nCode, Gbk(pszUtf8), std::string()}; }

CQuoteAnswers::CQuoteAnswers(CMarketData& data, const CMarketClock& clock)
    : m_data(data), m_clock(clock), m_pNewIssues(std::make_unique<CNewIssues>(data.Universe().Seed())) {}

CQuoteAnswers::~CQuoteAnswers() = default;

const std::vector<int>& CQuoteAnswers::Functions() {
    static const std::vector<int> kFunctions = {4211, 4212, 4611, 4612, 4629, 4630, 4631, 4632, 4638, 4640,
                                                4643, 4646, 4650, 4651, 4652, 4653, 4654, 4655, 4657, 4658,
                                                4659, 4660, 4663, 4664, 4666, 4667, 4668, 4669, 4670, 4671,
                                                4672, 4673, 4677, 4678, 4679, 4680, 4690};
    return kFunctions;
}

Reply CQuoteAnswers::Redirect(int nFunc, const std::string& body, int nTarget) {
    switch (nFunc) {
        case 4211: return F10Titles4211(body);
        case 4212: return F10Text4212(body);
        case 4611: return F10Config4611(body);
        case 4612: return F10Text4612(body);
        case 4629: return FileInfo4629(body);
        case 4630: return InfoTitles4630(body);
        case 4631: return File4631(body);
        case 4632: return XmlBlock4632(body);
        case 4638: return ExRights4638(body);
        case 4640: return Seats4640(body);
        case 4643: return AfterHours4643(body);
        case 4646: return Ticks4646(body);
        case 4650: return Quote4650(body, nTarget);
        case 4651: return Combined4651(body);
        case 4652: return List4652(body);
        case 4653: return Minutes4653(body);
        case 4654: return KLines4654(body);
        case 4655: return Ticks4655(body);
        case 4657: return Blocks4657(body);
        case 4658: return NewIssues4658(body);
        case 4659: return NewIssues4659(body);
        case 4660: return Securities4660(body);
        case 4663: return Warnings4663(body);
        case 4664: return Hot4664(body);
        case 4666: return Dates4666(body);
        case 4667: return Conditions4667(body);
        case 4668: return Tips4668(body);
        case 4669: return Auction4669(body);
        case 4670: return FiveDays4670(body);
        case 4671: return Queue4671(body);
        case 4672: return PriceLevels4672(body);
        case 4673: return LevelQueue4673(body);
        case 4677:
        case 4678: return Changes4677(nFunc, body);
        case 4679: return PageAll4679(body);
        case 4680: return Refresh4680(body);
        case 4690: return ShapeMatch4690(body);
        default: return Reply::Error(kErrUnknownFunction, "错误请求!");
    }
}

const Security* CQuoteAnswers::Find(int nSetcode, const std::string& strCode) const {
    return m_data.Universe().Find(nSetcode, strCode);
}

const Security* CQuoteAnswers::FindInAnyMarket(int nSetcode, const std::string& strCode) const {
    if (nSetcode >= 0) return Find(nSetcode, strCode);
    const bool bShanghaiFirst = !strCode.empty() && (strCode[0] == '5' || strCode[0] == '6' || strCode[0] == '9' ||
                                                     strCode.rfind("11", 0) == 0 || strCode.rfind("204", 0) == 0);
    const Security* p = Find(bShanghaiFirst ? kSH : kSZ, strCode);
    return p ? p : Find(bShanghaiFirst ? kSZ : kSH, strCode);
}

#define MARKET_SECURITY_AT(reader, setAt, codeAt, width)                                 \
    const Security* pSecurity = Find((reader).I16(setAt), (reader).Text(codeAt, width)); \
    if (!pSecurity) return Reply::Error(kErrNoSecurity, "证券代码不存在");               \
    const Security& s = *pSecurity

// ---- 4650 ---------------------------------------------------------------------------

std::string CQuoteAnswers::QuoteAnswer(const Quote& q, bool bQuote, bool bExt, bool bStat, bool bFinance,
                                       bool bThird) const {
    RecordWriter w(96);
    w.U8(0, bQuote);
    w.U8(1, bExt);
    w.U8(2, bStat);
    w.U8(3, bFinance);
    w.U8(4, bThird);
    w.U8(5, static_cast<unsigned>(q.m_levels.size()));
    w.Bytes(8, InfoBlock(*q.m_pSecurity));
    if (bQuote) w.Append(QuoteRecord(q));
    if (bExt) w.Append(ExtRecord(q));
    if (bStat) w.Append(StatRecord(q));
    if (bFinance) w.Append(FinanceRecord(q));
    if (bThird) w.Append(ThirdRecord(q));
    for (const BookLevel& level : q.m_levels) w.Append(LevelRecord(level));
    return w.Take();
}

Reply CQuoteAnswers::Quote4650(const std::string& body, int nTarget) {
    RecordReader r(body);
    if (!r.Has(0, 32)) return Reply::Error(kErrBadRequest, "请求长度错误");
    // Market -1: a code picked from a trading list or typed before its
    // market is known.
    const Security* pSecurity = FindInAnyMarket(r.I16(2), r.Text(4, 22));
    if (!pSecurity) return Reply::Error(kErrNoSecurity, "证券代码不存在");
    const Security& s = *pSecurity;
    int nLevels = static_cast<int>(r.U8(31));
    if (nLevels == 0) nLevels = 5;
    if (nTarget == kHongKongLevel2Target) nLevels = kMaxLevels;
    const Quote q = m_data.QuoteAt(s, Now(), std::min(nLevels, kMaxLevels));
    bool blocks[5] = {r.U8(26) != 0, r.U8(27) != 0, r.U8(28) != 0, r.U8(29) != 0, r.U8(30) != 0};
    // A request for the quote block alone gets further blocks for some
    // securities too, as the real servers send them: clients must step over
    // blocks they did not ask for.
    if (blocks[0] && !blocks[1] && !blocks[2] && !blocks[3] && !blocks[4]) {
        blocks[1] = s.m_nIndex % 3 == 1;
        blocks[2] = s.m_nIndex % 3 == 1;
        blocks[3] = s.m_nIndex % 3 == 2;
    }
    return Reply::Answer(QuoteAnswer(q, blocks[0], blocks[1], blocks[2], blocks[3], blocks[4]));
}

Reply CQuoteAnswers::Refresh4680(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 27)) return Reply::Error(kErrBadRequest, "请求长度错误");
    MARKET_SECURITY_AT(r, 2, 4, 22);
    const int nLevels = std::clamp(static_cast<int>(r.U8(26)), 0, kMaxLevels);
    return Reply::Answer(PushRecord(m_data.QuoteAt(s, Now(), nLevels)));
}

// ---- 4651 and 4652 ------------------------------------------------------------------

Reply CQuoteAnswers::Combined4651(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 24)) return Reply::Error(kErrBadRequest, "请求长度错误");
    const std::uint32_t nMask1 = static_cast<std::uint32_t>(r.I32(2)) & kServedMask1;
    const std::uint32_t nMask2 = static_cast<std::uint32_t>(r.I32(6)) & kServedMask2Combined;
    const int n = static_cast<int>(r.U16(22));
    if (n > 80 || !r.Has(24, static_cast<std::size_t>(24 * n))) return Reply::Error(kErrBadRequest, "请求长度错误");
    const MarketTime now = Now();
    std::string rows;
    int nRows = 0;
    for (int i = 0; i < n; ++i) {
        // Market -1: a code typed before its market is known.
        const Security* p = FindInAnyMarket(r.I16(24 + 24 * i), r.Text(26 + 24 * i, 22));
        if (!p) continue;
        // The order ratio is of the levels the security's order book shows:
        // five, and the best bid and ask alone for a Hong Kong share
        // (quoted without level-2 data).
        Quote q = m_data.QuoteAt(*p, now, p->m_nSetcode == kHK ? 1 : 5);
        q.m_dAfterHoursVolume = AfterHoursVolumeToday(m_data, *p, now);
        IssueCounts counts;
        const bool bComposite = p->m_kind == Kind::kIndex && (p->m_strCode == "999999" || p->m_strCode == "399001");
        if (bComposite) counts = m_pNewIssues->CountsOn(p->m_nSetcode, q.m_nDate);
        rows += CombinedRow(q, nMask1, nMask2, bComposite ? &counts : nullptr);
        ++nRows;
    }
    return Reply::Answer(CombinedAnswer(nMask1, nMask2, nRows, rows, nRows));
}

std::vector<const Security*> CQuoteAnswers::Domain(int nDomain, const std::string& strSubCode) const {
    const CUniverse& u = m_data.Universe();
    std::vector<const Security*> out;
    if (!strSubCode.empty()) {
        for (const Security& s : u.All()) {
            if (s.m_strCode != strSubCode || s.m_members.empty()) continue;
            for (int m : s.m_members) out.push_back(&u.At(m));
            return out;
        }
        return out;
    }
    // The members of a block (20000 + n for "880n") or of an index (31000 or
    // 30000 + the number after the code's first three characters, Shanghai
    // or Shenzhen). The simulated blocks are 8803xx and 8805xx and no index
    // number reaches 1000, so no two lists share a domain.
    if (nDomain >= 20000 && nDomain < 32000) {
        for (const Security& s : u.All()) {
            if (s.m_members.empty() || s.m_strCode.size() < 4) continue;
            const int nNumber = std::atoi(s.m_strCode.c_str() + 3);
            const bool bBlock =
                s.m_kind == Kind::kBlock && s.m_strCode.rfind("880", 0) == 0 && 20000 + nNumber == nDomain;
            const bool bIndex = s.m_kind == Kind::kIndex && ((s.m_nSetcode == kSH && 31000 + nNumber == nDomain) ||
                                                             (s.m_nSetcode == kSZ && 30000 + nNumber == nDomain));
            if (!bBlock && !bIndex) continue;
            for (int m : s.m_members) out.push_back(&u.At(m));
            return out;
        }
        return out;
    }
    auto starts = [](const Security& s, const char* p) { return s.m_strCode.rfind(p, 0) == 0; };
    for (const Security& s : u.All()) {
        const bool bA = s.m_kind == Kind::kStock && s.IsAShareMarket();
        bool bIn = false;
        switch (nDomain) {
            case 0: bIn = bA && s.m_nSetcode == kSH; break;
            case 2: bIn = bA && s.m_nSetcode == kSZ; break;
            case 4: bIn = s.m_kind == Kind::kBond && s.m_nSetcode == kSH; break;
            case 5: bIn = s.m_kind == Kind::kBond && s.m_nSetcode == kSZ; break;
            case 6: bIn = bA; break;
            case 7: bIn = s.m_kind == Kind::kBond && s.IsAShareMarket(); break;
            case 8: bIn = s.m_kind == Kind::kFund && s.m_nSetcode == kSH; break;
            case 9: bIn = s.m_kind == Kind::kFund && s.m_nSetcode == kSZ; break;
            case 10: bIn = s.m_kind == Kind::kFund; break;
            case 11: bIn = bA && s.m_nSetcode == kSZ && starts(s, "002"); break;
            case 12: bIn = s.m_kind == Kind::kIndex && s.IsAShareMarket(); break;
            case 13: bIn = s.m_kind == Kind::kBlock; break;
            case 14: bIn = bA && s.m_nSetcode == kSZ && starts(s, "30"); break;
            case 15: bIn = s.m_kind == Kind::kStock && s.m_nSetcode == kHK; break;
            case 16: bIn = s.m_nSetcode == kHKIndex; break;
            case 17: bIn = s.m_kind == Kind::kFuture || s.m_kind == Kind::kFutureIndex; break;
            case 18: bIn = s.m_kind == Kind::kCurrency; break;
            case 19: bIn = s.m_nSetcode == kWorldIndex; break;
            case 20: bIn = bA && s.m_nSetcode == kSH && starts(s, "688"); break;
            case 21: bIn = s.m_nSetcode == kShareTransfer; break;
            default: break;
        }
        if (bIn) out.push_back(&s);
    }
    return out;
}

Reply CQuoteAnswers::List4652(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 33)) return Reply::Error(kErrBadRequest, "请求长度错误");
    const std::vector<const Security*> domain = Domain(r.I16(2), r.Text(4, 11));
    const int nColumn = r.I16(15);
    const int nStart = std::max(0, static_cast<int>(r.I32(17)));
    const int nWant = std::min(static_cast<int>(r.U16(21)), 500);
    const int nSort = r.I16(23);
    const std::uint32_t nMask1 = static_cast<std::uint32_t>(r.I32(25)) & kServedMask1;
    const std::uint32_t nMask2 = static_cast<std::uint32_t>(r.I32(29)) & kServedMask2 & ~(1u << 11);
    const MarketTime now = Now();
    std::vector<Quote> quotes;
    quotes.reserve(domain.size());
    for (const Security* p : domain) quotes.push_back(m_data.QuoteAt(*p, now, 1));
    double dIgnored = 0;
    if (nSort != 0 && !quotes.empty() && SortValue(quotes.front(), nColumn, &dIgnored)) {
        std::stable_sort(quotes.begin(), quotes.end(), [&](const Quote& a, const Quote& b) {
            double va = 0, vb = 0;
            SortValue(a, nColumn, &va);
            SortValue(b, nColumn, &vb);
            return nSort == 2 ? va < vb : va > vb;
        });
    }
    std::string rows;
    int nRows = 0;
    for (int i = nStart; i < static_cast<int>(quotes.size()) && nRows < nWant; ++i, ++nRows) {
        rows += CombinedRow(quotes[static_cast<std::size_t>(i)], nMask1, nMask2, nullptr);
    }
    return Reply::Answer(CombinedAnswer(nMask1, nMask2, static_cast<int>(quotes.size()), rows, nRows));
}

// ---- Minutes, K-lines, ticks ---------------------------------------------------------

std::string CQuoteAnswers::MinutesAnswer(const Security& s, int nDate, bool bAttach) {
    const MarketTime now = Now();
    int nToday = 0, nSeconds = 0;
    m_data.SessionMoment(s, now, &nToday, &nSeconds);
    if (nDate <= 0 || nDate > nToday) nDate = nToday;
    nDate = TradingDayOnOrBefore(nDate);
    const std::vector<MinuteBar> minutes = m_data.MinutesOf(s, nDate, now);
    // The quote of that day as it stands (at its close for an earlier day).
    const Quote q = nDate == nToday ? m_data.QuoteAt(s, now, 0) : m_data.QuoteAt(s, MarketTime{nDate, 86399}, 0);
    RecordWriter w(35);
    w.I16(0, s.m_nSetcode);
    w.Text(2, s.m_strCode, 22);
    w.I32(24, nDate);
    w.U8(28, bAttach);
    w.F32(29, q.m_fPrevClose);
    w.I16(33, static_cast<int>(minutes.size()));
    // Markets 0 and 1 label a minute by its end, the others by its start.
    const int nShift = s.IsAShareMarket() ? 1 : 0;
    const std::vector<float> averages = m_data.MinuteAverages(s, nDate, minutes);
    std::size_t at = 35;
    for (std::size_t i = 0; i < minutes.size(); ++i) {
        const MinuteBar& m = minutes[i];
        w.I16(at, m.m_nMinute + nShift);
        w.F32(at + 2, m.m_fClose);
        w.F32(at + 6, averages[i]);
        w.I32(at + 10, static_cast<std::int64_t>(m.m_dVolume));
        if (s.IsAShareMarket()) {
            w.F32(at + 14, s.IsIndexLike() ? IndexMinuteLead(minutes, i, q.m_fPrevClose) : 0);
        } else {
            w.I32(at + 14, static_cast<std::int64_t>(m.m_dOpenInterest));
        }
        at += 18;
    }
    w.Resize(at);
    if (bAttach) w.Append(Summary(q));
    return w.Take();
}

Reply CQuoteAnswers::Minutes4653(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 31)) return Reply::Error(kErrBadRequest, "请求长度错误");
    MARKET_SECURITY_AT(r, 2, 4, 22);
    return Reply::Answer(MinutesAnswer(s, r.I32(26), r.U8(30) != 0));
}

std::string CQuoteAnswers::KLineAnswer(const Security& s, int nPeriod, int nMultiple, int nAdjust, int nSkip, int nWant,
                                       bool bAttach, bool bFloatVolume) {
    const MarketTime now = Now();
    int nTotal = 0;
    const std::vector<KBar> bars =
        m_data.KLines(s, now, nPeriod, nMultiple, nAdjust, nSkip, std::min(nWant, kMaxBars), &nTotal);
    RecordWriter w(33);
    w.I16(0, s.m_nSetcode);
    w.Text(2, s.m_strCode, 22);
    w.I16(24, nPeriod);
    w.U8(26, bAttach);
    w.I16(27, static_cast<int>(bars.size()));
    w.I32(29, nSkip);
    std::size_t at = 33;
    const bool bFuture = s.m_kind == Kind::kFuture || s.m_kind == Kind::kFutureIndex;
    const double dVolumeScale = LongPeriodVolumeScale(s, nPeriod) / s.BarVolumeUnit();
    for (const KBar& b : bars) {
        w.I32(at, b.m_nDate);
        w.I32(at + 4, b.m_nTime);
        w.F32(at + 8, b.m_fOpen);
        w.F32(at + 12, b.m_fHigh);
        w.F32(at + 16, b.m_fLow);
        w.F32(at + 20, b.m_fClose);
        // Markets other than 0 and 1 carry open interest in the amount's place.
        w.F32(at + 24, s.IsAShareMarket() ? b.m_dAmount : b.m_dOpenInterest);
        const double dVolume = b.m_dVolume / dVolumeScale;
        if (bFloatVolume) {
            w.F32(at + 28, dVolume);
        } else {
            w.I32(at + 28, static_cast<std::int64_t>(dVolume));
        }
        w.F32(at + 32, bFuture ? 0.0 : b.m_fSettle);
        at += 36;
    }
    w.Resize(at);
    if (bAttach) w.Append(Summary(m_data.QuoteAt(s, now, 0)));
    return w.Take();
}

Reply CQuoteAnswers::KLines4654(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 42)) return Reply::Error(kErrBadRequest, "请求长度错误");
    MARKET_SECURITY_AT(r, 2, 4, 22);
    const int nPeriod = r.I16(26);
    if (nPeriod < kMin5 || nPeriod > kYear) return Reply::Error(kErrBadRequest, "周期错误");
    return Reply::Answer(KLineAnswer(s, nPeriod, r.I16(28), r.I16(36), r.I32(30), static_cast<int>(r.U16(34)),
                                     r.U8(38) != 0, r.U8(39) != 0));
}

std::string CQuoteAnswers::TicksAnswer(const Security& s, int nSkip, int nWant, bool bAttach) {
    const MarketTime now = Now();
    int nDate = 0, nSeconds = 0;
    m_data.SessionMoment(s, now, &nDate, &nSeconds);
    const auto path = m_data.Path(s, nDate, true);
    const int nTotal = path ? path->TicksAt(nSeconds) : 0;
    nSkip = std::clamp(nSkip, 0, nTotal);
    const int nEnd = nTotal - nSkip;
    const int nBegin = nWant > 0 ? std::max(0, nEnd - nWant) : 0;
    RecordWriter w(39);
    w.I16(0, s.m_nSetcode);
    w.Text(2, s.m_strCode, 22);
    w.I32(24, nDate);
    w.U8(28, bAttach);
    w.I16(29, nEnd - nBegin);
    w.I32(31, nSkip);
    w.I32(35, nTotal);
    std::size_t at = 39;
    const bool bHongKong = HasHongKongTickFlags(s.m_nSetcode);
    const bool bFutures = s.m_kind == Kind::kFuture || s.m_kind == Kind::kFutureIndex;
    for (int i = nBegin; i < nEnd; ++i) {
        const Tick& t = path->Ticks()[static_cast<std::size_t>(i)];
        w.I32(at, t.m_nSeconds % 86400);
        w.F32(at + 4, t.m_fPrice);
        w.I32(at + 8, t.m_nVolume);
        if (bHongKong) {
            w.I32(at + 12, 0);
            w.U8(at + 16, 0);
            w.U8(at + 17, static_cast<unsigned>(t.m_nFlag));
        } else if (bFutures) {
            const ContractChange change = ContractChangeOf(t, i);
            w.I32(at + 12, change.m_nOpenInterest);
            w.I16(at + 16, change.m_nCode);
        } else {
            w.I32(at + 12, 0);
            // Shanghai and Shenzhen write a trade at neither quote as 5.
            w.I16(at + 16, s.IsAShareMarket() && t.m_nFlag == 2 ? 5 : t.m_nFlag);
        }
        at += 18;
    }
    w.Resize(at);
    if (bAttach) w.Append(Summary(m_data.QuoteAt(s, now, 0)));
    return w.Take();
}

Reply CQuoteAnswers::Ticks4655(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 37)) return Reply::Error(kErrBadRequest, "请求长度错误");
    MARKET_SECURITY_AT(r, 2, 4, 22);
    return Reply::Answer(TicksAnswer(s, r.I32(30), r.I16(34), r.U8(36) != 0));
}

Reply CQuoteAnswers::Ticks4646(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 33)) return Reply::Error(kErrBadRequest, "请求长度错误");
    MARKET_SECURITY_AT(r, 2, 4, 22);
    const MarketTime now = Now();
    int nDate = 0, nSeconds = 0;
    m_data.SessionMoment(s, now, &nDate, &nSeconds);
    const auto path = m_data.Path(s, nDate, true);
    const int nTotal = path ? path->TicksAt(nSeconds) : 0;
    const bool bReverse = r.U8(26) != 0;
    int nStart = r.I32(27);
    const int nWant = std::clamp(r.I16(31), 0, 2000);
    // Sequence numbers run from 1; -1 (or 0 with the reverse flag) is the newest.
    if (nStart <= 0) nStart = bReverse ? nTotal : 1;
    int nBegin = 0, nEnd = 0;
    if (bReverse) {
        nEnd = std::min(nStart, nTotal);
        nBegin = std::max(0, nEnd - nWant);
    } else {
        nBegin = std::min(nStart - 1, nTotal);
        nEnd = std::min(nTotal, nBegin + nWant);
    }
    RecordWriter w(35);
    w.I16(0, s.m_nSetcode);
    w.Text(2, s.m_strCode, 22);
    w.I32(24, nTotal);
    w.I16(33, nEnd - nBegin);
    std::size_t at = 35;
    for (int i = nBegin; i < nEnd; ++i) {
        const Tick& t = path->Ticks()[static_cast<std::size_t>(i)];
        w.I32(at, QuoteHhmmssOf(t.m_nSeconds));
        w.I32(at + 4, static_cast<std::int64_t>(std::llround(t.m_fPrice * 1000.0)));
        w.I32(at + 8, t.m_nVolume);
        w.U8(at + 13, static_cast<unsigned>(t.m_nFlag));
        at += 14;
    }
    w.Resize(at);
    return Reply::Answer(w.Take());
}

// ---- Auction, five days, queue, page-all ------------------------------------------

std::string CQuoteAnswers::AuctionSteps(const Security& s, int nWant) {
    const MarketTime now = Now();
    int nDate = 0, nSeconds = 0;
    m_data.SessionMoment(s, now, &nDate, &nSeconds);
    const auto path = m_data.Path(s, nDate, true);
    RecordWriter w;
    if (!path) return w.Take();
    int nCount = 0;
    for (const AuctionStep& step : path->Auction()) {
        if (step.m_nSecond > nSeconds || (nWant > 0 && nCount >= nWant)) break;
        RecordWriter one(16);
        one.I32(0, step.m_nSecond);
        one.F32(4, step.m_fPrice);
        one.I32(8, step.m_nVolume);
        one.I32(12, step.m_nLeave);
        w.Append(one.Get());
        ++nCount;
    }
    return w.Take();
}

// ---- 4643 ----------------------------------------------------------------------------

Reply CQuoteAnswers::AfterHours4643(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 28)) return Reply::Error(kErrBadRequest, "请求长度错误");
    MARKET_SECURITY_AT(r, 2, 4, 22);
    const std::vector<AfterHoursTrade> all = AfterHoursTrades(m_data, s, Now());
    // The newest trades when more are asked for than the count allows.
    const std::size_t nWant = std::min<std::size_t>(r.U16(26), 1000);
    const std::size_t nFrom = all.size() > nWant ? all.size() - nWant : 0;
    RecordWriter w(38);
    w.I16(0, s.m_nSetcode);
    w.Text(2, s.m_strCode, 22);
    w.I16(36, static_cast<int>(all.size() - nFrom));
    std::size_t at = 38;
    for (std::size_t i = nFrom; i < all.size(); ++i, at += 18) {
        RecordWriter one(18);
        one.I32(0, all[i].m_nSecond);
        one.F32(4, all[i].m_fPrice);
        one.I32(8, static_cast<std::int64_t>(all[i].m_nVolume));
        one.I32(12, 0);
        one.I16(16, 0);
        w.Append(one.Get());
    }
    return Reply::Answer(w.Take());
}

Reply CQuoteAnswers::Auction4669(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 26)) return Reply::Error(kErrBadRequest, "请求长度错误");
    MARKET_SECURITY_AT(r, 2, 4, 22);
    const std::string steps = AuctionSteps(s, r.I32(30));
    RecordWriter w(36);
    w.I16(0, s.m_nSetcode);
    w.Text(2, s.m_strCode, 22);
    w.I16(24, static_cast<int>(steps.size() / 16));
    w.Append(steps);
    return Reply::Answer(w.Take());
}

std::string CQuoteAnswers::FiveDayRecords(const Security& s, int nDays, std::vector<int>* pDays,
                                          std::vector<float>* pCloses, int* pnMinutesPerDay) {
    const MarketTime now = Now();
    nDays = std::clamp(nDays <= 0 ? 5 : nDays, 1, CMarketData::kMinuteDays);
    *pDays = m_data.MinuteDays(s, now, nDays);
    *pnMinutesPerDay = m_data.SessionsOf(s).Minutes();
    pCloses->clear();
    for (int nDate : *pDays) {
        DayBar bar;
        m_data.Series(s).Bar(nDate, &bar);
        pCloses->push_back(bar.m_fPrevClose);
    }
    // The minutes of the current day first, then each day before it.
    RecordWriter w;
    for (auto day = pDays->rbegin(); day != pDays->rend(); ++day) {
        const int nDate = *day;
        const std::vector<MinuteBar> minutes = m_data.MinutesOf(s, nDate, now);
        const std::vector<float> averages = m_data.MinuteAverages(s, nDate, minutes);
        for (std::size_t i = 0; i < minutes.size(); ++i) {
            const MinuteBar& m = minutes[i];
            RecordWriter one(14);
            one.I16(0, m.m_nMinute);
            one.F32(2, m.m_fClose);
            one.F32(6, averages[i]);
            one.I32(10, static_cast<std::int64_t>(m.m_dVolume));
            w.Append(one.Get());
        }
    }
    return w.Take();
}

std::string CQuoteAnswers::FiveDayAnswer(const Security& s, int nDays, bool bAttach) {
    std::vector<int> days;
    std::vector<float> closes;
    int nPerDay = 0;
    const std::string records = FiveDayRecords(s, nDays, &days, &closes, &nPerDay);
    RecordWriter w(71);
    w.I16(0, s.m_nSetcode);
    w.Text(2, s.m_strCode, 22);
    // The days most recent first.
    for (std::size_t i = 0; i < days.size(); ++i) {
        w.I32(24 + 4 * i, days[days.size() - 1 - i]);
        w.F32(44 + 4 * i, closes[closes.size() - 1 - i]);
    }
    w.I16(64, static_cast<int>(days.size()));
    w.U8(66, bAttach);
    w.I16(67, nPerDay);
    w.I16(69, static_cast<int>(records.size() / 14));
    w.Append(records);
    if (bAttach) w.Append(Summary(m_data.QuoteAt(s, Now(), 0)));
    return w.Take();
}

Reply CQuoteAnswers::FiveDays4670(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 33)) return Reply::Error(kErrBadRequest, "请求长度错误");
    MARKET_SECURITY_AT(r, 2, 4, 22);
    return Reply::Answer(FiveDayAnswer(s, r.I16(30), r.U8(32) != 0));
}

Reply CQuoteAnswers::Queue4671(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 26)) return Reply::Error(kErrBadRequest, "请求长度错误");
    MARKET_SECURITY_AT(r, 2, 4, 22);
    const Quote q = m_data.QuoteAt(s, Now(), 1);
    RecordWriter w(242);
    w.I16(0, s.m_nSetcode);
    w.Text(2, s.m_strCode, 22);
    if (q.m_levels.empty()) return Reply::Answer(w.Take());
    const BookLevel& level = q.m_levels.front();
    w.F32(28, level.m_fBuyPrice);
    w.F32(32, level.m_fSellPrice);
    // The first level's volume as its orders, in hundreds of shares.
    auto orders = [](int nVolume, int nSeats) {
        std::vector<int> out;
        const int n = std::clamp(nSeats, 1, 50);
        for (int i = 0; i < n && nVolume > 0; ++i) {
            const int v = i + 1 == n ? nVolume : std::max(1, nVolume / (n - i));
            out.push_back(v);
            nVolume -= v;
        }
        return out;
    };
    const std::vector<int> buys = orders(level.m_nBuyVolume, level.m_nBuySeats);
    const std::vector<int> sells = orders(level.m_nSellVolume, level.m_nSellSeats);
    w.I16(36, static_cast<int>(buys.size()));
    w.I16(38, static_cast<int>(sells.size()));
    std::size_t at = 40;
    for (int v : buys) {
        w.I16(at, v);
        at += 2;
    }
    for (int v : sells) {
        w.I16(at, v);
        at += 2;
    }
    w.Resize(242);
    return Reply::Answer(w.Take());
}

Reply CQuoteAnswers::PageAll4679(const std::string& body) {
    RecordReader r(body);
    if (!r.Has(0, 106)) return Reply::Error(kErrBadRequest, "请求长度错误");
    MARKET_SECURITY_AT(r, 2, 4, 22);
    const MarketTime now = Now();
    const int nLevels = std::min(static_cast<int>(r.U8(31)), kMaxLevels);
    const Quote q = m_data.QuoteAt(s, now, nLevels);
    std::string sections[12];
    int counts[12] = {};
    auto record = [&](int i, std::string bytes) {
        counts[i] = static_cast<int>(bytes.size());
        sections[i] = std::move(bytes);
    };
    if (r.U8(26)) record(0, QuoteRecord(q));
    if (r.U8(27)) record(1, ExtRecord(q));
    if (r.U8(28)) record(2, StatRecord(q));
    if (r.U8(29)) record(3, FinanceRecord(q));
    if (r.U8(30)) record(4, ThirdRecord(q));
    for (const BookLevel& level : q.m_levels) sections[5] += LevelRecord(level);
    counts[5] = static_cast<int>(q.m_levels.size());
    if (r.U8(32)) record(6, Tips4668(body.substr(0, 26) + std::string(18, '\0')).m_body);
    if (r.U8(33)) {
        // The time-share records without their head and summary.
        const std::string minutes = MinutesAnswer(s, 0, false);
        sections[7] = minutes.substr(35);
        counts[7] = static_cast<int>(sections[7].size() / 18);
    }
    if (r.U8(34)) {
        sections[8] = AuctionSteps(s, 0);
        counts[8] = static_cast<int>(sections[8].size() / 16);
    }
    if (r.U8(35)) {
        const int nWant = r.U16(91) ? static_cast<int>(r.U16(91)) : 30;
        sections[9] = TicksAnswer(s, 0, nWant, false).substr(39);
        counts[9] = static_cast<int>(sections[9].size() / 18);
    }
    if (r.U8(36)) {
        const int nWant = r.U16(97) ? static_cast<int>(r.U16(97)) : 240;
        const int nPeriod = std::clamp(static_cast<int>(r.U16(93)), 0, static_cast<int>(kYear));
        sections[10] = KLineAnswer(s, nPeriod, r.U16(95), r.U16(99), 0, nWant, false, r.U8(101) != 0).substr(33);
        counts[10] = static_cast<int>(sections[10].size() / 36);
    }
    RecordWriter w(252);
    w.Bytes(0, InfoBlock(s));
    if (r.U8(37)) {
        std::vector<int> days;
        std::vector<float> closes;
        int nPerDay = 0;
        sections[11] = FiveDayRecords(s, r.U16(104), &days, &closes, &nPerDay);
        counts[11] = static_cast<int>(sections[11].size() / 14);
        w.I16(136, static_cast<int>(days.size()));
        w.I16(138, nPerDay);
        for (std::size_t i = 0; i < days.size(); ++i) {
            w.I32(140 + 4 * i, days[days.size() - 1 - i]);
            w.F32(160 + 4 * i, closes[closes.size() - 1 - i]);
        }
    }
    for (int i = 0; i < 12; ++i) w.I32(88 + 4 * static_cast<std::size_t>(i), counts[i]);
    for (const std::string& section : sections) w.Append(section);
    return Reply::Answer(w.Take());
}

}  // namespace market
