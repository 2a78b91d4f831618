// The tick and order-book answers: record layouts by market type, counts
// that lie, answers for another security, and every prefix of an answer.
#include <gtest/gtest.h>

#include "bytes.h"
#include "panel_fixture.h"
#include "quote/core/OrderBookQuote.h"
#include "quote/panels/DataFulltickComponent.h"
#include "quote/panels/KivMmpViewController.h"
#include "quote/panels/KivTickViewController.h"
#include "quote/panels/TickCodec.h"
#include "ui/common/HqResultData.h"

using namespace paneltest;

namespace {

// A tick record as sent takes 18 bytes, but this struct is padded to 20, so TickAnswer writes it
// field by field. The last two bytes stay separate because their meaning depends on the market
// type.
struct Rec {
    std::int32_t second;
    float price;
    std::uint32_t volume;
    std::int32_t oiChange;
    std::uint8_t b16;
    std::uint8_t b17;
};

// Builds an answer as the decoder reads it: 28 bytes of head, the summary flag at 28, the 16-bit
// count at 29, two 32-bit numbers up to 39, then 18 bytes a record. The count is passed apart from
// the records, so a test can send one that does not match them.
QByteArray TickAnswer(int market, std::int16_t count, const std::vector<Rec>& recs) {
    Bytes head;
    head.u16(static_cast<std::uint16_t>(market)).text("600000", 22).zeros(4);
    QByteArray out = head.get();
    out.append('\1');
    Bytes counts;
    counts.i16(count).i32(0).i32(count);
    out.append(counts.get());
    for (const Rec& r : recs) {
        Bytes rec;
        rec.i32(r.second).f32(r.price).u32(r.volume).i32(r.oiChange);
        out.append(rec.get());
        out.append(static_cast<char>(r.b16));
        out.append(static_cast<char>(r.b17));
    }
    return out;
}

// Wraps the bytes the way a request's callback gets them; a nonzero err marks a failed answer.
QVariantMap TickAnswersAnswer(const QByteArray& data, int err = 0) { return {{"ERR_CODE", err}, {"KEY_DATA", data}}; }
// The option that comes back with an answer and names the security it was asked for. The
// controllers compare it with the security now shown.
QVariant Asked(int market, const QString& code) { return QVariantMap{{"ZQSETCODE", market}, {"ZQCODE", code}}; }
QVariantList TickAnswersSecurity(int market, const QString& code) {
    return {QVariantMap{{"ZQCODE", code}, {"ZQSETCODE", market}, {"ZQNAME", "n"}}};
}

// Five ticks a minute apart from 09:30. The last two bytes vary to give small, large and negative
// flags: 0 and 1 read as 256, 0xFF twice as -1.
const std::vector<Rec> kFive = {{34200, 10.5f, 600, 0, 0, 0},
                                {34260, 10.6f, 700, -3, 1, 0},
                                {34320, 10.4f, 800, 4, 5, 0},
                                {34380, 10.5f, 900, 0, 0, 1},
                                {34440, 10.7f, 1000, 0, 0xFF, 0xFF}};

// The same bytes are decoded twice. For type 101 the last two are separate one-byte fields, 0 and
// 1. For type 100 they form one signed 16-bit number, low byte first, so 0 and 1 give 256. The
// fields of the other layout stay zero.
TEST(QuotePanelTickListAnswer, LastTwoBytesFollowTheMarketType) {
    const QByteArray data = TickAnswer(71, 1, {{34200, 3.5f, 100, -7, 0, 1}});
    const auto hk = kiv::quote::DecodeTicks(data, 101);
    ASSERT_TRUE(hk && hk->size() == 1);
    EXPECT_EQ(hk->front().hkttflag, 0);
    EXPECT_EQ(hk->front().hkinoutflag, 1);
    EXPECT_EQ(hk->front().inOutFlag, 0);
    EXPECT_EQ(hk->front().volinstock_dif, -7);
    const auto stock = kiv::quote::DecodeTicks(data, 100);
    ASSERT_TRUE(stock && stock->size() == 1);
    EXPECT_EQ(stock->front().inOutFlag, 256);
    EXPECT_EQ(stock->front().hkttflag, 0);
    EXPECT_EQ(stock->front().hkinoutflag, 0);
    const auto negative = kiv::quote::DecodeTicks(TickAnswer(0, 1, {{1, 1, 1, 0, 0xFF, 0xFF}}), 100);
    EXPECT_EQ(negative->front().inOutFlag, -1) << "sign-extended";
    EXPECT_EQ(stock->front().second, 34200);
    EXPECT_FLOAT_EQ(stock->front().nowPrice, 3.5f);
    EXPECT_EQ(stock->front().nowVol, 100u);
}

// The quote summary behind the records: decimals at 44, the index flag at
// 45, the previous close at 64.
QByteArray Summary(int decimals, bool index, float close) {
    Bytes b;
    // Adds up to 120 bytes: 44 zeros, decimals at 44, the index flag at 45, 18 zeros up to 64,
    // four bytes of close and 52 zeros.
    b.zeros(44).u8(static_cast<std::uint8_t>(decimals)).u8(index ? 1 : 0).zeros(18).f32(close).zeros(52);
    return b.get();
}

// The summary is found behind the records, so its place moves with the count: byte 39 without
// ticks, byte 75 after two.
TEST(QuotePanelTickListAnswer, TheSummaryGivesDecimalsIndexFlagAndClose) {
    const QByteArray twoTicks = TickAnswer(31, 2, {{34200, 0.916f, 100, 0, 0, 1}, {34260, 0.918f, 200, 0, 0, 0}});
    const auto summary = kiv::quote::DecodeTickSummary(twoTicks + Summary(3, false, 0.921f));
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->xsflag, 3);
    EXPECT_FALSE(summary->index);
    EXPECT_FLOAT_EQ(summary->closep, 0.921f);
    EXPECT_TRUE(kiv::quote::DecodeTickSummary(TickAnswer(1, 0, {}) + Summary(2, true, 3000))->index);
    // Without the flag, or cut before the close, there is no summary.
    QByteArray unflagged = twoTicks + Summary(3, false, 0.921f);
    // Byte 28 is the flag that says a summary follows; the summary bytes are still there, but must
    // not be read.
    unflagged[28] = 0;
    EXPECT_FALSE(kiv::quote::DecodeTickSummary(unflagged));
    // The close takes bytes 64 to 67 of the summary, so 67 bytes leave it one short. The 20 bytes
    // in the next check do not even reach the flag.
    EXPECT_FALSE(kiv::quote::DecodeTickSummary(twoTicks + Summary(3, false, 0.921f).left(67)));
    EXPECT_FALSE(kiv::quote::DecodeTickSummary(twoTicks.left(20)));
}

TEST(QuotePanelTickListAnswer, TheListTakesDecimalsAndCloseOfTheSummary) {
    // A Hong Kong price of three decimals falling below its close: written
    // with three decimals and compared with that close.
    FakePanelCore core;
    // The price 0.916 lies under the close 0.921 by less than a cent, so both the three decimals
    // and the close of the summary are needed to get text and colour right.
    RequestLog log;
    KivTickViewController c(nullptr, nullptr, std::nullopt, &core);
    c.view();
    c.setRequestSender(log.sender());
    c.InitWithGGInfos(Security(31, "00700"));
    c.OnHQTickRecive(TickAnswersAnswer(TickAnswer(31, 1, {{34200, 0.916f, 100, 0, 0, 1}}) + Summary(3, false, 0.921f)),
                     Asked(31, "00700"));
    DataFulltickComponent* list = c.component();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->dataPre, 3);
    EXPECT_FLOAT_EQ(list->closep, 0.921f);
    ASSERT_EQ(list->tickTexts().size(), 1u);
    EXPECT_EQ(list->tickTexts().front().price, "0.916");
    EXPECT_EQ(list->tickTexts().front().priceFlag, 1) << "below the close: the fall colour";
}

// An answer that cannot be used leaves the list alone, while a valid one with no ticks clears it.
// The order of the steps matters: the list is filled before each kind of answer, so a change or
// the lack of one can be seen.
TEST(QuotePanelTickListAnswer, CountsAndErrorsKeepOrEmptyTheList) {
    FakePanelCore core;
    RequestLog log;
    KivTickViewController c(nullptr, nullptr, std::nullopt, &core);
    c.setRequestSender(log.sender());
    c.InitWithGGInfos(TickAnswersSecurity(1, QStringLiteral("600000")));
    c.OnHQTickRecive(TickAnswersAnswer(TickAnswer(1, 5, kFive)), Asked(1, "600000"));
    ASSERT_EQ(c.component()->tickData().size(), 5u);
    EXPECT_EQ(c.component()->tickData().back().second, 34440) << "kept in the order sent";
    EXPECT_EQ(c.component()->mySetcode, 1);
    EXPECT_EQ(c.component()->m_zqdm, QStringLiteral("600000"));

    c.OnHQTickRecive(TickAnswersAnswer(TickAnswer(1, 5, kFive), 1), Asked(1, "600000"));
    c.OnHQTickRecive(TickAnswersAnswer(QByteArray()), Asked(1, "600000"));
    // The count ends at byte 31, so 30 bytes are one short of it and the answer counts as
    // unreadable, not as empty.
    c.OnHQTickRecive(TickAnswersAnswer(TickAnswer(1, 5, kFive).left(30)), Asked(1, "600000"));
    EXPECT_EQ(c.component()->tickData().size(), 5u) << "errors, empty and short answers keep the list";

    c.OnHQTickRecive(TickAnswersAnswer(TickAnswer(1, 0, {})), Asked(1, "600000"));
    EXPECT_TRUE(c.component()->tickData().empty()) << "n = 0 empties the list";
    c.OnHQTickRecive(TickAnswersAnswer(TickAnswer(1, 5, kFive)), Asked(1, "600000"));
    // Five records follow, but the count of -3 wins and none of them is read.
    c.OnHQTickRecive(TickAnswersAnswer(TickAnswer(1, -3, kFive)), Asked(1, "600000"));
    EXPECT_TRUE(c.component()->tickData().empty()) << "a negative count empties it too";
}

// Switched to another security, the list shows none of the last one's
// ticks while the new answer is on the way, nor a late answer for the last.
TEST(QuotePanelTickListAnswer, AnotherSecurityEmptiesTheListUntilItsOwnTicksCome) {
    FakePanelCore core;
    RequestLog log;
    KivTickViewController c(nullptr, nullptr, std::nullopt, &core);
    c.setRequestSender(log.sender());
    c.InitWithGGInfos(TickAnswersSecurity(1, QStringLiteral("600000")));
    c.OnHQTickRecive(TickAnswersAnswer(TickAnswer(1, 5, kFive)), Asked(1, "600000"));
    ASSERT_EQ(c.component()->tickData().size(), 5u);
    // A screen may set the same security again; clearing the list then would make it flicker until
    // the next answer.
    c.InitWithGGInfos(TickAnswersSecurity(1, QStringLiteral("600000")));
    EXPECT_EQ(c.component()->tickData().size(), 5u) << "the same security again keeps its ticks";

    c.InitWithGGInfos(TickAnswersSecurity(0, QStringLiteral("000001")));
    EXPECT_TRUE(c.component()->tickData().empty()) << "the last security's ticks under the new name";
    // Handed straight to the controller with the old security as its option, so it is the
    // comparison of market and code that has to drop it.
    c.OnHQTickRecive(TickAnswersAnswer(TickAnswer(1, 5, kFive)), Asked(1, "600000"));
    EXPECT_TRUE(c.component()->tickData().empty()) << "a late answer for the last security";
    c.OnHQTickRecive(TickAnswersAnswer(TickAnswer(0, 2, {kFive[0], kFive[1]})), Asked(0, "000001"));
    EXPECT_EQ(c.component()->tickData().size(), 2u);
    EXPECT_EQ(c.component()->m_zqdm, QStringLiteral("000001"));
}

// Cuts a 129-byte answer at each length. Below 31 bytes the count is incomplete and there is no
// result; from there on the whole records that fit are returned and a partial one is left out.
TEST(QuotePanelTickListAnswer, EveryPrefixOfAnAnswerIsReadSafely) {
    const QByteArray data = TickAnswer(1, 5, kFive);
    const auto whole = kiv::quote::DecodeTicks(data, 100);
    ASSERT_TRUE(whole && whole->size() == 5u);
    for (qsizetype n = 0; n <= data.size(); ++n) {
        // A copy of exactly n bytes, so the sanitizers see any read past it.
        const QByteArray prefix(data.constData(), n);
        const auto ticks = kiv::quote::DecodeTicks(prefix, 100);
        if (n < 31) {
            EXPECT_FALSE(ticks) << n;
            continue;
        }
        ASSERT_TRUE(ticks) << n;
        // The records start at 39 with 18 bytes each: 56 bytes hold none, 57 hold one, and all 129
        // hold five. The lengths from 31 to 38 give an empty list, not a failure.
        const qsizetype whole_records = n < 39 ? 0 : (n - 39) / 18;
        ASSERT_EQ(static_cast<qsizetype>(ticks->size()), whole_records) << n;
        for (std::size_t i = 0; i < ticks->size(); ++i) EXPECT_EQ((*ticks)[i], (*whole)[i]) << n;
    }
}

// Like the late answer above, but through the callback the controller itself gave out, with the
// option stored in the request.
TEST(QuotePanelTickListAnswer, AnAnswerAskedBeforeASwitchIsDropped) {
    FakePanelCore core;
    RequestLog log;
    KivTickViewController c(nullptr, nullptr, std::nullopt, &core);
    c.setRequestSender(log.sender());
    c.InitWithGGInfos(TickAnswersSecurity(1, QStringLiteral("600000")));
    // A copy, since the next request is added to the same vector and may move its elements.
    const auto before = log.requests.back();
    c.InitWithGGInfos(TickAnswersSecurity(0, QStringLiteral("000001")));
    before.callBack.Sel(TickAnswersAnswer(TickAnswer(1, 5, kFive)), before.callBack.Param);
    EXPECT_TRUE(c.component()->tickData().empty()) << "the old security's ticks never show";
    // answer() uses the last request, which is now the one for 000001.
    log.answer(TickAnswersAnswer(TickAnswer(0, 2, {kFive[0], kFive[1]})));
    EXPECT_EQ(c.component()->tickData().size(), 2u);
}

// The bytes come in through OnReceiveData with no option to name the security. The list fills only
// when number and state both fit: 4655 with state 0 and 4650 with state 1 leave it empty, 4655
// with state 1 fills it.
TEST(QuotePanelTickListAnswer, AuxiliarySocketDeliveryTakesTheSamePath) {
    FakePanelCore core;
    RequestLog log;
    KivTickViewController c(nullptr, nullptr, std::nullopt, &core);
    c.setRequestSender(log.sender());
    c.InitWithGGInfos(TickAnswersSecurity(1, QStringLiteral("600000")));
    HqResultData result;
    result.setResultData(TickAnswer(1, 5, kFive));
    result.setResultStat(0);
    c.OnReceiveData(4655, 0, result);
    result.setResultStat(1);
    c.OnReceiveData(4650, 0, result);
    EXPECT_TRUE(c.component()->tickData().empty());
    c.OnReceiveData(4655, 0, result);
    EXPECT_EQ(c.component()->tickData().size(), 5u);
}

// ---- order book ----

QByteArray BookAnswer(std::array<std::uint8_t, 5> flags, std::int8_t m, int decimals, float close,
                      const std::vector<MmpInfo>& levels) {
    // The fixed head has 96 bytes: five block flags at 0 to 4, the signed level count at 5 and the
    // decimals at 76. The blocks whose flag is set follow in order, then the levels.
    QByteArray b(96, '\0');
    for (int i = 0; i < 5; ++i) b[i] = static_cast<char>(flags[static_cast<std::size_t>(i)]);
    b[5] = static_cast<char>(m);
    b[76] = static_cast<char>(decimals);
    // The first block is 120 bytes long with the previous close 12 bytes in, hence at 108 of the
    // answer. Without this block there is no close to read.
    if (flags[0]) {
        Bytes q;
        q.zeros(12).f32(close).zeros(120 - 16);
        b.append(q.get());
    }
    // The filler is not zero, so levels read from a wrong offset come out as wrong values and not
    // as empty ones.
    if (flags[1]) b.append(80, '\x11');
    for (int i = 2; i <= 4; ++i)
        if (flags[static_cast<std::size_t>(i)]) b.append(240, '\x22');
    // A level takes 20 bytes: price, volume and seat count of the buy side, then the same for the
    // sell side. All the levels given are written, whatever count m says.
    for (const MmpInfo& l : levels) {
        Bytes r;
        r.f32(l.buyp)
            .i32(static_cast<std::int32_t>(l.buyv))
            .i16(l.buyseatnum)
            .f32(l.sellp)
            .i32(static_cast<std::int32_t>(l.sellv))
            .i16(l.sellseatnum);
        b.append(r.get());
    }
    return b;
}

// The best level comes first: 10.00 for 100 against 10.01 for 200, down to 9.96 for 104 against
// 10.05 for 204. No two levels are alike, so a swapped or shifted one shows in a comparison.
std::vector<MmpInfo> FiveLevels() {
    std::vector<MmpInfo> levels;
    for (int i = 0; i < 5; ++i) {
        levels.push_back(MmpInfo{10.0f - 0.01f * i, 100u + i, static_cast<std::int16_t>(i), 10.01f + 0.01f * i,
                                 200u + i, static_cast<std::int16_t>(2 * i)});
    }
    return levels;
}

// Offsets are 96 plus the blocks present: 120 for the first, 80 for the second, 240 for each of
// the other three. With the first and third set that is 96 + 120 + 240 = 456; with all five it is
// 1016.
TEST(QuotePanelOrderBookAnswer, FirstLevelOffsetFollowsTheBlockFlags) {
    struct Row {
        std::array<std::uint8_t, 5> flags;
        qsizetype offset;
    };
    const Row rows[] = {{{0, 0, 0, 0, 0}, 96},
                        {{1, 0, 0, 0, 0}, 216},
                        {{1, 0, 1, 0, 0}, 456},
                        {{0, 1, 0, 0, 0}, 176},
                        {{1, 1, 1, 1, 1}, 1016}};
    for (const Row& row : rows) {
        const QByteArray data = BookAnswer(row.flags, 5, 2, 9.99f, FiveLevels());
        EXPECT_EQ(kiv::quote::OrderBookLevelOffset(data), row.offset);
        const auto book = kiv::quote::DecodeOrderBookLevels(data);
        ASSERT_TRUE(book) << row.offset;
        EXPECT_EQ(book->levels, FiveLevels()) << row.offset;
        EXPECT_FLOAT_EQ(book->closep, row.flags[0] ? 9.99f : 0.0f) << "previous close at 108";
        EXPECT_EQ(book->xsflag, 2);
    }
}

// The levels begin at 456 here, so a shorter prefix gives no book at all. From there on the whole
// levels count: 475 bytes hold none, 476 hold one.
TEST(QuotePanelOrderBookAnswer, EveryPrefixAndEveryLevelCountIsReadSafely) {
    const QByteArray data = BookAnswer({1, 0, 1, 0, 0}, 5, 3, 9.99f, FiveLevels());
    for (qsizetype n = 0; n <= data.size(); ++n) {
        const QByteArray prefix(data.constData(), n);
        const auto book = kiv::quote::DecodeOrderBookLevels(prefix);
        if (n < 456) {
            EXPECT_FALSE(book) << n;
            continue;
        }
        ASSERT_TRUE(book) << n;
        EXPECT_EQ(static_cast<qsizetype>(book->levels.size()), (n - 456) / 20) << n;
    }
    // The count is a signed byte. A negative one gives no levels, and one above the five that are
    // present, such as 9 or 127, stops at the end of the data.
    for (std::int8_t m : {std::int8_t(-1), std::int8_t(-128), std::int8_t(0), std::int8_t(9), std::int8_t(127)}) {
        const auto book = kiv::quote::DecodeOrderBookLevels(BookAnswer({1, 0, 1, 0, 0}, m, 3, 1, FiveLevels()));
        ASSERT_TRUE(book);
        EXPECT_EQ(book->levels.size(), static_cast<std::size_t>(std::clamp<int>(m, 0, 5))) << int(m);
    }
}

// The controller is declared last because it is built with the address of core and sends into log;
// both must exist before it and be destroyed after it.
class QuotePanelOrderBook : public ::testing::Test {
protected:
    QuotePanelOrderBook() : c(nullptr, nullptr, std::nullopt, &core) { c.setRequestSender(log.sender()); }
    // The breed is entered before the security is set, so the controller finds it as soon as it
    // looks.
    void Show(int market, const QString& code, const QString& breed) {
        core.breeds[{market, code}] = breed;
        c.InitWithGGInfos(TickAnswersSecurity(market, code));
    }
    FakePanelCore core;
    RequestLog log;
    KivMmpViewController c;
};

// First a good answer fills the book, then four answers that must not touch it. Their decimals are
// 2, not 3, so dataPre shows as well as the levels whether one of them got through.
TEST_F(QuotePanelOrderBook, LevelsDecimalsAndCloseReachTheComponent) {
    Show(1, "600000", "AGG");
    c.OnHQMmpRecive(TickAnswersAnswer(BookAnswer({1, 1, 0, 0, 1}, 5, 3, 9.99f, FiveLevels())), Asked(1, "600000"));
    DataFulltickComponent& book = *c.component();
    EXPECT_EQ(book.mmpData(), FiveLevels());
    EXPECT_EQ(book.dataPre, 3);
    EXPECT_FLOAT_EQ(book.closep, 9.99f);
    EXPECT_EQ(book.m_zqdm, QStringLiteral("600000"));
    EXPECT_EQ(book.mySetcode, 1);
    EXPECT_TRUE(book.bonlymmpflag);

    const auto kept = book.mmpData();
    c.OnHQMmpRecive(TickAnswersAnswer(BookAnswer({1, 0, 0, 0, 0}, 2, 2, 8, FiveLevels()), 1), Asked(1, "600000"));
    // For a stock a count of zero keeps the book, unlike the tick list, where zero ticks empty it.
    c.OnHQMmpRecive(TickAnswersAnswer(BookAnswer({1, 0, 0, 0, 0}, 0, 2, 8, {})), Asked(1, "600000"));
    // With the first block the levels begin at 216, so 215 bytes end one short of them.
    c.OnHQMmpRecive(TickAnswersAnswer(BookAnswer({1, 0, 0, 0, 0}, 5, 2, 8, FiveLevels()).left(215)),
                    Asked(1, "600000"));
    // The code is the same and only the market differs; that is enough to make it another
    // security.
    c.OnHQMmpRecive(TickAnswersAnswer(BookAnswer({1, 0, 0, 0, 0}, 5, 2, 8, FiveLevels())), Asked(0, "600000"));
    EXPECT_EQ(book.mmpData(), kept) << "error, no levels, short, another security: the book stays";
    EXPECT_EQ(book.dataPre, 3);
}

// The same rule as for the tick list: old levels go at the switch, not when the next answer
// arrives, so they never stand under the new name.
TEST_F(QuotePanelOrderBook, AnotherSecurityEmptiesTheBookUntilItsOwnLevelsCome) {
    Show(1, "600000", "AGG");
    c.OnHQMmpRecive(TickAnswersAnswer(BookAnswer({1, 1, 0, 0, 1}, 5, 3, 9.99f, FiveLevels())), Asked(1, "600000"));
    ASSERT_EQ(c.component()->mmpData(), FiveLevels());
    Show(0, "000001", "AGG");
    EXPECT_TRUE(c.component()->mmpData().empty()) << "the last security's levels under the new name";
    c.OnHQMmpRecive(TickAnswersAnswer(BookAnswer({1, 1, 0, 0, 1}, 5, 3, 9.99f, FiveLevels())), Asked(0, "000001"));
    EXPECT_EQ(c.component()->mmpData(), FiveLevels());
}

// All five levels are sent both times; the core's level 2 flag decides how many are kept. After
// the flag changes, OnTime runs before the next answer, as the refresh timer would have it.
TEST_F(QuotePanelOrderBook, HongKongWithoutLevelTwoKeepsOneLevel) {
    Show(71, "00700", "HKGG");
    c.OnHQMmpRecive(TickAnswersAnswer(BookAnswer({1, 0, 0, 0, 0}, 5, 3, 300, FiveLevels())), Asked(71, "00700"));
    ASSERT_EQ(c.component()->mmpData().size(), 1u);
    // The one level kept is the first, which holds the best prices.
    EXPECT_EQ(c.component()->mmpData().front(), FiveLevels().front());
    core.l2flag = true;
    c.OnTime();
    c.OnHQMmpRecive(TickAnswersAnswer(BookAnswer({1, 0, 0, 0, 0}, 5, 3, 300, FiveLevels())), Asked(71, "00700"));
    EXPECT_EQ(c.component()->mmpData().size(), 5u) << "with level 2 every level shows";
}

TEST_F(QuotePanelOrderBook, UsWithLevelTwoKeepsOneLevel) {
    // GetParms gives this reply to whatever it is asked, so it has to be set before Show.
    core.parmsReply = QVariantMap{{"RESULT", 1}};
    Show(74, "AAPL", "MGGG");
    c.OnHQMmpRecive(TickAnswersAnswer(BookAnswer({1, 0, 0, 0, 0}, 5, 2, 180, FiveLevels())), Asked(74, "AAPL"));
    EXPECT_EQ(c.component()->mmpData().size(), 1u);
}

// An index has no book. An answer with levels therefore empties the book, but its decimals and
// close are still taken over.
TEST_F(QuotePanelOrderBook, AnIndexGetsOnlyItsDecimals) {
    Show(1, "880001", "BKZS");
    // Puts levels and two decimals into the component directly, so that the next two answers have
    // something to keep or to replace.
    c.component()->showMmp(FiveLevels(), 2);
    // The count of zero is checked before the index rule: neither the levels nor the decimals
    // change, although the answer carries 4.
    c.OnHQMmpRecive(TickAnswersAnswer(BookAnswer({1, 0, 0, 0, 0}, 0, 4, 1200, {})), Asked(1, "880001"));
    EXPECT_EQ(c.component()->mmpData().size(), 5u) << "an index answer without levels changes nothing";
    EXPECT_EQ(c.component()->dataPre, 2);
    c.OnHQMmpRecive(TickAnswersAnswer(BookAnswer({1, 0, 0, 0, 0}, 5, 4, 1200, FiveLevels())), Asked(1, "880001"));
    EXPECT_TRUE(c.component()->mmpData().empty()) << "the book is emptied";
    EXPECT_EQ(c.component()->dataPre, 4);
    EXPECT_FLOAT_EQ(c.component()->closep, 1200);
}

// The tick list's controller handles book answers by the same call. It gets its own core and log,
// apart from those of the fixture's order book.
TEST_F(QuotePanelOrderBook, TheTickListTakesOrderBookAnswersToo) {
    FakePanelCore other;
    RequestLog listLog;
    KivTickViewController list(nullptr, nullptr, std::nullopt, &other);
    list.setRequestSender(listLog.sender());
    list.InitWithGGInfos(TickAnswersSecurity(1, QStringLiteral("600000")));
    list.OnHQMmpRecive(TickAnswersAnswer(BookAnswer({1, 0, 0, 0, 0}, 5, 2, 9.99f, FiveLevels())), Asked(1, "600000"));
    EXPECT_EQ(list.component()->mmpData(), FiveLevels());
}

}  // namespace
