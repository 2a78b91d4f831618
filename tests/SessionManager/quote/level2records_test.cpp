// The binary records made from the level-2 source's JSON (fixtures under
// data/level2/) and the patching of quote answers with level-2 values.
#include "SessionManager/quote/Level2Records.h"

#include <gtest/gtest.h>

#include <string>

#include "SessionManager/quote/JsonRef.h"
#include "SessionManager/quote/record_builder.h"
#include "litejson/json.h"
#include "support/files.h"

using kivtest::Rec;

namespace {

CJsonRef Fixture(const char* pszName) {
    std::string text = kivtest::readFile(std::string(KIV_TEST_DATA) + "/level2/" + pszName);
    // Both code page arguments are 936, the Chinese GBK page. The reference takes over the parsed
    // root, so a fixture can be passed on as a temporary.
    return CJsonRef(JsonParseText(text.c_str(), 936, 936));
}

// The request has 37 bytes. Two fields show up again in the answer: the value 77 from offset 30
// and the attach flag from 36, which also decides whether a quote block of 120 bytes follows the
// ticks.
std::string TickRequest(int nMarket, const char* pszCode, int nAttach) {
    return Rec(37)
        .u16(0, 4655)
        .u16(2, static_cast<unsigned>(nMarket))
        .text(4, pszCode)
        .u32(26, 20240131)
        .u32(30, 77)
        .u16(34, 20)
        .u8(36, static_cast<unsigned>(nAttach))
        .bytes;
}

TEST(Level2Records, TicksFromLastToFirst) {
    CJsonRef json = Fixture("ticks.json");
    Rec r(level2::BuildTicks(TickRequest(1, "600000", 0), json.Member("Data"), ""));
    // The head is 39 bytes and each tick takes 18, so three ticks make 93 bytes.
    ASSERT_EQ(r.bytes.size(), 39u + 18 * 3);
    EXPECT_EQ(r.getI16(0), 1);
    EXPECT_EQ(r.getText(2, 22), "600000");
    EXPECT_EQ(r.getU32(24), 0u);
    EXPECT_EQ(r.getU8(28), 0u);
    EXPECT_EQ(r.getI16(29), 3);
    EXPECT_EQ(r.getU32(31), 77u);
    EXPECT_EQ(r.getI32(35), 3);
    struct Tick {
        std::uint32_t seconds;
        float price;
        int volume;
        int direction;
    };
    // The last element first; 09:30:15.23 is 34,215 seconds.
    const Tick ticks[] = {{14 * 3600 + 57 * 60, 10.4f, 5, -1}, {34216, 10.6f, 100, 1}, {34215, 10.5f, 300, 0}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        std::size_t at = 39 + 18 * static_cast<std::size_t>(i);
        EXPECT_EQ(r.getU32(at), ticks[i].seconds);
        EXPECT_FLOAT_EQ(r.getF32(at + 4), ticks[i].price);
        EXPECT_EQ(r.getI32(at + 8), ticks[i].volume);
        EXPECT_EQ(r.getU32(at + 12), 0u);
        EXPECT_EQ(r.getI16(at + 16), ticks[i].direction);
    }
}

TEST(Level2Records, EmptyTickListIs57BytesAnd177WithTheQuoteBlock) {
    CJsonRef empty(JsonParseText("[]", 936, 936));
    Rec plain(level2::BuildTicks(TickRequest(1, "600000", 0), empty, ""));
    // An empty list still keeps room for one blank tick, 39 + 18 = 57, while the counts at 29 and
    // 35 say 0. A reader must therefore go by the count and not by the size.
    EXPECT_EQ(plain.bytes.size(), 57u);
    EXPECT_EQ(plain.getI16(29), 0);
    EXPECT_EQ(plain.getI32(35), 0);
    Rec block(level2::BuildTicks(TickRequest(1, "600000", 1), empty, ""));
    // The quote block comes after the blank tick: 57 + 120 = 177, so its fields are found from
    // offset 57 on.
    ASSERT_EQ(block.bytes.size(), 177u);
    EXPECT_EQ(block.getU8(28), 1u);
    EXPECT_EQ(block.getU8(57 + 44), 2u) << "precision";
    EXPECT_EQ(block.getU8(57 + 45), 1u) << "no index";
}

TEST(Level2Records, LevelTwoQuoteWritesTheAskedLevels) {
    CJsonRef data = Fixture("quote.json");
    // Byte 26 of the request is the number of levels wanted; it sets the size of the answer, 99
    // bytes of head plus 20 for each level.
    std::string request = Rec(37).u16(0, 4680).u16(2, 1).text(4, "600000").u8(26, 5).bytes;
    Rec r(level2::BuildLevel2Quote(request, data));
    ASSERT_EQ(r.bytes.size(), 99u + 20 * 5);
    EXPECT_EQ(r.getI16(0), 1);
    EXPECT_EQ(r.getText(2, 22), "600000");
    EXPECT_EQ(r.getU8(24), 5u);
    EXPECT_EQ(r.getI32(35), 34215);
    EXPECT_FLOAT_EQ(r.getF32(43), 10.0f);
    EXPECT_FLOAT_EQ(r.getF32(47), 10.1f);
    EXPECT_FLOAT_EQ(r.getF32(51), 10.8f);
    EXPECT_FLOAT_EQ(r.getF32(55), 9.9f);
    EXPECT_FLOAT_EQ(r.getF32(59), 10.5f);
    EXPECT_EQ(r.getI32(67), 123456) << "the volume replaces the raw volume";
    EXPECT_EQ(r.getI32(71), 0);
    EXPECT_FLOAT_EQ(r.getF32(75), 1296288.5f);
    EXPECT_EQ(r.getI32(79), 7);
    EXPECT_FLOAT_EQ(r.getF32(90), 12.5f);
    // Level 0: the last buy price and the first sell price; volumes rounded.
    EXPECT_FLOAT_EQ(r.getF32(99), 10.50f);
    EXPECT_EQ(r.getI32(103), 1001);
    EXPECT_FLOAT_EQ(r.getF32(109), 10.51f);
    EXPECT_EQ(r.getI32(113), 12);
    // Level 4.
    EXPECT_FLOAT_EQ(r.getF32(99 + 80), 10.46f);
    EXPECT_EQ(r.getI32(103 + 80), 600);
    EXPECT_FLOAT_EQ(r.getF32(109 + 80), 10.55f);
    EXPECT_EQ(r.getI32(113 + 80), 55);
}

TEST(Level2Records, SidesWithFewerPricesLeaveTheirLevelsZero) {
    CJsonRef data(JsonParseText(
        R"({"buyPrices":[1.1,1.2],"buyVolumes":[5,6],"sellPrices":[2.1,2.2,2.3],"sellVolumes":[7,8,9]})", 936, 936));
    // Twenty-seven bytes are just enough to reach the level count at offset 26. Ten levels are
    // asked for, so the answer has room for ten even though the data fills fewer.
    std::string request = Rec(27).u16(0, 4680).u16(2, 1).text(4, "600000").u8(26, 10).bytes;
    Rec r(level2::BuildLevel2Quote(request, data));
    ASSERT_EQ(r.bytes.size(), 99u + 200);
    EXPECT_EQ(r.getU8(24), 3u) << "max of the two sides";
    // The third level starts at 99 + 2 * 20 = 139. Its buy side is zero with two buy prices given,
    // while its sell side at 149 holds the third sell price.
    EXPECT_FLOAT_EQ(r.getF32(99 + 40), 0) << "no third buy price";
    EXPECT_FLOAT_EQ(r.getF32(109 + 40), 2.3f);

    CJsonRef noBuys(JsonParseText(R"({"sellPrices":[2.1]})", 936, 936));
    // The buy side decides whether there are levels at all: without buy prices the count is 0,
    // though one sell price is present.
    EXPECT_EQ(Rec(level2::BuildLevel2Quote(request, noBuys)).getU8(24), 0u) << "no buy prices: no levels";
}

TEST(Level2Records, OrderQueueKeepsFiftyOfASide) {
    CJsonRef json = Fixture("queue.json");
    std::string request = Rec(26).u16(0, 4671).u16(2, 1).text(4, "600000").bytes;
    Rec r(level2::BuildOrderQueue(request, json.Member("Data")));
    // Quantities are 16-bit and start at 40. Fifty buys fill 40 to 139, so the sells begin at 140
    // here; the counts at 36 and 38 still give the full 70 and 3.
    ASSERT_EQ(r.bytes.size(), 242u);
    EXPECT_EQ(r.getU16(36), 70u);
    EXPECT_EQ(r.getU16(38), 3u);
    // Quantities are stored in hundreds and cut off, so 117 becomes 1.
    EXPECT_EQ(r.getU16(40), 1u) << "117 / 100";
    EXPECT_EQ(r.getU16(40 + 2 * 49), 50u) << "the 50th buy quantity";
    EXPECT_EQ(r.getU16(140), 3u) << "the sells start after 50 buys: 300 / 100";
    EXPECT_EQ(r.getU16(142), 4u);
    EXPECT_EQ(r.getU16(144), 12u);
    EXPECT_EQ(r.getU16(146), 0u);
}

TEST(Level2Records, PushedRecords) {
    CJsonRef queue = Fixture("queue.json");
    // A push has no request to copy from, so market and code come as arguments, and the two prices
    // at 28 and 32 come from the separate quote information.
    Rec q(level2::BuildPushQueue(1, "600036", queue.Member("Data"), queue.Member("HQInfo")));
    ASSERT_EQ(q.bytes.size(), 242u);
    EXPECT_EQ(q.getText(2, 22), "600036");
    EXPECT_FLOAT_EQ(q.getF32(28), 10.5f);
    EXPECT_FLOAT_EQ(q.getF32(32), 10.51f);
    EXPECT_EQ(q.getU16(36), 70u) << "the count is not limited";
    EXPECT_EQ(q.getU16(38), 3u);
    EXPECT_EQ(q.getU16(140), 3u);

    Rec p(level2::BuildPushQuote(1, "600036", Fixture("quote.json")));
    // A pushed quote has ten levels without being asked, 99 + 20 * 10 = 299 bytes.
    ASSERT_EQ(p.bytes.size(), 299u);
    EXPECT_EQ(p.getU8(24), 10u);
    EXPECT_EQ(p.getI32(67), 123456);
    // The same fixture gives 1001 in the requested quote, where volumes are rounded, so the two
    // builders must not be made to share one conversion.
    EXPECT_EQ(p.getI32(103), 1000) << "volumes truncated in pushes";
    EXPECT_EQ(p.getI32(103 + 20 * 8), 200);
    // Offset 109 + 20 * 8 is the ninth level. With eight sell prices its sell side stays zero,
    // while its buy side still holds a volume.
    EXPECT_FLOAT_EQ(p.getF32(109 + 20 * 8), 0) << "eight sell prices only";
}

TEST(Level2Records, TimeSharePointsAndTheirQuoteBlock) {
    CJsonRef json = Fixture("timeshare.json");
    std::string request = Rec(31).u16(0, 4653).u16(2, 1).text(4, "600000").u32(26, 0x01020304).u8(30, 1).bytes;
    // The latest quote is laid out like the 99-byte head of a level-2 quote; its time, prices and
    // volume feed the head and the block of the answer.
    std::string latest = Rec(99).u32(35, 34215).f32(43, 10.0f).f32(59, 10.5f).i32(67, 99).bytes;
    Rec r(level2::BuildTimeShare(request, json.Member("Data"), latest));
    // Thirty-five bytes of head, two points of 18 bytes and the block of 120 make 191.
    ASSERT_EQ(r.bytes.size(), 35u + 36 + 120);
    EXPECT_EQ(r.getU32(24), 0x01020304u);
    EXPECT_EQ(r.getU8(28), 1u);
    EXPECT_FLOAT_EQ(r.getF32(29), 10.0f);
    EXPECT_EQ(r.getI16(33), 2);
    // Times are minutes since midnight: 09:31 is 571, and 15:00 in the second point, 18 bytes
    // further on, is 900.
    EXPECT_EQ(r.getU16(35), 9u * 60 + 31);
    EXPECT_FLOAT_EQ(r.getF32(37), 10.1f);
    EXPECT_FLOAT_EQ(r.getF32(41), 10.05f);
    EXPECT_EQ(r.getI32(45), 1200);
    EXPECT_EQ(r.getU16(53), 15u * 60);
    const std::size_t block = 35 + 36;
    // The block places the fields elsewhere than the quote does: the time moves from 35 to 60, the
    // price from 43 to 64, the one from 59 to 80 and the volume from 67 to 88.
    EXPECT_EQ(r.getU32(block + 60), 34215u);
    EXPECT_FLOAT_EQ(r.getF32(block + 64), 10.0f);
    EXPECT_FLOAT_EQ(r.getF32(block + 80), 10.5f);
    EXPECT_EQ(r.getI32(block + 88), 99);
    EXPECT_FLOAT_EQ(r.getF32(block + 112), 10.08f) << "the last point's average";
}

struct PrecisionRow {
    int market;
    const char* code;
    int precision;
    bool index;
};

TEST(Level2Records, PrecisionAndIndexCodes) {
    // Market and code count together: 000001 is an index in market 1 but not in 0, and 399001 is
    // one in market 0 but not in 2.
    const PrecisionRow rows[] = {
        {0, "399001", 2, true},  {0, "000001", 2, false}, {0, "131810", 3, false}, {0, "159915", 3, false},
        {0, "030001", 3, false}, {1, "000001", 2, true},  {1, "880001", 2, true},  {1, "600000", 2, false},
        {1, "900901", 3, false}, {1, "999999", 2, true},  {1, "201000", 3, false}, {1, "510050", 3, false},
        {1, "420001", 3, false}, {2, "399001", 2, false}, {2, "080001", 3, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(level2::PrecisionCode(row.market, row.code), row.precision) << row.market << "," << row.code;
        EXPECT_EQ(level2::IsIndexCode(row.market, row.code), row.index) << row.market << "," << row.code;
    }
}

// A 4680 record with distinct values in the fields the patching copies.
std::string Level2Record() {
    Rec r(99 + 200);
    // Each byte from 35 to 98 holds its own offset, so a field copied from the wrong place is
    // recognised by its value.
    for (int i = 35; i < 99; ++i) r.u8(static_cast<std::size_t>(i), static_cast<unsigned>(i));
    r.u8(24, 10);
    // The values run from 0x80 to 0xE3 and start again after 100 bytes, which is five levels, so
    // they stay within one byte.
    for (int i = 0; i < 200; ++i) r.u8(99 + static_cast<std::size_t>(i), static_cast<unsigned>(0x80 + i % 100));
    return r.bytes;
}

TEST(Level2Records, Patch4650CopiesTheQuoteFieldsAndTheLevels) {
    const std::string latest = Level2Record();
    // Filling the answer with 0x11 makes bytes that the patch leaves alone recognisable. The
    // levels are expected in the last 100 bytes, wherever the end of the answer lies.
    Rec answer(96 + 120 + 80 + 240 + 240 + 240 + 100, '\x11');
    answer.u8(0, 1).u8(5, 5);
    std::string a = answer.bytes;
    CJsonRef data(JsonParseText(
        R"({"averageBuyPrice":1.5,"averageSellPrice":2.5,"totalBuyVolume":300,"totalSellVolume":400})", 936, 936));
    level2::Patch4650(a, latest, data);
    Rec r(a);
    Rec l(latest);
    // These 20 bytes are five prices of 4 bytes each, which lie side by side in both records and
    // so can be compared in one piece.
    EXPECT_EQ(r.bytes.substr(108, 20), l.bytes.substr(43, 20));
    EXPECT_EQ(r.getU32(128), l.getU32(63));
    EXPECT_EQ(r.getU32(132), l.getU32(67));
    EXPECT_EQ(r.getU32(136), l.getU32(75));
    EXPECT_EQ(r.getU8(148), l.getU8(87));
    EXPECT_EQ(r.getU8(149), l.getU8(88));
    EXPECT_EQ(r.getU32(150), l.getU32(71));
    EXPECT_EQ(r.getU32(162), l.getU32(83));
    EXPECT_EQ(r.getU32(170), l.getU32(79));
    EXPECT_FLOAT_EQ(r.getF32(194), 1.5f);
    EXPECT_FLOAT_EQ(r.getF32(198), 2.5f);
    EXPECT_EQ(r.getI32(202), 300);
    EXPECT_EQ(r.getI32(206), 400);
    EXPECT_EQ(r.bytes.substr(r.bytes.size() - 100), l.bytes.substr(99, 100)) << "the last 5 levels";
    EXPECT_EQ(r.getU8(127 + 1 + 4 + 4 + 4), 0x11u) << "byte 140 untouched";

    std::string notOne = std::string(300, '\x11');
    std::string before = notOne;
    level2::Patch4650(notOne, latest, data);
    EXPECT_EQ(notOne, before) << "only answers whose first byte is 1";

    // In 130 bytes the field at 108 fits, but the one at 128 would need 132. It is left out whole
    // rather than written in part, and the answer does not grow.
    std::string shortAnswer = Rec(130).u8(0, 1).bytes;
    level2::Patch4650(shortAnswer, latest, data);
    EXPECT_EQ(Rec(shortAnswer).getU32(108), l.getU32(43));
    EXPECT_EQ(Rec(shortAnswer).getU16(128), 0u) << "the field at 128 does not fit: left out";
    EXPECT_EQ(shortAnswer.size(), 130u);
}

TEST(Level2Records, Patch4651OverwritesTheMaskedFields) {
    const std::string latest = Level2Record();
    Rec cached(262);
    // Each value repeats the digits of its offset, 0xA182 at 182 for example, so a patched field
    // shows which place of the cached order book it was taken from.
    cached.u8(0, 1).u8(1, 1).u32(182, 0xA182).u32(140, 0xA140).u32(144, 0xA144).u32(186, 0xA186).u32(258, 0xA258);
    // Fields 0, 1, 6, 20 and 29 present: values at 94, 98, 102, 106, 110.
    std::uint32_t mask = 1u | 2u | 1u << 6 | 1u << 20 | 1u << 29;
    Rec q(114);
    q.u32(0, mask).u32(94, 1).u32(98, 2).u32(102, 3).u32(106, 4).u32(110, 5);
    std::string a = q.bytes;
    level2::Patch4651(a, latest, cached.bytes);
    Rec r(a);
    Rec l(latest);
    EXPECT_EQ(r.getU32(94), l.getU32(43));
    EXPECT_EQ(r.getU32(98), 2u) << "field 1 has no level-2 source";
    EXPECT_EQ(r.getU32(102), 0xA182u);
    EXPECT_EQ(r.getU32(106), l.getU32(35));
    EXPECT_EQ(r.getU32(110), 0xA258u);

    std::string untouched = q.bytes;
    // A cached record starting with 2 stops the whole patch, including fields 0 and 20, whose
    // values would come from the level-2 record.
    level2::Patch4651(untouched, latest, Rec(262).u8(0, 2).bytes);
    EXPECT_EQ(untouched, q.bytes) << "the cached order book must begin with 1";
}

}  // namespace
