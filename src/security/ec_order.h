// Arithmetic modulo a group order for the signatures: the nonce, the
// private number and the values mixed with them go through Montgomery
// arithmetic on limbs whose time does not depend on the values, and the
// inverse is taken by Fermat's little theorem (n is prime).
#pragma once

#include "security/bignum.h"
#include "security/ec_field.h"

namespace ec_detail {

class OrderField {
public:
    using E = ec_field::FieldRun::E;

    // False for an even order or one wider than the limb fields.
    bool Set(const TBigNum* order);
    // x mod n in Montgomery form. A value not below n is first reduced by
    // ordinary division: public values, or secrets that are below n anyway.
    bool Load(E& e, const TBigNum* x) const;
    // The plain value of e, below n.
    void Store(TBigNum* x, const E& e) const;
    const ec_field::FieldRun& Field() const { return field_; }

private:
    ec_field::FieldRun field_;
    const TBigNum* order_ = nullptr;
};

}  // namespace ec_detail
