// The trading view names and the screen class each one creates, in the
// order the trading module registers them at start-up.
//
// Meaning of the name parts, as the screens read them: "_Buy" and "_Sell"
// the side; "_XJWT" screens offer only the limit-price mode, "_KCBPHDJWT"
// only the STAR market's after-hours fixed-price mode; "Xy" the credit
// account's composites (which differ from the others only by their item's
// run tag); a trailing "2" the screens on the older order form.
//
// Thread-safety: constant data.
#pragma once

#include <span>

struct KivTradeViewName {
    const char* viewName;
    const char* className;
};

// The 34 rows.
std::span<const KivTradeViewName> KivTradeViewNames();
