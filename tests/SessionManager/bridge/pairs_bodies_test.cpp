// Request bodies of the quote pairs from the screens' dictionaries: one
// golden table per pair family, the edge cases as rows.
#include <gtest/gtest.h>

#include "SessionManager/bridge/quote/HQInfo.h"
#include "SessionManager/bridge/quote/Search.h"
#include "SessionManager/bridge/quote/Series.h"
#include "SessionManager/bridge/quote/Ticks.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "pairs_support.h"

namespace bridgetest {
namespace {

// Both sides are compared as hex, so a mismatch prints readable bytes next to the row's name.
// EXPECT rather than ASSERT lets the remaining rows run after a failure.
void ExpectBodies(const std::vector<BodyCase>& cases, QByteArray (*pfnBuild)(const QVariantMap&)) {
    for (const BodyCase& c : cases) EXPECT_EQ(pfnBuild(c.request).toHex(), c.expected.Hex()) << c.pszName;
}

// Thirty bytes are eight more than the 22 a code field holds, so the rows using this text show
// that the surplus does not spill into the fields behind it.
const QByteArray kLong30(30, '6');

// The expected bodies list the non-zero fields, and offsets left out must be zero. That is why
// market 0 in the second row has no entry at offset 2.
TEST(BridgePairHQInfo, BodiesFollowTheDictionary) {
    // Numbers and numeric texts give the same bytes: "10" becomes 10 at offset 31. StatParam -2
    // goes out as its 32-bit two's complement, 0xFFFFFFFE. An empty dictionary still yields the
    // full 42 bytes with the function number in front.
    ExpectBodies(
        {
            {"trading screen's request",
             {{"ZQCODE", "600000"}, {"ZQSETCODE", 1}, {"Bspnum", 5}, {"HasHQinfo", 1}},
             Bytes(42).U16(0, 4650).U16(2, 1).Text(4, "600000").U8(26, 1).U8(31, 5)},
            {"every flag, numeric texts and a negative StatParam",
             {{"ZQCODE", "000001"},
              {"ZQSETCODE", "0"},
              {"HasHQinfo", "1"},
              {"HasExtinfo", 1},
              {"HasStatinfo", 1},
              {"HasCwinfo", 1},
              {"Bspnum", "10"},
              {"StatParam", -2}},
             Bytes(42)
                 .U16(0, 4650)
                 .Text(4, "000001")
                 .U8(26, 1)
                 .U8(27, 1)
                 .U8(28, 1)
                 .U8(29, 1)
                 .U8(31, 10)
                 .U32(34, 0xFFFFFFFE)},
            {"a 30-byte code is cut at 22",
             {{"ZQCODE", QString::fromLatin1(kLong30)}, {"ZQSETCODE", 2}},
             Bytes(42).U16(0, 4650).U16(2, 2).Text(4, QByteArray(22, '6'))},
            {"nothing", {}, Bytes(42).U16(0, 4650)},
        },
        &BuildHQInfoBody);
}

TEST(BridgePairSeries, BodiesFollowTheDictionary) {
    // DATE arrives as text but is sent as the 32-bit number 20240516 at offset 26, directly behind
    // the 22-byte code that starts at 4. Without DATE and the two flags those bytes stay zero.
    ExpectBodies(
        {
            {"only code and market",
             {{"ZQSETCODE", 1}, {"ZQCODE", "600000"}},
             Bytes(40).U16(0, 4653).U16(2, 1).Text(4, "600000")},
            {"day and flags",
             {{"ZQSETCODE", 0}, {"ZQCODE", "000001"}, {"DATE", "20240516"}, {"ATTACHINFO", 1}, {"GZHGTIME", 1}},
             Bytes(40).U16(0, 4653).Text(4, "000001").U32(26, 20240516).U8(30, 1).U8(31, 1)},
            {"a 30-byte code is cut at 22",
             {{"ZQCODE", QString::fromLatin1(kLong30)}},
             Bytes(40).U16(0, 4653).Text(4, QByteArray(22, '6'))},
        },
        &BuildZSTBody);
    // The two counters differ in width. STARTXH 70000 fits its 32-bit field at 30, while WANTNUM
    // has 16 bits at 34, so 70000 is sent as 70000 - 65536 = 4464 and not clamped. Market -1
    // likewise fills its 16 bits as 0xFFFF.
    ExpectBodies(
        {
            {"daily bars, forward adjusted",
             {{"ZQSETCODE", 1},
              {"ZQCODE", "600000"},
              {"LINETYPE", 4},
              {"MULNUM", 1},
              {"STARTXH", 70000},
              {"WANTNUM", 240},
              {"TQFLAG", 1},
              {"ATTACHINFO", 1},
              {"FLOATVOLUME", "1"},
              {"VOLTQ", 1},
              {"HASLTGB", 1}},
             Bytes(48)
                 .U16(0, 4654)
                 .U16(2, 1)
                 .Text(4, "600000")
                 .U16(26, 4)
                 .U16(28, 1)
                 .U32(30, 70000)
                 .U16(34, 240)
                 .U16(36, 1)
                 .U8(38, 1)
                 .U8(39, 1)
                 .U8(40, 1)
                 .U8(41, 1)},
            {"WANTNUM 70000 keeps its low 16 bits",
             {{"ZQCODE", "600000"}, {"WANTNUM", 70000}},
             Bytes(48).U16(0, 4654).Text(4, "600000").U16(34, 70000 & 0xFFFF)},
            {"negative market", {{"ZQSETCODE", -1}}, Bytes(48).U16(0, 4654).U16(2, 0xFFFF)},
        },
        &BuildFXTBody);
}

TEST(BridgePairTicks, BodiesFollowTheDictionary) {
    // Startxh 40000 is above 32767, the largest signed 16-bit value, so this row would fail if the
    // start position were narrowed on its way to the 32-bit field at 30.
    ExpectBodies(
        {
            {"first page with the summary",
             {{"ZQSETCODE", 1}, {"ZQCODE", "600000"}, {"Startxh", 0}, {"WantNum", 200}, {"Attachinfo", 1}},
             Bytes(46).U16(0, 4655).U16(2, 1).Text(4, "600000").U16(34, 200).U8(36, 1)},
            {"Startxh 40000 goes out whole",
             {{"ZQSETCODE", 0}, {"ZQCODE", "000001"}, {"Startxh", 40000}, {"WantNum", 50}},
             Bytes(46).U16(0, 4655).Text(4, "000001").U32(30, 40000).U16(34, 50)},
            {"a 30-byte code is cut at 22",
             {{"ZQCODE", QString::fromLatin1(kLong30)}},
             Bytes(46).U16(0, 4655).Text(4, QByteArray(22, '6'))},
        },
        &BuildTickBody);
    // This request takes no dictionary: the body is the function number followed by 14 zero bytes.
    EXPECT_EQ(BuildXGSG2Body().toHex(), Bytes(16).U16(0, 4659).Hex());
    // Shared by the three rows that must end at the same index. Market 1 and "999999" are what the
    // builder falls back to for values other than 1, so a missing GetGG and an unexpected 2 are
    // treated like 0.
    const Bytes kShanghai = Bytes(48).U16(0, 4651).U32(2, 0x00400000).U16(22, 1).U16(24, 1).Text(26, "999999");
    ExpectBodies(
        {
            {"GetGG 1 asks for the Shenzhen index",
             {{"GetGG", 1}},
             Bytes(48).U16(0, 4651).U32(2, 0x00400000).U16(22, 1).U16(24, 0).Text(26, "399001")},
            {"GetGG \"1\" likewise",
             {{"GetGG", "1"}},
             Bytes(48).U16(0, 4651).U32(2, 0x00400000).U16(22, 1).U16(24, 0).Text(26, "399001")},
            {"GetGG 0 asks for the Shanghai index", {{"GetGG", 0}}, kShanghai},
            {"GetGG missing likewise", {}, kShanghai},
            {"GetGG 2 likewise", {{"GetGG", 2}}, kShanghai},
        },
        &BuildXGNumBody);
    // A check against literal bytes that does not depend on the Bytes helper. 0x00400000 is stored
    // low byte first as 00 00 40 00, and the four bytes behind it, offsets 6 to 9, are zero.
    EXPECT_EQ(BuildXGNumBody({}).mid(2, 8).toHex(), QByteArray("0000400000000000"));
}

TEST(BridgePairSearch, BodiesFollowTheDictionary) {
    const QByteArray gbk = UTF8ToGBK(QStringLiteral("浦发银行"));
    // Four characters of two bytes each. The assertion stops the test if the conversion fails,
    // since the expected bodies below are built with the same conversion.
    ASSERT_EQ(gbk.size(), 8);
    const QString long60 = QString(30, QChar(0x6D66));  // 30 two-byte characters
    // One single-byte letter and 25 two-byte characters make 51 bytes. A plain cut at 50 would
    // split the last character, so the builder has to stop at 1 + 24 * 2 = 49.
    const QString odd51 = QStringLiteral("A") + QString(25, QChar(0x6D66));
    // Byte 56 gathers the switches. The first row sets four of them, 0x17. The second leaves
    // Restrict out and sets bits 1 to 6, 0x7E, so Restrict is bit 0; GGFirst is bit 7. FindMG
    // counts for bit 5 only while FindUS is absent: a FindUS of "0" that is present wins over
    // FindMG "1". SetCode is sent only when UseSetCode is 1, and then byte 57 holds 5 and byte 58
    // holds 1.
    ExpectBodies(
        {
            {"the order-entry screen's search",
             {{"Code", "600"},
              {"WantCount", "12"},
              {"Restrict", "1"},
              {"FindByClass", "1"},
              {"FindSHSZ", "1"},
              {"FindQH", "1"},
              {"FindHK", "0"},
              {"FindMG", "0"},
              {"FindALLOTHER", "0"}},
             Bytes(107).Text(0, "600").U8(55, 12).U8(56, 0x17)},
            {"the watch-list's search in Chinese",
             {{"Code", QStringLiteral("浦发银行")},
              {"WantCount", 20},
              {"Restrict", 0},
              {"FindByClass", 1},
              {"FindSHSZ", 1},
              {"FindHK", 1},
              {"FindQH", 1},
              {"FindUS", 1},
              {"FindALLOTHER", 1},
              {"Offset", 40}},
             Bytes(107).Text(0, gbk).U32(51, 40).U8(55, 20).U8(56, 0x7E)},
            {"a text over 50 GBK bytes: 50 are sent",
             {{"Code", long60}},
             Bytes(107).Text(0, UTF8ToGBK(long60).left(50))},
            {"never half a character", {{"Code", odd51}}, Bytes(107).Text(0, UTF8ToGBK(odd51).left(49))},
            {"FindUS absent, FindMG \"1\": bit 5", {{"FindMG", "1"}}, Bytes(107).U8(56, 0x20)},
            {"FindUS \"0\", FindMG \"1\": no bit 5", {{"FindUS", "0"}, {"FindMG", "1"}}, Bytes(107)},
            {"UseSetCode 0 with SetCode 5", {{"UseSetCode", 0}, {"SetCode", 5}}, Bytes(107)},
            {"UseSetCode 1 with SetCode 5", {{"UseSetCode", 1}, {"SetCode", 5}}, Bytes(107).U8(57, 5).U8(58, 1)},
            {"GGFirst", {{"GGFirst", "1"}, {"CReserved", 3}}, Bytes(107).U8(56, 0x80).U8(62, 3)},
        },
        &BuildSymbolBody);
    ExpectBodies(
        {
            {"ten levels",
             {{"ZQSETCODE", 1}, {"ZQCODE", "600000"}, {"NUM", 10}},
             Bytes(37).U16(0, 4672).U16(2, 1).Text(4, "600000").U16(26, 10)},
            {"a 30-byte code is cut at 22",
             {{"ZQCODE", QString::fromLatin1(kLong30)}},
             Bytes(37).U16(0, 4672).Text(4, QByteArray(22, '6'))},
        },
        &BuildTMGPXBody);
    // The fields are packed without padding, so the float sits at the odd offset 27. 10.5 and 9.25
    // are exact in binary, which keeps rounding out of the byte comparison. The second row shows
    // that Startxh and WantNum from the dictionary are ignored in favour of the constants at 31
    // and 35.
    ExpectBodies(
        {
            {"the buy queue at 10.5",
             {{"ZQSETCODE", 0}, {"ZQCODE", "000001"}, {"ISBUY", 1}, {"PRICE", "10.5"}},
             Bytes(45).U16(0, 4673).Text(4, "000001").U8(26, 1).F32(27, 10.5f).U32(31, 0xFFFFFFFF).U16(35, 5000)},
            {"-1 and 5000 whatever the dictionary holds",
             {{"ZQCODE", "000001"}, {"ISBUY", 0}, {"PRICE", 9.25}, {"Startxh", 7}, {"WantNum", 3}},
             Bytes(45).U16(0, 4673).Text(4, "000001").F32(27, 9.25f).U32(31, 0xFFFFFFFF).U16(35, 5000)},
        },
        &BuildTMGTKBody);
}

}  // namespace
}  // namespace bridgetest
