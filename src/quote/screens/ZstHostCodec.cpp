/*
 * Writes the bodies of the three time-share requests and turns their answers into chart records,
 * all at fixed byte offsets. The market number from ZstWrittenMarket is what ZstTarget and the
 * Build functions take as written. Each answer parser checks that the header is there, reads the
 * record count, walks the records, and finds a quote block, if flagged, right behind the last one.
 * No state is kept between calls.
 */
#include "quote/screens/ZstHostCodec.h"

#include <algorithm>
#include <cstring>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "charts/kline/FxtRequest.h"
#include "quote/core/KivCore.h"

namespace kiv::screens {

namespace {

constexpr std::int16_t kMarketGH = 71;
constexpr std::int16_t kMarketKH = 31;
constexpr std::int16_t kMarketUS = 74;
constexpr std::int16_t kMarketTypeLevel2 = 101;

constexpr qsizetype kZstCountAt = 33;
constexpr qsizetype kZstMinutesAt = 35;
constexpr qsizetype kZstMinuteSize = 18;
constexpr qsizetype kJhjjCountAt = 24;
constexpr qsizetype kJhjjStepsAt = 36;
constexpr qsizetype kJhjjStepSize = 16;
constexpr qsizetype kZst5ListAt = 71;
constexpr qsizetype kZst5MinuteSize = 14;
constexpr float kNoClose = 0.00001f;

// Market, code and date fields every request starts with.
LEWriter RequestHead(qsizetype size, std::uint16_t funcId, std::int16_t written, const QString& code) {
    // The code fills bytes 4 to 24 and its closing zero is byte 25, so the fields of a single
    // request start at 26 or later.
    LEWriter w(size);
    w.U16(0, funcId);
    w.I16(2, written);
    w.Text(4, code.toUtf8(), kRequestCodeBytes);
    return w;
}

// The minute, price, average price and volume both minute records begin
// with.
Minute_Unit MinuteAt(const LEReader& in, qsizetype at) {
    // These fields take 2 + 4 + 4 + 4 = 14 bytes: a whole five-day record, but only the front of
    // an 18-byte day record, whose last 4 bytes ParseZstAnswer reads by market.
    Minute_Unit m;
    m.minute = in.I16(at);
    m.now = in.F32(at + 2);
    m.average = in.F32(at + 6);
    m.nowvol = in.U32(at + 10);
    return m;
}

}  // namespace

std::int16_t ZstWrittenMarket(int setcode, bool ggL2Hqflag, bool btirbflag) {
    if (setcode == kMarketGH && ggL2Hqflag && !btirbflag) return kMarketKH;
    return static_cast<std::int16_t>(setcode);
}

std::uint32_t ZstTarget(std::int16_t written, bool level2, bool btirbflag) {
    // Compared unsigned, so a negative market counts as a high one: -1 becomes 65535 and gets
    // target 1, or 3 if the level-2 test holds.
    const auto unsignedMarket = static_cast<std::uint16_t>(written);
    if (level2 && !btirbflag && KivCore::getMarketTypeFromSetCode(written) == kMarketTypeLevel2 && unsignedMarket >= 2)
        return 3;
    if (written == kMarketUS && level2 && !btirbflag) return 3;
    return unsignedMarket > 1 ? 1 : 0;
}

QByteArray BuildZstRequest(std::int16_t written, const QString& code, std::uint32_t date) {
    LEWriter w = RequestHead(kZstRequestSize, kZstFuncID, written, code);
    w.U32(26, date);
    w.U8(30, 1);
    return w.Take();
}

QByteArray BuildJhjjRequest(std::int16_t written, const QString& code) {
    LEWriter w = RequestHead(kJhjjRequestSize, kJhjjFuncID, written, code);
    w.I32(30, kJhjjWanted);
    return w.Take();
}

QByteArray BuildZst5Request(std::int16_t written, const QString& code) {
    LEWriter w = RequestHead(kZst5RequestSize, kZst5FuncID, written, code);
    w.U16(30, 5);
    w.U8(32, 1);
    return w.Take();
}

EKivSinHqInfo ParseZstQuoteBlock(const QByteArray& data, qsizetype at, const QVariantMap& security) {
    const LEReader in(data);
    EKivSinHqInfo q;
    // A key missing from the dictionary gives market 0 or an empty text, not a failure.
    q.setcode = security.value(QStringLiteral("ZQSETCODE")).toInt();
    q.gpcode = security.value(QStringLiteral("ZQCODE")).toString();
    q.gpname = security.value(QStringLiteral("ZQNAME")).toString();
    kiv::charts::ReadAnswerQuote(in, at, q);
    return q;
}

std::optional<ZstAnswer> ParseZstAnswer(const QByteArray& data, const QVariantMap& security) {
    const LEReader in(data);
    if (!in.Has(0, kZstMinutesAt)) return std::nullopt;
    // The market is the one in the answer itself, not the one in the security dictionary; it
    // decides how the last field of every record is read.
    const bool mainland = in.U16(0) <= 1;
    const int n = std::max<int>(0, in.I16(kZstCountAt));
    ZstAnswer answer;
    answer.minutes.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
        const qsizetype at = kZstMinutesAt + kZstMinuteSize * i;
        Minute_Unit m = MinuteAt(in, at);
        if (mainland) {
            // A record stamped 571 is stored as 570.
            m.minute = static_cast<std::int16_t>(m.minute - 1);
            m.lead = in.F32(at + 14);
        } else {
            m.volinstock = static_cast<std::int32_t>(in.U32(at + 14));
        }
        answer.minutes.push_back(m);
    }
    // The block's place depends on the count: with 240 minutes it starts at 35 + 18 * 240 = 4355.
    // Without the flag, the quote stays a default record and the security's code and name are not
    // filled in either.
    if (in.U8(28) != 0) answer.quote = ParseZstQuoteBlock(data, kZstMinutesAt + kZstMinuteSize * n, security);
    return answer;
}

std::optional<std::vector<Jhjj_Unit>> ParseJhjjAnswer(const QByteArray& data) {
    const LEReader in(data);
    if (!in.Has(0, kJhjjStepsAt)) return std::nullopt;
    // A count of 0 still returns a list, an empty one; nullopt is kept for an answer without a
    // full header.
    const int n = std::max<int>(0, in.I16(kJhjjCountAt));
    std::vector<Jhjj_Unit> steps;
    steps.reserve(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i < n; ++i) {
        const qsizetype at = kJhjjStepsAt + kJhjjStepSize * i;
        Jhjj_Unit u;
        u.Second = in.I32(at);
        u.fPrice = in.F32(at + 4);
        u.dwVolume = in.I32(at + 8);
        u.dwLeaveQty = in.I32(at + 12);
        steps.push_back(u);
    }
    return steps;
}

std::optional<Zst5Answer> ParseZst5Answer(const QByteArray& data, const QVariantMap& security) {
    const LEReader in(data);
    if (!in.Has(0, kZst5ListAt)) return std::nullopt;
    const int num = in.I16(69);
    // Past this point num is at least 1, so the day count below is at least 1 too.
    if (num <= 0) return std::nullopt;
    Zst5Answer answer;
    answer.minutes.reserve(static_cast<std::size_t>(num));
    for (int i = 0; i < num; ++i) {
        answer.minutes.push_back(MinuteAt(in, kZst5ListAt + kZst5MinuteSize * i));
    }
    if (in.U8(66) != 0) answer.quote = ParseZstQuoteBlock(data, kZst5ListAt + kZst5MinuteSize * num, security);

    kiv::charts::mp_5zst_ans& s = answer.summary;
    s.setcode = in.I16(0);
    // The code as a zero-terminated text, cut to fit.
    const QByteArray code = in.Text(2, sizeof s.code - 1);
    // The summary starts zeroed and at most sizeof s.code - 1 bytes are copied, so the last byte
    // stays 0 and ends the text.
    std::memcpy(s.code, code.constData(), static_cast<std::size_t>(code.size()));
    const int jyminlen = in.I16(67);
    const int perDay = jyminlen > 0 ? jyminlen : kDefaultDayMinutes;
    s.num = static_cast<std::int16_t>(num);
    // Rounds up, so a day that has just begun counts: 1000 minutes at 240 a day give (1000 + 239)
    // / 240 = 5 days.
    const int days = (num + perDay - 1) / perDay;
    int kept = 0;
    for (int i = 0; i < 5; ++i) {
        const float close = in.F32(44 + 4 * i);
        // Days without a close are dropped and the rest move up, each date staying with its close:
        // closes 10.0, 0, 10.4 end in slots 0 and 1.
        if (close < kNoClose) continue;
        s.ldate[kept] = in.I32(24 + 4 * i);
        s.fClose[kept] = close;
        ++kept;
    }
    // More closes than days of minutes: the first ones are kept and the others zeroed. With 480
    // minutes and five closes, days is 2 and slots 2 to 4 are cleared.
    if (kept > days) {
        for (int i = days; i < kept; ++i) {
            s.ldate[i] = 0;
            s.fClose[i] = 0;
        }
        s.recentnum = static_cast<std::int16_t>(days);
    } else {
        s.recentnum = static_cast<std::int16_t>(kept);
    }
    // Keeps the answer's own figure, even 0; the default of 240 serves the day count alone.
    s.jyminlen = static_cast<std::int16_t>(jyminlen);
    return answer;
}

}  // namespace kiv::screens
