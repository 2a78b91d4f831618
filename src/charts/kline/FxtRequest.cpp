/*
 * Builds the K-line request as little-endian bytes and reads its answer back into bars and a
 * quote, with no state kept between calls. BuildFxtRequest settles market and target first, then
 * writes each field at its fixed offset; FxtRouteTarget may change the target afterwards.
 * ParseFxtAnswer bounds the bar count by the bytes present, scales each volume and hands a flagged
 * tail to ReadAnswerQuote. FxtOption and FxtTagOf are a pair that must agree on keys, since the
 * tag they carry is what FxtAnswerIsCurrent judges an answer by.
 */
#include "charts/kline/FxtRequest.h"

#include <algorithm>

#include "SessionManager/bridge/quote/ByteIO.h"

namespace kiv::charts {

namespace {

bool isOneOf(const QString& s, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return s == QLatin1String(n); });
}

bool isLongPeriod(int period) { return period == 5 || period == 6 || period == 10 || period == 11; }

}  // namespace

// With the defaults 150 and 80 this gives max(150, 100) = 150, and 750 when fivefold; with 200
// bars drawn it gives 220, so the window plus 20 bars is covered.
int FxtWantNum(int perReadNum, int drawNum, bool fivefold) {
    const int base = fivefold ? 5 * perReadNum : perReadNum;
    return std::max(base, drawNum + 20);
}

// The unsigned cast sends negative set codes to 1 as well: -1 becomes 65535.
std::int16_t FxtTargetOf(std::int16_t setcode) { return static_cast<std::uint16_t>(setcode) > 1 ? 1 : 0; }

std::optional<FxtRequestPlan> BuildFxtRequest(const FxtRequestInput& in) {
    FxtRequestPlan plan;
    plan.market = in.ggL2Hqflag && in.setcode == 71 && !in.btirbflag ? std::int16_t{31} : in.setcode;
    plan.target = in.target;
    // This rule comes after the level-2 one and overwrites both market and target. The unsigned
    // comparison keeps negative set codes out.
    if (in.breed == QLatin1String("JYSJJ") && static_cast<std::uint16_t>(in.setcode) <= 1 && in.bjzflag) {
        plan.market = 33;
        plan.target = 1;
    }
    if (in.code.isEmpty()) return std::nullopt;
    LEWriter w(kFxtRequestSize);
    w.U16(0, kFxtFuncID);
    w.I16(2, plan.market);
    // The code may fill bytes 4 to 24 only; the period starts at byte 26.
    w.Text(4, in.code.toUtf8(), kFxtCodeBytes);
    w.U16(26, static_cast<quint16>(in.period));
    w.U16(28, static_cast<quint16>(in.period == 8 || in.period == 9 ? in.mulnum : 1));
    // The start position: older bars continue after those held, and newest bars start at 0.
    w.U32(30, static_cast<quint32>(in.older ? in.readNum : 0));
    w.U16(34, static_cast<quint16>(FxtWantNum(in.perReadNum, in.drawNum, in.older || in.vertical)));
    w.U16(36, static_cast<quint16>(in.fqFlag));
    w.U8(38, 1);
    w.U8(39, 1);
    w.U8(40, in.volTQ ? 1 : 0);
    w.U8(41, 1);
    plan.body = w.Take();
    return plan;
}

std::int16_t FxtRouteTarget(std::int16_t target, bool level2, std::int16_t market, std::int16_t marketType,
                            bool btirbflag) {
    // This rule needs target 1, while the market 74 rule below applies whatever the target is.
    if (level2 && target == 1 && marketType == 101 && !btirbflag) return 3;
    if (level2 && market == 74 && !btirbflag) return 3;
    return target;
}

float FxtScaleVolume(float volume, int period, const QString& breed) {
    // The two breed lists share no name, so a volume is multiplied once at most: in period 5, 3
    // becomes 300 for AGG and 30000 for JYSZS.
    if (!isLongPeriod(period)) return volume;
    if (isOneOf(breed, {"AGG", "BGG", "KCB", "ZQHG", "ABOTHER"})) volume *= 100;
    if (isOneOf(breed, {"JYSZS", "BKZS", "HYBKZS"})) volume *= 10000;
    return volume;
}

std::optional<FxtAnswer> ParseFxtAnswer(const QByteArray& data, std::int16_t setcode, const QString& code,
                                        const QString& name, const QString& breed, int period) {
    if (data.size() < kFxtAnswerHead) return std::nullopt;
    const LEReader in(data);
    FxtAnswer answer;
    const bool hasQuote = in.U8(26) != 0;
    answer.declared = in.I16(27);
    answer.startxh = in.U32(29);
    // The count is cut to the whole bars present. A flagged quote block
    // that closes the answer (whole bars and 120 bytes) is no bars: a count
    // larger than the bars before it reads none of the block as bars.
    const qsizetype body = data.size() - kFxtAnswerHead;
    // Bars alone never pass this test, as 120 is no multiple of 36. With two bars and a block,
    // body is 192 and 192 - 120 = 72, so room is 2; dividing 192 by 36 would give 5 and read quote
    // bytes as three bars.
    const bool blockCloses = hasQuote && body >= kFxtQuoteBlock && (body - kFxtQuoteBlock) % kFxtBarSize == 0;
    const qsizetype room = (blockCloses ? body - kFxtQuoteBlock : body) / kFxtBarSize;
    const qsizetype n = std::clamp<qsizetype>(answer.declared, 0, room);
    answer.bars.reserve(static_cast<std::size_t>(n) + 1);
    // The same four bytes of a bar are the amount in markets 0 and 1 and fVolInStock elsewhere;
    // the other field keeps its default.
    const bool amountMarket = setcode == 0 || setcode == 1;
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype at = kFxtAnswerHead + kFxtBarSize * i;
        Analyse_Unit b;
        b.date = static_cast<std::int32_t>(in.U32(at));
        b.time = static_cast<std::int32_t>(in.U32(at + 4));
        b.openp = in.F32(at + 8);
        b.highp = in.F32(at + 12);
        b.lowp = in.F32(at + 16);
        b.closep = in.F32(at + 20);
        if (b.lowp > b.closep) b.lowp = b.closep;
        (amountMarket ? b.amount : b.fVolInStock) = in.F32(at + 24);
        b.volumn = FxtScaleVolume(in.F32(at + 28), period, breed);
        b.fSettle = in.F32(at + 32);
        answer.bars.push_back(b);
    }
    if (hasQuote) {
        // The block follows the bars read, when it is there whole.
        const qsizetype at = kFxtAnswerHead + kFxtBarSize * n;
        // A flagged block that is cut short leaves quote empty, and the bars are still returned.
        if (in.Has(at, kFxtQuoteBlock)) {
            EKivSinHqInfo q;
            q.setcode = setcode;
            q.gpcode = code;
            q.gpname = name;
            ReadAnswerQuote(in, at, q);
            answer.quote = std::move(q);
        }
    }
    return answer;
}

QVariantMap FxtOption(const FxtRequestTag& tag) {
    QVariantMap o;
    o.insert(QStringLiteral("PERIOD"), QString::number(tag.period));
    o.insert(QStringLiteral("FQFLAG"), QString::number(tag.fqFlag));
    o.insert(QStringLiteral("INDEX"), QString::number(tag.index));
    if (tag.readNum) o.insert(QStringLiteral("READNUM"), QString::number(*tag.readNum));
    o.insert(QStringLiteral("ZQCODE"), tag.code);
    o.insert(QStringLiteral("ZQSETCODE"), QString::number(tag.setcode));
    o.insert(QStringLiteral("SERIAL"), QString::number(tag.serial));
    return o;
}

FxtRequestTag FxtTagOf(const QVariantMap& option) {
    FxtRequestTag tag;
    tag.period = option.value(QStringLiteral("PERIOD")).toInt();
    tag.fqFlag = option.value(QStringLiteral("FQFLAG")).toInt();
    tag.index = option.value(QStringLiteral("INDEX")).toLongLong();
    // Testing for the key keeps a stored 0 apart from a request that carried no READNUM.
    if (option.contains(QStringLiteral("READNUM"))) tag.readNum = option.value(QStringLiteral("READNUM")).toInt();
    tag.code = option.value(QStringLiteral("ZQCODE")).toString();
    tag.setcode = static_cast<std::int16_t>(option.value(QStringLiteral("ZQSETCODE")).toInt());
    tag.serial = option.value(QStringLiteral("SERIAL")).toLongLong();
    return tag;
}

bool FxtAnswerIsCurrent(const FxtRequestTag& tag, const FxtCurrent& now) {
    if (tag.period != now.period || tag.fqFlag != now.fqFlag) return false;
    if (tag.code != now.code || tag.setcode != now.setcode) return false;
    // With firstSerial 10 and lastTaken 12, serials 9 and 12 are refused and 13 passes; the
    // equality also drops an answer delivered twice.
    if (tag.serial < now.firstSerial || tag.serial <= now.lastTaken) return false;
    return !tag.readNum || *tag.readNum == now.readNum;
}

// Offsets count from the start of the block, and the last field ends at 116 + 4 = 120, the block
// size. The volume at 88 is an integer turned into a float, whereas the amount at 92 is stored as
// a float.
void ReadAnswerQuote(const LEReader& in, qsizetype at, EKivSinHqInfo& q) {
    q.dataPreMac = q.xsflag = in.I8(at + 44);
    q.zsflag = in.I8(at + 45);
    q.hqdate = static_cast<std::int32_t>(in.U32(at + 56));
    q.hqtime = static_cast<std::int32_t>(in.U32(at + 60));
    q.closeP = in.F32(at + 64);
    q.openP = in.F32(at + 68);
    q.maxP = in.F32(at + 72);
    q.minP = in.F32(at + 76);
    q.nowP = in.F32(at + 80);
    q.lead = in.F32(at + 84);
    q.volume = static_cast<float>(in.U32(at + 88));
    q.amount = in.F32(at + 92);
    q.preVolInstock = static_cast<std::int32_t>(in.U32(at + 96));
    q.volInstock = in.U32(at + 100);
    q.clearPrice = in.F32(at + 104);
    q.hsl = in.F32(at + 108);
    q.faverage = in.F32(at + 112);
    q.belonghy = static_cast<std::int32_t>(in.U32(at + 116));
}

}  // namespace kiv::charts
