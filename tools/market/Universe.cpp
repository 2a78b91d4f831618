/*
 * Builds a made-up market from one seed: shares, funds, bonds, futures, currencies, indexes,
 * blocks and options. The constructor runs the Make methods in a fixed order; each fills
 * securities and hands them to Add, which numbers them and enters them in the tables that
 * UniqueCode and UniqueName consult. Indexes, blocks and options refer to other securities by
 * index, so those must be added first. Random figures come from generators keyed by the seed, a
 * stream and a serial, so the same seed and counts repeat the same universe. The Security methods
 * derive share counts, earnings and expiries for a date.
 */
#include "market/Universe.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "market/Calendar.h"
#include "market/Random.h"
#include "vezeveza/encoding.h"

namespace market {

namespace {

// Streams of the universe's random numbers.
enum : std::uint64_t {
    // These numbers go into the generators' keys, so a new stream belongs at the end: one inserted
    // in the middle renumbers those after it and changes what an existing seed produces.
    kStreamCode = 1,
    kStreamName,
    kStreamPrice,
    kStreamShares,
    kStreamIndustry,
    kStreamEvents,
    kStreamList,
    kStreamConcept,
    kStreamAnnualEps,
};

// UniqueName picks by position, so adding or reordering entries renames securities for the same
// seed. With 60 entries, one suffix yields at most 60 names before a number has to be appended.
const char* const kPrefixes[] = {
    "华信", "东旭", "金山", "远景", "长江", "瑞丰", "恒达", "天马", "新海", "宏图", "中科", "国泰",
    "安信", "北辰", "南山", "西部", "明阳", "星辰", "海川", "鼎盛", "嘉和", "永安", "联创", "汇通",
    "博远", "凯盛", "华润", "科达", "万方", "锦江", "银河", "泰和", "同舟", "启明", "正阳", "云帆",
    "鹏程", "瀚海", "华夏", "东方", "蓝天", "盛世", "天成", "宏远", "润泽", "青山", "金桥", "伟业",
    "信达", "合众", "中天", "广安", "丰源", "德润", "兴业", "朗星", "海纳", "飞龙", "九州", "四维",
};

struct IndustrySpec {
    const char* name;
    const char* suffixes[2];
};

// An industry's number is its position here plus one. Its block code has two digits for that
// number, so 99 entries are the most that keep the codes at six digits.
const IndustrySpec kIndustries[] = {
    {"银行", {"银行", "商行"}},     {"证券", {"证券", "投资"}},     {"保险", {"人寿", "保险"}},
    {"房地产", {"置业", "地产"}},   {"医药生物", {"药业", "生物"}}, {"电子", {"电子", "微电"}},
    {"计算机", {"软件", "信息"}},   {"通信", {"通信", "网络"}},     {"传媒", {"传媒", "文化"}},
    {"汽车", {"汽车", "汽配"}},     {"机械设备", {"机械", "重工"}}, {"电力设备", {"电气", "新能"}},
    {"化工", {"化工", "化学"}},     {"有色金属", {"矿业", "有色"}}, {"钢铁", {"钢铁", "特钢"}},
    {"食品饮料", {"食品", "酒业"}}, {"家用电器", {"电器", "家电"}}, {"建筑装饰", {"建设", "建工"}},
    {"交通运输", {"物流", "航运"}}, {"公用事业", {"电力", "水务"}},
};

const char* const kConcepts[] = {"人工智能", "新能源车", "芯片概念", "数字经济", "光伏概念", "创新药"};

// Rounds to a number of decimals.
double Round(double d, int nDecimals) {
    // The scaled value is rounded half away from zero: -0.125 at two decimals becomes -12.5, then
    // -13, then -0.13.
    const double f = std::pow(10.0, nDecimals);
    return std::round(d * f) / f;
}

// The daily limit of an A share by its board: 20 % on the STAR market
// (688, 689) and ChiNext (300, 301), 5 % for the ST shares of the main
// boards, 10 % for the others.
double BoardLimitRate(int nSetcode, const std::string& strCode, bool bST) {
    // A reverse search from position 0 can match only at the start, which makes this a prefix
    // test: 600688 does not count as a 688 code.
    const auto starts = [&](const char* p) { return strCode.rfind(p, 0) == 0; };
    const bool bWide =
        (nSetcode == kSH && (starts("688") || starts("689"))) || (nSetcode == kSZ && (starts("300") || starts("301")));
    // The board decides before the ST mark does, so an ST share coded 300xxx keeps 20 % and does
    // not drop to 5 %.
    if (bWide) return 0.20;
    return bST ? 0.05 : 0.10;
}

}  // namespace

std::string Gbk(const std::string& strUtf8) {
    if (strUtf8.empty()) return std::string();
    // GBK text needs no more bytes than its UTF-8 form (a Chinese character shrinks from three to
    // two), so the source length plus one byte is room enough.
    std::string out(strUtf8.size() + 1, '\0');
    const int n =
        clibUtf8ToGbk(strUtf8.data(), static_cast<int>(strUtf8.size()), out.data(), static_cast<int>(out.size()));
    // Cuts the buffer to the converted length. A result of zero or less gives an empty string
    // rather than a run of zero bytes.
    out.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return out;
}

int Security::ExpiryOn(int nDate) const {
    // The fourth Wednesday of a month (Weekday: 0 Monday).
    const auto fourthWednesday = [](int nYear, int nMonth) {
        const int nFirst = nYear * 10000 + nMonth * 100 + 1;
        // Days from the 1st to the first Wednesday, plus three weeks. If the 1st is a Friday (4),
        // (2 - 4 + 7) % 7 = 5, and 5 + 21 leads to the 27th. The offset is at most 27, so the sum
        // stays within the month.
        return nFirst + (2 - Weekday(nFirst) + 7) % 7 + 21;
    };
    int nYear = nDate / 10000, nMonth = nDate / 100 % 100;
    const auto next = [&] {
        if (++nMonth > 12) nMonth = 1, ++nYear;
    };
    // The expiry day itself still belongs to the running month; the series move on the day after
    // it.
    if (nDate > fourthWednesday(nYear, nMonth)) next();
    // Series 0 expires in the month found so far and series 1 in the month after. Stepping through
    // next carries December over into January of the following year.
    for (int i = 0; i < m_nSeries; ++i) next();
    return fourthWednesday(nYear, nMonth);
}

double Security::BarVolumeUnit() const {
    switch (m_nSetcode) {
        case kWorldIndex:
        case kHKIndex: return 0.0001;
        case kHK: return 0.01;
        case kShareTransfer: return m_nLot;
        default: break;
    }
    // The markets with a unit of their own have returned by now. Of the rest, an A-share market
    // counts in lots unless the security is index-like, and other markets count in ones.
    if (!IsAShareMarket() || IsIndexLike()) return 1;
    return m_nLot;
}

double Security::TotalSharesOn(int nDate) const {
    double d = m_dTotalShares;
    for (const CapitalEvent& e : m_events) {
        // An event counts from its own date on. The stored total is the count before any event, so
        // 10000 with one factor of 1.5 gives 9999 + 1 = 10000 the day before and 15000 on the day.
        if (e.m_nDate <= nDate) d *= e.ShareFactor();
    }
    return d;
}

double Security::FloatSharesOn(int nDate) const {
    double d = m_dFloatShares;
    for (const CapitalEvent& e : m_events) {
        if (e.m_nDate <= nDate) d *= e.ShareFactor();
    }
    return d;
}

double Security::EpsOn(int nDate) const {
    // Spreads the same earnings over the shares of that date: 0.60 a share becomes 0.40 once the
    // count has grown by 1.5. A security without a share count keeps its stored figure, which also
    // avoids a division by zero.
    return m_dTotalShares > 0 ? m_dEps / (TotalSharesOn(nDate) / m_dTotalShares) : m_dEps;
}

CUniverse::CUniverse(std::uint64_t nSeed, const UniverseCounts& counts) : m_nSeed(nSeed) {
    // The industries come first because MakeAShares draws an industry number up to the size of
    // this list.
    for (std::size_t i = 0; i < std::size(kIndustries); ++i) {
        Industry industry;
        industry.m_nNumber = static_cast<int>(i) + 1;
        industry.m_strName = kIndustries[i].name;
        m_industries.push_back(industry);
    }
    MakeAShares(counts);
    MakeFundsAndBonds(counts);
    MakeHongKong(counts);
    MakeFutures();
    MakeCurrenciesAndWorldIndexes();
    MakeIndexesAndBlocks();
    // Listed after the indexes and blocks, so they are members of none and
    // every earlier security keeps its place.
    MakeSpecialShares();
    MakeOptions();
    MakeShareTransfer();
    MakeUSStocks();
}

const Security* CUniverse::Find(int nSetcode, const std::string& strCode) const {
    const auto it = m_byCode.find({nSetcode, strCode});
    // The pointer leads into the vector that Add extends, so it holds only until the next security
    // is added; the index does not change.
    return it == m_byCode.end() ? nullptr : &m_securities[static_cast<std::size_t>(it->second)];
}

int CUniverse::Add(Security s) {
    // The index must equal the position that push_back is about to fill, so it is taken from the
    // size before the push.
    s.m_nIndex = static_cast<int>(m_securities.size());
    s.m_strNameGbk = Gbk(s.m_strName);
    // The tables are filled before the security is moved away, as its strings may be empty
    // afterwards. A repeated code would redirect Find to the later security.
    m_byCode[{s.m_nSetcode, s.m_strCode}] = s.m_nIndex;
    m_names[s.m_strName] = s.m_nIndex;
    m_securities.push_back(std::move(s));
    return m_securities.back().m_nIndex;
}

// Draws padded codes, such as 1 at width 6 giving 000001, until one is free in that market. The
// loop ends only at a free code, so the range must hold more codes than are asked of it. The code
// is not reserved here: the security has to be added before the next request.
std::string CUniverse::UniqueCode(int nSetcode, int nFrom, int nTo, int nWidth, std::uint64_t nKey) {
    Rng rng(nKey);
    for (;;) {
        char code[16];
        std::snprintf(code, sizeof code, "%0*d", nWidth, rng.Range(nFrom, nTo));
        if (!m_byCode.count({nSetcode, code})) return code;
    }
}

std::string CUniverse::UniqueName(const std::string& strSuffix, std::uint64_t nKey) {
    Rng rng(nKey);
    for (int nTry = 0;; ++nTry) {
        std::string name = kPrefixes[rng.Range(0, static_cast<int>(std::size(kPrefixes)) - 1)] + strSuffix;
        // After 200 failed draws the try number is appended. It grows with each round, so a free
        // name is found even when the plain ones are used up.
        if (nTry >= 200) name += std::to_string(nTry);
        if (!m_names.count(name)) return name;
    }
}

void CUniverse::MakeEvents(Security& s) {
    Rng rng(Key(m_nSeed, kStreamEvents, static_cast<std::uint64_t>(s.m_nIndex)));
    // About one event every eighteen months, from the listing on. A company
    // hands out bonus shares only while its price stays high after them (a
    // share is quoted near kBonusFloor or above); otherwise it pays cash.
    // Cash is paid per ten shares, at 0.5 to 3 % of the price of the day.
    constexpr double kBonusFloor = 12.0;
    // The price level follows bonus issues only: a cash payment leaves it as it is, while a bonus
    // divides it. This is what the floor is tested against.
    double dLevel = s.m_dBasePrice;
    int nDate = std::max(s.m_nListDate, kFirstDate);
    for (;;) {
        // The start may be a day without trading, so it is first moved back to a trading day.
        // Steps of at least 200 trading days keep the list in ascending order of date.
        nDate = AddTradingDays(TradingDayOnOrBefore(nDate), rng.Range(200, 560));
        if (nDate > 20351231) break;
        CapitalEvent e;
        e.m_nDate = nDate;
        if (rng.Uniform() < 0.7) {
            // The draw is in thousandths of the price, times ten shares: a level of 20 and a draw
            // of 10 give 20 * 10 / 1000 * 10 = 2.00 per ten shares, or 1 %.
            e.m_fCash = static_cast<float>(Round(dLevel * rng.Range(5, 30) / 1000.0 * 10.0, 2));
        } else {
            const int nBonus = rng.Range(0, 3);
            const int nTransfer = rng.Range(2, 8);
            // Drawn before the floor is tested, even if the answer goes unused, so the outcome of
            // the test does not shift the random numbers of later events.
            const bool bCashToo = rng.Uniform() < 0.5;
            const double dFactor = 1.0 + (nBonus + nTransfer) / 10.0;
            // Bonus 2 and transfer 3 per ten shares make a factor of 1.5. A level of 24 would fall
            // to 16 and passes; a level of 15 would fall to 10, below 12, and pays cash.
            if (dLevel / dFactor >= kBonusFloor) {
                e.m_fBonus = static_cast<float>(nBonus);
                e.m_fTransfer = static_cast<float>(nTransfer);
                if (bCashToo) e.m_fCash = static_cast<float>(Round(dLevel * 0.05, 2));
                dLevel /= dFactor;
            } else {
                // A tenth of the level per ten shares is 1 % of the price per share.
                e.m_fCash = static_cast<float>(Round(dLevel * 0.1, 2));
            }
        }
        s.m_events.push_back(e);
    }
}

void CUniverse::MakeAShares(const UniverseCounts& counts) {
    struct Board {
        int setcode;
        int count;
        int from, to;
        double priceLow, priceHigh;
    };
    // Setcode, count, code range and price range of each board. The code ranges agree with the
    // prefixes that BoardLimitRate and the index member tests look for, so they have to change
    // together.
    const Board boards[] = {
        {kSH, counts.m_nShMain, 600000, 603999, 3, 60},    {kSH, counts.m_nShStar, 688001, 688999, 10, 120},
        {kSZ, counts.m_nSzMain, 1, 1999, 3, 60},           {kSZ, counts.m_nSzSme, 2001, 2999, 4, 80},
        {kSZ, counts.m_nSzChiNext, 300001, 301999, 6, 90},
    };
    // The serial runs on across the boards. Changing one board's count therefore shifts the keys
    // of the boards after it, and their shares come out different.
    int nSerial = 0;
    for (const Board& board : boards) {
        for (int i = 0; i < board.count; ++i, ++nSerial) {
            Security s;
            s.m_nSetcode = board.setcode;
            // Serials start at 1000 here, 3000 for funds and bonds and 5000 for Hong Kong, which
            // keeps the groups on separate keys within a stream as long as each stays within 2000
            // securities.
            s.m_strCode = UniqueCode(board.setcode, board.from, board.to, 6, Key(m_nSeed, kStreamCode, 1000 + nSerial));
            Rng rng(Key(m_nSeed, kStreamIndustry, static_cast<std::uint64_t>(nSerial)));
            s.m_nIndustry = rng.Range(1, static_cast<int>(m_industries.size()));
            const IndustrySpec& spec = kIndustries[s.m_nIndustry - 1];
            s.m_strName = UniqueName(spec.suffixes[rng.Range(0, 1)], Key(m_nSeed, kStreamName, 1000 + nSerial));
            s.m_bST = rng.Uniform() < 0.04;
            if (s.m_bST) s.m_strName = (rng.Uniform() < 0.5 ? "*ST" : "ST") + s.m_strName;
            s.m_dLimitRate = BoardLimitRate(s.m_nSetcode, s.m_strCode, s.m_bST);
            s.m_nRegion = rng.Range(1, 31);
            // Price, shares and listing each have a generator of their own, so one more draw for
            // one of them leaves the others' values unchanged.
            Rng price(Key(m_nSeed, kStreamPrice, static_cast<std::uint64_t>(1000 + nSerial)));
            // Evenly spread over the logarithm, so low prices are as common as their ratio
            // suggests: between 3 and 60, a draw of 0.5 gives the square root of 180, about 13.42,
            // and not 31.5.
            s.m_dBasePrice = Round(std::exp(std::log(board.priceLow) +
                                            price.Uniform() * (std::log(board.priceHigh) - std::log(board.priceLow))),
                                   2);
            s.m_dVolatility = 0.014 + price.Uniform() * 0.016;
            Rng shares(Key(m_nSeed, kStreamShares, static_cast<std::uint64_t>(1000 + nSerial)));
            // Counted in ten-thousands of shares: 20000 to 1000000, that is 200 million to 10
            // billion shares, again spread over the logarithm. The float is then 50 to 100 % of
            // it.
            s.m_dTotalShares = std::round(std::exp(std::log(2e4) + shares.Uniform() * std::log(50.0)));
            s.m_dFloatShares = std::round(s.m_dTotalShares * (0.5 + shares.Uniform() * 0.5));
            // A turnover of 0.5 to 4 % of the float a day.
            s.m_dVolume = s.m_dFloatShares * 1e4 / 100 * (0.005 + shares.Uniform() * 0.035);
            // Derived from the price so that the ratios stay plausible: price to earnings between
            // 8 and 48, price to book between 0.8 and 4.8.
            s.m_dEps = Round(s.m_dBasePrice / (8 + shares.Uniform() * 40), 3);
            s.m_dBvps = Round(s.m_dBasePrice / (0.8 + shares.Uniform() * 4), 3);
            Rng list(Key(m_nSeed, kStreamList, static_cast<std::uint64_t>(1000 + nSerial)));
            // Adding 10000 moves the date by a year, giving 2 January of 2008 to 2015. That may be
            // a day without trading, such as the Sunday 20110102. The other quarter list on a
            // trading day 30 to 2800 calendar days after the first date.
            s.m_nListDate = list.Uniform() < 0.75
                                ? 20080102 + list.Range(0, 7) * 10000
                                : TradingDayOnOrBefore(DateOfDay(DayNumber(kFirstDate) + list.Range(30, 2800)));
            MakeEvents(s);
            Add(std::move(s));
        }
    }
}

void CUniverse::MakeFundsAndBonds(const UniverseCounts& counts) {
    const char* const kFundNames[] = {"沪深300ETF", "上证50ETF", "中证500ETF", "科创50ETF", "红利ETF", "医药ETF",
                                      "证券ETF",    "芯片ETF",   "新能源ETF",  "消费ETF",   "银行ETF", "军工ETF",
                                      "黄金ETF",    "国债ETF",   "恒生ETF",    "光伏ETF"};
    int nSerial = 0;
    for (int setcode : {kSH, kSZ}) {
        const int nCount = setcode == kSH ? counts.m_nShFunds : counts.m_nSzFunds;
        for (int i = 0; i < nCount; ++i, ++nSerial) {
            Security s;
            s.m_nSetcode = setcode;
            s.m_kind = Kind::kFund;
            s.m_strCode = setcode == kSH
                              ? UniqueCode(kSH, 510010, 512999, 6, Key(m_nSeed, kStreamCode, 3000 + nSerial))
                              : UniqueCode(kSZ, 159001, 159999, 6, Key(m_nSeed, kStreamCode, 3000 + nSerial));
            // The list of 16 names is reused from its start when there are more funds. A stem
            // already taken gets the serial appended, so serial 16 falls back on the first name
            // and adds 16 to it.
            const std::string stem = kFundNames[nSerial % std::size(kFundNames)];
            s.m_strName = m_names.count(stem) ? stem + std::to_string(nSerial) : stem;
            s.m_nDecimals = 3;
            s.m_dTick = 0.001;
            Rng rng(Key(m_nSeed, kStreamPrice, 3000 + static_cast<std::uint64_t>(nSerial)));
            s.m_dBasePrice = Round(0.8 + rng.Uniform() * 4, 3);
            s.m_dVolatility = 0.01 + rng.Uniform() * 0.006;
            s.m_dTotalShares = std::round(1e5 + rng.Uniform() * 9e5);
            s.m_dFloatShares = s.m_dTotalShares;
            s.m_dVolume = 5e5 + rng.Uniform() * 4e6;
            s.m_nListDate = 20120104;
            Add(std::move(s));
        }
    }
    for (int setcode : {kSH, kSZ}) {
        const int nCount = setcode == kSH ? counts.m_nShBonds : counts.m_nSzBonds;
        // The serial carries on from the funds, so bonds do not reuse the funds' keys. The number
        // of funds therefore also influences the bonds generated.
        for (int i = 0; i < nCount; ++i, ++nSerial) {
            Security s;
            s.m_nSetcode = setcode;
            s.m_kind = Kind::kBond;
            s.m_strCode = setcode == kSH
                              ? UniqueCode(kSH, 110001, 113999, 6, Key(m_nSeed, kStreamCode, 3000 + nSerial))
                              : UniqueCode(kSZ, 123001, 128999, 6, Key(m_nSeed, kStreamCode, 3000 + nSerial));
            s.m_strName = UniqueName("转债", Key(m_nSeed, kStreamName, 3000 + nSerial));
            s.m_nDecimals = 3;
            s.m_dTick = 0.001;
            s.m_nLot = 10;
            s.m_dMultiplier = 10;
            s.m_bLimited = false;
            Rng rng(Key(m_nSeed, kStreamPrice, 3000 + static_cast<std::uint64_t>(nSerial)));
            s.m_dBasePrice = Round(100 + rng.Uniform() * 40, 3);
            s.m_dVolatility = 0.006 + rng.Uniform() * 0.01;
            s.m_dVolume = 2e4 + rng.Uniform() * 3e5;
            s.m_nListDate = TradingDayOnOrBefore(DateOfDay(DayNumber(20180102) + rng.Range(0, 1500)));
            Add(std::move(s));
        }
    }
}

void CUniverse::MakeHongKong(const UniverseCounts& counts) {
    const char* const kSuffixes[] = {"控股", "集团", "国际", "科技", "能源", "地产"};
    for (int i = 0; i < counts.m_nHKStocks; ++i) {
        Security s;
        s.m_nSetcode = kHK;
        s.m_strCode = UniqueCode(kHK, 1, 9999, 5, Key(m_nSeed, kStreamCode, 5000 + i));
        Rng rng(Key(m_nSeed, kStreamIndustry, 5000 + static_cast<std::uint64_t>(i)));
        s.m_strName = UniqueName(kSuffixes[rng.Range(0, 5)], Key(m_nSeed, kStreamName, 5000 + i));
        s.m_nDecimals = 3;
        s.m_dTick = 0.001;
        s.m_bLimited = false;
        Rng price(Key(m_nSeed, kStreamPrice, 5000 + static_cast<std::uint64_t>(i)));
        // Spread over the logarithm from 0.5 up to 0.5 * 800 = 400.
        s.m_dBasePrice = Round(std::exp(std::log(0.5) + price.Uniform() * std::log(800.0)), 3);
        s.m_dVolatility = 0.015 + price.Uniform() * 0.02;
        s.m_dTotalShares = std::round(5e4 + price.Uniform() * 5e5);
        s.m_dFloatShares = s.m_dTotalShares;
        // Ten-thousands of shares become hundreds, of which 0.4 % trade in a day: a float of
        // 100000 gives 40000.
        s.m_dVolume = s.m_dFloatShares * 1e4 / 100 * 0.004;
        s.m_dEps = Round(s.m_dBasePrice / (6 + price.Uniform() * 20), 3);
        s.m_dBvps = Round(s.m_dBasePrice / (0.6 + price.Uniform() * 3), 3);
        s.m_nListDate = 20050103;
        MakeEvents(s);
        Add(std::move(s));
    }
    struct Spec {
        const char* code;
        const char* name;
        double price;
    };
    const Spec kIndexes[] = {{"HSI", "恒生指数", 18000}, {"HSCEI", "国企指数", 6300}, {"HSTECH", "恒生科技", 3800}};
    for (const Spec& spec : kIndexes) {
        Security s;
        s.m_nSetcode = kHKIndex;
        s.m_kind = Kind::kIndex;
        s.m_strCode = spec.code;
        s.m_strName = spec.name;
        s.m_nDecimals = 2;
        s.m_bLimited = false;
        s.m_dBasePrice = spec.price;
        s.m_dVolatility = 0.012;
        s.m_dVolume = 2e8;
        s.m_nLot = 100;
        // Dividing by the base level makes volume times price times multiplier come to 500 per
        // unit of volume at that level, whichever index it is.
        s.m_dMultiplier = 500.0 / spec.price;
        s.m_nListDate = 19900102;
        Add(std::move(s));
    }
}

void CUniverse::MakeFutures() {
    struct Spec {
        int setcode;
        const char* product;
        const char* name;
        double price;
        int decimals;
        double tick;
        double multiplier;
    };
    const Spec kProducts[] = {
        {kShanghaiFutures, "RB", "螺纹钢", 3600, 0, 1, 10},
        {kShanghaiFutures, "CU", "沪铜", 70000, 0, 10, 5},
        {kShanghaiFutures, "AU", "沪金", 480, 2, 0.02, 1000},
        {kDalian, "M", "豆粕", 3200, 0, 1, 10},
        {kDalian, "I", "铁矿石", 800, 1, 0.5, 100},
        {kZhengzhou, "SR", "白糖", 6000, 0, 1, 10},
        {kZhengzhou, "CF", "棉花", 15000, 0, 5, 5},
        {kZhengzhou, "TA", "PTA", 5800, 0, 2, 5},
        {kFinancialFutures, "IF", "沪深300股指", 3600, 1, 0.2, 300},
        {kFinancialFutures, "IC", "中证500股指", 5500, 1, 0.2, 200},
        {kFinancialFutures, "IH", "上证50股指", 2500, 1, 0.2, 300},
        {kFinancialFutures, "T", "十年国债", 103, 3, 0.005, 10000},
    };
    int nSerial = 0;
    for (const Spec& spec : kProducts) {
        // Each product yields two securities, coded L8 and L9, at the same base price. The serial
        // advances for both, so their volatility and volume are drawn separately.
        for (int nIndexKind = 0; nIndexKind < 2; ++nIndexKind, ++nSerial) {
            Security s;
            s.m_nSetcode = spec.setcode;
            s.m_kind = nIndexKind ? Kind::kFutureIndex : Kind::kFuture;
            s.m_strCode = std::string(spec.product) + (nIndexKind ? "L9" : "L8");
            s.m_strName = std::string(spec.name) + (nIndexKind ? "指数" : "主连");
            s.m_nDecimals = spec.decimals;
            s.m_dTick = spec.tick;
            s.m_nLot = 1;
            s.m_dMultiplier = spec.multiplier;
            s.m_bLimited = true;
            s.m_dLimitRate = spec.setcode == kFinancialFutures ? 0.10 : 0.06;
            Rng rng(Key(m_nSeed, kStreamPrice, 7000 + static_cast<std::uint64_t>(nSerial)));
            s.m_dBasePrice = spec.price;
            s.m_dVolatility = 0.01 + rng.Uniform() * 0.008;
            s.m_dVolume = 5e4 + rng.Uniform() * 5e5;
            s.m_nListDate = 20100104;
            Add(std::move(s));
        }
    }
}

void CUniverse::MakeCurrenciesAndWorldIndexes() {
    struct Spec {
        int setcode;
        const char* code;
        const char* name;
        double price;
        int decimals;
        double volatility;
    };
    const Spec kSpecs[] = {
        {kFX, "111000", "美元人民币", 7.1, 4, 0.002},       {kFX, "111010", "港币人民币", 0.91, 4, 0.002},
        {kFX, "111020", "欧元人民币", 7.8, 4, 0.004},       {kFX, "111030", "日元人民币", 0.048, 4, 0.005},
        {kFX, "111040", "英镑人民币", 9.1, 4, 0.004},       {kWorldIndex, "DJI", "道琼斯", 38000, 2, 0.009},
        {kWorldIndex, "IXIC", "纳斯达克", 16000, 2, 0.013}, {kWorldIndex, "SPX", "标普500", 5000, 2, 0.01},
        {kWorldIndex, "N225", "日经225", 38000, 2, 0.012},  {kWorldIndex, "FTSE", "富时100", 8000, 2, 0.009},
        {kWorldIndex, "GDAXI", "德国DAX", 18000, 2, 0.011},
    };
    for (const Spec& spec : kSpecs) {
        Security s;
        s.m_nSetcode = spec.setcode;
        s.m_kind = spec.setcode == kFX ? Kind::kCurrency : Kind::kIndex;
        s.m_strCode = spec.code;
        s.m_strName = spec.name;
        s.m_nDecimals = spec.decimals;
        // One unit of the last decimal: 4 decimals give 0.0001.
        s.m_dTick = std::pow(10.0, -spec.decimals);
        s.m_bLimited = false;
        s.m_dBasePrice = spec.price;
        s.m_dVolatility = spec.volatility;
        // Rates trade without turnover; world indexes carry a notional one.
        s.m_dVolume = spec.setcode == kFX ? 1e5 : 1e8;
        s.m_nLot = 1;
        // A multiplier of 0 leaves currencies without turnover; the indexes come to 1000 per unit
        // of volume at their base level.
        s.m_dMultiplier = spec.setcode == kFX ? 0 : 1000.0 / spec.price;
        s.m_nListDate = 19900102;
        Add(std::move(s));
    }
}

void CUniverse::MakeIndexesAndBlocks() {
    // The scans below stop at the securities made so far. They collect indexes rather than
    // pointers, because adding to the vector may move its elements.
    const int nStocks = Size();
    auto members = [&](auto pick) {
        std::vector<int> out;
        for (int i = 0; i < nStocks; ++i) {
            const Security& s = m_securities[static_cast<std::size_t>(i)];
            // The pick is tested last, so a pick that draws random numbers uses up one draw per A
            // share and none for other securities.
            if (s.m_kind == Kind::kStock && s.IsAShareMarket() && pick(s)) out.push_back(i);
        }
        return out;
    };
    auto startsWith = [](const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; };
    struct Spec {
        int setcode;
        const char* code;
        const char* name;
        double price;
        std::vector<int> members;
    };
    // The member lists are gathered here, before the first index is added. The test for 60 leaves
    // out the STAR shares coded 688, and 000300 and 000905 both take all A shares made so far.
    std::vector<Spec> specs = {
        {kSH, "999999", "上证指数", 3100, members([&](const Security& s) { return s.m_nSetcode == kSH; })},
        {kSH, "000016", "上证50", 2500,
         members([&](const Security& s) { return s.m_nSetcode == kSH && startsWith(s.m_strCode, "60"); })},
        {kSH, "000300", "沪深300", 3700, members([](const Security&) { return true; })},
        {kSH, "000905", "中证500", 5600, members([](const Security&) { return true; })},
        {kSZ, "399001", "深证成指", 10000, members([&](const Security& s) { return s.m_nSetcode == kSZ; })},
        {kSZ, "399005", "中小板指", 6500,
         members([&](const Security& s) { return s.m_nSetcode == kSZ && startsWith(s.m_strCode, "002"); })},
        {kSZ, "399006", "创业板指", 2000, members([&](const Security& s) { return startsWith(s.m_strCode, "30"); })},
    };
    for (Spec& spec : specs) {
        Security s;
        s.m_nSetcode = spec.setcode;
        s.m_kind = Kind::kIndex;
        s.m_strCode = spec.code;
        s.m_strName = spec.name;
        s.m_bLimited = false;
        s.m_dBasePrice = spec.price;
        s.m_dVolatility = 0.011;
        s.m_dVolume = 0;
        for (int m : spec.members) s.m_dVolume += m_securities[static_cast<std::size_t>(m)].m_dVolume;
        // An index trades its members' volume at their mean price of about 20 yuan.
        s.m_dMultiplier = 2000.0 / spec.price;
        s.m_nListDate = 19910715;
        // Moved only after the volumes have been summed, since the list in the spec is given up
        // here.
        s.m_members = std::move(spec.members);
        Add(std::move(s));
    }
    // One block per industry (8803xx), then the concept blocks (8805xx).
    for (Industry& industry : m_industries) {
        Security s;
        s.m_nSetcode = kSH;
        s.m_kind = Kind::kBlock;
        char code[8];
        std::snprintf(code, sizeof code, "8803%02d", industry.m_nNumber);
        s.m_strCode = code;
        s.m_strName = industry.m_strName;
        s.m_bLimited = false;
        s.m_dBasePrice = 1000;
        // At the base level of 1000 this gives 2000 per lot, the same as for the indexes above:
        // 100 shares at about 20 yuan.
        s.m_dMultiplier = 2;
        s.m_dVolatility = 0.018;
        s.m_nIndustry = industry.m_nNumber;
        s.m_members = members([&](const Security& m) { return m.m_nIndustry == industry.m_nNumber; });
        for (int m : s.m_members) s.m_dVolume += m_securities[static_cast<std::size_t>(m)].m_dVolume;
        s.m_nListDate = 20050104;
        // Kept so that the industry leads to its block without a search by code.
        industry.m_nBlock = Add(std::move(s));
    }
    for (std::size_t i = 0; i < std::size(kConcepts); ++i) {
        Security s;
        s.m_nSetcode = kSH;
        s.m_kind = Kind::kBlock;
        char code[8];
        std::snprintf(code, sizeof code, "8805%02d", static_cast<int>(i) + 1);
        s.m_strCode = code;
        s.m_strName = kConcepts[i];
        s.m_bLimited = false;
        s.m_dBasePrice = 1000;
        s.m_dMultiplier = 2;
        s.m_dVolatility = 0.016;
        Rng rng(Key(m_nSeed, kStreamConcept, i));
        // A draw per share in index order gives it a 12 % chance of joining. A share may end up in
        // several concept blocks or in none.
        s.m_members = members([&](const Security&) { return rng.Uniform() < 0.12; });
        for (int m : s.m_members) s.m_dVolume += m_securities[static_cast<std::size_t>(m)].m_dVolume;
        s.m_nListDate = 20160104;
        Add(std::move(s));
    }
    // Each stock knows its blocks.
    for (Security& block : m_securities) {
        if (block.m_kind != Kind::kBlock) continue;
        // Plain indexes were skipped above, so a share's list holds its industry block first, then
        // its concept blocks. Nothing is added during this loop, so the references stay valid.
        for (int m : block.m_members) m_securities[static_cast<std::size_t>(m)].m_blocks.push_back(block.m_nIndex);
    }
}

void CUniverse::MakeSpecialShares() {
    // A share with global depositary receipts, two depositary receipts
    // (kind 1: profitable, equal votes; kind 2 with a STAR share: not yet
    // profitable, unequal votes) and two suspended shares.
    struct Spec {
        int setcode;
        int from, to;
        std::uint32_t flags;
        std::uint32_t specType;
        double price;
    };
    const Spec kSpecs[] = {
        {kSH, 601000, 601999, kFlagGdr, 0, 18.6}, {kSH, 688001, 688999, 0, 10202, 42.5},
        {kSZ, 1, 1999, 0, 10101, 26.3},           {kSH, 600000, 603999, kFlagSuspended, 0, 9.8},
        {kSZ, 2001, 2999, kFlagHalted, 0, 14.2},
    };
    // These keys start at 7000 in the code, name and industry streams. The futures also count from
    // 7000, but in the price stream alone, so the two do not meet.
    int nSerial = 7000;
    for (const Spec& spec : kSpecs) {
        Security s;
        s.m_nSetcode = spec.setcode;
        s.m_strCode = UniqueCode(spec.setcode, spec.from, spec.to, 6, Key(m_nSeed, kStreamCode, nSerial));
        Rng rng(Key(m_nSeed, kStreamIndustry, static_cast<std::uint64_t>(nSerial)));
        // The industry is set for the name's suffix and for the share itself, but the member lists
        // are already complete, so the share does not appear in that industry's block.
        s.m_nIndustry = rng.Range(1, static_cast<int>(m_industries.size()));
        s.m_strName = UniqueName(kIndustries[s.m_nIndustry - 1].suffixes[rng.Range(0, 1)],
                                 Key(m_nSeed, kStreamName, static_cast<std::uint64_t>(nSerial)));
        s.m_nFlags = spec.flags;
        s.m_nSpecType = spec.specType;
        s.m_dLimitRate = BoardLimitRate(s.m_nSetcode, s.m_strCode, false);
        s.m_nRegion = rng.Range(1, 31);
        s.m_dBasePrice = spec.price;
        s.m_dVolatility = 0.018;
        s.m_dTotalShares = 8e5;
        s.m_dFloatShares = 6e5;
        s.m_dVolume = s.m_dFloatShares * 1e4 / 100 * 0.01;
        s.m_dEps = Round(spec.price / 20, 3);
        s.m_dBvps = Round(spec.price / 2.5, 3);
        s.m_nListDate = 20190722;
        Add(std::move(s));
        ++nSerial;
    }
}

void CUniverse::MakeOptions() {
    // Calls and puts on the first two Shanghai funds, this month's and next
    // month's series, at two exercise prices around the fund's level.
    std::vector<int> funds;
    // Takes the first two in index order; fewer Shanghai funds simply mean fewer options, and none
    // at all leave the loops below empty.
    for (const Security& s : m_securities) {
        if (s.m_kind == Kind::kFund && s.m_nSetcode == kSH && funds.size() < 2) funds.push_back(s.m_nIndex);
    }
    int nSerial = 0;
    for (int nFund : funds) {
        // A copy, not a reference: Add below may move the vector's elements while the fund's price
        // and name are still being read.
        const Security underlying = At(nFund);
        const std::string stem = underlying.m_strName;
        for (int nSeries = 0; nSeries < 2; ++nSeries) {
            for (double dStep : {-0.05, 0.05}) {
                // A fund at 3.00 gets exercise prices of 2.85 and 3.15. With two months and both
                // calls and puts, that makes eight contracts per fund.
                const double dStrike = Round(underlying.m_dBasePrice * (1 + dStep), 2);
                for (bool bCall : {true, false}) {
                    Security s;
                    s.m_nSetcode = kShOptions;
                    s.m_kind = Kind::kOption;
                    char code[16];
                    std::snprintf(code, sizeof code, "1000%04d", 4001 + nSerial);
                    s.m_strCode = code;
                    char strike[16];
                    // Rounded, not cut off, because 2.85 * 1000 may come out just under 2850 in a
                    // double.
                    std::snprintf(strike, sizeof strike, "%d", static_cast<int>(std::lround(dStrike * 1000)));
                    s.m_strName = stem + (bCall ? "购" : "沽") + (nSeries == 0 ? "当月" : "下月") + strike;
                    s.m_nUnderlying = nFund;
                    // The fund's six-digit code with a 1 in front: 510050 becomes 1510050. The
                    // code has to be numeric, as std::stoi throws otherwise.
                    s.m_nUnderlyingNumber = static_cast<std::uint32_t>(1000000 + std::stoi(underlying.m_strCode));
                    s.m_dStrike = dStrike;
                    s.m_nSeries = nSeries;
                    s.m_nDecimals = 4;
                    s.m_dTick = 0.0001;
                    s.m_nLot = 1;
                    s.m_dMultiplier = 10000;
                    s.m_bLimited = false;
                    // Its value at the fund's level and some time value.
                    const double dIntrinsic =
                        bCall ? underlying.m_dBasePrice - dStrike : dStrike - underlying.m_dBasePrice;
                    // With the fund at 3.00, this month's call at 2.85 is worth 0.15 + 0.09 =
                    // 0.24. The put has a negative intrinsic value, which counts as 0, so it is
                    // worth 0.09. Next month's time value is 5 % instead of 3 %.
                    s.m_dBasePrice =
                        Round(std::max(0.0, dIntrinsic) + underlying.m_dBasePrice * (0.03 + 0.02 * nSeries), 4);
                    s.m_dVolatility = 0.08;
                    s.m_dVolume = 2e4 / (1 + nSeries);
                    s.m_nListDate = 20150209;
                    Add(std::move(s));
                    ++nSerial;
                }
            }
        }
    }
}

void CUniverse::MakeShareTransfer() {
    // Transfer-system shares: their transfer type (1 to 11) and status
    // (1 normal, 2 first day, 4 ex-rights, 7 suspended, no orders taken).
    struct Spec {
        int from, to;
        const char* suffix;
        std::uint32_t type, status;
        double price;
    };
    // Some code ranges appear twice; UniqueCode keeps the shares apart because each one is added
    // before the next code is drawn.
    const Spec kSpecs[] = {
        {830000, 839999, "科技", 5, 1, 6.8}, {870000, 879999, "股份", 6, 1, 3.2}, {430000, 430999, "信息", 2, 4, 4.5},
        {830000, 839999, "环保", 3, 0, 2.1}, {400000, 400199, "实业", 8, 1, 1.2}, {870000, 879999, "材料", 6, 7, 5.6},
    };
    int nSerial = 8000;
    for (const Spec& spec : kSpecs) {
        Security s;
        s.m_nSetcode = kShareTransfer;
        s.m_strCode = UniqueCode(kShareTransfer, spec.from, spec.to, 6, Key(m_nSeed, kStreamCode, nSerial));
        s.m_strName = UniqueName(spec.suffix, Key(m_nSeed, kStreamName, static_cast<std::uint64_t>(nSerial)));
        s.m_nSpecType = spec.type;
        s.m_nSpecStatus = spec.status;
        // Sets the flag along with the status, so that code reading either one sees the share as
        // suspended.
        if (spec.status == 7) s.m_nFlags = kFlagSuspended;
        // Shares of the Beijing exchange's codes move up to 30 % a day; the
        // delisted boards (400xxx) have no limits.
        s.m_bLimited = s.m_strCode.rfind("400", 0) != 0;
        // Set for the 400xxx codes too, where it has no effect: LimitPrices looks at m_bLimited
        // first.
        s.m_dLimitRate = 0.30;
        s.m_dBasePrice = spec.price;
        s.m_dVolatility = 0.03;
        s.m_dTotalShares = 5e3;
        s.m_dFloatShares = 3e3;
        s.m_dVolume = 300;
        s.m_dEps = Round(spec.price / 25, 3);
        s.m_dBvps = Round(spec.price / 2, 3);
        s.m_nListDate = 20160815;
        Add(std::move(s));
        ++nSerial;
    }
}

void CUniverse::MakeUSStocks() {
    // A few well-known American listings, quoted in US dollars per share
    // and traded in single shares without daily limits.
    struct Spec {
        const char* code;
        const char* name;
        double price;
        double volatility;
        double volume;       // shares a day
        double totalShares;  // ten-thousands
        double eps;
        double bvps;
        int listDate;
    };
    // Fixed figures without random draws, so these listings are the same for every seed.
    const Spec kSpecs[] = {
        {"AAPL", "苹果", 190, 0.015, 5e7, 1.53e6, 6.1, 4.4, 19801212},
        {"MSFT", "微软", 420, 0.014, 2e7, 7.43e5, 11.8, 34, 19860313},
        {"NVDA", "英伟达", 120, 0.03, 3e8, 2.45e6, 2.1, 2.0, 19990122},
        {"AMZN", "亚马逊", 185, 0.018, 4e7, 1.05e6, 4.2, 25, 19970515},
        {"TSLA", "特斯拉", 250, 0.035, 1e8, 3.2e5, 3.9, 20, 20100629},
        {"BABA", "阿里巴巴", 85, 0.025, 1.5e7, 2.4e5, 5.6, 54, 20140919},
        {"JD", "京东", 30, 0.028, 1e7, 1.5e5, 2.3, 13, 20140522},
        {"PDD", "拼多多", 140, 0.03, 8e6, 1.4e5, 8.5, 28, 20180726},
    };
    for (const Spec& spec : kSpecs) {
        Security s;
        s.m_nSetcode = kUS;
        s.m_strCode = spec.code;
        s.m_strName = spec.name;
        s.m_bLimited = false;
        s.m_nLot = 1;
        s.m_dMultiplier = 1;
        s.m_dBasePrice = spec.price;
        s.m_dVolatility = spec.volatility;
        s.m_dVolume = spec.volume;
        s.m_dTotalShares = spec.totalShares;
        s.m_dFloatShares = spec.totalShares;
        s.m_dEps = spec.eps;
        s.m_dBvps = spec.bvps;
        // Moves a listing date that is not a trading day back to the one before it.
        s.m_nListDate = TradingDayOnOrBefore(spec.listDate);
        Add(std::move(s));
    }
}

double CUniverse::AnnualEps(const Security& s, int nYear, int nDate) const {
    // For a date in 2024, the year 2023 gives 0 and 2022 gives 1. The running year gives -1 and
    // returns 0, as its annual report does not exist yet.
    const int nBack = nDate / 10000 - 1 - nYear;
    if (nBack < 0) return 0;
    // A growing share: the latest annual report earned 92 to 96 % of the
    // latest report's annualised earnings (the static P/E above the
    // dynamic and the trailing ones), each year before about 8 % less.
    Rng rng(Key(m_nSeed, kStreamAnnualEps, static_cast<std::uint64_t>(s.m_nIndex), static_cast<std::uint64_t>(nYear)));
    // Last year's factor lies between 0.92 and 0.96, the year before's between 0.84 and 0.88. The
    // key holds the share and the year, so repeated calls agree, and EpsOn restates the figure for
    // the share count of nDate.
    return s.EpsOn(nDate) * (0.92 - 0.08 * nBack + rng.Uniform() * 0.04);
}

void CUniverse::LimitPrices(const Security& s, double dPrevClose, double* pUp, double* pDown) {
    *pUp = *pDown = 0;
    // Both prices stay at 0 for a security without limits or without a previous close, so 0 means
    // no limit and not a price.
    if (!s.m_bLimited || dPrevClose <= 0) return;
    // The exchanges round the step and the limits to the price unit.
    const double dUnit = std::pow(10.0, s.m_nDecimals);
    // The extra 0.001 lifts products that a double holds just under a half. At 10.05 and 10 %, the
    // step of 1.005 rounds to 1.01 and the upper limit is 11.06; the lower is rounded directly
    // from 9.045 to 9.05, so the two distances can differ by a unit.
    const double dStep = std::floor(dPrevClose * s.m_dLimitRate * dUnit + 0.5 + 0.001) / dUnit;
    *pUp = std::floor((dPrevClose + dStep) * dUnit + 0.5 + 0.001) / dUnit;
    *pDown = std::floor(dPrevClose * (1 - s.m_dLimitRate) * dUnit + 0.5 + 0.001) / dUnit;
}

}  // namespace market
