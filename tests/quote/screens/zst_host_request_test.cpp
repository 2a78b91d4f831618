// The time-share host's request bodies byte for byte, the market written
// and the server target chosen.
#include <gtest/gtest.h>

#include "quote/screens/CqcxCodec.h"
#include "quote/screens/ZstHostCodec.h"

using namespace kiv::screens;

namespace {

// Compares each kind of chart request with hand-written hex, then checks which market number goes
// into a request and which server target it gets. The bodies start alike: a two-byte function
// number, a two-byte market and a 22-byte code field, with numbers stored low byte first. What
// follows depends on the kind of request. The market test chains two functions, since ZstTarget
// routes on the number that ZstWrittenMarket returns.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// "600000" zero-padded to the 22 bytes of the code field.
constexpr char kCode6[] =
    "363030303030"
    "00000000000000000000000000000000";
// 25 characters cut to 21 bytes and a zero.
constexpr char kCode25[] =
    "414243444546474849"
    "4A4B4C4D4E4F505152535455"
    "00";

}  // namespace

// Widths in bytes: the day request is 2 + 2 + 22, then 4 for the date, 1 and 9, which makes 40;
// the auction request ends in 4 + 4 + 10 instead, which makes 44. The date 20240105 is 0x0134D6E9
// and so appears as E9D63401. Market 0x10002 does not fit two bytes, so just its low half is left,
// as 0200.
TEST(ZstHostRequest, BodiesByteForByte) {
    struct Case {
        const char* what;
        QByteArray body;
        QByteArray expected;
    };
    const QString code6 = QStringLiteral("600000");
    const QString code25 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
    const Case cases[] = {
        {"day, market 1, today", BuildZstRequest(1, code6, 0),
         hex("2D12"
             "0100") +
             hex(kCode6) +
             hex("00000000"
                 "01"
                 "000000000000000000")},
        {"day, market 0, a history date", BuildZstRequest(0, code6, 20240105),
         hex("2D12"
             "0000") +
             hex(kCode6) +
             hex("E9D63401"
                 "01"
                 "000000000000000000")},
        {"day, 25 characters", BuildZstRequest(47, code25, 0),
         hex("2D12"
             "2F00") +
             hex(kCode25) +
             hex("00000000"
                 "01"
                 "000000000000000000")},
        {"auction, market 31", BuildJhjjRequest(31, code6),
         hex("3D12"
             "1F00") +
             hex(kCode6) +
             hex("00000000"
                 "F4010000"
                 "00000000000000000000")},
        {"five days, market 74", BuildZst5Request(74, code25),
         hex("3E12"
             "4A00") +
             hex(kCode25) +
             hex("00000000"
                 "0500"
                 "01"
                 "00000000000000")},
        {"ex-rights, market 1", BuildCqcxRequest(1, code6),
         hex("1E12"
             "0100") +
             hex(kCode6) + hex("0000000000000000000000000000")},
        {"ex-rights, 25 characters", BuildCqcxRequest(0x10002, code25),
         hex("1E12"
             "0200") +
             hex(kCode25) + hex("0000000000000000000000000000")},
    };
    // Both sides go through toHex so that a mismatch prints as readable digits, and c.what names
    // the row.
    for (const Case& c : cases) {
        EXPECT_EQ(c.body.toHex().toStdString(), c.expected.toHex().toStdString()) << c.what;
    }
    EXPECT_EQ(BuildZstRequest(1, code6, 0).size(), 40);
    EXPECT_EQ(BuildJhjjRequest(1, code6).size(), 44);
    EXPECT_EQ(BuildZst5Request(1, code6).size(), 40);
    EXPECT_EQ(BuildCqcxRequest(1, code6).size(), 40);
}

// The two level-2 flags act at different points: ggL2 turns market 71 into 31, while level2 picks
// target 3 for 31, 71 and 74. With btirb set, neither has that effect. Futures market 47 stays on
// target 1 even with both flags on.
TEST(ZstHostRequest, MarketWrittenAndTarget) {
    struct Case {
        int market;
        bool ggL2;    // the quote core's level-2 flag
        bool level2;  // the host's flag after the breed rules
        bool btirb;
        std::int16_t written;
        std::uint32_t target;
    };
    const Case cases[] = {
        {0, false, false, false, 0, 0},   {1, true, true, false, 1, 0},
        {2, false, false, false, 2, 1},   {47, true, true, false, 47, 1},  // futures: not the level-2 market type
        {71, true, true, false, 31, 3},                                    // Hong Kong level 2
        {71, true, true, true, 71, 1},                                     // btirbflag keeps 71 and the level-1 host
        {71, false, false, false, 71, 1}, {71, false, true, false, 71, 3},
        {31, false, true, false, 31, 3},  {74, false, true, false, 74, 3},  // US level 2
        {74, false, true, true, 74, 1},   {74, false, false, false, 74, 1},
        {-1, false, false, false, -1, 1},  // above 1 as an unsigned number
    };
    for (const Case& c : cases) {
        // The target depends on the written market, not on the one passed in: 71 with ggL2 is
        // written as 31, and 31 with level2 then gives 3.
        const std::int16_t written = ZstWrittenMarket(c.market, c.ggL2, c.btirb);
        EXPECT_EQ(written, c.written) << "market " << c.market;
        EXPECT_EQ(ZstTarget(written, c.level2, c.btirb), c.target) << "market " << c.market;
    }
}
