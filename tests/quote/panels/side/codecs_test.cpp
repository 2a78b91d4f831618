// The two binary codecs of the side panels, byte for byte: the full quote
// of the base-information panel and the after-hours trades.
#include <gtest/gtest.h>

#include "bytes.h"
#include "quote/panels/BaseInfoCodec.h"
#include "quote/panels/PhZstCodec.h"

using namespace kiv::quote;
using paneltest::Bytes;

namespace {

// The head of a 4651 answer with one entry named name.
Bytes BaseAnswerHead(std::uint32_t mask1, std::uint32_t mask2, const QByteArray& name) {
    // The entry count sits at offset 24, the code at 28 and the 44-byte name at 50, so the first
    // masked field starts at 94. The cut lengths and the zeroed count further down rest on these
    // offsets.
    Bytes b;
    b.u32(mask1).u32(mask2).zeros(16).i16(1).u16(1).text("688001", 22).text(name, 44);
    return b;
}

TEST(QuotePanelBaseInfoCodec, RequestHoldsBothMasksOneEntryAndTheZeroPaddedCode) {
    // The parts add up to 2 + 4 + 4 + 12 + 2 + 2 + 22 = 48 bytes, which puts the code at offset
    // 26. Both sides are compared as hex so that a failure shows which byte differs.
    const QByteArray expected =
        Bytes().u16(4651).u32(0xFFFFFFFFu).u32(0x07FF58DFu).zeros(12).u16(1).i16(1).text("600000", 22).get();
    const QByteArray request = BuildBaseInfoRequest(1, QStringLiteral("600000"));
    ASSERT_EQ(request.size(), 48);
    EXPECT_EQ(request.toHex(' '), expected.toHex(' '));
    // A code longer than the field keeps its first 22 bytes.
    const QByteArray longCode = BuildBaseInfoRequest(1, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_EQ(longCode.size(), 48);
    EXPECT_EQ(longCode.mid(26), QByteArray("ABCDEFGHIJKLMNOPQRSTUV"));
}

TEST(QuotePanelBaseInfoCodec, MaskOneOneOneReadsCloseAndNowAndClearsTheFiveResettableFields) {
    // Each field gets a nonzero value first, because a field that is zero from the start could not
    // show whether decoding cleared it or left it alone.
    EKivSinHqInfo r;
    r.openP = 7.5f;
    r.volume = 1234;
    r.dspectype = 9;
    r.dspecstatus = 8;
    r.fphvol = 7;
    r.qq_expiredate = 6;
    r.qq_bddm = 5;
    r.ksszt = 4;
    // 0x11 sets bits 0 and 4, so two floats follow the head: the close, then the price. The name
    // is GBK, two bytes per character, and its zero padding must not show up in the decoded text.
    const QByteArray data = BaseAnswerHead(0x11, 0, "\xBF\xC6\xB4\xB4\xD2\xBB\xBA\xC5").f32(10.5f).f32(11.25f).get();
    const BaseInfoAnswer a = DecodeBaseInfo(data, r);
    EXPECT_TRUE(a.bUsable);
    EXPECT_TRUE(a.bEntry);
    ASSERT_TRUE(a.name);
    EXPECT_EQ(*a.name, QStringLiteral("科创一号"));
    EXPECT_FLOAT_EQ(r.closeP, 10.5f);
    EXPECT_FLOAT_EQ(r.nowP, 11.25f);
    EXPECT_FLOAT_EQ(r.openP, 7.5f);
    EXPECT_FLOAT_EQ(r.volume, 1234);
    // This one is not among the cleared fields. Like the open price and the volume, it keeps its
    // old value when its bit is not set.
    EXPECT_EQ(r.ksszt, 4);
    EXPECT_EQ(r.dspectype, 0u);
    EXPECT_EQ(r.dspecstatus, 0u);
    EXPECT_FLOAT_EQ(r.fphvol, 0);
    EXPECT_EQ(r.qq_expiredate, 0u);
    EXPECT_EQ(r.qq_bddm, 0u);
}

TEST(QuotePanelBaseInfoCodec, VolumeIsAnIntegerAndTheInsideAndOutsideVolumesFloats) {
    // As the market and the bridge's combined-quote reader have them: a
    // volume of 62544 hands beside 31272.4 inside and 31271.6 outside.
    EKivSinHqInfo r;
    // Bits 5, 8 and 9 select an integer and two floats, all four bytes wide, so a wrong type would
    // give a wrong number without shifting the later fields.
    const QByteArray data =
        BaseAnswerHead((1u << 5) | (1u << 8) | (1u << 9), 0, "x").u32(62544).f32(31272.4f).f32(31271.6f).get();
    DecodeBaseInfo(data, r);
    EXPECT_FLOAT_EQ(r.volume, 62544);
    EXPECT_EQ(r.inside, 31272u);
    // 31271.6 becomes 31272 and 31272.4 above becomes 31272 too, so the values are rounded to the
    // nearest integer. Cutting off the fraction would give 31271 here.
    EXPECT_EQ(r.outside, 31272u);
}

TEST(QuotePanelBaseInfoCodec, SkippedSecondMaskFieldsTakeRoomBeforeTheFollowingOne) {
    EKivSinHqInfo r;
    // Bit 21 has no field to fill, yet its four bytes are in the answer. If the decoder did not
    // step over them, the field of bit 23 would receive 99 instead of 3.5.
    const QByteArray data = BaseAnswerHead(0, (1u << 21) | (1u << 23), "").f32(99.0f).f32(3.5f).get();
    DecodeBaseInfo(data, r);
    EXPECT_FLOAT_EQ(r.zs_sjl_ttm, 3.5f);
}

TEST(QuotePanelBaseInfoCodec, SecondMaskFollowsTheFirstInBitOrder) {
    EKivSinHqInfo r;
    // Mask 1 bits 30 (flags) and 31 (decimals), mask 2 bits 0, 2, 14, 26.
    const QByteArray data = BaseAnswerHead(0xC0000000u, (1u << 0) | (1u << 2) | (1u << 14) | (1u << 26), "x")
                                .u32(0x1000)
                                .u32(3)
                                .f32(12.1f)
                                .u32(15)
                                .f32(800.0f)
                                .u32(7)
                                .get();
    DecodeBaseInfo(data, r);
    EXPECT_EQ(r.zqflag, 0x1000);
    EXPECT_EQ(r.xsflag, 3);
    // The one decimals value of 3 goes into two fields.
    EXPECT_EQ(r.dataPreMac, 3);
    EXPECT_FLOAT_EQ(r.fztj, 12.1f);
    EXPECT_EQ(r.ndelaymin, 15);
    // This field is also one of the five that decoding clears. The clearing has to come before the
    // fields are read, or the 800 would be lost.
    EXPECT_FLOAT_EQ(r.fphvol, 800.0f);
    EXPECT_EQ(r.ksszt, 7);
}

TEST(QuotePanelBaseInfoCodec, ShortAnswersReadOnlyTheFieldsTheyHoldWhole) {
    // The head's 94 bytes and two floats make 102: the close fills offsets 94 to 97 and the price
    // 98 to 101.
    const QByteArray whole = BaseAnswerHead(0x11, 0, "name").f32(10.5f).f32(11.25f).get();
    struct Case {
        qsizetype nLength;
        bool bUsable;
        bool bName;
        float fClose;  // 1 when kept
        float fNow;
    };
    const Case cases[] = {
        {25, false, false, 1, 1},     // shorter than the header: ignored
        {60, true, false, 1, 1},      // the name cut off
        {94, true, true, 1, 1},       // no field
        {96, true, true, 1, 1},       // half of the close
        {98, true, true, 10.5f, 1},   // the close whole, the price missing
        {101, true, true, 10.5f, 1},  // three bytes of the price
        {102, true, true, 10.5f, 11.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nLength);
        // A new record for each length, so that a value read in one case cannot pass for a result
        // in the next.
        EKivSinHqInfo r;
        r.closeP = 1;
        r.nowP = 1;
        r.dspectype = 3;
        const BaseInfoAnswer a = DecodeBaseInfo(whole.left(c.nLength), r);
        EXPECT_EQ(a.bUsable, c.bUsable);
        EXPECT_EQ(a.name.has_value(), c.bName);
        EXPECT_FLOAT_EQ(r.closeP, c.fClose);
        EXPECT_FLOAT_EQ(r.nowP, c.fNow);
        // The clearing depends on the answer being usable, not on any field arriving: at 60 bytes
        // even the name is missing and the field is still reset.
        EXPECT_EQ(r.dspectype, c.bUsable ? 0u : 3u);
    }
}

TEST(QuotePanelBaseInfoCodec, AnswerWithoutEntryChangesNothing) {
    EKivSinHqInfo r;
    r.closeP = 4;
    r.dspectype = 3;
    QByteArray data = BaseAnswerHead(0x11, 0, "n").f32(10.5f).f32(11.0f).get();
    // Clears the low byte of the entry count, turning 1 into 0. The masks and both floats stay in
    // place, so the missing entry alone must stop the decoding.
    data[24] = 0;
    const BaseInfoAnswer a = DecodeBaseInfo(data, r);
    EXPECT_TRUE(a.bUsable);
    EXPECT_FALSE(a.bEntry);
    EXPECT_FLOAT_EQ(r.closeP, 4);
    // Without an entry even the resettable fields are kept, unlike in an answer that has an entry
    // but no fields.
    EXPECT_EQ(r.dspectype, 3u);
}

TEST(QuotePanelBaseInfoCodec, FixValueRoundsToTheDecimals) {
    EXPECT_FLOAT_EQ(GetFixValue(12.34567f, 3), 12.346f);
    EXPECT_FLOAT_EQ(GetFixValue(12.34567f, 0), 12.0f);
    // Ten to the 40th is beyond the range of a float, so with that many decimals the value has to
    // come back unchanged.
    EXPECT_FLOAT_EQ(GetFixValue(2.5f, 40), 2.5f);
}

TEST(QuotePanelAfterHoursCodec, RequestHoldsMarketCodeCutAt21AndTheCount) {
    const QByteArray expected = Bytes().u16(4643).u16(1).text("688001", 22).u16(1000).zeros(12).get();
    const QByteArray request = BuildPhZstRequest(1, QStringLiteral("688001"));
    ASSERT_EQ(request.size(), 40);
    EXPECT_EQ(request.toHex(' '), expected.toHex(' '));
    const QByteArray longCode = BuildPhZstRequest(1, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // The code field is 22 bytes wide here too, but its last byte stays zero: 21 letters up to U,
    // then the terminator. The base-information request fills all 22.
    EXPECT_EQ(longCode.mid(4, 22), QByteArray("ABCDEFGHIJKLMNOPQRSTU") + QByteArray(1, '\0'));
}

Bytes PhZstHead(std::uint16_t market, const QByteArray& code, std::int16_t count) {
    Bytes b;
    // The head is 38 bytes long, with the count in its last two, at offset 36. Records of 18 bytes
    // follow.
    b.u16(market).text(code, 22).zeros(12).i16(count);
    return b;
}

TEST(QuotePanelAfterHoursCodec, AnswerBecomesTradesAndDropsAPartialRecord) {
    Bytes b = PhZstHead(1, "688001", 3);
    b.i32(54310).f32(20.5f).u32(300).i32(-4).i16(12000);
    b.i32(54400).f32(20.5f).u32(100).i32(0).i16(1);
    // The count promises three records, but this one has 8 of its 18 bytes. The bytes present
    // limit the result, not the count.
    b.i32(54500).f32(20.5f);  // cut off
    const auto trades = DecodePhZst(b.get(), 1, QStringLiteral("688001"));
    ASSERT_TRUE(trades);
    ASSERT_EQ(trades->size(), 2u);
    const TickInfo& t = trades->front();
    EXPECT_EQ(t.second, 54310);
    EXPECT_FLOAT_EQ(t.nowPrice, 20.5f);
    EXPECT_EQ(t.nowVol, 300u);
    EXPECT_EQ(t.volinstock_dif, -4);
    EXPECT_EQ(t.inOutFlag, 12000);
    // The record has no bytes for this flag or the next, so both must be zero.
    EXPECT_EQ(t.hkttflag, 0);
    EXPECT_EQ(t.hkinoutflag, 0);
    EXPECT_EQ(trades->back().second, 54400);
}

TEST(QuotePanelAfterHoursCodec, AnswersForOtherSecuritiesOrEmptyAreIgnoredShortOnesHoldNoTrades) {
    EXPECT_FALSE(DecodePhZst(QByteArray(), 1, QStringLiteral("688001")));
    EXPECT_FALSE(DecodePhZst(PhZstHead(0, "688001", 0).get(), 1, QStringLiteral("688001")));
    EXPECT_FALSE(DecodePhZst(PhZstHead(1, "688002", 0).get(), 1, QStringLiteral("688001")));
    // At 37 bytes the market and the code are whole and match, but the count is cut in half. The
    // result is an empty list, which a caller can tell from the missing value that an answer for
    // another security gives.
    const auto shortOne = DecodePhZst(PhZstHead(1, "688001", 5).get().left(37), 1, QStringLiteral("688001"));
    ASSERT_TRUE(shortOne);
    EXPECT_TRUE(shortOne->empty());
    // A negative count reads as no trades and must not become a huge unsigned number.
    const auto negative = DecodePhZst(PhZstHead(1, "688001", -3).get(), 1, QStringLiteral("688001"));
    ASSERT_TRUE(negative);
    EXPECT_TRUE(negative->empty());
}

}  // namespace
