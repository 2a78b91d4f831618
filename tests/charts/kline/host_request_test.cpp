// The K-line request's bytes, the answer read into bars and a quote record,
// the volume scaling of long periods, cut answers, and the test that drops
// stale answers.
#include <gtest/gtest.h>

#include <cstring>

#include <QByteArray>

#include "charts/kline/FxtRequest.h"

using namespace kiv::charts;

namespace {

// A little-endian record written field by field, the way the tables of the
// request and answer give them.
struct Bytes {
    QByteArray b;
    // The buffer starts as all zeros at its full size, so a field that no call writes stays zero
    // in the expected bytes. Offsets passed to the writers must lie inside that size.
    explicit Bytes(int size) : b(size, '\0') {}
    // Keeps only the low eight bits of v and returns the record itself, which lets the wider
    // writers and the callers chain their calls.
    Bytes& u8(int at, unsigned v) {
        b[at] = static_cast<char>(v);
        return *this;
    }
    // The low byte goes first: 4654 is 0x122E, so offset 0 gets 2E and offset 1 gets 12.
    Bytes& u16(int at, unsigned v) { return u8(at, v & 0xFF).u8(at + 1, (v >> 8) & 0xFF); }
    Bytes& u32(int at, std::uint32_t v) { return u16(at, v & 0xFFFF).u16(at + 2, v >> 16); }
    // The float's bit pattern is copied into an integer of the same size and then written like any
    // other 32-bit field. A cast would convert the value and lose the fraction.
    Bytes& f32(int at, float v) {
        std::uint32_t u;
        std::memcpy(&u, &v, 4);
        return u32(at, u);
    }
    // Copies the characters without a terminator; the zero after them comes from the filled
    // buffer. A code of 21 characters at offset 4 ends at 24, which leaves 25 as its zero just
    // before the period at 26.
    Bytes& text(int at, const char* s) {
        for (int i = 0; s[i]; ++i) b[at + i] = s[i];
        return *this;
    }
};

// The request the table gives for these fields.
QByteArray request(int market, const char* code, int period, int mul, std::uint32_t start, int want, int fq,
                   int volTQ) {
    // The record is 48 bytes, and the bytes from 42 on are never written, so a request with
    // anything but zeros there fails the comparison.
    Bytes r(48);
    r.u16(0, 4654).u16(2, static_cast<unsigned>(market)).text(4, code).u16(26, static_cast<unsigned>(period));
    r.u16(28, static_cast<unsigned>(mul)).u32(30, start).u16(34, static_cast<unsigned>(want));
    // Offsets 38, 39 and 41 hold 1 in every expected request; only the adjustment at 36 and the
    // volume switch at 40 vary with the case.
    r.u16(36, static_cast<unsigned>(fq)).u8(38, 1).u8(39, 1).u8(40, static_cast<unsigned>(volTQ)).u8(41, 1);
    return r.b;
}

// A plain request that the cases copy and change. Fields not set here keep their defaults, which
// have to lead to period 4, multiplier 1, start 0 and 150 bars, as the rows that leave them alone
// expect.
FxtRequestInput shanghai() {
    FxtRequestInput in;
    in.setcode = 1;
    in.code = QStringLiteral("600000");
    in.breed = QStringLiteral("AGG");
    return in;
}

}  // namespace

// Each input is built by changing a few fields of a simpler one, then its whole body is compared
// with the table's record. A change that leaks into an unrelated field therefore shows up too.
TEST(KlineHostRequest, GoldenBytes) {
    struct Case {
        const char* name;
        FxtRequestInput in;
        QByteArray bytes;
        int target;
    };
    FxtRequestInput longCode = shanghai();
    longCode.code = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");  // 25 characters
    FxtRequestInput hk = shanghai();
    hk.setcode = 71;
    hk.code = QStringLiteral("00700");
    hk.target = 1;
    hk.breed = QStringLiteral("HKGG");
    // With this flag market 71 goes out as 31. The next input adds btirbflag, which wins over it
    // and leaves 71 in place.
    hk.ggL2Hqflag = true;
    FxtRequestInput hkTirb = hk;
    hkTirb.btirbflag = true;
    FxtRequestInput fund = shanghai();
    fund.setcode = 0;
    fund.code = QStringLiteral("159915");
    fund.breed = QStringLiteral("JYSJJ");
    // The net value switch changes both the market, from 0 to 33, and the target, from 0 to 1.
    // Clearing it in the copy below must bring both back.
    fund.bjzflag = true;
    FxtRequestInput fundShown = fund;
    fundShown.bjzflag = false;
    FxtRequestInput week = shanghai();
    week.period = 5;
    week.fqFlag = 1;
    week.volTQ = true;
    FxtRequestInput nMinute = shanghai();
    nMinute.period = 8;
    nMinute.mulnum = 3;
    FxtRequestInput nDay = nMinute;
    nDay.period = 9;
    FxtRequestInput dayMul = nMinute;
    dayMul.period = 4;  // the multiplier goes only with periods 8 and 9
    // The count asked for is 20 more than the number drawn once that passes the usual 150: 140
    // drawn gives 160. With 90 drawn the vertical layout still asks for 750.
    FxtRequestInput wide = shanghai();
    wide.drawNum = 140;
    FxtRequestInput vertical = shanghai();
    vertical.drawNum = 90;
    vertical.vertical = true;
    FxtRequestInput older = shanghai();
    older.older = true;
    older.readNum = 300;
    // The count already held becomes the start position, so the older page begins at 300.
    FxtRequestInput olderWide = older;
    olderWide.drawNum = 900;
    // A perReadNum of 100 does not shrink the page: 900 drawn still asks for 920.
    olderWide.perReadNum = 100;

    const Case cases[] = {
        {"a code of 25 characters: 21 bytes and a zero", longCode,
         request(1, "ABCDEFGHIJKLMNOPQRSTU", 4, 1, 0, 150, 0, 0), 0},
        {"level-2 Hong Kong becomes 31", hk, request(31, "00700", 4, 1, 0, 150, 0, 0), 1},
        {"the edition keeps 71", hkTirb, request(71, "00700", 4, 1, 0, 150, 0, 0), 1},
        {"a fund's net values: 33 on target 1", fund, request(33, "159915", 4, 1, 0, 150, 0, 0), 1},
        {"a fund shown as quotes", fundShown, request(0, "159915", 4, 1, 0, 150, 0, 0), 0},
        {"week, forward, adjusted volumes", week, request(1, "600000", 5, 1, 0, 150, 1, 1), 0},
        {"3-minute bars", nMinute, request(1, "600000", 8, 3, 0, 150, 0, 0), 0},
        {"3-day bars", nDay, request(1, "600000", 9, 3, 0, 150, 0, 0), 0},
        {"the day takes no multiplier", dayMul, request(1, "600000", 4, 1, 0, 150, 0, 0), 0},
        {"140 drawn: 160 bars", wide, request(1, "600000", 4, 1, 0, 160, 0, 0), 0},
        {"vertical layout: 750 bars", vertical, request(1, "600000", 4, 1, 0, 750, 0, 0), 0},
        {"older bars start after those held", older, request(1, "600000", 4, 1, 300, 750, 0, 0), 0},
        {"older bars of a wide window", olderWide, request(1, "600000", 4, 1, 300, 920, 0, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<FxtRequestPlan> plan = BuildFxtRequest(c.in);
        // A fatal check, because the lines below dereference the plan.
        ASSERT_TRUE(plan);
        // Hex with a space between bytes makes a failure readable, so the differing field can be
        // found by counting offsets.
        EXPECT_EQ(plan->body.toHex(' '), c.bytes.toHex(' '));
        EXPECT_EQ(plan->target, c.target);
    }
}

TEST(KlineHostRequest, EmptyCodeSendsNothing) {
    FxtRequestInput in = shanghai();
    in.code.clear();
    EXPECT_FALSE(BuildFxtRequest(in));
}

// FxtTargetOf picks a target from the market alone, and FxtRouteTarget may then redirect it. The
// calls after the first redirected one change one or more arguments to show when the given target
// must come back unchanged.
TEST(KlineHostRequest, TargetsAndTheLevel2Route) {
    EXPECT_EQ(FxtTargetOf(0), 0);
    EXPECT_EQ(FxtTargetOf(1), 0);
    EXPECT_EQ(FxtTargetOf(31), 1);
    EXPECT_EQ(FxtTargetOf(-1), 1);  // unsigned: a negative market is above 1
    // Level 2 on target 1 with market type 101: target 3; not for the edition.
    EXPECT_EQ(FxtRouteTarget(1, true, 31, 101, false), 3);
    EXPECT_EQ(FxtRouteTarget(1, true, 31, 101, true), 1);
    EXPECT_EQ(FxtRouteTarget(1, false, 31, 101, false), 1);
    EXPECT_EQ(FxtRouteTarget(1, true, 28, 102, false), 1);
    // US shares on level 2 go to 3 from any target.
    EXPECT_EQ(FxtRouteTarget(1, true, 74, 103, false), 3);
    EXPECT_EQ(FxtRouteTarget(0, true, 1, 100, false), 0);
}

namespace {

// The fields stand in the order of the record in the answer, four bytes each, so nine of them make
// the 36 bytes per bar.
struct Bar {
    std::uint32_t date, time;
    float open, high, low, close, amount, volume, settle;
};

// An answer of bars with a quote block when given.
QByteArray answer(const std::vector<Bar>& bars, bool quote, std::uint32_t start = 0) {
    // Head, bars and optional block add up to the exact length: three bars with a quote take 33 +
    // 108 + 120 = 261 bytes.
    Bytes a(33 + 36 * static_cast<int>(bars.size()) + (quote ? 120 : 0));
    // Market, code and period in the head are the same for every answer built here. Tests that
    // need others pass them to ParseFxtAnswer, so what they check depends on those arguments.
    a.u16(0, 1).text(2, "600000").u16(24, 4).u8(26, quote ? 1 : 0);
    a.u16(27, static_cast<unsigned>(bars.size())).u32(29, start);
    int at = 33;
    for (const Bar& b : bars) {
        a.u32(at, b.date).u32(at + 4, b.time).f32(at + 8, b.open).f32(at + 12, b.high).f32(at + 16, b.low);
        a.f32(at + 20, b.close).f32(at + 24, b.amount).f32(at + 28, b.volume).f32(at + 32, b.settle);
        at += 36;
    }
    // After the loop, at points just past the last bar, and the block's offsets count from there.
    // Its first 44 bytes stay zero.
    if (quote) {
        a.u8(at + 44, 2).u8(at + 45, 0).u32(at + 56, 20240315).u32(at + 60, 145500);
        a.f32(at + 64, 10.0f).f32(at + 68, 10.1f).f32(at + 72, 10.6f).f32(at + 76, 9.9f).f32(at + 80, 10.5f);
        a.f32(at + 84, 10.45f).u32(at + 88, 123456).f32(at + 92, 1.25e8f).u32(at + 96, 7).u32(at + 100, 8);
        a.f32(at + 104, 10.3f).f32(at + 108, 1.5f).f32(at + 112, 10.2f).u32(at + 116, 6);
    }
    return a.b;
}

}  // namespace

// The values differ from field to field, so reading a neighbouring offset would fail. The second
// bar has a low of 10.3 above its close of 10.1 to exercise the correction, and the third has a
// negative settle.
TEST(KlineHostRequest, AnswerOfThreeBarsAndAQuoteBlock) {
    const QByteArray data = answer({{20240313, 0, 10, 10.4f, 9.8f, 10.2f, 1.0e7f, 1000, 52000},
                                    {20240314, 0, 10.2f, 10.5f, 10.3f, 10.1f, 2.0e7f, 2000, 52000},
                                    {20240315, 0, 10.1f, 10.6f, 9.9f, 10.5f, 3.0e7f, 3000, -52000}},
                                   true, 150);
    const std::optional<FxtAnswer> a =
        ParseFxtAnswer(data, 1, QStringLiteral("600000"), QStringLiteral("浦发银行"), QStringLiteral("AGG"), 4);
    ASSERT_TRUE(a);
    ASSERT_EQ(a->bars.size(), 3u);
    EXPECT_EQ(a->startxh, 150u);
    const Analyse_Unit& b0 = a->bars[0];
    EXPECT_EQ(b0.date, 20240313);
    EXPECT_EQ(b0.time, 0);
    EXPECT_FLOAT_EQ(b0.openp, 10);
    EXPECT_FLOAT_EQ(b0.highp, 10.4f);
    EXPECT_FLOAT_EQ(b0.lowp, 9.8f);
    EXPECT_FLOAT_EQ(b0.closep, 10.2f);
    EXPECT_FLOAT_EQ(b0.amount, 1.0e7f);
    // On market 1 the value at offset 24 of the record is the amount, so the open interest stays
    // zero.
    EXPECT_FLOAT_EQ(b0.fVolInStock, 0);
    EXPECT_FLOAT_EQ(b0.volumn, 1000);  // a day is not scaled
    EXPECT_FLOAT_EQ(b0.fSettle, 52000);
    // A low above the close is stored as the close.
    EXPECT_FLOAT_EQ(a->bars[1].lowp, 10.1f);
    EXPECT_FLOAT_EQ(a->bars[2].fSettle, -52000);
    // The record has no place for these fields, so the parser has to leave them at zero.
    for (const Analyse_Unit& b : a->bars) EXPECT_FLOAT_EQ(b.maFive + b.maTen + b.maTwn + b.zaf + b.zad, 0);

    ASSERT_TRUE(a->quote);
    const EKivSinHqInfo& q = *a->quote;
    EXPECT_EQ(q.setcode, 1);
    EXPECT_EQ(q.gpcode, QStringLiteral("600000"));
    // The name is not in the answer's bytes; it comes from the argument given to the parser.
    EXPECT_EQ(q.gpname, QStringLiteral("浦发银行"));
    EXPECT_EQ(q.dataPreMac, 2);
    EXPECT_EQ(q.xsflag, 2);
    EXPECT_EQ(q.zsflag, 0);
    EXPECT_EQ(q.hqdate, 20240315);
    EXPECT_EQ(q.hqtime, 145500);
    EXPECT_FLOAT_EQ(q.closeP, 10.0f);
    EXPECT_FLOAT_EQ(q.openP, 10.1f);
    EXPECT_FLOAT_EQ(q.maxP, 10.6f);
    EXPECT_FLOAT_EQ(q.minP, 9.9f);
    EXPECT_FLOAT_EQ(q.nowP, 10.5f);
    EXPECT_FLOAT_EQ(q.lead, 10.45f);
    // The block stores this as an integer, while the amount after it is a float. Reading both the
    // same way would give a wrong number for one of them.
    EXPECT_FLOAT_EQ(q.volume, 123456);
    EXPECT_FLOAT_EQ(q.amount, 1.25e8f);
    EXPECT_EQ(q.preVolInstock, 7);
    EXPECT_EQ(q.volInstock, 8u);
    EXPECT_FLOAT_EQ(q.clearPrice, 10.3f);
    EXPECT_FLOAT_EQ(q.hsl, 1.5f);
    EXPECT_FLOAT_EQ(q.faverage, 10.2f);
    EXPECT_EQ(q.belonghy, 6);
}

// The same four bytes that were the amount on market 1 are read for market 28 as open interest,
// and the amount is then zero.
TEST(KlineHostRequest, OffsetTwentyFourIsOpenInterestOutsideTheTwoExchanges) {
    const QByteArray data = answer({{20240315, 0, 3500, 3520, 3490, 3510, 123456, 800, 0}}, false);
    const std::optional<FxtAnswer> a =
        ParseFxtAnswer(data, 28, QStringLiteral("CUL8"), QString(), QStringLiteral("QH"), 4);
    ASSERT_TRUE(a && a->bars.size() == 1);
    EXPECT_FLOAT_EQ(a->bars[0].fVolInStock, 123456);
    EXPECT_FLOAT_EQ(a->bars[0].amount, 0);
    EXPECT_FALSE(a->quote);
}

// Both the period and the breed decide the factor. Periods 5, 6, 10 and 11 turn a volume of 7 into
// 700 for the share breeds and 70000 for the index ones, while HKGG and JYSJJ stay at 7 even on
// period 5.
TEST(KlineHostRequest, LongPeriodVolumesByBreed) {
    struct Case {
        int period;
        const char* breed;
        float factor;
    } const cases[] = {
        {5, "AGG", 100},   {6, "BGG", 100},  {10, "KCB", 100},    {11, "ZQHG", 100}, {5, "ABOTHER", 100},
        {5, "JYSZS", 1e4}, {6, "BKZS", 1e4}, {11, "HYBKZS", 1e4}, {4, "AGG", 1},     {4, "JYSZS", 1},
        {0, "AGG", 1},     {9, "AGG", 1},    {5, "HKGG", 1},      {5, "JYSJJ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.period << " " << c.breed);
        const QByteArray data = answer({{20240315, 0, 10, 10, 10, 10, 0, 7, 0}}, false);
        const std::optional<FxtAnswer> a =
            ParseFxtAnswer(data, 1, QStringLiteral("600000"), QString(), QString::fromLatin1(c.breed), c.period);
        ASSERT_TRUE(a && a->bars.size() == 1);
        EXPECT_FLOAT_EQ(a->bars[0].volumn, 7 * c.factor);
    }
}

TEST(KlineHostRequest, CutAnswersReadNothingPastTheirEnd) {
    // The whole answer is 33 + 72 + 120 = 225 bytes, and the cuts below are taken from it. The
    // longest one refused, 32 bytes, is one short of the head.
    const QByteArray two = answer({{20240314, 0, 10, 11, 9, 10, 0, 1, 0}, {20240315, 0, 10, 11, 9, 10, 0, 2, 0}}, true);
    // Shorter than the head: no answer at all.
    for (const int length : {0, 1, 26, 32}) {
        SCOPED_TRACE(length);
        EXPECT_FALSE(ParseFxtAnswer(two.left(length), 1, QStringLiteral("600000"), QString(), QString(), 4));
    }
    // A partial bar or block is dropped, but the whole bars before it are kept. The head still
    // flags a quote in the cut rows, so a block that is missing or one byte short must not cost
    // any bars.
    struct Case {
        const char* name;
        QByteArray data;
        std::size_t bars;
        bool quote;
    } const cases[] = {
        {"just the head", two.left(33), 0, false},
        {"one bar and a half", two.left(33 + 36 + 18), 1, false},
        {"the bars without their block", two.left(33 + 72), 2, false},
        {"the block cut short", two.left(33 + 72 + 119), 2, false},
        {"whole", two, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<FxtAnswer> a = ParseFxtAnswer(c.data, 1, QStringLiteral("600000"), QString(), QString(), 4);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->bars.size(), c.bars);
        EXPECT_EQ(a->quote.has_value(), c.quote);
        // This is the count from the head, which stays 2 even when fewer bars could be read.
        EXPECT_EQ(a->declared, 2);
    }
    // A count past the data is cut to the whole bars before the flagged
    // quote block, whose 120 bytes are no bars; a negative one reads none.
    struct Promise {
        int declared;
        bool flagged;
        std::size_t bars;
        bool quote;
    } const promises[] = {{10000, true, 2, true}, {3, true, 2, true}, {153, true, 2, true}, {10000, false, 5, false}};
    // A count of 3 would fit in 225 bytes, but its third record would lie in the flagged block, so
    // (225 - 33 - 120) / 36 = 2 bars remain. The count 153 has a low byte of 0x99, which would
    // turn negative if read as a signed char.
    for (const Promise& p : promises) {
        SCOPED_TRACE(testing::Message() << p.declared << (p.flagged ? " flagged" : ""));
        // Writing to the copy detaches it from two, so each round starts from the untouched
        // answer.
        QByteArray many = two;
        many[26] = static_cast<char>(p.flagged ? 1 : 0);
        many[27] = static_cast<char>(p.declared & 0xFF);
        many[28] = static_cast<char>(p.declared >> 8);
        const std::optional<FxtAnswer> cut = ParseFxtAnswer(many, 1, QStringLiteral("600000"), QString(), QString(), 4);
        ASSERT_TRUE(cut);
        EXPECT_EQ(cut->bars.size(), p.bars);  // unflagged: (33 + 72 + 120 - 33) / 36 records
        EXPECT_EQ(cut->quote.has_value(), p.quote);
        if (p.flagged) {
            // A third bar taken from the start of the block would have a close of 0, since those
            // bytes are zero. Unflagged answers skip this check because their last three records
            // do come from there.
            for (const Analyse_Unit& b : cut->bars) EXPECT_FLOAT_EQ(b.closep, 10) << "no bar read from the block";
        }
    }
    // FF FF is -1 as a signed 16-bit count; read as unsigned it would be 65535 and bars would
    // appear.
    QByteArray negative = two;
    negative[27] = static_cast<char>(0xFF);
    negative[28] = static_cast<char>(0xFF);
    const std::optional<FxtAnswer> none =
        ParseFxtAnswer(negative, 1, QStringLiteral("600000"), QString(), QString(), 4);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->bars.empty());
    EXPECT_EQ(none->declared, -1);
}

TEST(KlineHostRequest, StaleAnswersAreDropped) {
    FxtRequestTag sent;
    sent.period = 4;
    sent.fqFlag = 0;
    sent.index = 7;
    sent.code = QStringLiteral("600000");
    sent.setcode = 1;
    sent.serial = 12;
    // The sent serial 12 is above both 10 and 11, so this state accepts the answer. Each state
    // below is a copy with a single field changed, which makes that field the sole reason for
    // dropping it.
    FxtCurrent now{4, 0, 150, QStringLiteral("600000"), 1, 10, 11};
    // The option dictionary carries everything across.
    const FxtRequestTag back = FxtTagOf(FxtOption(sent));
    EXPECT_EQ(back.period, 4);
    EXPECT_EQ(back.index, 7);
    EXPECT_EQ(back.code, QStringLiteral("600000"));
    EXPECT_EQ(back.serial, 12);
    // A request that is not for older bars carries no held count, so the 150 held now plays no
    // part in judging it.
    EXPECT_FALSE(back.readNum);
    EXPECT_TRUE(FxtAnswerIsCurrent(back, now));

    struct Case {
        const char* name;
        FxtCurrent now;
        bool older;
    };
    FxtCurrent week = now, adjusted = now, other = now, otherMarket = now, changed = now, overtaken = now,
               moreHeld = now;
    week.period = 5;
    adjusted.fqFlag = 1;
    other.code = QStringLiteral("600036");
    otherMarket.setcode = 0;
    changed.firstSerial = 13;  // the security, period or adjustment changed after it was sent
    // An equal serial is enough to drop the answer: 12 is not later than 12.
    overtaken.lastTaken = 12;  // a later answer was taken already
    moreHeld.readNum = 300;
    const Case cases[] = {
        {"day to week", week, false},
        {"a new adjustment", adjusted, false},
        {"another security", other, false},
        {"another market", otherMarket, false},
        {"sent before a change", changed, false},
        {"overtaken", overtaken, false},
        {"older bars for another count", moreHeld, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FxtRequestTag tag = sent;
        // An older page starts after the count held when it was asked for. One asked for at 150 no
        // longer joins on once 300 are held.
        if (c.older) tag.readNum = 150;
        // The tag goes through the option and back in each case, so a field lost on the way would
        // also be noticed.
        EXPECT_FALSE(FxtAnswerIsCurrent(FxtTagOf(FxtOption(tag)), c.now));
    }
    FxtRequestTag older = sent;
    older.readNum = 150;
    // The counterpart of the last case: with 150 still held, the older page is accepted.
    EXPECT_TRUE(FxtAnswerIsCurrent(FxtTagOf(FxtOption(older)), now));
}
