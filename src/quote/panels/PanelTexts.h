// The texts of the order book and the tick list: market types, times,
// prices, volumes and amounts with their units, and the description of a
// contract trade by what it did to open interest.
//
// Texts marked "traditional" pass through KivUtil::F, so they show in
// traditional characters when the user chose them.
//
// Plain functions; main thread (the traditional switch is the program's).
#pragma once

#include <cstdint>

#include <QString>

#include "quote/panels/records/TickInfo.h"

namespace kiv::panels {

// Market types of the side panels.
inline constexpr std::int16_t kStockMarkets = 100;
inline constexpr std::int16_t kHongKongMarkets = 101;
inline constexpr std::int16_t kFuturesMarkets = 102;
inline constexpr std::int16_t kOtherMarkets = 103;

// The type of a market number (100 to 103); 103 outside 0 to 76.
std::int16_t MarketType(std::int16_t nSetcode);

// The price with nDecimals decimals ("%.2f" for 2).
QString PriceText(double dPrice, int nDecimals);

// "hh:mm" of seconds since midnight (seconds not shown).
QString TimeFromSecond(int nSeconds);
// "hh:mm" of minutes since midnight.
QString TimeFromMinute(int nMinutes);

// What a contract trade did: "双开", "双平", "多换", "空换", "换手", "多开",
// "空开", "开仓", "空平", "多平" or "平仓" (traditional).
QString QHTickDescription(const TickInfo& tick);

// The amount of one side of a book level: price × volume (× 100 on stock
// markets) in units of 万 or 亿, or "" when the price is not above 0.00001
// or not below 10,000,000.
QString BookAmountText(float fPrice, std::uint64_t nVolume, std::int16_t nMarketType);

// How a tick's volume is written.
enum class TickVolumeCase {
    ContractIndex,  // a contract row of an index
    StockIndex,     // an index on a stock market: its members' hands, as they come
    OtherIndex,     // an index on a Hong Kong or other market
    Plain,          // every tick that is not an index tick
};
// The volume text with its unit (traditional units).
QString TickVolumeText(std::uint32_t nVolume, TickVolumeCase volumeCase);

}  // namespace kiv::panels
