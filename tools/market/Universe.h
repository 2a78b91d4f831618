// The securities of the simulated market: their identity (market number,
// code, invented Chinese name), kind, industry and blocks, share capital,
// price scale and the capital events (bonus shares, transfers, dividends)
// that make price-adjusted K-lines differ from raw ones.
//
// The universe is made once from the seed and the counts of the
// configuration; every field is a pure function of those, so the same seed
// gives the same market. Codes follow each market's classification rules
// (the breed classes of the client), for example 600xxx Shanghai main
// board, 688xxx STAR market, 300xxx ChiNext, 399xxx Shenzhen indexes,
// 8803xx industry blocks, "RBL9" a futures index.
//
// Immutable after construction; safe from any thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace market {

// Market numbers (setcodes) the market serves.
enum : int {
    kSZ = 0,
    kSH = 1,
    kFX = 10,
    kWorldIndex = 12,
    kHKIndex = 27,
    kZhengzhou = 28,
    kDalian = 29,
    kShanghaiFutures = 30,
    kHK = 31,
    kShareTransfer = 44,
    kFinancialFutures = 47,
    kShOptions = 8,
    kUS = 74,
};

// Flag bits a security carries in its quotes ("zqflag").
enum : std::uint32_t {
    kFlagSuspended = 0x1000,  // suspended all day
    kFlagHalted = 0x2000,     // temporarily suspended during the day
    kFlagGdr = 0x4000,        // has issued global depositary receipts
};

// The moment of the day (seconds after midnight) a temporarily suspended
// security stops trading.
constexpr int kHaltSeconds = 10 * 3600;

enum class Kind {
    kStock,        // an A share or a Hong Kong share
    kFund,         // an exchange-traded fund
    kBond,         // a convertible bond
    kIndex,        // an exchange index (also the world and Hong Kong indexes)
    kBlock,        // a block (sector) index
    kFuture,       // a main continuous futures contract
    kFutureIndex,  // a futures product index ("L9")
    kCurrency,     // a foreign-exchange rate
    kOption,       // a stock option on an exchange-traded fund
};

// One capital event, effective at the open of its date: per 10 shares,
// m_fBonus bonus shares, m_fTransfer shares transferred from reserves and
// m_fCash yuan of cash dividend.
struct CapitalEvent {
    int m_nDate = 0;
    float m_fBonus = 0;
    float m_fTransfer = 0;
    float m_fCash = 0;
    // The reference price the day opens from, given the close before it.
    double ReferenceOf(double dPrevClose) const {
        return (dPrevClose - m_fCash / 10.0) / (1.0 + (m_fBonus + m_fTransfer) / 10.0);
    }
    double ShareFactor() const { return 1.0 + (m_fBonus + m_fTransfer) / 10.0; }
};

struct Security {
    int m_nIndex = 0;  // position in the universe
    int m_nSetcode = 0;
    std::string m_strCode;
    std::string m_strName;     // UTF-8
    std::string m_strNameGbk;  // the name as answers carry it
    Kind m_kind = Kind::kStock;
    int m_nDecimals = 2;
    double m_dTick = 0.01;
    int m_nLot = 100;            // shares (or units) in one hand of volume
    double m_dMultiplier = 100;  // amount per price unit and hand
    bool m_bLimited = true;      // has daily price limits
    double m_dLimitRate = 0.10;
    bool m_bST = false;
    int m_nIndustry = 0;        // 1-based industry number, 0 for none
    std::vector<int> m_blocks;  // universe indexes of its blocks
    int m_nRegion = 0;          // region code of the issuer
    int m_nListDate = 0;
    double m_dBasePrice = 10;     // the level the price keeps near
    double m_dVolatility = 0.02;  // daily
    double m_dVolume = 1e5;       // hands a day, on average
    double m_dTotalShares = 0;    // ten-thousands of shares, at the start
    double m_dFloatShares = 0;
    double m_dEps = 0;                   // earnings per share, yuan
    double m_dBvps = 0;                  // net assets per share, yuan
    std::vector<CapitalEvent> m_events;  // by date
    std::vector<int> m_members;          // a block's or index's members (universe indexes)
    std::uint32_t m_nFlags = 0;          // flag bits (kFlag...)
    // A depositary receipt's kind, or a transfer-system security's type,
    // and the transfer-system status, as the quotes carry them.
    std::uint32_t m_nSpecType = 0;
    std::uint32_t m_nSpecStatus = 0;
    // An option's underlying (universe index), exercise price and series:
    // 0 expires this month (the next month once this month's expiry has
    // passed), 1 the month after.
    int m_nUnderlying = -1;
    std::uint32_t m_nUnderlyingNumber = 0;  // market digit followed by the code
    double m_dStrike = 0;
    int m_nSeries = 0;

    bool IsIndexLike() const {
        return m_kind == Kind::kIndex || m_kind == Kind::kBlock || m_kind == Kind::kFutureIndex;
    }
    bool IsAShareMarket() const { return m_nSetcode == kSZ || m_nSetcode == kSH; }
    // Bar units in one trading unit: what a K-line bar's volume is
    // multiplied by (shares for the shares and funds of the two exchanges,
    // bonds for their bonds; docs/protocol.md, "Volume units").
    double BarVolumeUnit() const;
    // Stops trading for the day, from the open or from kHaltSeconds.
    bool IsSuspended() const { return (m_nFlags & (kFlagSuspended | kFlagHalted)) != 0; }
    // An option's expiry date for a session day: the fourth Wednesday of
    // its month.
    int ExpiryOn(int nDate) const;
    // Shares (ten-thousands) after the events up to and including a date.
    double TotalSharesOn(int nDate) const;
    double FloatSharesOn(int nDate) const;
    // Earnings per share on a day: the latest report's, annualised, per
    // share after the events up to the day (the dynamic P/E divides by it).
    double EpsOn(int nDate) const;
};

struct Industry {
    int m_nNumber = 0;
    std::string m_strName;  // UTF-8
    int m_nBlock = -1;      // universe index of its block
};

// How many securities of each board the universe holds.
struct UniverseCounts {
    int m_nShMain = 48;
    int m_nShStar = 16;
    int m_nSzMain = 32;
    int m_nSzSme = 24;
    int m_nSzChiNext = 24;
    int m_nShFunds = 8;
    int m_nSzFunds = 8;
    int m_nShBonds = 6;
    int m_nSzBonds = 6;
    int m_nHKStocks = 24;
};

class CUniverse {
public:
    // The first date of the daily series: ten years of trading before 2026.
    static constexpr int kFirstDate = 20160104;

    CUniverse(std::uint64_t nSeed, const UniverseCounts& counts = UniverseCounts());

    std::uint64_t Seed() const { return m_nSeed; }
    const std::vector<Security>& All() const { return m_securities; }
    const Security& At(int nIndex) const { return m_securities[static_cast<std::size_t>(nIndex)]; }
    int Size() const { return static_cast<int>(m_securities.size()); }
    // The security of a market number and code, or null.
    const Security* Find(int nSetcode, const std::string& strCode) const;
    const std::vector<Industry>& Industries() const { return m_industries; }

    // Price limits of a security for a previous close (0, 0 without limits),
    // by the exchanges' board rules.
    static void LimitPrices(const Security& s, double dPrevClose, double* pUp, double* pDown);
    // Earnings per share of a share's annual report for a year, per share
    // after the events up to a day: the F10 finance table lists the last
    // four and the static P/E divides by the latest, the year before the
    // day's. 0 for a year not yet reported.
    double AnnualEps(const Security& s, int nYear, int nDate) const;

private:
    int Add(Security s);
    void MakeAShares(const UniverseCounts& counts);
    void MakeFundsAndBonds(const UniverseCounts& counts);
    void MakeIndexesAndBlocks();
    void MakeHongKong(const UniverseCounts& counts);
    void MakeFutures();
    void MakeCurrenciesAndWorldIndexes();
    void MakeOptions();
    void MakeShareTransfer();
    void MakeUSStocks();
    void MakeSpecialShares();
    void MakeEvents(Security& s);
    std::string UniqueName(const std::string& strSuffix, std::uint64_t nKey);
    std::string UniqueCode(int nSetcode, int nFrom, int nTo, int nWidth, std::uint64_t nKey);

    std::uint64_t m_nSeed;
    std::vector<Security> m_securities;
    std::vector<Industry> m_industries;
    std::map<std::pair<int, std::string>, int> m_byCode;
    std::map<std::string, int> m_names;
};

std::string Gbk(const std::string& strUtf8);
// The pinyin initials of a GBK name (ASCII kept, upper-cased).
std::string GbkInitials(const std::string& gbk);

}  // namespace market
