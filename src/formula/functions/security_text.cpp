// The current security itself: CODE, STKNAME, DPZSCODE, HYZSCODE, HYSYL,
// HYBLOCK, DYBLOCK, BETAVALUE, the name and code matches NAMELIKE, CODELIKE
// and NAMEINCLUDE, and the block words that compute nothing (INBLOCK,
// GNBLOCK ... ZDBLOCKNUM).
//
// Texts travel as handles of the engine's string pool (InternText), written
// to every bar. A record the host does not answer leaves the result without
// value, except for the name, whose record is cleared before it is asked
// for (an unanswered name is the empty text).
#include "formula/calc_context.h"
#include "formula/calc_engine.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"
#include "formula/functions/related_security.h"
#include "formula/string_pool.h"

#include <cstring>
#include <iterator>
#include <string>

namespace {

constexpr int kNameSize = 8;              // security information, GBK
constexpr int kCompanyPeRatio = 60;       // float32
constexpr int kCompanyIndustryName = 81;  // char[20]
constexpr int kIndustryNameSize = 20;
constexpr int kTextIndustryNo = 151;     // int32
constexpr int kCompanyRegionName = 155;  // text to the end of the record
constexpr int kBetaValue = 91;           // float32 of the beta record
constexpr int kBetaRecordSize = 256;

bool HasCallback() { return CalcEngine::Instance().DataCallback() != nullptr; }

// Writes the handle of `text` to every bar; nothing when the pool refuses.
void WriteText(CCalcContext& ctx, float* out, const char* text) {
    const int handle = InternText(text);
    if (handle > 0) FillRange(out, 0, ctx.barCount, static_cast<float>(handle));
}

// A bounded text of a record, always terminated.
std::string RecordText(const uint8_t* record, int offset, int size) {
    const char* p = reinterpret_cast<const char*>(record + offset);
    return std::string(p, strnlen(p, static_cast<size_t>(size)));
}

std::string SecurityName(CCalcContext& ctx) {
    uint8_t record[kSecurityInfoRecordSize] = {};
    ctx.RequestRecord(kCalcDataSecurityInfo, record, 1);
    return RecordText(record, 0, kNameSize);
}

// The company and industry record; false when the host does not answer.
bool CompanyRecord(CCalcContext& ctx, uint8_t* record) {
    std::memset(record, 0, kCompanyRecordSize);
    return ctx.RequestRecord(kCalcDataCompany, record, 1) > 0;
}

template <typename T>
T Field(const uint8_t* record, int offset) {
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

int Code(CCalcContext& ctx, float* out, CalcArgs&) {
    WriteText(ctx, out, ctx.code);
    return 0;
}

int StockName(CCalcContext& ctx, float* out, CalcArgs&) {
    if (!HasCallback()) return 0;
    WriteText(ctx, out, SecurityName(ctx).c_str());
    return 0;
}

int MarketIndex(CCalcContext& ctx, float* out, CalcArgs&) {
    int16_t market;
    WriteText(ctx, out, MarketIndexCode(ctx.code, ctx.setcode, &market));
    return 0;
}

int IndustryIndex(CCalcContext& ctx, float* out, CalcArgs&) {
    uint8_t record[kCompanyRecordSize];
    if (!CompanyRecord(ctx, record)) return 0;
    const int32_t industry = Field<int32_t>(record, kTextIndustryNo);
    if (industry <= 0) return 0;
    char code[kIndustryCodeSize];
    IndustryIndexCode(industry, code);
    WriteText(ctx, out, code);
    return 0;
}

// HYSYL: the price-earnings ratio from the industry index's own company
// record (market 1).
int IndustryPeRatio(CCalcContext& ctx, float* out, CalcArgs&) {
    if (!HasCallback()) return 0;
    uint8_t record[kCompanyRecordSize];
    if (!CompanyRecord(ctx, record)) return 0;
    const int32_t industry = Field<int32_t>(record, kTextIndustryNo);
    if (industry < 1) return 0;
    char code[kIndustryCodeSize];
    IndustryIndexCode(industry, code);
    uint8_t index[kCompanyRecordSize] = {};
    if (ctx.RequestData(code, 1, kCalcDataCompany, index, 1, 0, 0, -1) <= 0) return 0;
    FillRange(out, 0, ctx.barCount, Field<float>(index, kCompanyPeRatio));
    return 0;
}

template <int kOffset, int kSize>
int CompanyName(CCalcContext& ctx, float* out, CalcArgs&) {
    uint8_t record[kCompanyRecordSize];
    if (!CompanyRecord(ctx, record)) return 0;
    const std::string name = RecordText(record, kOffset, kSize);
    if (!name.empty()) WriteText(ctx, out, name.c_str());
    return 0;
}

int BetaValue(CCalcContext& ctx, float* out, CalcArgs&) {
    uint8_t record[kBetaRecordSize] = {};
    if (ctx.RequestRecord(kCalcDataBeta, record, 1) <= 0) return 0;
    FillRange(out, 0, ctx.barCount, Field<float>(record, kBetaValue));
    return 0;
}

enum class Match { NamePrefix, CodePrefix, NameContains };

// 1 on every bar when the test holds, else 0; a text S that cannot be read
// leaves 0.
template <Match kMatch>
int TextMatch(CCalcContext& ctx, float* out, CalcArgs& args) {
    if (kMatch != Match::CodePrefix && !HasCallback()) return 0;
    const int n = ctx.barCount;
    FillRange(out, 0, n, 0.0f);
    const char* wanted = FormulaStringPool::Instance().GetText(TruncToInt(args.Last(0)));
    if (!wanted) return 0;
    const std::string subject = kMatch == Match::CodePrefix ? std::string(ctx.code) : SecurityName(ctx);
    const bool holds = kMatch == Match::NameContains ? subject.find(wanted) != std::string::npos
                                                     : subject.compare(0, std::strlen(wanted), wanted) == 0;
    if (holds) FillRange(out, 0, n, 1.0f);
    return 0;
}

const CalcFunctionBinding kSecurityTextBindings[] = {
    {1092, Code},
    {1093, StockName},
    {1120, MarketIndex},
    {1108, IndustryIndex},
    {1109, IndustryPeRatio},
    {1094, CompanyName<kCompanyIndustryName, kIndustryNameSize>},
    {1095, CompanyName<kCompanyRegionName, kCompanyRecordSize - kCompanyRegionName>},
    {1248, BetaValue},
    {1111, TextMatch<Match::NamePrefix>},
    {1112, TextMatch<Match::CodePrefix>},
    {1113, TextMatch<Match::NameContains>},
    {1110, CalcNoValue},  // INBLOCK
    {1096, CalcNoValue},  // GNBLOCK
    {1097, CalcNoValue},  // FGBLOCK
    {1098, CalcNoValue},  // ZSBLOCK
    {1099, CalcNoValue},  // ZHBLOCK
    {1100, CalcNoValue},  // ZDBLOCK
    {1102, CalcNoValue},  // GNBLOCKNUM
    {1103, CalcNoValue},  // FGBLOCKNUM
    {1104, CalcNoValue},  // ZSBLOCKNUM
    {1105, CalcNoValue},  // ZHBLOCKNUM
    {1107, CalcNoValue},  // ZDBLOCKNUM
};

}  // namespace

const CalcFunctionFamily g_securityTextFunctions = {kSecurityTextBindings, std::size(kSecurityTextBindings)};
