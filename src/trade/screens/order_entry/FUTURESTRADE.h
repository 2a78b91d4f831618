// FUTURESTRADE: one price level of the order book the order-entry model
// keeps for the security being ordered. The marks compare a side's price
// with the previous close: 0 above, 1 below, 2 equal.
//
// Thread-safety: plain value.
#pragma once

#include <cstdint>

#include "ui/common/KivProperty.h"

class FUTURESTRADE {
public:
    KIV_PROPERTY(std::int32_t, BuyIsUp, BuyIsUp, 0)
    KIV_PROPERTY(std::int32_t, SellIsUp, SellIsUp, 0)
    KIV_PROPERTY(double, sellContractPrice, SellContractPrice, 0)
    KIV_PROPERTY(double, sellDelegateNum, SellDelegateNum, 0)
    KIV_PROPERTY(double, buyContractPrice, BuyContractPrice, 0)
    KIV_PROPERTY(double, buyDelegateNum, BuyDelegateNum, 0)
};
