// Montgomery arithmetic modulo a group order on the limb field.
#include "security/ec_order.h"

#include "security/bignum_internal.h"
#include "security/bignum_mod.h"

namespace ec_field {

bool FieldRun::Set(const TBigNum* p) {
    if (!limbs::MontSet(&mont, p) || mont.k > kFieldLimbs) return false;
    limbs::Limb square[limbs::kMaxLimbs];
    if (!limbs::MontRSquared(square, mont, p, nullptr)) return false;
    rr = E{};
    for (int i = 0; i < mont.k; ++i) rr.v[i] = square[i];
    // Montgomery multiplication of a plain 1 by rr computes R^2 / R = R mod p, which is how 1
    // looks in Montgomery form.
    const limbs::Limb unit[kFieldLimbs] = {1};
    one = E{};
    limbs::MontMul(one.v, unit, rr.v, mont);
    for (int i = 0; i < 4; ++i) pn4_[i] = mont.n[i];
    pn4_[4] = mont.n0;
    return true;
}

}  // namespace ec_field

namespace ec_detail {

bool OrderField::Set(const TBigNum* order) {
    if (!field_.Set(order)) return false;
    // Only the pointer is kept, so the number passed in must outlive this object and stay
    // unchanged; Load reads it on each call.
    order_ = order;
    return true;
}

bool OrderField::Load(E& e, const TBigNum* x) const {
    bignum_detail::LocalNum reduced;
    if (x->negative || BigNumUCmp(x, order_) >= 0) {
        if (!BigNumNNMod(&reduced, x, order_)) return false;
        x = &reduced;
    }
    e = E{};
    if (!limbs::FromNum(e.v, field_.k(), x)) return false;
    // Multiplying by R^2 and dividing by R leaves x * R mod n. Store undoes this by multiplying
    // with a plain 1, which divides by R once more.
    field_.Mul(e, e, field_.rr);
    return true;
}

void OrderField::Store(TBigNum* x, const E& e) const {
    const E one{{1}};
    E plain;
    field_.Mul(plain, e, one);
    limbs::ToNum(x, plain.v, field_.k());
}

}  // namespace ec_detail
