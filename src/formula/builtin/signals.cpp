// Hard-coded composite signal indicators: XLPL and BHHZD grade a smoothed
// rate of change of the close into four states, BHHQS is a slow stochastic
// and BHHZT marks buy and sell points beside four moving averages. They are
// fixed formulas written against the library: each step calls the library
// function itself, exactly as the interpreter would for the same text, so
// missing values propagate by the functions' own rules.
#include "formula/builtin/routines.h"

#include "formula/calc_context.h"
#include "formula/function_library.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// Library function ids used here.
constexpr int32_t kOpenId = 1001, kHighId = 1002, kLowId = 1003, kCloseId = 1004;
constexpr int32_t kSub = 45, kMul = 42, kDiv = 47, kLess = 60, kGreater = 62, kLessEqual = 120, kEqual = 61, kAnd = 38,
                  kOr = 124;
constexpr int32_t kRef = 1075, kHhv = 1068, kLlv = 1071, kBackset = 1054, kMa = 1132, kEma = 1134, kSma = 1130,
                  kNot = 1141, kIf = 1143, kCross = 1148, kCost = 1182, kWinner = 1189, kStickLine = 1125,
                  kDrawIcon = 1126;

// Builds intermediates in buffers of the context's pool. A step whose
// function fails (or an argument that failed) gives null, and everything
// built on it is null too; the routine then leaves its lines empty.
class Composer {
public:
    explicit Composer(CCalcContext& ctx) : ctx_(ctx), n_(ctx.barCount) {}

    float* Call(int32_t id, std::initializer_list<float*> args, int drawKind = 0, int series = 1) {
        for (float* a : args) {
            if (!a) return nullptr;
        }
        float* out = ctx_.TakeBuffer(kSeriesPerBuffer);
        if (!out || CallCalcFunction(id, ctx_, out, args) < 0) return nullptr;
        SetTrailer(out, n_, drawKind, series);
        return out;
    }
    float* Op(float* a, int32_t id, float* b) { return Call(id, {a, b}); }
    float* Num(float v) {
        float* out = ctx_.TakeBuffer(kSeriesPerBuffer);
        if (!out) return nullptr;
        FillRange(out, 0, n_, v);
        SetTrailer(out, n_, 0, 1);
        return out;
    }
    float* None() { return Num(kNoValue); }
    float* Price(int32_t id) { return Call(id, {}); }

    // Copies a finished intermediate whole into line k.
    bool Line(int k, const float* from) {
        float* line = ctx_.BuiltinLine(k);
        if (!line || !from) return false;
        std::memcpy(line, from, sizeof(float) * CalcBufferFloats(n_));
        return true;
    }

    int Count() const { return n_; }

private:
    CCalcContext& ctx_;
    int n_;
};

// X2: the per-mille change of the twice-smoothed close; X3: X2 a bar
// earlier.
struct Rate {
    float* x2;
    float* x3;
};

Rate SharedRate(Composer& f) {
    float* thirteen = f.Num(13);
    float* one = f.Num(1);
    float* x1 = f.Call(kEma, {f.Call(kEma, {f.Price(kCloseId), thirteen}), thirteen});
    float* r1 = f.Call(kRef, {x1, one});
    float* x2 = f.Op(f.Op(f.Op(x1, kSub, r1), kDiv, r1), kMul, f.Num(1000));
    return {x2, f.Call(kRef, {x2, one})};
}

// 100 * WINNER(CLOSE * 0.95) > 50 AND COST(85) < CLOSE: most chips are in
// profit even 5 % lower, and the close is above the 85 % cost.
float* ChipsInProfit(Composer& f) {
    float* close = f.Price(kCloseId);
    float* w = f.Op(f.Num(100), kMul, f.Call(kWinner, {f.Op(close, kMul, f.Num(0.95f))}));
    return f.Op(f.Op(w, kGreater, f.Num(50)), kAnd, f.Op(f.Call(kCost, {f.Num(85)}), kLess, close));
}

float* Stick(Composer& f, float* condition, float* height) {
    return f.Call(kStickLine, {condition, height, f.Num(0), f.Num(2), f.Num(0)}, kDrawKindStick, 5);
}

// RSV of the 38-bar range, K and D.
void SlowStochastic(Composer& f, float** k, float** d) {
    float* close = f.Price(kCloseId);
    float* n38 = f.Num(38);
    float* ll = f.Call(kLlv, {f.Price(kLowId), n38});
    float* hh = f.Call(kHhv, {f.Price(kHighId), n38});
    float* rsv = f.Op(f.Op(f.Op(close, kSub, ll), kMul, f.Num(100)), kDiv, f.Op(hh, kSub, ll));
    *k = f.Call(kSma, {rsv, f.Num(5), f.Num(1)});
    *d = f.Call(kSma, {*k, f.Num(10), f.Num(1)});
}

}  // namespace

void BuiltinXlpl(CCalcContext& ctx) {
    Composer f(ctx);
    const Rate r = SharedRate(f);
    float* zero = f.Num(0);
    float* negative = f.Op(r.x2, kLess, zero);
    float* positive = f.Op(r.x2, kGreater, zero);
    float* sa = f.Op(negative, kAnd, f.Op(r.x2, kLessEqual, r.x3));
    float* sb = f.Op(negative, kAnd, f.Op(r.x2, kGreater, r.x3));
    float* sc = f.Op(f.Op(f.Op(r.x2, kGreater, r.x3), kOr, ChipsInProfit(f)), kAnd, positive);
    float* sd = f.Op(f.Op(f.Op(r.x2, kLess, r.x3), kAnd, positive), kAnd, f.Call(kNot, {sc}));
    float* none = f.None();
    float* states[4] = {sb, sc, sd, sa};
    float* two = f.Num(2);
    for (int k = 0; k < 4; ++k) f.Line(k, f.Call(kIf, {states[k], r.x2, none}));
    for (int k = 0; k < 4; ++k) f.Line(4 + k, f.Call(kIf, {f.Call(kBackset, {states[k], two}), r.x2, none}));
}

void BuiltinBhhqs(CCalcContext& ctx) {
    Composer f(ctx);
    float* k = nullptr;
    float* d = nullptr;
    SlowStochastic(f, &k, &d);
    f.Line(0, k);
    f.Line(1, d);
}

void BuiltinBhhzd(CCalcContext& ctx) {
    Composer f(ctx);
    const Rate r = SharedRate(f);
    float* height = f.Op(r.x2, kMul, f.Num(2000));
    float* zero = f.Num(0);
    float* negative = f.Op(r.x2, kLess, zero);
    float* positive = f.Op(r.x2, kGreater, zero);
    float* sa = f.Op(negative, kAnd, f.Op(r.x2, kLessEqual, r.x3));
    float* sb = f.Op(negative, kAnd, f.Op(r.x2, kGreater, r.x3));
    f.Line(0, Stick(f, sa, height));
    f.Line(1, Stick(f, sb, height));
    float* sc = f.Op(f.Op(positive, kAnd, ChipsInProfit(f)), kOr, f.Op(f.Op(r.x2, kGreater, r.x3), kAnd, positive));
    f.Line(2, Stick(f, sc, height));
    float* sd = f.Op(f.Op(f.Op(r.x2, kLess, r.x3), kAnd, positive), kAnd, f.Call(kNot, {sc}));
    f.Line(3, Stick(f, sd, height));
    float* none = f.None();
    float* states[4] = {sa, sc, sd, sb};
    for (int k = 0; k < 4; ++k) f.Line(4 + k, f.Call(kIf, {states[k], r.x2, none}));
}

void BuiltinBhhzt(CCalcContext& ctx) {
    Composer f(ctx);
    float* close = f.Price(kCloseId);
    float* averages[4] = {f.Call(kMa, {close, f.Num(5)}), f.Call(kMa, {close, f.Num(10)}),
                          f.Call(kMa, {close, f.Num(20)}), f.Call(kMa, {close, f.Num(60)})};
    float* k = nullptr;
    float* d = nullptr;
    SlowStochastic(f, &k, &d);
    const Rate r = SharedRate(f);
    float* zero = f.Num(0);
    float* one = f.Num(1);
    float* x4 = f.Call(kRef, {r.x2, f.Num(2)});
    float* p = f.Op(r.x2, kGreater, zero);
    float* falling = f.Op(close, kLess, f.Price(kOpenId));
    float* kAboveD = f.Op(k, kGreater, d);
    // P AND X3 < X4 AND X2 > X3 AND K > D: the rate turned up while K
    // leads D.
    float* turnUp = f.Op(f.Op(f.Op(p, kAnd, f.Op(r.x3, kLess, x4)), kAnd, f.Op(r.x2, kGreater, r.x3)), kAnd, kAboveD);
    float* flag = f.Call(kIf, {f.Op(turnUp, kAnd, falling), one, zero});

    float* sell = f.Op(p, kAnd, f.Op(r.x2, kLess, r.x3));
    sell = f.Op(sell, kOr, f.Op(f.Op(p, kAnd, falling), kAnd, flag));
    float* buy = f.Call(kCross, {k, d});
    buy = f.Op(buy, kOr, f.Op(turnUp, kAnd, f.Op(flag, kEqual, zero)));
    buy = f.Op(buy, kOr, f.Op(kAboveD, kAnd, f.Op(r.x3, kLess, zero)));
    buy = f.Op(buy, kOr, f.Op(p, kAnd, f.Op(r.x2, kGreater, r.x3)));
    sell = f.Op(sell, kOr, f.Call(kCross, {d, k}));
    float* negative = f.Op(r.x2, kLess, zero);
    buy = f.Op(buy, kOr, f.Op(f.Op(negative, kAnd, f.Op(r.x3, kLess, x4)), kAnd, f.Op(r.x2, kGreater, r.x3)));
    buy = f.Op(buy, kOr, f.Op(negative, kAnd, f.Op(r.x2, kGreater, r.x3)));
    float* kBefore = f.Call(kRef, {k, one});
    sell = f.Op(sell, kOr, f.Op(f.Op(f.Call(kRef, {k, f.Num(2)}), kLess, kBefore), kAnd, f.Op(k, kLess, kBefore)));
    sell = f.Op(sell, kOr, f.Op(f.Op(negative, kAnd, f.Op(r.x3, kGreater, x4)), kAnd, f.Op(r.x2, kLessEqual, r.x3)));
    if (!buy || !sell) return;
    // A bar cannot both buy and sell: the buy gives way.
    const int n = f.Count();
    for (int i = 0; i < n; ++i) {
        const float b = buy[i];
        const float s = sell[i];
        if (IsValidValue(b) && IsValidValue(s) && std::fabs(b - 1) < kCalcEpsilon && std::fabs(s - 1) < kCalcEpsilon) {
            buy[i] = 0;
        }
    }
    // A signal on the bar after one of the same side is dropped.
    buy = f.Call(kIf, {f.Call(kRef, {buy, one}), zero, buy});
    sell = f.Call(kIf, {f.Call(kRef, {sell, one}), zero, sell});
    f.Line(0, f.Call(kDrawIcon, {buy, f.Price(kLowId), one}, kDrawKindIcon, 3));
    f.Line(1, f.Call(kDrawIcon, {sell, f.Price(kHighId), f.Num(2)}, kDrawKindIcon, 3));
    for (int m = 0; m < 4; ++m) f.Line(2 + m, averages[m]);
}
