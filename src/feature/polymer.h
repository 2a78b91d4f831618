// CPolymer: the keyed-part record of the IX layer and the TC API, in which
// the variable sections of requests, answers and cached site files travel
// (strings, numbers and raw blocks each under a one-byte key). The format and
// every operation are the base library's keyed-part record (see
// vezeveza/variantdata.h); this class is the IX layer's name for it.
//
// Not thread-safe: an object and its buffer belong to one caller at a time.
#pragma once

#include "vezeveza/variantdata.h"

class CPolymer : public CKeyedPartBuffer {
public:
    CPolymer();
    ~CPolymer() override;
};
