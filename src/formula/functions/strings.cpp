// Texts: CON2STR, VAR2STR, STR2CON, STRCAT, STRSPACE, VARCAT, FINDSTR and
// STRCMP.
//
// A text is the handle of a slot of the engine's string pool; most
// functions read the handle at the last bar of their argument. A handle of
// 0 or less, or a last bar without value, is no text. New texts are
// interned, so equal texts share one handle.
//
// The number of decimals of CON2STR and VAR2STR comes from the formula; it
// is clamped to 0..250 (the pool keeps 250 characters, so more decimals
// cannot change a text) and passed as the precision argument of a fixed
// conversion, never written into a format string.
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"
#include "formula/string_pool.h"
#include "vezeveza/check.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

namespace {

constexpr int kMaxDecimals = FormulaStringPool::kTextMax;
constexpr int kConstantTextSize = 20;
constexpr int kJoinSize = 1024;

// The handle at bar k; 0 for a bar without value (no text).
int32_t HandleAt(const float* s, int k) { return IsValidValue(s[k]) ? TruncToInt(s[k]) : 0; }

const char* TextOf(int32_t handle) { return FormulaStringPool::Instance().GetText(handle); }

int Decimals(const float* N, int n) {
    const int32_t d = IsValidValue(N[n - 1]) ? TruncToInt(N[n - 1]) : 0;
    return d < 0 ? 0 : d > kMaxDecimals ? kMaxDecimals : d;
}

// The text of a number with `decimals` decimals; "-" for no value.
void FormatNumber(char* buffer, int size, float value, int decimals) {
    if (IsValidValue(value)) clibSnprintf(buffer, size, "%.*f", decimals, static_cast<double>(value));
    else clibSnprintf(buffer, size, "%s", "-");
}

int ConToStr(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    char text[kConstantTextSize];
    FormatNumber(text, sizeof text, args.Last(0), Decimals(args[1], n));
    const int handle = InternText(text);
    if (handle > 0) FillRange(out, 0, n, static_cast<float>(handle));
    return 0;
}

int VarToStr(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* x = args[0];
    const int decimals = Decimals(args[1], n);
    char text[FormulaStringPool::kSlotSize];
    for (int k = 0; k < n; ++k) {
        FormatNumber(text, sizeof text, x[k], decimals);
        const int handle = InternText(text);
        if (handle > 0) out[k] = static_cast<float>(handle);
    }
    return 0;
}

// STR2CON: the number a text starts with, 0 when it does not start with
// one or cannot be read.
int StrToCon(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    FillRange(out, 0, n, 0.0f);
    const char* text = TextOf(HandleAt(args[0], n - 1));
    if (text) FillRange(out, 0, n, static_cast<float>(std::strtod(text, nullptr)));
    return 0;
}

// Joins two texts and interns the result; the handle, or -1.
int Join(const char* a, const char* b) {
    char joined[kJoinSize];
    clibSnprintf(joined, sizeof joined, "%s%s", a, b);
    return InternText(joined);
}

// STRCAT(A, B): when either is no text, A's handle is kept as it is.
int StrCat(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    if (!IsValidValue(args.Last(0))) return 0;
    const int32_t a = HandleAt(args[0], n - 1);
    const int32_t b = HandleAt(args[1], n - 1);
    if (a <= 0 || b <= 0) {
        FillRange(out, 0, n, static_cast<float>(a));
        return 0;
    }
    const char* ta = TextOf(a);
    const char* tb = TextOf(b);
    if (!ta || !tb) return 0;
    const int handle = Join(ta, tb);
    if (handle > 0) FillRange(out, 0, n, static_cast<float>(handle));
    return 0;
}

int StrSpace(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    if (!IsValidValue(args.Last(0))) return 0;
    const int32_t a = HandleAt(args[0], n - 1);
    if (a <= 0) {
        FillRange(out, 0, n, static_cast<float>(a));
        return 0;
    }
    const char* text = TextOf(a);
    if (!text) return 0;
    const int handle = Join(text, " ");
    if (handle > 0) FillRange(out, 0, n, static_cast<float>(handle));
    return 0;
}

int VarCat(CCalcContext& ctx, float* out, CalcArgs& args) {
    for (int k = 0; k < ctx.barCount; ++k) {
        const char* a = TextOf(HandleAt(args[0], k));
        const char* b = TextOf(HandleAt(args[1], k));
        if (!a || !b) continue;
        const int handle = Join(a, b);
        if (handle > 0) out[k] = static_cast<float>(handle);
    }
    return 0;
}

// FINDSTR (B occurs in A) and STRCMP (A equals B byte for byte).
template <bool kFind>
int CompareText(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const int32_t a = HandleAt(args[0], n - 1);
    const int32_t b = HandleAt(args[1], n - 1);
    if (a <= 0 || b <= 0) {
        FillRange(out, 0, n, 0.0f);
        return 0;
    }
    const char* ta = TextOf(a);
    const char* tb = TextOf(b);
    if (!ta || !tb) return 0;
    const bool holds = kFind ? std::strstr(ta, tb) != nullptr : std::strcmp(ta, tb) == 0;
    FillRange(out, 0, n, holds ? 1.0f : 0.0f);
    return 0;
}

const CalcFunctionBinding kStringBindings[] = {
    {1033, ConToStr}, {1034, VarToStr}, {1035, StrToCon},          {1036, StrCat},
    {1303, StrSpace}, {1037, VarCat},   {1039, CompareText<true>}, {1038, CompareText<false>},
};

}  // namespace

const CalcFunctionFamily g_stringFunctions = {kStringBindings, std::size(kStringBindings)};
