// The time-share host's answers read from hand-built bytes: minutes of
// the day, the quote block, the call auction, five days and the ex-rights
// rows, and answers cut short at every header.
#include <gtest/gtest.h>

#include "quote/panels/side/bytes.h"
#include "quote/screens/CqcxCodec.h"
#include "quote/screens/ZstHostCodec.h"

using namespace kiv::screens;
using paneltest::Bytes;

namespace {

// The quote block built below holds no code or name, so the name expected in a quote has no source
// but this map. Its market doesn't decide how minutes are read: the market 47 test passes the same
// map and gets them unshifted.
const QVariantMap kSecu{{"ZQCODE", "600000"}, {"ZQSETCODE", 1}, {"ZQNAME", QStringLiteral("浦发银行")}};

// The 120-byte quote block, with the day's volume in hands at 88 as every
// answer of the system writes it.
QByteArray quoteBlock() {
    // The flag bytes land at 44 and 45, the date at 56, the time at 60, six prices from 64 and the
    // volume at 88. Resizing anything before a field moves all that follows it.
    Bytes b;
    b.zeros(44);
    b.u8(3).u8(1);
    b.zeros(10);
    b.u32(20240105).u32(93500);
    b.f32(10.0f).f32(10.1f).f32(10.8f).f32(9.9f).f32(10.5f).f32(3050.5f);
    b.u32(123456);
    b.f32(1.5e8f).u32(7000).u32(7100).f32(10.45f).f32(0.86f).f32(10.33f).u32(17);
    return b.get();
}

// A time-share answer of one market with the given minute records.
QByteArray zstAnswer(int market, bool withQuote, const std::vector<QByteArray>& records, int count = -1) {
    // The head is 35 bytes: market at 0, quote flag at 28, record count at 33. The cut tests rely
    // on that length. A count of zero or more replaces the number of records, so an answer can
    // announce more than it carries.
    Bytes b;
    b.i16(static_cast<std::int16_t>(market)).zeros(26);
    b.u8(withQuote ? 1 : 0).zeros(4);
    b.i16(static_cast<std::int16_t>(count < 0 ? static_cast<int>(records.size()) : count));
    QByteArray out = b.get();
    for (const QByteArray& r : records) out += r;
    if (withQuote) out += quoteBlock();
    return out;
}

// Eighteen bytes, of which the last four depend on the market: a float lead for market 1, an
// unsigned open interest for market 47. The caller builds them and has to pass exactly four, or
// the next record shifts.
QByteArray minuteRecord(int minute, float now, float average, std::uint32_t volume, QByteArray last) {
    return Bytes().i16(static_cast<std::int16_t>(minute)).f32(now).f32(average).u32(volume).get() + last;
}

// Shared by the day and five-day tests, so both parsers must fill a quote alike. The single byte 3
// at offset 44 is expected in both dataPreMac and xsflag.
void expectQuoteBlock(const EKivSinHqInfo& q, float volume) {
    EXPECT_EQ(q.setcode, 1);
    EXPECT_EQ(q.gpcode, QStringLiteral("600000"));
    EXPECT_EQ(q.gpname, QStringLiteral("浦发银行"));
    EXPECT_EQ(q.dataPreMac, 3);
    EXPECT_EQ(q.xsflag, 3);
    EXPECT_EQ(q.zsflag, 1);
    EXPECT_EQ(q.hqdate, 20240105);
    EXPECT_EQ(q.hqtime, 93500);
    EXPECT_FLOAT_EQ(q.closeP, 10.0f);
    EXPECT_FLOAT_EQ(q.openP, 10.1f);
    EXPECT_FLOAT_EQ(q.maxP, 10.8f);
    EXPECT_FLOAT_EQ(q.minP, 9.9f);
    EXPECT_FLOAT_EQ(q.nowP, 10.5f);
    EXPECT_FLOAT_EQ(q.lead, 3050.5f);
    EXPECT_FLOAT_EQ(q.volume, volume);
    EXPECT_FLOAT_EQ(q.amount, 1.5e8f);
    EXPECT_EQ(q.preVolInstock, 7000);
    EXPECT_EQ(q.volInstock, 7100u);
    EXPECT_FLOAT_EQ(q.clearPrice, 10.45f);
    EXPECT_FLOAT_EQ(q.hsl, 0.86f);
    EXPECT_FLOAT_EQ(q.faverage, 10.33f);
    EXPECT_EQ(q.belonghy, 17);
}

// A five-day answer: head, records of (minute, price) and no quote block.
QByteArray zst5Answer(const std::array<float, 5>& closes, int jyminlen, int records) {
    // The head is 71 bytes: dates from 24, closes from 44, quote flag at 66, minutes per day at
    // 67, record count at 69. Later tests write bytes 66, 69 and 70 directly, so a change of
    // layout here has to reach them too.
    Bytes b;
    b.i16(1).text("600000", 22);
    for (int d = 0; d < 5; ++d) b.i32(20240101 + d);
    for (float c : closes) b.f32(c);
    b.i16(5).u8(0).i16(static_cast<std::int16_t>(jyminlen)).i16(static_cast<std::int16_t>(records));
    // The minute restarts at 570 after 240 records, so record 240 opens a second day. The volume
    // is the record's index, which tells the records apart.
    for (int i = 0; i < records; ++i) b.i16(static_cast<std::int16_t>(570 + i % 240)).f32(10).f32(10).i32(i);
    return b.get();
}

// A field of the packed summary, copied (gtest binds references).
template <typename T>
T val(T field) {
    return field;
}

}  // namespace

TEST(ZstHostAnswer, MainlandMinutesAreShiftedAndCarryTheLead) {
    const auto lead = Bytes().f32(3050.25f).get();
    const auto a = ParseZstAnswer(zstAnswer(1, true, {minuteRecord(571, 10.5f, 10.4f, 1234, lead)}), kSecu);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->minutes.size(), 1u);
    const Minute_Unit& m = a->minutes[0];
    // The record says 09:31 and the parsed minute is 09:30.
    EXPECT_EQ(m.minute, 570);
    EXPECT_FLOAT_EQ(m.now, 10.5f);
    EXPECT_FLOAT_EQ(m.average, 10.4f);
    EXPECT_EQ(m.nowvol, 1234u);
    EXPECT_FLOAT_EQ(m.lead, 3050.25f);
    EXPECT_EQ(m.volinstock, 0);
    expectQuoteBlock(a->quote, 123456.0f);
}

TEST(ZstHostAnswer, OtherMarketsKeepTheMinuteAndCarryOpenInterest) {
    // The value is above 2147483647, the largest signed 32-bit number, so the comparison through
    // an unsigned cast shows that the top bit survives.
    const auto interest = Bytes().u32(3000000000u).get();
    const auto a = ParseZstAnswer(zstAnswer(47, false, {minuteRecord(571, 3500, 3499, 8, interest)}), kSecu);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->minutes.size(), 1u);
    EXPECT_EQ(a->minutes[0].minute, 571);
    EXPECT_EQ(static_cast<std::uint32_t>(a->minutes[0].volinstock), 3000000000u);
    EXPECT_FLOAT_EQ(a->minutes[0].lead, 0);
    // No quote block: a record with no field set.
    EXPECT_EQ(a->quote.setcode, EKivSinHqInfo().setcode);
    EXPECT_TRUE(a->quote.gpcode.isEmpty());
    EXPECT_FLOAT_EQ(a->quote.closeP, 0);
}

TEST(ZstHostAnswer, AuctionSteps) {
    Bytes b;
    // A 36-byte head with the count at 24, then 16 bytes a step. 33300 and 33900 are seconds of
    // the day, 09:15:00 and 09:25:00.
    b.zeros(24).i16(2).zeros(10);
    b.i32(33300).f32(10.02f).i32(1500).i32(-300);
    b.i32(33900).f32(10.05f).i32(2600).i32(450);
    const auto steps = ParseJhjjAnswer(b.get());
    ASSERT_TRUE(steps);
    ASSERT_EQ(steps->size(), 2u);
    EXPECT_EQ((*steps)[0].Second, 33300);
    EXPECT_FLOAT_EQ((*steps)[0].fPrice, 10.02f);
    EXPECT_EQ((*steps)[0].dwVolume, 1500);
    EXPECT_EQ((*steps)[0].dwLeaveQty, -300);
    EXPECT_EQ((*steps)[1].Second, 33900);
    EXPECT_EQ((*steps)[1].dwLeaveQty, 450);
}

TEST(ZstHostAnswer, FiveDaysKeepTheDaysTheMinutesFill) {
    // 600 minutes of 240 a day fill 3 days; the closes of days 1, 3, 4 and
    // 5 are kept and the fourth kept pair is dropped.
    const auto a = ParseZst5Answer(zst5Answer({10.2f, 0, 10.5f, 10.4f, 10.6f}, 0, 600), kSecu);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->minutes.size(), 600u);
    EXPECT_EQ(a->minutes[1].minute, 571);
    EXPECT_EQ(a->minutes[1].nowvol, 1u);
    const kiv::charts::mp_5zst_ans& s = a->summary;
    EXPECT_EQ(val(s.setcode), 1);
    EXPECT_STREQ(s.code, "600000");
    EXPECT_EQ(val(s.num), 600);
    EXPECT_EQ(val(s.jyminlen), 0);
    EXPECT_EQ(val(s.recentnum), 3);
    EXPECT_EQ(val(s.ldate[0]), 20240101);
    EXPECT_EQ(val(s.ldate[1]), 20240103);
    EXPECT_EQ(val(s.ldate[2]), 20240104);
    EXPECT_EQ(val(s.ldate[3]), 0);
    EXPECT_EQ(val(s.ldate[4]), 0);
    EXPECT_FLOAT_EQ(val(s.fClose[0]), 10.2f);
    EXPECT_FLOAT_EQ(val(s.fClose[1]), 10.5f);
    EXPECT_FLOAT_EQ(val(s.fClose[2]), 10.4f);
    EXPECT_FLOAT_EQ(val(s.fClose[3]), 0);
    EXPECT_EQ(val(s.has_attachinfo), 0);
    // Fewer days kept than the minutes fill: every kept one counts.
    const auto b = ParseZst5Answer(zst5Answer({10.2f, 0, 0, 0, 10.6f}, 240, 1200), kSecu);
    // 1200 / 240 would fill 5 days, but two closes are not zero, so recentnum is 2 and the fifth
    // date lands in slot 1.
    ASSERT_TRUE(b);
    EXPECT_EQ(val(b->summary.recentnum), 2);
    EXPECT_EQ(val(b->summary.jyminlen), 240);
    EXPECT_EQ(val(b->summary.ldate[1]), 20240105);
}

TEST(ZstHostAnswer, FiveDayQuoteBlockCarriesAnIntegerVolume) {
    QByteArray data = zst5Answer({10, 10, 10, 10, 10}, 240, 2);
    // Byte 66 is the quote flag, which zst5Answer leaves at 0. The block then starts after the two
    // records, at 71 + 2 * 14 = 99.
    data[66] = 1;
    data += quoteBlock();
    const auto a = ParseZst5Answer(data, kSecu);
    ASSERT_TRUE(a);
    expectQuoteBlock(a->quote, 123456.0f);
}

TEST(ZstHostAnswer, CutAnswersReadNothingPastTheirEnd) {
    const QByteArray full = zstAnswer(1, true, {minuteRecord(571, 10.5f, 10.4f, 1234, Bytes().f32(1).get())});
    // Shorter than each header: no answer.
    EXPECT_FALSE(ParseZstAnswer(full.left(34), kSecu));
    EXPECT_FALSE(ParseZstAnswer(QByteArray(), kSecu));
    // These cuts are one byte short of their heads: 34 of 35 above, 35 of 36 here, 70 of 71 below.
    EXPECT_FALSE(ParseJhjjAnswer(QByteArray(35, '\0')));
    EXPECT_FALSE(ParseZst5Answer(zst5Answer({10, 10, 10, 10, 10}, 240, 3).left(70), kSecu));
    // A count past the data: the records it lacks read as zeros.
    const auto past =
        ParseZstAnswer(zstAnswer(1, false, {minuteRecord(571, 10.5f, 10.4f, 9, Bytes().f32(1).get())}, 3), kSecu);
    ASSERT_TRUE(past);
    ASSERT_EQ(past->minutes.size(), 3u);
    EXPECT_EQ(past->minutes[0].minute, 570);
    EXPECT_FLOAT_EQ(past->minutes[2].now, 0);
    EXPECT_EQ(past->minutes[2].nowvol, 0u);
    // A record cut in its middle: the fields it lacks read as 0.
    const auto cut = ParseZstAnswer(full.left(35 + 8), kSecu);
    // The 8 bytes hold the minute, the price and half of the average, and a half-present field
    // reads as 0, not as a partial value. The quote flag is set but its block is gone, so closeP
    // is 0.
    ASSERT_TRUE(cut);
    ASSERT_EQ(cut->minutes.size(), 1u);
    EXPECT_FLOAT_EQ(cut->minutes[0].now, 10.5f);
    EXPECT_FLOAT_EQ(cut->minutes[0].average, 0);
    EXPECT_FLOAT_EQ(cut->quote.closeP, 0);
    // Negative counts read nothing.
    EXPECT_TRUE(ParseZstAnswer(zstAnswer(1, false, {}, -5), kSecu)->minutes.empty());
    Bytes negativeSteps;
    negativeSteps.zeros(24).i16(-1).zeros(10);
    EXPECT_TRUE(ParseJhjjAnswer(negativeSteps.get())->empty());
    // The two 0xFF bytes make the count -1. A five-day answer with a count of 0 or less is no
    // answer at all, whereas the auction parser returns an empty list for -1.
    QByteArray negativeDays = zst5Answer({10, 10, 10, 10, 10}, 240, 0);
    negativeDays[69] = static_cast<char>(0xFF);
    negativeDays[70] = static_cast<char>(0xFF);
    EXPECT_FALSE(ParseZst5Answer(negativeDays, kSecu));
    EXPECT_FALSE(ParseZst5Answer(zst5Answer({10, 10, 10, 10, 10}, 240, 0), kSecu));
}

namespace {

// Records are 29 bytes. The floats are not in the order of a row's columns, which are date, bonus,
// cash, rights and rights price.
QByteArray cqcxRecord(int date, int category, float cash, float rightsPrice, float bonus, float rights) {
    return Bytes()
        .i32(date)
        .u8(static_cast<std::uint8_t>(category))
        .f32(cash)
        .f32(rightsPrice)
        .f32(bonus)
        .f32(rights)
        .zeros(8)
        .get();
}

QByteArray cqcxAnswer(int market, const QByteArray& code, int count, const std::vector<QByteArray>& records) {
    Bytes b;
    // The head is 50 bytes, with the code in a 36-byte field at 2 and the count at 38.
    b.i16(static_cast<std::int16_t>(market)).text(code, 36).i32(count).zeros(8);
    QByteArray out = b.get();
    for (const QByteArray& r : records) out += r;
    return out;
}

}  // namespace

TEST(ZstHostAnswer, ExRightsRowsOfCategoryOne) {
    const QByteArray data = cqcxAnswer(1, "600000", 3,
                                       {cqcxRecord(20200710, 1, 2.5f, 0, 0, 0), cqcxRecord(20210101, 2, 9, 9, 9, 9),
                                        cqcxRecord(20230615, 1, 0, 8.2f, 10, 3)});
    const auto rows = ParseCqcxAnswer(data, 1, QStringLiteral("600000"));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0], (QStringList{"20200710", "", "2.50", "", ""}));
    EXPECT_EQ((*rows)[1], (QStringList{"20230615", "10.00", "", "3.00", "8.20"}));
    EXPECT_EQ(CqcxValueText(0.0001f), QString());
    EXPECT_EQ(CqcxValueText(0.006f), QStringLiteral("0.01"));
}

TEST(ZstHostAnswer, ExRightsCutAndForeignAnswers) {
    const QByteArray one = cqcxRecord(20200710, 1, 2.5f, 0, 0, 0);
    // A cut last record and a count far past the records: the rows are
    // those present.
    const QByteArray cut = cqcxAnswer(1, "600000", 2, {one, one}).chopped(3);
    // The three bytes cut off belong to the second record's closing zeros. Its fields are all
    // there, yet it gives no row: a record counts only when complete.
    ASSERT_EQ(ParseCqcxAnswer(cut, 1, QStringLiteral("600000"))->size(), 1u);
    // This count times 29 doesn't fit in 32 bits, so the data's length has to limit the rows, not
    // the count.
    const QByteArray many = cqcxAnswer(1, "600000", 0x7FFFFFFF, {one});
    ASSERT_EQ(ParseCqcxAnswer(many, 1, QStringLiteral("600000"))->size(), 1u);
    EXPECT_TRUE(ParseCqcxAnswer(cqcxAnswer(1, "600000", -4, {one}), 1, QStringLiteral("600000"))->empty());
    // Only the head: no rows, but the answer is the security's.
    EXPECT_TRUE(ParseCqcxAnswer(cqcxAnswer(1, "600000", 5, {}), 1, QStringLiteral("600000"))->empty());
    // Another code, another market, a code without its zero.
    EXPECT_FALSE(ParseCqcxAnswer(cqcxAnswer(1, "600001", 1, {one}), 1, QStringLiteral("600000")));
    EXPECT_FALSE(ParseCqcxAnswer(cqcxAnswer(0, "600000", 1, {one}), 1, QStringLiteral("600000")));
    // The letters fill the whole code field and leave no room for a closing zero. The answer is
    // refused even when the same 36 letters are asked for, and again when the data ends inside the
    // field.
    const QByteArray unterminated = cqcxAnswer(1, QByteArray(36, 'A'), 1, {one});
    EXPECT_FALSE(ParseCqcxAnswer(unterminated, 1, QString(36, QLatin1Char('A'))));
    EXPECT_FALSE(ParseCqcxAnswer(unterminated.left(20), 1, QStringLiteral("AAAA")));
}
