/*
 * Builds the order book request, parses its answer into a map of texts and levels, and works out
 * price limits by the rules of the board. The answer has a fixed head followed by optional blocks,
 * whose flags in the first bytes decide where the levels start. ParseOrderBook takes the limits
 * from the answer when it carries them and otherwise calls GetTPPrice. That function gets its rate
 * from LimitRate, which sorts the code into a numbered kind with GetStockType. A limit of 0 stands
 * for no limit all along this path.
 */
#include "quote/core/OrderBookQuote.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <QVariantList>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "quote/core/Gb18030Text.h"
#include "quote/core/MultiHqQuote.h"
#include "quote/panels/records/MmpInfo.h"

namespace kiv::quote {
namespace {

constexpr qsizetype kPriceBlock = 96;
constexpr qsizetype kPriceBlockSize = 120;
constexpr qsizetype kExtBlockSize = 80;
constexpr qsizetype kStatBlockSize = 240;
constexpr qsizetype kLevelSize = 20;
// Keeps the scaled prices in GetTPPrice far inside 64 bits: 1e12 * 1000 is 1e15, against a maximum
// of about 9.2e18.
constexpr double kMaxClose = 1e12;

// A level is 20 bytes, the buy side at 0 and the sell side at 10, each with price (4), volume (4)
// and seat number (2).
MmpInfo ReadLevel(const LEReader& in, qsizetype nAt) {
    MmpInfo level;
    level.buyp = in.F32(nAt);
    // The volume is widened with its sign before it becomes unsigned, so -1 in the answer turns
    // into 2^64 - 1 and not 2^32 - 1.
    level.buyv = static_cast<std::uint64_t>(static_cast<std::int64_t>(in.I32(nAt + 4)));
    level.buyseatnum = in.I16(nAt + 8);
    level.sellp = in.F32(nAt + 10);
    level.sellv = static_cast<std::uint64_t>(static_cast<std::int64_t>(in.I32(nAt + 14)));
    level.sellseatnum = in.I16(nAt + 18);
    return level;
}

bool IsOneOf(QChar c, const char* set) {
    for (; *set; ++set)
        if (c == QLatin1Char(*set)) return true;
    return false;
}

}  // namespace

QByteArray BuildOrderBookBody(std::int16_t nSetcode, const QString& zqdm, std::int32_t mmpnum) {
    LEWriter w(kOrderBookBodySize);
    w.U16(0, kOrderBookFuncID);
    w.I16(2, nSetcode);
    w.Text(4, zqdm.toUtf8(), kOrderBookCodeBytes);
    w.U8(26, 1);
    // The field is one byte, so only the low eight bits of mmpnum are sent: 10 stays 10, but 260
    // would go out as 4.
    w.U8(31, static_cast<quint8>(mmpnum & 0xFF));
    return w.Take();
}

qsizetype OrderBookLevelOffset(QByteArrayView data) {
    const LEReader in(data);
    // Each optional block takes up space only when its flag is set, so the offset is a running
    // sum. With flags 0, 1 and 2 set the levels start at 96 + 120 + 80 + 240 = 536; with none set
    // they start at 96.
    qsizetype nAt = in.U8(0) ? kPriceBlock + kPriceBlockSize : kPriceBlock;
    if (in.U8(1)) nAt += kExtBlockSize;
    for (int i = 2; i <= 4; ++i)
        if (in.U8(i)) nAt += kStatBlockSize;
    return nAt;
}

QVariantMap ParseOrderBook(const QByteArray& data, const QString& requestCode) {
    const LEReader in(data);
    const int nDecimals = in.I8(kOrderBookDecimalsAt);
    const QString setcode = QString::number(in.I16(8));
    QString code = DecodeGb18030Field(in.Text(10, 22)).value_or(QString());
    // An answer without a readable code takes the requested one, which the limit rules below also
    // need to find the kind of security.
    if (code.isEmpty()) code = requestCode;
    const QString name = DecodeGb18030Field(in.Text(32, 44)).value_or(QString());

    QVariantMap result{{QStringLiteral("XSFLAG"), QString::number(nDecimals)},
                       {QStringLiteral("SETCODE"), setcode},
                       {QStringLiteral("ZQSETCODE"), setcode},
                       {QStringLiteral("ZQNAME"), name},
                       {QStringLiteral("ZQCODE"), code}};
    // Without the price block those bytes belong to whatever follows the head, so the prices and
    // both limits stay 0 instead of being read from there.
    const bool bPrices = in.U8(0) != 0;
    const float fClose = bPrices ? in.F32(kOrderBookCloseAt) : 0.0f;
    const float fNow = bPrices ? in.F32(kPriceBlock + 28) : 0.0f;
    const auto nSetcode = static_cast<std::int16_t>(in.I16(8));
    // The server's own limits, when the answer carries the block after the
    // prices, hold for every kind (futures by their contract); else the
    // board's rule.
    const qsizetype nExtAt = kPriceBlock + (bPrices ? kPriceBlockSize : 0);
    // The two limits are 8 bytes, upper first. An answer cut off before their end falls back to
    // the board's rule.
    const bool bServerLimits = bPrices && in.U8(1) != 0 && in.Has(nExtAt, 8);
    const float fTop = !bPrices        ? 0.0f
                       : bServerLimits ? in.F32(nExtAt)
                                       : GetTPPrice(name, code, nSetcode, fClose, 1, nDecimals);
    const float fLow = !bPrices        ? 0.0f
                       : bServerLimits ? in.F32(nExtAt + 4)
                                       : GetTPPrice(name, code, nSetcode, fClose, 0, nDecimals);
    result.insert(QStringLiteral("CLOSE"), FormatPrice(fClose, nDecimals));
    result.insert(QStringLiteral("NOW"), FormatPrice(fNow, nDecimals));
    result.insert(QStringLiteral("TOP"), FormatPrice(fTop, nDecimals));
    result.insert(QStringLiteral("LOW"), FormatPrice(fLow, nDecimals));

    qsizetype nAt = OrderBookLevelOffset(data);
    QVariantList levels;
    // The count is a signed byte, so a negative one gives no levels. The loop also ends at the
    // first level not wholly inside the data, so "MMP" may hold fewer than the count says.
    for (int i = 0; i < in.I8(5) && in.Has(nAt, kLevelSize); ++i, nAt += kLevelSize)
        levels.push_back(QVariant::fromValue(ReadLevel(in, nAt)));
    result.insert(QStringLiteral("MMP"), levels);
    return result;
}

std::int16_t GetStockType(std::int16_t setcode, const QString& zqdm) {
    // Only six-character codes on markets 0 and 1 have a kind; -1 matches no case in LimitRate and
    // so means no limit.
    if (zqdm.size() != 6 || (setcode != 0 && setcode != 1)) return -1;
    const QChar c0 = zqdm[0];
    const QChar c1 = zqdm[1];
    const QChar c2 = zqdm[2];
    if (setcode == 1) {
        switch (c0.unicode()) {
            // toInt reads base 10 despite the leading zeros: 000300 is 300 and gives 19, while
            // 001000 gives 13.
            case u'0': return zqdm.toInt() <= 999 ? 19 : 13;
            case u'1': return IsOneOf(c1, "23") ? 14 : 15;
            case u'2': return 16;
            case u'5': return c1 == u'8' ? 12 : 17;
            case u'6': return 11;
            case u'7': return IsOneOf(c1, "57") ? 13 : 19;
            case u'9': return c1 == u'0' && c2 == u'0' ? 18 : 19;
            default: return 19;
        }
    }
    switch (c0.unicode()) {
        case u'0':
            if (IsOneOf(c1, "38")) return 1;
            if (c1 == u'0') return IsOneOf(c2, "234") ? 8 : 0;
            return 10;
        case u'1': {
            static constexpr std::int16_t kByC1[] = {2, 3, 4, 5, 10, 6, 6, 6, 6};
            const int n = c1.unicode() - u'0';
            // The second character may be anything, so the index is checked before use: 159919 has
            // a 5 there and gives 6, while a 9 or a letter gives 10.
            return n >= 0 && n <= 8 ? kByC1[n] : 10;
        }
        case u'2': return 7;
        case u'3': return c1 == u'0' ? 9 : 10;
        case u'4': return 21;
        default: return 10;
    }
}

std::optional<double> LimitRate(const QString& gpname, const QString& zqdm, std::int16_t scflag) {
    const QByteArray name = gpname.toUtf8();
    // A share on its first day trades without limits.
    if (name.startsWith('N')) return std::nullopt;
    // Matches names that start with S or have ST anywhere, such as "*ST". It matters only for the
    // kinds in the switch below that choose between 5 % and 10 %.
    const bool bST = name.startsWith('S') || name.contains("ST");
    if (scflag == kBeijingMarket) {
        // The Beijing exchange's shares move up to 30 %; the delisted
        // boards (400xxx, 420xxx) have no limits.
        if (zqdm.size() != 6 || zqdm.startsWith(QLatin1String("40")) || zqdm.startsWith(QLatin1String("42")))
            return std::nullopt;
        return 0.30;
    }
    if (scflag != 0 && scflag != 1) return std::nullopt;  // Hong Kong, futures, FX, world: none by the code
    const std::int16_t nType = GetStockType(scflag, zqdm);
    // Kind 11 covers every code starting with 6 on market 1, so the 688 and 689 codes must be
    // singled out before the switch, which would give them 10 %.
    const bool bStar = nType == 11 && (zqdm.startsWith(QLatin1String("688")) || zqdm.startsWith(QLatin1String("689")));
    // STAR and ChiNext shares, ST or not, move up to 20 %.
    if (bStar || nType == 9) return 0.20;
    switch (nType) {
        // Shares, funds and B shares of the two exchanges.
        case 0:
        case 6:
        case 7:
        case 8:
        case 11:
        case 17:
        case 18: return bST ? 0.05 : 0.10;
        case 21: return 0.05;
        // Bonds, repos, warrants, indexes, blocks and every other kind.
        default: return std::nullopt;
    }
}

float GetTPPrice(const QString& gpname, const QString& zqdm, std::int16_t scflag, float close, std::int8_t zdflag,
                 std::int32_t xsflag) {
    const std::optional<double> rate = LimitRate(gpname, zqdm, scflag);
    if (!rate) return 0;
    // Limits are rounded to 0.001 for prices with three decimals and to 0.01 for any other count.
    const int u = xsflag == 3 ? 1000 : 100;
    const double dClose = close;
    // A damaged close has no limit rather than an overflowing one.
    if (!std::isfinite(dClose) || std::abs(dClose) > kMaxClose) return 0;
    if (zdflag) {
        // The upper limit is rounded twice, first the move and then the sum with the close. For
        // 10.05 at 10 % the move is 100.5 units, rounded to 101, and 1.01 + 10.05 gives 11.06. The
        // cast cuts off the fraction, so adding 0.5 rounds to nearest, and the extra 0.001 lifts a
        // half that floating point left slightly too low.
        const auto k = static_cast<std::int64_t>(u * (dClose * *rate) + 0.5 + 0.001);
        const float q = (static_cast<float>(k) / static_cast<float>(u) + close) * static_cast<float>(u);
        return static_cast<float>(static_cast<std::int64_t>(q + 0.5f + 0.001f)) / static_cast<float>(u);
    }
    // The lower limit is rounded once, on the price itself: 10.05 * 0.90 * 100 = 904.5 becomes
    // 905, so 9.05.
    return static_cast<float>(static_cast<std::int64_t>(u * (dClose * (1 - *rate)) + 0.5 + 0.001)) /
           static_cast<float>(u);
}

}  // namespace kiv::quote
