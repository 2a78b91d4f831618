#include "trade/screens/order_screens/KivTradeViewNames.h"

#include <array>

namespace {

constexpr const char* kAStock = "KivAStockMRMCViewController_V2";
constexpr const char* kTrade = "KivTradeController";
constexpr const char* kCombo = "KivComboBuyController";
constexpr const char* kCombo2 = "KivComboBuyController2";

constexpr std::array<KivTradeViewName, 34> kNames{{
    {"AStockJY_Buy", kAStock},
    {"AStockJY_Sell", kAStock},
    {"AStockJY_Buy_XJWT", kAStock},
    {"AStockJY_Sell_XJWT", kAStock},
    {"AStockJY_Buy_KCBPHDJWT", kAStock},
    {"AStockJY_Sell_KCBPHDJWT", kAStock},
    {"AStockJY_Buy2", kTrade},
    {"AStockJY_Sell2", kTrade},
    {"AStockJY_Buy_XJWT2", kTrade},
    {"AStockJY_Sell_XJWT2", kTrade},
    {"AStockJY_Buy_KCBPHDJWT2", kTrade},
    {"AStockJY_Sell_KCBPHDJWT2", kTrade},
    {"HKStockJY", "KivHKStockMRMCViewController_V2"},
    {"ComboJY_Buy", kCombo},
    {"ComboJY_Sell", kCombo},
    {"ComboJY_Buy_XJWT", kCombo},
    {"ComboJY_Sell_XJWT", kCombo},
    {"ComboJY_Buy_KCBPHDJWT", kCombo},
    {"ComboJY_Sell_KCBPHDJWT", kCombo},
    {"ComboJY_XyBuy", kCombo},
    {"ComboJY_XySell", kCombo},
    {"ComboJY_Buy2", kCombo2},
    {"ComboJY_Sell2", kCombo2},
    {"ComboJY_Buy_XJWT2", kCombo2},
    {"ComboJY_Sell_XJWT2", kCombo2},
    {"ComboJY_Buy_KCBPHDJWT2", kCombo2},
    {"ComboJY_Sell_KCBPHDJWT2", kCombo2},
    {"ComboJY_XyBuy2", kCombo2},
    {"ComboJY_XySell2", kCombo2},
    {"ComboJY_Cancel", "KivCancelController"},
    {"ComboJY_DRWT", "KivCancelController"},
    {"ComboJY_Query", "KivQueryController"},
    {"ComboJY_Bank", "KivBankController"},
    {"ComboJY_PassWord", "KivPasswordController"},
}};

}  // namespace

std::span<const KivTradeViewName> KivTradeViewNames() { return kNames; }
