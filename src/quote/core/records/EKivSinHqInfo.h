// EKivSinHqInfo: the snapshot quote of one security: identity, the day's
// prices and volumes, the order book by level, fundamentals, industry and
// index links, option terms and display precision. The quote answer
// parsers fill it; charts, captions, side panels, lists and order forms
// read it. Holders share one record (std::shared_ptr); the charts keep
// copies of their own made with deepCopy.
//
// The four level arrays hold one element per level, best first: numbers
// (prices as float, volumes as unsigned 32-bit), or their texts in the
// records the multi-security lists only render. The record sets no limit
// on the number of levels.
//
// Plain value; main thread.
#pragma once

#include <cstdint>

#include <QString>
#include <QVariantList>

struct EKivSinHqInfo {
    std::int8_t zsflag = 0;          // nonzero for an index
    std::int8_t J_HalfYearFlag = 0;  // report period of the finance figures
    std::int16_t J_addr = 0;         // region code of the issuer
    std::int16_t J_hy = 0;           // industry code of the issuer
    std::int16_t stocktype = 0;      // security type code
    std::int32_t setcode = -1;       // market; -1 not set
    float closeP = 0;                // previous close
    float openP = 0;
    float maxP = 0;
    float minP = 0;
    float volume = 0;          // the day's volume
    std::uint32_t nowVol = 0;  // volume of the latest trade
    float amount = 0;
    std::uint32_t inside = 0;     // traded at the bid
    std::uint32_t outside = 0;    // traded at the ask
    float zaf = 0;                // change in percent
    std::int32_t dataPreMac = 0;  // decimals of chart captions
    float nowP = 0;               // last price
    float zad = 0;                // change amount
    float clearPrice = 0;         // settlement price
    float hsl = 0;                // turnover rate in percent
    float jjjz = 0;               // fund net asset value
    float lead = 0;               // leading value of an index
    float faverage = 0;           // average price
    float J_zgb = 0;              // total shares, 10,000s
    float ActiveCapital = 0;      // circulating shares, 10,000s
    float J_jly = 0;              // net profit
    float J_jzc = 0;              // net assets
    float J_zsz = 0;              // total market value
    float J_syl = 0;              // price/earnings ratio
    float zef = 0;
    float exchange = 0;
    float liangbi = 0;  // volume ratio
    std::int32_t hqtime = 0;
    std::int32_t hqdate = 0;
    std::int32_t preVolInstock = 0;  // previous open interest
    std::uint32_t volInstock = 0;    // open interest
    std::int32_t xsflag = 2;         // decimals of prices
    float hyzaf = 0;                 // change of the industry in percent
    std::int32_t zqflag = 0;         // flag bits, as received
    std::int32_t belonghy = 0;       // industry number
    float fztj = 0;                  // upper price limit
    float fdtj = 0;                  // lower price limit
    float zkts = 5.0f;               // days a repurchase ties money up
    float ghjg = 0;
    float fzangs = 0;
    float fjj = 0;                    // fund price read with fiopv
    float fiopv = 0;                  // indicative net value of an ETF
    std::int32_t zssetcode_fxt = -1;  // market of the K-line chart's index
    float J_syl_sta = 0;              // static price/earnings ratio
    float J_syl_tim = 0;              // trailing price/earnings ratio
    std::int32_t zssetcode_zst = -1;  // market of the time-share chart's index
    std::uint32_t dspectype = 0;
    std::uint32_t dspecstatus = 0;
    float qq_xqj = 0;  // option exercise price
    std::uint32_t qq_expiredate = 0;
    std::uint32_t qq_bddm = 0;  // option underlying code
    float zs_sjl_ttm = 0;       // trailing price/book ratio of an index
    float wb = 0;               // order imbalance in percent
    std::int32_t ksszt = 0;     // trading status code
    float fphvol = 0;           // after-hours fixed-price volume
    QString gpcode = QStringLiteral("");
    QString gpname = QStringLiteral("");
    QVariantList buyP;
    QVariantList buyV;
    QVariantList sellP;
    QVariantList sellV;
    std::int64_t ndelaymin = 0;  // minutes of delay; 0 real time
    std::int64_t nmsgs = 100;
    QString hyname = QStringLiteral("");
    QString hycode = QStringLiteral("");
    QString zscode_fxt = QStringLiteral("");
    QString zsname_fxt = QStringLiteral("");
    QString zscode_zst = QStringLiteral("");
    QString zsname_zst = QStringLiteral("");

    // A record of the source's identity, prices, book and links; the
    // finance figures, volume ratio, quote time and open interest stay 0.
    static EKivSinHqInfo initWithInfo(const EKivSinHqInfo& source);
    // An independent copy of every field (level arrays of its own).
    EKivSinHqInfo deepCopy() const { return *this; }
    // Overwrites every field with the source's. The level arrays keep their
    // length: each level this record holds takes the source's element at
    // the same index, as far as the source has levels.
    void dataCopy(const EKivSinHqInfo& source);
    // Empties the four level arrays.
    void releaseAllString();

    bool operator==(const EKivSinHqInfo&) const = default;
};
