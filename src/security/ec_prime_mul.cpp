// Scalar multiplication of prime-field points on the limb fields: points
// and scalars move from the records into limbs, the products are formed by
// the routines of ec_jacobian.h, and the result comes back affine (Z one)
// in the group's own form.
//
// P-256 and the SM2 curve have fields of their own and a table of
// generator multiples, built on first use; every other prime curve of up
// to 576 bits runs on the field read at run time.
#include "security/ec_internal.h"

#include "security/bignum_internal.h"
#include "security/ec_jacobian.h"
#include "security/wipe.h"

namespace {

using namespace ec_field;
using bignum_detail::IsZero;
using bignum_detail::LocalNum;

// Scalars take one limb more than the widest field.
constexpr int kScalarLimbs = kFieldLimbs + 1;

// A field with the moves between the group's form (x 2^s mod p, s = 0 for
// plain values) and the field's Montgomery form.
template <class F>
struct Curve {
    F f;
    const EcGroup* group = nullptr;
    bool same = false;  // the two forms agree
    typename F::E toField{}, toGroup{};

    bool Import(typename F::E& e, const TBigNum* x) const {
        const TBigNum* p = &group->field;
        LocalNum reduced;
        if (x->negative || BigNumUCmp(x, p) >= 0) {
            if (!BigNumNNMod(&reduced, x, p)) return false;
            x = &reduced;
        }
        e = typename F::E{};
        if (!limbs::FromNum(e.v, f.k(), x)) return false;
        if (!same) f.Mul(e, e, toField);
        return true;
    }
    void Export(TBigNum* out, const typename F::E& e) const {
        typename F::E t = e;
        if (!same) f.Mul(t, t, toGroup);
        limbs::ToNum(out, t.v, f.k());
    }
    bool ImportPoint(Jac<F>& j, const EcPoint* p) const {
        j = Jac<F>{};
        if (IsZero(&p->Z)) return true;
        return Import(j.X, &p->X) && Import(j.Y, &p->Y) && Import(j.Z, &p->Z);
    }
    // Affine, through one inversion that takes the same time for every Z.
    bool ExportPoint(EcPoint* r, const Jac<F>& j) const {
        if (f.IsZero(j.Z)) return EcPointSetToInfinity(group, r);
        typename F::E zi, zi2, x, y;
        f.Invert(zi, j.Z);
        f.Sqr(zi2, zi);
        f.Mul(x, j.X, zi2);
        f.Mul(zi2, zi2, zi);
        f.Mul(y, j.Y, zi2);
        Export(&r->X, x);
        Export(&r->Y, y);
        const EcMethod* meth = group->meth;
        if (meth->field_set_to_one ? !meth->field_set_to_one(group, &r->Z)
                                   : !BigNumSetWord(&r->Z, 1)) {
            return false;
        }
        r->Z_is_one = 1;
        return true;
    }
};

// 2^e mod p as limbs.
bool PowerOfTwo(Limb* out, int k, int e, const TBigNum* p) {
    LocalNum power, rem;
    return BigNumSetBit(&power, e) && BigNumNNMod(&rem, &power, p) && limbs::FromNum(out, k, &rem);
}

template <class F>
bool SetUp(Curve<F>& c, const EcGroup* group) {
    c.group = group;
    const int k = c.f.k();
    const int s = group->meth == EcMethodGFpMont() ? group->mont.r_bits : 0;
    c.same = s == 64 * k;
    if (!c.same && (!PowerOfTwo(c.toField.v, k, 128 * k - s, &group->field) ||
                    !PowerOfTwo(c.toGroup.v, k, s, &group->field))) {
        return false;
    }
    c.f.aIsMinus3 = group->a_is_minus3 != 0;
    return c.Import(c.f.a, &group->a);
}

bool SetUpRun(Curve<FieldRun>& c, const EcGroup* group) {
    return c.f.Set(&group->field) && SetUp(c, group);
}

// The generator table of a curve with a field of its own, from the curve
// table's generator.
template <class P>
struct BaseOf {
    using F = FieldConst<P>;
    Aff<F> g;
    BaseTable<F> table;
};

template <class P>
const BaseOf<P>* Base() {
    static const BaseOf<P>* base = [] {
        static BaseOf<P> built;
        EcGroup group;
        EcPoint generator;
        Curve<FieldConst<P>> c;
        Jac<FieldConst<P>> g;
        if (!EcGroupFromCurveId(&group, P::kCurveId, &generator) || !SetUp(c, &group) ||
            !c.ImportPoint(g, group.generator)) {
            return static_cast<const BaseOf<P>*>(nullptr);
        }
        built.g = {g.X, g.Y};
        BuildBaseTable(c.f, &built.table, built.g);
        return static_cast<const BaseOf<P>*>(&built);
    }();
    return base;
}

// The table when the group's generator is the curve's own, else none.
template <class F>
const BaseTable<F>* TableFor(const Curve<F>&) {
    return nullptr;
}

template <class P>
const BaseTable<FieldConst<P>>* TableFor(const Curve<FieldConst<P>>& c) {
    const EcPoint* g = c.group->generator;
    if (!g || !g->Z_is_one || !c.f.aIsMinus3) return nullptr;
    Jac<FieldConst<P>> own;
    if (!c.ImportPoint(own, g)) return nullptr;
    const BaseOf<P>* base = Base<P>();
    if (!base || !(c.f.Equal(own.X, base->g.x) & c.f.Equal(own.Y, base->g.y))) return nullptr;
    return &base->table;
}

// The magnitude of a scalar as limbs; false when it is too wide.
bool ScalarLimbs(Limb* s, const TBigNum* k) {
    for (int i = 0; i < kScalarLimbs; ++i) s[i] = 0;
    return limbs::FromNum(s, kScalarLimbs, k) && BigNumNumBits(k) < 64 * kScalarLimbs;
}

// |k| mod n (k when it is already below 2^(64 K)) as K limbs, for the
// generator's table.
bool BaseScalar(Limb* s, const TBigNum* k, const EcGroup* group, int limbCount) {
    if (BigNumNumBits(k) <= 64 * limbCount) return ScalarLimbs(s, k);
    LocalNum reduced;
    return BigNumNNMod(&reduced, k, &group->order) && ScalarLimbs(s, &reduced);
}

template <class F>
int SecretTerms(Curve<F>& c, EcPoint* r, const TBigNum* gScalar, size_t count,
                const EcPoint* const points[], const TBigNum* const scalars[]) {
    const F& f = c.f;
    const EcGroup* group = c.group;
    limbs::NoProbe probe;
    const int orderBits = BigNumNumBits(&group->order);
    Jac<F> acc{}, term, p;
    Limb s[kScalarLimbs];
    bool ok = true;
    for (size_t i = 0; ok && i <= count; ++i) {
        const bool generator = i == count;
        if (generator && !gScalar) break;
        const TBigNum* k = generator ? gScalar : scalars[i];
        const EcPoint* point = generator ? group->generator : points[i];
        if (IsZero(k) || EcPointIsAtInfinity(group, point)) continue;
        const BaseTable<F>* table = generator ? TableFor(c) : nullptr;
        if (table) {
            ok = BaseScalar(s, k, group, F::K);
            if (ok) MulBaseSecret(f, probe, term, *table, s);
        } else {
            ok = ScalarLimbs(s, k) && c.ImportPoint(p, point);
            const int bits = BigNumNumBits(k) > orderBits ? BigNumNumBits(k) : orderBits;
            if (ok) MulSecret(f, probe, term, p, s, kScalarLimbs, bits);
        }
        f.NegateIf(term.Y, limbs::BitMask(k->negative ? 1 : 0), term.Y);
        Add(f, probe, acc, acc, term);
    }
    security::Wipe(s, sizeof(s));
    return ok && c.ExportPoint(r, acc) ? 1 : 0;
}

template <class F>
int PublicTerms(Curve<F>& c, EcPoint* r, const TBigNum* gScalar, const EcPoint* point,
                const TBigNum* pScalar) {
    const F& f = c.f;
    const EcGroup* group = c.group;
    Limb a[kScalarLimbs], b[kScalarLimbs];
    Jac<F> g, q, acc;
    const Jac<F>* gp = nullptr;
    const Jac<F>* qp = nullptr;
    const BaseTable<F>* table = nullptr;
    if (gScalar && !IsZero(gScalar) && group->generator &&
        !EcPointIsAtInfinity(group, group->generator)) {
        table = TableFor(c);
        LocalNum k;
        // A negative scalar of the generator becomes n - |k| mod n.
        if (gScalar->negative) {
            if (!BigNumNNMod(&k, gScalar, &group->order)) return 0;
        } else if (!BigNumCopy(&k, gScalar)) {
            return 0;
        }
        if (table ? !BaseScalar(a, &k, group, F::K) : !ScalarLimbs(a, &k)) return -1;
        if (!c.ImportPoint(g, group->generator)) return 0;
        gp = &g;
    }
    if (point && pScalar && !IsZero(pScalar) && !EcPointIsAtInfinity(group, point)) {
        if (!ScalarLimbs(b, pScalar)) return -1;
        if (!c.ImportPoint(q, point)) return 0;
        f.NegateIf(q.Y, limbs::BitMask(pScalar->negative ? 1 : 0), q.Y);
        qp = &q;
    }
    MulPublic(f, acc, gp, a, table, qp, b, kScalarLimbs);
    return c.ExportPoint(r, acc) ? 1 : 0;
}

// Runs `work` on the group's field; -1 when the group has none here.
template <class Work>
int OnField(const EcGroup* group, Work work) {
    const EcMethod* meth = group->meth;
    if (meth != EcMethodGFpMont() && meth != EcMethodGFpNist() && meth != EcMethodGFpSimple()) {
        return -1;
    }
    Limb p[4];
    if (BigNumNumBits(&group->field) == 256 && limbs::FromNum(p, 4, &group->field)) {
        auto same = [&p](const Limb* q) {
            return p[0] == q[0] && p[1] == q[1] && p[2] == q[2] && p[3] == q[3];
        };
        if (same(PrimeP256::kPrime)) {
            Curve<FieldConst<PrimeP256>> c;
            return SetUp(c, group) ? work(c) : 0;
        }
        if (same(PrimeSm2::kPrime)) {
            Curve<FieldConst<PrimeSm2>> c;
            return SetUp(c, group) ? work(c) : 0;
        }
    }
    if (BigNumNumBits(&group->field) > 64 * kFieldLimbs) return -1;
    Curve<FieldRun> c;
    return SetUpRun(c, group) ? work(c) : 0;
}

}  // namespace

namespace ec_detail {

int PrimeMulSecret(const EcGroup* group, EcPoint* r, const TBigNum* gScalar, size_t count,
                   const EcPoint* const points[], const TBigNum* const scalars[]) {
    if (gScalar && !group->generator) return 0;
    return OnField(group,
                   [&](auto& c) { return SecretTerms(c, r, gScalar, count, points, scalars); });
}

}  // namespace ec_detail

int EcPointMulPublic(const EcGroup* group, EcPoint* r, const TBigNum* gScalar, const EcPoint* point,
                     const TBigNum* pScalar) {
    if (!group || !group->meth || !r || r->meth != group->meth) return 0;
    if (point && point->meth != group->meth) return 0;
    if (!group->meth->mul) {
        const int done =
            OnField(group, [&](auto& c) { return PublicTerms(c, r, gScalar, point, pScalar); });
        if (done >= 0) return done;
    }
    return EcPointMul(group, r, gScalar, point, pScalar);
}
