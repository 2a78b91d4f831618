// Elementary mathematics: ACOS, ASIN, ATAN, COS, SIN, TAN, EXP, LN, LOG,
// SQRT, POW, ABS, CEILING, FLOOR, INTPART, FRACPART, BETWEEN, ROUND,
// ROUND2, SIGN, MOD and RAND.
//
// A function of one argument whose argument is a literal number computes
// once and fills every bar. The domain functions repeat their previous
// result where the argument leaves the domain; a bar without value counts
// as outside the domain, and the per-bar functions leave such a bar
// without value, so the no-value marker is never computed with as a number.
#include "formula/calc_context.h"
#include "formula/calc_series.h"
#include "formula/functions/families.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>

namespace {

struct Acos {
    static bool In(float x) { return x + kCalcEpsilon > -1 && x - kCalcEpsilon < 1; }
    static bool Constant(float x) { return x >= -1 && x <= 1; }
    static double F(double x) { return std::acos(x); }
};
struct Asin {
    static bool In(float x) { return x + kCalcEpsilon > -1 && x - kCalcEpsilon < 1; }
    static bool Constant(float x) { return x - kCalcEpsilon < 1 && x + kCalcEpsilon > -1; }
    static double F(double x) { return std::asin(x); }
};
struct Tan {
    static bool In(float x) { return std::cos(x) != 0; }
    static bool Constant(float x) { return In(x); }
    static double F(double x) { return std::tan(x); }
};
struct Exp {
    static bool In(float x) { return x + kCalcEpsilon <= 88; }
    static bool Constant(float x) { return In(x); }
    static double F(double x) { return std::exp(x); }
};
struct Ln {
    static bool In(float x) { return x - kCalcEpsilon >= 0; }
    static bool Constant(float x) { return In(x); }
    static double F(double x) { return std::log(x); }
};
struct Log10 {
    static bool In(float x) { return x - kCalcEpsilon >= 0; }
    static bool Constant(float x) { return In(x); }
    static double F(double x) { return std::log10(x); }
};
struct Sqrt {
    static bool In(float x) { return x + kCalcEpsilon > 0; }
    static bool Constant(float x) { return In(x); }
    static double F(double x) { return std::sqrt(x); }
};
struct Atan {
    static double F(double x) { return std::atan(x); }
};
struct Cos {
    static double F(double x) { return std::cos(x); }
};
struct Sin {
    static double F(double x) { return std::sin(x); }
};

// A literal argument: f of its value on every bar when it passes `test`.
template <typename Test, typename Fn>
bool ConstantShortcut(CCalcContext& ctx, float* out, CalcArgs& args, Test test, Fn f) {
    if (!args.IsLiteral(0)) return false;
    const float x = args.Last(0);
    if (IsValidValue(x) && test(x)) FillRange(out, 0, ctx.barCount, static_cast<float>(f(x)));
    return true;
}

// From the first valid bar b (bar 1 when bar 0 is outside the domain):
// f(X) inside the domain, the previous result outside it.
template <typename Fn>
int DomainFunction(CCalcContext& ctx, float* out, CalcArgs& args) {
    if (ConstantShortcut(ctx, out, args, Fn::Constant, Fn::F)) return 0;
    const int n = ctx.barCount;
    const float* x = args[0];
    const int b = FirstValid(x, n);
    if (b >= n) return 0;
    auto inDomain = [](float v) { return IsValidValue(v) && Fn::In(v); };
    const int start = b == 0 && !inDomain(x[0]) ? 1 : b;
    for (int k = start; k < n; ++k) out[k] = inDomain(x[k]) ? static_cast<float>(Fn::F(x[k])) : out[k - 1];
    return 0;
}

// ATAN, COS, SIN: f at every valid bar; a drawing or signal argument passes
// through whole.
template <typename Fn>
int PlainFunction(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    if (TrailerDrawKind(args[0], n) > 0) {
        args.CopyToResult(0);
        return 0;
    }
    if (ConstantShortcut(
            ctx, out, args, [](float) { return true; }, Fn::F))
        return 0;
    const float* x = args[0];
    for (int k = 0; k < n; ++k) {
        if (IsValidValue(x[k])) out[k] = static_cast<float>(Fn::F(x[k]));
    }
    return 0;
}

// From the first valid bar: op(X) at every valid bar.
template <typename Op>
int PerBar(CCalcContext& ctx, float* out, const float* x, Op op) {
    const int n = ctx.barCount;
    // Bars before ctx.TailFrom() hold their values already.
    for (int k = std::max(FirstValid(x, n), ctx.TailFrom()); k < n; ++k) {
        if (IsValidValue(x[k])) out[k] = op(x[k]);
    }
    return 0;
}

int Abs(CCalcContext& ctx, float* out, CalcArgs& args) {
    return PerBar(ctx, out, args[0], [](float x) { return std::fabs(x); });
}

int Ceiling(CCalcContext& ctx, float* out, CalcArgs& args) {
    return PerBar(ctx, out, args[0], [](float x) {
        const float t = x - kCalcEpsilon;
        const float whole = std::trunc(x);
        return t >= 0 && whole <= t ? whole + 1 : whole;
    });
}

int Floor(CCalcContext& ctx, float* out, CalcArgs& args) {
    return PerBar(ctx, out, args[0], [](float x) {
        const float t = x + kCalcEpsilon;
        const float whole = std::trunc(x);
        return t <= 0 && t <= whole ? std::trunc(x - 1) : whole;
    });
}

inline float IntPart(float x) {
    return x - kCalcEpsilon >= 0 ? std::trunc(x + kCalcEpsilon) : std::trunc(x - kCalcEpsilon);
}

int IntPartOf(CCalcContext& ctx, float* out, CalcArgs& args) { return PerBar(ctx, out, args[0], IntPart); }

int FracPart(CCalcContext& ctx, float* out, CalcArgs& args) {
    return PerBar(ctx, out, args[0], [](float x) { return x - IntPart(x); });
}

// BETWEEN(A, B, C): 1 where A lies between B and C (either order).
int Between(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* a = args[0];
    const float* b = args[1];
    const float* c = args[2];
    const int f = std::min(FirstValid(b, n), FirstValid(c, n));
    for (int k = f; k < n; ++k) {
        const float high = b[k] > c[k] ? b[k] : c[k];
        const float low = b[k] < c[k] ? b[k] : c[k];
        out[k] = high > a[k] - kCalcEpsilon && a[k] + kCalcEpsilon > low ? 1.0f : 0.0f;
    }
    return 0;
}

// 0.503, not 0.5, is added before truncation.
int Round(CCalcContext& ctx, float* out, CalcArgs& args) {
    const float* x = args[0];
    for (int k = 0; k < ctx.barCount; ++k) {
        if (IsValidValue(x[k])) out[k] = x[k] >= 0 ? std::trunc(x[k] + 0.503f) : std::trunc(x[k] - 0.503f);
    }
    return 0;
}

// ROUND2(X, N): N decimals (from bar 0, clamped to 0-4).
int Round2(CCalcContext& ctx, float* out, CalcArgs& args) {
    const float* x = args[0];
    int32_t decimals = TruncToInt(args[1][0]);
    decimals = decimals < 0 ? 0 : decimals > 4 ? 4 : decimals;
    float p = 1;
    for (int i = 0; i < decimals; ++i) p *= 10;
    for (int k = 0; k < ctx.barCount; ++k) {
        if (!IsValidValue(x[k])) continue;
        out[k] = (x[k] >= 0 ? std::floor(x[k] * p + 0.503f) : std::ceil(x[k] * p - 0.503f)) / p;
    }
    return 0;
}

int Sign(CCalcContext& ctx, float* out, CalcArgs& args) {
    const float* x = args[0];
    for (int k = 0; k < ctx.barCount; ++k) {
        if (IsValidValue(x[k])) out[k] = x[k] >= kCalcEpsilon ? 1.0f : x[k] <= -kCalcEpsilon ? -1.0f : 0.0f;
    }
    return 0;
}

// The integer of (value + 0.503).
inline int64_t Rounded(float v) { return TruncToInt(v + 0.503f); }

// MOD(A, B): remainder of the rounded integers, with the dividend's sign.
int Mod(CCalcContext& ctx, float* out, CalcArgs& args) {
    const float* a = args[0];
    const float* b = args[1];
    for (int k = 0; k < ctx.barCount; ++k) {
        if (!IsValidValue(a[k]) || !IsValidValue(b[k])) continue;
        const int64_t divisor = Rounded(b[k]);
        if (divisor != 0) out[k] = static_cast<float>(Rounded(a[k]) % divisor);
    }
    return 0;
}

// RAND(N): 1 + a pseudo-random integer below N, the generator seeded from
// the clock's seconds at every evaluation.
int Rand(CCalcContext& ctx, float* out, CalcArgs& args) {
    const float* N = args[0];
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    std::minstd_rand generator(static_cast<uint32_t>(seconds.count()));
    for (int k = 0; k < ctx.barCount; ++k) {
        const uint32_t draw = static_cast<uint32_t>(generator());
        if (!IsValidValue(N[k]) || N[k] < 1 || N[k] > 1000000) continue;
        out[k] = static_cast<float>(1 + draw % static_cast<uint32_t>(Rounded(N[k])));
    }
    return 0;
}

// POW(A, B): A^B where it stays within about 1e38 (a negative base needs a
// whole exponent, a zero base a positive one), else the previous result.
int Pow(CCalcContext& ctx, float* out, CalcArgs& args) {
    const int n = ctx.barCount;
    const float* a = args[0];
    const float* b = args[1];
    int k = 0;
    while (k < n && !(IsValidValue(a[k]) && IsValidValue(b[k]))) ++k;
    for (; k < n; ++k) {
        const float base = a[k];
        const float exponent = b[k];
        bool computed = false;
        float y = 0;
        if (IsValidValue(base) && IsValidValue(exponent)) {
            if (base > kCalcEpsilon) {
                computed = static_cast<float>(std::log10(base)) * exponent + kCalcEpsilon <= 38;
            } else if (base < -kCalcEpsilon) {
                computed = exponent == std::trunc(exponent) &&
                           static_cast<float>(std::log10(-base)) * exponent + kCalcEpsilon <= 38;
            } else {
                computed = exponent > kCalcEpsilon;
            }
            if (computed) y = std::fabs(base) <= kCalcEpsilon ? 0.0f : static_cast<float>(std::pow(base, exponent));
        }
        out[k] = computed ? y : k > 0 ? out[k - 1] : kNoValue;
    }
    return 0;
}

const CalcFunctionBinding kMathematicsBindings[] = {
    {1161, DomainFunction<Acos>},
    {1162, DomainFunction<Asin>},
    {1166, DomainFunction<Tan>},
    {1167, DomainFunction<Exp>},
    {1168, DomainFunction<Ln>},
    {1169, DomainFunction<Log10>},
    {1170, DomainFunction<Sqrt>},
    {1163, PlainFunction<Atan>},
    {1164, PlainFunction<Cos>},
    {1165, PlainFunction<Sin>},
    {1171, Pow},
    {1172, Abs, kCalcCausal},
    {1173, Ceiling},
    {1174, Floor},
    {1175, IntPartOf},
    {1177, FracPart},
    {1176, Between},
    {1178, Round},
    {1318, Round2},
    {1179, Sign},
    {1180, Mod},
    {1181, Rand},
};

}  // namespace

const CalcFunctionFamily g_mathematicsFunctions = {kMathematicsBindings, std::size(kMathematicsBindings)};
