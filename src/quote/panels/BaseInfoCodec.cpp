/*
 * Turns a security into the request's bytes and an answer's bytes back into a quote record. The
 * kFields table drives the decoding: its order is the order of the values in the answer, and each
 * row ties a mask bit to a way of reading four bytes and a place to store them. DecodeBaseInfo
 * walks the table with a moving offset, so a row left out or moved misplaces the values after it.
 * No state is kept between calls.
 */
#include "quote/panels/BaseInfoCodec.h"

#include <algorithm>

#include "SessionManager/bridge/quote/ByteIO.h"
#include "quote/core/Gb18030Text.h"
#include "quote/core/MultiHqQuote.h"

namespace kiv::quote {

namespace {

constexpr qsizetype kCodeWidth = 22;
// The name field ends where the values begin: 50 + 44 = 94.
constexpr qsizetype kNameAt = 50;
constexpr qsizetype kNameWidth = 44;
constexpr qsizetype kFieldsAt = 94;

// What one mask bit does with its four bytes.
enum class Kind { Float, Unsigned, Skip };

// store gets the same four bytes read both as a float and as an unsigned integer and uses the one
// it needs. A Skip row has no store function, so it must leave bClears false: the clear-bit path
// calls store without looking at the kind.
struct Field {
    int nMask;  // 1 or 2
    int nBit;
    Kind kind;
    void (*store)(EKivSinHqInfo&, float, std::uint32_t);
    // Set to 0 when the bit is clear.
    bool bClears = false;
};

#define KIV_F(member) [](EKivSinHqInfo& r, float f, std::uint32_t) { r.member = f; }
#define KIV_U(member) [](EKivSinHqInfo& r, float, std::uint32_t u) { r.member = static_cast<decltype(r.member)>(u); }

// The answer's fields in the order they follow each other.
const Field kFields[] = {
    {1, 0, Kind::Float, KIV_F(closeP)},
    {1, 1, Kind::Float, KIV_F(openP)},
    {1, 2, Kind::Float, KIV_F(maxP)},
    {1, 3, Kind::Float, KIV_F(minP)},
    {1, 4, Kind::Float, KIV_F(nowP)},
    {1, 5, Kind::Unsigned, [](EKivSinHqInfo& r, float, std::uint32_t u) { r.volume = static_cast<float>(u); }},
    {1, 6, Kind::Float, KIV_F(liangbi)},
    {1, 7, Kind::Float, KIV_F(amount)},
    // The inside and outside volumes come as floats, as the combined quote
    // sends them to every reader.
    {1, 8, Kind::Float, [](EKivSinHqInfo& r, float f, std::uint32_t) { r.inside = WholeVolume(f); }},
    {1, 9, Kind::Float, [](EKivSinHqInfo& r, float f, std::uint32_t) { r.outside = WholeVolume(f); }},
    {1, 10, Kind::Float, KIV_F(J_zgb)},
    {1, 11, Kind::Float, KIV_F(ActiveCapital)},
    {1, 12, Kind::Float, KIV_F(J_jly)},
    {1, 13, Kind::Float, KIV_F(J_jzc)},
    {1, 14, Kind::Float, KIV_F(jjjz)},
    {1, 15, Kind::Float, KIV_F(J_zsz)},
    {1, 16, Kind::Float, KIV_F(J_syl)},
    {1, 17, Kind::Float, [](EKivSinHqInfo& r, float f, std::uint32_t) { r.buyP = {QString::asprintf("%f", f)}; }},
    {1, 18, Kind::Float, [](EKivSinHqInfo& r, float f, std::uint32_t) { r.sellP = {QString::asprintf("%f", f)}; }},
    {1, 19, Kind::Unsigned, KIV_U(hqdate)},
    {1, 20, Kind::Unsigned, KIV_U(hqtime)},
    {1, 21, Kind::Unsigned, KIV_U(preVolInstock)},
    {1, 22, Kind::Unsigned, KIV_U(volInstock)},
    {1, 23, Kind::Float, KIV_F(clearPrice)},
    {1, 24, Kind::Unsigned,
     [](EKivSinHqInfo& r, float, std::uint32_t u) { r.buyV = {QString::number(static_cast<std::int32_t>(u))}; }},
    {1, 25, Kind::Unsigned,
     [](EKivSinHqInfo& r, float, std::uint32_t u) { r.sellV = {QString::number(static_cast<std::int32_t>(u))}; }},
    {1, 26, Kind::Unsigned, KIV_U(nowVol)},
    {1, 27, Kind::Float, KIV_F(hsl)},
    {1, 28, Kind::Unsigned, KIV_U(belonghy)},
    {1, 29, Kind::Float, KIV_F(hyzaf)},
    {1, 30, Kind::Unsigned, KIV_U(zqflag)},
    {1, 31, Kind::Unsigned,
     [](EKivSinHqInfo& r, float, std::uint32_t u) {
         r.xsflag = static_cast<std::int32_t>(u);
         r.dataPreMac = r.xsflag;
     }},
    {2, 0, Kind::Float, KIV_F(fztj)},
    {2, 1, Kind::Float, KIV_F(fdtj)},
    {2, 2, Kind::Unsigned, KIV_U(ndelaymin)},
    {2, 3, Kind::Unsigned, KIV_U(nmsgs)},
    {2, 4, Kind::Float, KIV_F(zkts)},
    {2, 6, Kind::Float, KIV_F(fjj)},
    {2, 7, Kind::Float, KIV_F(fiopv)},
    {2, 11, Kind::Unsigned, KIV_U(dspectype), true},
    {2, 12, Kind::Unsigned, KIV_U(dspecstatus), true},
    {2, 14, Kind::Float, KIV_F(fphvol), true},
    {2, 16, Kind::Float, KIV_F(J_syl_sta)},
    {2, 17, Kind::Float, KIV_F(J_syl_tim)},
    {2, 18, Kind::Float, KIV_F(qq_xqj)},
    {2, 19, Kind::Unsigned, KIV_U(qq_expiredate), true},
    {2, 20, Kind::Unsigned, KIV_U(qq_bddm), true},
    {2, 21, Kind::Skip, nullptr},
    {2, 22, Kind::Skip, nullptr},
    {2, 23, Kind::Float, KIV_F(zs_sjl_ttm)},
    {2, 24, Kind::Skip, nullptr},
    {2, 25, Kind::Float, KIV_F(wb)},
    {2, 26, Kind::Unsigned, KIV_U(ksszt)},
};

#undef KIV_F
#undef KIV_U

}  // namespace

// A bit added to either mask needs its row in kFields, or the values that follow it in the answer
// are read four bytes too early.
QByteArray BuildBaseInfoRequest(std::int16_t nSetcode, const QString& zqdm) {
    LEWriter w(kBaseInfoRequestSize);
    w.U16(0, kBaseInfoFuncID);
    w.U32(2, kBaseInfoMask1);
    w.U32(6, kBaseInfoMask2);
    w.U16(22, 1);
    w.I16(24, nSetcode);
    w.Text(26, zqdm.toLatin1(), kCodeWidth);
    return w.Take();
}

BaseInfoAnswer DecodeBaseInfo(const QByteArray& data, EKivSinHqInfo& record) {
    BaseInfoAnswer answer;
    const LEReader in(data);
    if (!in.Has(0, kBaseInfoAnswerHead)) return answer;
    answer.bUsable = true;
    // The count is signed: zero or less ends here with bUsable true, bEntry false and the record
    // untouched.
    if (in.I16(24) < 1) return answer;
    answer.bEntry = true;
    if (in.Has(kNameAt, kNameWidth)) {
        // A name that fails to decode is given as an empty string, not as an absent name.
        answer.name = DecodeGb18030Field(data.sliced(kNameAt, kNameWidth)).value_or(QString());
    }
    // The answer's own masks, not the requested ones, say which values it carries.
    const std::uint32_t masks[] = {in.U32(0), in.U32(4)};
    qsizetype nAt = kFieldsAt;
    for (const Field& field : kFields) {
        const bool bSet = (masks[field.nMask - 1] >> field.nBit) & 1u;
        if (!bSet) {
            if (field.bClears) field.store(record, 0, 0);
            continue;
        }
        if (field.kind != Kind::Skip && in.Has(nAt, 4)) field.store(record, in.F32(nAt), in.U32(nAt));
        // Skip rows and values past the end move the offset too; a clear bit does not. With only
        // bits 0 and 4 of the first mask set, closeP is read at 94 and nowP at 98. In a short
        // answer the loop still runs on, so later clear bits reset their fields.
        nAt += 4;
    }
    return answer;
}

// A count of -3 is used as 0 and 12 as 10. Text that does not parse as a number gives 0, as
// toFloat does.
float GetFixValue(float fValue, std::int32_t nDecimals) {
    return FormatPrice(fValue, std::clamp(nDecimals, 0, 10)).toFloat();
}

}  // namespace kiv::quote
