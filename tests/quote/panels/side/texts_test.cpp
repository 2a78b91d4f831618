// The texts of the book and the tick list: market types, contract
// descriptions, volumes and amounts with units, and the two time forms.
#include <gtest/gtest.h>

#include "quote/panels/DataFulltickComponent.h"
#include "quote/panels/PanelTexts.h"

using namespace kiv::panels;

namespace {

// When the change in open interest equals the volume, both sides opened; at minus the volume, both
// closed. Otherwise its sign tells opening from closing, and zero means that positions changed
// hands.
TEST(QuotePanelTickText, ContractDescriptionFollowsVolumeOpenInterestAndSide) {
    struct Case {
        std::uint32_t v;
        std::int64_t d;
        std::int32_t f;
        const char* text;
    };
    // The flag picks the side. With a rise of 4, 0 gives 多开 and 12000 gives 空开. With a fall of 4
    // the sides swap: -9999 gives 空平 and 19999 gives 多平. Values beyond, such as -12000, 20000 and
    // 25000, give the words without a side.
    const Case cases[] = {
        {10, 10, 0, "双开"},
        {10, -10, 0, "双平"},
        {10, 0, 5, "多换"},
        {10, 0, 12000, "空换"},
        {10, 0, 25000, "换手"},
        {10, 4, 0, "多开"},
        {10, 4, 12000, "空开"},
        {10, 4, -12000, "开仓"},
        {10, -4, -9999, "空平"},
        {10, -4, 19999, "多平"},
        {10, -4, 20000, "平仓"},
        // The flag is read as a signed 16-bit value: 75536 wraps to 10000.
        {10, 4, 75536, "空开"},
    };
    for (const Case& c : cases) {
        TickInfo t;
        t.nowVol = c.v;
        t.volinstock_dif = c.d;
        t.inOutFlag = c.f;
        EXPECT_EQ(QHTickDescription(t), QString::fromUtf8(c.text)) << c.v << " " << c.d << " " << c.f;
    }
}

// Seconds are cut off, not rounded: 34259 is 09:30:59 and shows as 09:30, and 54359 is 15:05:59
// and shows as 15:05. The minute form counts from midnight, so 605 is 10:05 and 1439 is the last
// minute of the day.
TEST(QuotePanelTickText, TimeFormsShowHoursAndMinutes) {
    EXPECT_EQ(TimeFromSecond(34259), QStringLiteral("09:30"));
    EXPECT_EQ(TimeFromSecond(0), QStringLiteral("00:00"));
    EXPECT_EQ(TimeFromSecond(54359), QStringLiteral("15:05"));
    EXPECT_EQ(TimeFromMinute(570), QStringLiteral("09:30"));
    EXPECT_EQ(TimeFromMinute(605), QStringLiteral("10:05"));
    EXPECT_EQ(TimeFromMinute(600), QStringLiteral("10:00"));
    EXPECT_EQ(TimeFromMinute(9), QStringLiteral("00:09"));
    EXPECT_EQ(TimeFromMinute(1439), QStringLiteral("23:59"));
}

// The case decides where 万 starts and how many decimals it gets. Plain changes at 10000 and writes
// none, OtherIndex still writes 99999 in full, and ContractIndex keeps one decimal, so 15000
// becomes 1.5万.
TEST(QuotePanelTickText, VolumeTextsTakeTheirUnits) {
    struct Case {
        std::uint32_t v;
        TickVolumeCase c;
        const char* text;
    };
    const Case cases[] = {
        {9999, TickVolumeCase::Plain, "9999"},
        {10000, TickVolumeCase::Plain, "1万"},
        {25000, TickVolumeCase::Plain, "2万"},  // "%.0f" rounds 2.5 to even
        {123456789, TickVolumeCase::Plain, "1.2亿"},
        // An index's hands are shown as they come, like every volume.
        {150, TickVolumeCase::StockIndex, "150"},
        {53019, TickVolumeCase::StockIndex, "5万"},
        {123456789, TickVolumeCase::StockIndex, "1.2亿"},
        {99999, TickVolumeCase::OtherIndex, "99999"},
        {100000, TickVolumeCase::OtherIndex, "10万"},
        {15000, TickVolumeCase::ContractIndex, "1.5万"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TickVolumeText(c.v, c.c), QString::fromUtf8(c.text)) << c.v << " " << static_cast<int>(c.c);
    }
}

// The amount is price times volume, times 100 for the stock markets: 10.5 x 20000 is 210000,
// written 21.0万, or 21000000 as a stock, written 2100万. Decimals shrink as the number grows, from
// 1.00亿 over 10.0亿 to 100亿. A price of zero gives an empty text, and so does one of ten million.
TEST(QuotePanelBookText, AmountTextsTakeTheirUnitsAndNeedAPrice) {
    struct Case {
        float price;
        std::uint64_t volume;
        std::int16_t type;
        const char* text;
    };
    const Case cases[] = {
        {10.5f, 20000, kStockMarkets, "2100万"},
        {10.5f, 20000, kOtherMarkets, "21.0万"},
        {10.0f, 5000, kOtherMarkets, "5.00万"},
        {10.0f, 10000000, kStockMarkets, "100亿"},
        {10.0f, 1000000, kStockMarkets, "10.0亿"},
        {10.0f, 100000, kStockMarkets, "1.00亿"},
        {0.0f, 500, kStockMarkets, ""},
        {10000000.0f, 1, kOtherMarkets, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BookAmountText(c.price, c.volume, c.type), QString::fromUtf8(c.text)) << c.price << " " << c.volume;
    }
}

// Markets that have no type of their own fall to 103, among them -1 and 9.
TEST(QuotePanelBookText, MarketTypesFollowTheTable) {
    const std::pair<std::int16_t, std::int16_t> cases[] = {
        {0, 100},  {1, 100}, {58, 100}, {22, 101}, {71, 101}, {28, 102},
        {47, 102}, {2, 103}, {76, 103}, {77, 103}, {-1, 103}, {9, 103},
    };
    for (const auto& [market, type] : cases) {
        EXPECT_EQ(DataFulltickComponent::getMarketTypeFromSetCode(market), type) << market;
    }
}

TEST(QuotePanelBookText, DeviceVersionIsTheMachineName) {
    // The name differs from machine to machine, so the test asks only that there is one.
    EXPECT_FALSE(DataFulltickComponent::getDeviceVersion().isEmpty());
}

}  // namespace
