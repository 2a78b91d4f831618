/*
 * Checks how the order form asks for a quote and what the answer does to the form. The first tests
 * pin the request bytes, the choice of target and the parsing of answers. Later ones build an
 * answer with answerBytes, pass it to OnHQBaseRecive and read the model's fields, its texts and
 * the calls its fakes recorded. The last tests leave quotes aside and call the market, shareholder
 * and holdings look-ups directly. Each test builds its own models and fakes, so no state passes
 * between tests, but within a test the order of steps matters because flags and recorded calls
 * carry over.
 */
#include <cstring>
#include <vector>

#include <QtEndian>

#include <gtest/gtest.h>

#include "OrderFormFakes.h"
#include "SnapshotAnswers.h"
#include "SessionManager/bridge/text/GbkText.h"
#include "trade/core/ScStrucInfo.h"
#include "trade/screens/order_form/OrderFormModel.h"
#include "trade/screens/order_form/OrderFormSnapshot.h"
#include "ui/common/KivVCProtocol.h"
#include "web/parse/ParseRecv.h"
#include "web/parse/parse_fixture.h"

namespace {

using C = OfControl;
namespace snap = ordersnapshot;
using ordertest::answer;
using ordertest::answerBytes;
using ordertest::AnswerSpec;

// Keeps pushed messages in the order they arrive, so a test can check both how many there were and
// what they held.
class FakeHost : public KivVCProtocol {
public:
    void OnPushVC(const QVariantMap& msg) override { pushed.push_back(msg); }
    std::vector<QVariantMap> pushed;
};

// Stands in for what the market knows of a code. The -1 default for gzbz lets a test show that a
// result did not come from that value.
std::shared_ptr<ScStrucInfo> section(int setcode, int zhlb, int xsflag, int gzbz = -1) {
    auto s = std::make_shared<ScStrucInfo>();
    s->setSetcode(setcode);
    s->setNzhlb(zhlb);
    s->setNxsflag(xsflag);
    s->setNgzbz(gzbz);
    return s;
}

TEST(OrderFormSnapshot, RequestBytes) {
    const QByteArray r = snap::BuildRequest("600000", -1, false, false);
    ASSERT_EQ(r.size(), 48);
    // The numbers are little-endian: 2b12 is 0x122b, or 4651, the request number the link test
    // below expects. The closing ffff is the market -1 as a signed 16-bit value. The pieces add up
    // to 2 + 8 + 12 + 2 + 2 = 26 bytes, so the code starts at offset 26 and has the remaining 22
    // bytes of the 48.
    const QByteArray head = QByteArray::fromHex(
        "2b12"
        "1300068003000000"
        "000000000000000000000000"
        "0100"
        "ffff");
    EXPECT_EQ(r.left(26).toHex(), head.toHex());
    EXPECT_EQ(r.mid(26, 6), "600000");
    // The six-character code ends at byte 32, and the other 16 bytes of its field must be zero.
    EXPECT_EQ(r.mid(32), QByteArray(16, '\0'));

    struct Row {
        bool hkLevel2, btirb;
        int sent;
    };
    // Market 71 goes out as 31 only with hkLevel2 set and btirb clear. With btirb also set it
    // stays 71. The market sits at offset 24, just before the code.
    for (const Row row : {Row{true, false, 31}, Row{false, false, 71}, Row{true, true, 71}}) {
        const QByteArray hk = snap::BuildRequest("00700", 71, row.hkLevel2, row.btirb);
        EXPECT_EQ(qFromLittleEndian<std::int16_t>(hk.constData() + 24), row.sent);
    }
    // A code longer than its field is cut to 22 characters, and the request stays 48 bytes. No
    // closing zero is kept, so the field's length is the only end of such a code.
    const QByteArray longCode = snap::BuildRequest(QString(30, QLatin1Char('7')), 1, false, false);
    EXPECT_EQ(longCode.size(), 48);
    EXPECT_EQ(longCode.mid(26), QByteArray(22, '7'));
}

TEST(OrderFormSnapshot, RedirectTargets) {
    struct Row {
        int market;
        bool level2, btirb;
        int type, target;
    };
    // Markets -1, 0 and 1 go to target 0 even with level2 set. Markets 31 and 74 reach target 3
    // with level2, but btirb takes 31 back to target 1, as does a clear level2. Market 47 shows
    // that level2 alone does not lead to target 3.
    for (const Row r : {Row{-1, false, false, 0, 0}, Row{0, true, false, 101, 0}, Row{1, false, false, 0, 0},
                        Row{2, false, false, 0, 1}, Row{31, true, false, 101, 3}, Row{31, true, true, 101, 1},
                        Row{31, false, false, 101, 1}, Row{74, true, false, 0, 3}, Row{47, true, false, 0, 1}}) {
        EXPECT_EQ(snap::RedirectTarget(r.market, r.level2, r.btirb, r.type), r.target) << r.market;
    }
}

TEST(OrderFormSnapshot, TypedCodeIsAskedWithUnknownMarketOnTargetZero) {
    ordertest::FakeMarket market;
    ordertest::FakeLink link;
    OrderFormModel model(0, 0, 0);
    model.setMarketInfo(&market);
    model.setQuoteLink(&link);
    // Five characters must send nothing, and the sixth makes the code complete. The one request in
    // link.sent therefore belongs to the second call.
    model.m_strzqdm = "60000";
    model.OnQueryHq2();
    EXPECT_TRUE(link.sent.empty());
    model.m_strzqdm = "600000";
    model.OnQueryHq2();
    ASSERT_EQ(link.sent.size(), 1u);
    EXPECT_EQ(link.sent[0].request, 4651);
    EXPECT_EQ(link.sent[0].target, 0);
    EXPECT_EQ(link.sent[0].data, snap::BuildRequest("600000", -1, false, false));
    EXPECT_FALSE(model.m_bLevel2);
}

TEST(OrderFormSnapshot, EveryPrefixOfAnAnswerReadsSafely) {
    const QByteArray whole = answerBytes({});
    const snap::Answer full = snap::ParseAnswer(whole);
    EXPECT_EQ(full.code, "600000");
    EXPECT_EQ(full.name, "浦发银行");
    EXPECT_FLOAT_EQ(full.sell1, 10.5f);
    EXPECT_EQ(full.xsflag, 2);
    EXPECT_FLOAT_EQ(full.dtPrice, 9.0f);
    // Cuts the answer at each length, from empty to whole. A field counts only once its last byte
    // is there: the count needs 26 bytes, the market 28 and the name 94. At 93 bytes the name is
    // empty, not a shortened text. The lower limit price comes last, so one missing byte leaves it
    // at 0.
    for (int cut = 0; cut <= whole.size(); ++cut) {
        const snap::Answer a = snap::ParseAnswer(whole.left(cut));
        EXPECT_EQ(a.count, cut >= 26 ? 1 : 0) << cut;
        EXPECT_EQ(a.market, cut >= 28 ? 1 : 0) << cut;
        EXPECT_EQ(a.name, cut >= 94 ? full.name : QString()) << cut;
        EXPECT_FLOAT_EQ(a.dtPrice, cut >= int(whole.size()) ? 9.0f : 0.0f) << cut;
    }
    // A clear bit takes no room: without the open price the last price
    // follows the previous close.
    AnswerSpec noOpen;
    // The upper limit is checked as well as the last price, to show that fields further on are
    // still read from the right place once the open price is gone.
    noOpen.mask0 &= ~snap::kMaskOpen;
    const snap::Answer a = snap::ParseAnswer(answerBytes(noOpen));
    EXPECT_FLOAT_EQ(a.open, 0);
    EXPECT_FLOAT_EQ(a.now, 10.2f);
    EXPECT_FLOAT_EQ(a.ztPrice, 11.0f);
}

// One quote and the price text it should propose. The tag picks the form and the mode goes into
// m_nsjwtfsdm; name only labels a failure.
struct ProposalCase {
    const char* name;
    int tag;
    float buy1, sell1, now, close;
    int mode;
    const char* price;
};

TEST(OrderFormSnapshot, ProposedPriceAskLastOrPreviousClose) {
    // Tag 0 takes the first price that is not zero: sell1 (10.50), then now (10.30), then close
    // (10.00). Tag 1 takes buy1 instead, 10.20. Mode 10 still gets a price while mode 1 leaves the
    // field empty, and so does a quote of zeros, which must not show as "0.00".
    const std::vector<ProposalCase> cases{
        {"ask", 0, 10.2f, 10.5f, 10.3f, 10.0f, 0, "10.50"},
        {"last", 0, 10.2f, 0, 10.3f, 10.0f, 0, "10.30"},
        {"close", 0, 10.2f, 0, 0, 10.0f, 0, "10.00"},
        {"bidForSell", 1, 10.2f, 10.5f, 10.3f, 10.0f, 0, "10.20"},
        {"afterHours", 27, 10.2f, 10.5f, 10.3f, 10.0f, 10, "10.50"},
        {"marketMode", 0, 10.2f, 10.5f, 10.3f, 10.0f, 1, ""},
        {"nothing", 0, 0, 0, 0, 0, 0, ""},
    };
    for (const ProposalCase& c : cases) {
        OrderFormModel model(c.tag, 0, 0);
        model.m_strzqdm = "600000";
        model.m_nsjwtfsdm = c.mode;
        AnswerSpec s;
        s.buy1 = c.buy1;
        s.sell1 = c.sell1;
        s.now = c.now;
        s.close = c.close;
        model.OnHQBaseRecive(answer(answerBytes(s)));
        EXPECT_EQ(model.text(C::PriceField), c.price) << c.name;
        // The limits are stored in each case, including the two where no price is proposed.
        EXPECT_FLOAT_EQ(model.fztjg, 11.0f) << c.name;
        EXPECT_FLOAT_EQ(model.fdtjg, 9.0f) << c.name;
    }
}

TEST(OrderFormSnapshot, FirstAnswerNamesTheSecurityAndMovesTheMarket) {
    ordertest::FakeMarket market;
    FakeHost host;
    ordertest::FakeFollowUps follow;
    OrderFormModel model(1, 0, 0);
    model.setMarketInfo(&market);
    model.setVcdelegate(&host);
    model.setFollowUps(&follow);
    model.m_strzqdm = "600000";
    // Marks the next answer as the first for this code. That answer clears the flag, so it has to
    // be set before the call.
    model.m_bfirstqueryflag = true;
    model.OnHQBaseRecive(answer(answerBytes({})));
    EXPECT_FALSE(model.m_bfirstqueryflag);
    EXPECT_EQ(model.text(C::NameLabel), "浦发银行");
    EXPECT_EQ(model.m_setcode, 1);
    ASSERT_EQ(host.pushed.size(), 1u);
    EXPECT_EQ(host.pushed[0]["MSGTYPE"], "GGVIEW");
    EXPECT_EQ(host.pushed[0]["PARAM0"].toMap(),
              (QVariantMap{{"ZQCODE", "600000"}, {"ZQNAME", "浦发银行"}, {"SETCODE", "1"}, {"ZQSETCODE", "1"}}));
    // A sell form starts the maximum-quantity query once.
    EXPECT_EQ(follow.calls, QStringList({"OnQueryScInfo", "OnGpMaxBuySell"}));
    EXPECT_FALSE(model.m_bOnlyRunOne);
    // Later answers focus the price and ask again; a stale code is dropped.
    model.OnHQBaseRecive(answer(answerBytes({})));
    // The recorder is never emptied: one call from the first answer and one from this make 2.
    EXPECT_EQ(follow.calls.count("OnGpMaxBuySell"), 2);
    EXPECT_EQ(model.takeAnswerFocus(), C::PriceField);
    // The form holds 600000, so an answer for 600036 must change nothing. Its upper limit of 40
    // would show in fztjg if it were taken, and the call count would rise to 3.
    AnswerSpec stale;
    stale.code = "600036";
    stale.zt = 40;
    model.OnHQBaseRecive(answer(answerBytes(stale)));
    EXPECT_FLOAT_EQ(model.fztjg, 11.0f);
    EXPECT_EQ(follow.calls.count("OnGpMaxBuySell"), 2);
}

TEST(OrderFormSnapshot, DecimalsFromTheServerAreClamped) {
    // Decimals are held within 0 to 6: -4 becomes 0 and 99 becomes 6, while 3 and the upper bound
    // 6 itself pass unchanged.
    for (const auto& [sent, kept] : std::vector<std::pair<int, int>>{{3, 3}, {-4, 0}, {99, 6}, {6, 6}}) {
        OrderFormModel model(0, 0, 0);
        model.m_strzqdm = "600000";
        AnswerSpec s;
        s.xsflag = sent;
        model.OnHQBaseRecive(answer(answerBytes(s)));
        EXPECT_EQ(model.m_xsflag, kept) << sent;
    }
}

TEST(OrderFormSnapshot, UnknownCodeAndFailedAnswers) {
    ordertest::FakeMarket market;
    ordertest::FakeFollowUps follow;
    OrderFormModel model(1, 0, 0);
    model.setMarketInfo(&market);
    model.setFollowUps(&follow);
    model.m_strzqdm = "888880";
    // Count 0 with no known section: only the flag is cleared.
    AnswerSpec unknown;
    unknown.count = 0;
    model.m_bfirstqueryflag = true;
    // A price already typed, to tell the two cases apart: it survives while the section is unknown
    // and is cleared once it is known.
    model.setText(C::PriceField, "1.00");
    model.OnHQBaseRecive(answer(answerBytes(unknown)));
    EXPECT_FALSE(model.m_bfirstqueryflag);
    EXPECT_EQ(model.text(C::PriceField), "1.00");
    EXPECT_TRUE(follow.calls.isEmpty());
    // With a known section the market moves and a sell form asks its
    // maximum.
    market.sections["888880"] = section(1, 1, 3);
    // The earlier answer cleared the flag, so it is set again for this one to count as a first
    // answer.
    model.m_bfirstqueryflag = true;
    model.OnHQBaseRecive(answer(answerBytes(unknown)));
    EXPECT_EQ(model.text(C::PriceField), "");
    EXPECT_EQ(model.m_setcode, 1);
    EXPECT_EQ(model.m_xsflag, 3);
    EXPECT_EQ(follow.calls, QStringList({"OnQueryScInfo", "OnGpMaxBuySell"}));
    EXPECT_EQ(model.takeAnswerFocus(), C::PriceField);
    // A failed answer falls back to the trading side, once.
    model.m_bfirstqueryflag = true;
    // Two bad answers follow a single setting of the flag, one with an error code and one empty.
    // The count of 1 covers both, so the second must not ask again.
    model.OnHQBaseRecive({{"ERR_CODE", -100}});
    model.OnHQBaseRecive({});
    EXPECT_EQ(follow.calls.count("OnCxSc"), 1);
}

TEST(OrderFormSnapshot, ShareholderCategoriesOfCodes) {
    struct Row {
        const char* code;
        int market, category;
    };
    OrderFormModel model(0, 0, 0);
    // No market is attached yet and the market passed is -1, so the results rest on the code's
    // digits. The leading digits are not always enough: 100115 belongs to market 0 and 100009 to
    // market 1. 159915 has a market but no category, shown as -1, and an empty code gives 1 for
    // both.
    for (const Row r :
         {Row{"600000", 1, 1}, Row{"900000", 1, 3}, Row{"000001", 0, 0}, Row{"200002", 0, 2}, Row{"430047", 0, 12},
          Row{"420001", 0, 13}, Row{"410001", 0, 14}, Row{"888880", 1, 1}, Row{"100115", 0, 0}, Row{"100009", 1, 1},
          Row{"300750", 0, 0}, Row{"510300", 1, 1}, Row{"159915", 2, -1}, Row{"", 1, 1}}) {
        EXPECT_EQ(model.GetDomainFromCode(r.code, -1), r.market) << r.code;
        EXPECT_EQ(model.GetScNoZS_FromCode(r.code, -1), r.category) << r.code;
    }
    ordertest::FakeMarket market;
    // A known section wins over the digits: the category is now 16, where the table above gave 1
    // for the same code.
    market.sections["600000"] = section(1, 16, 3);
    model.setMarketInfo(&market);
    EXPECT_EQ(model.GetScNoZS_FromCode("600000", -1), 16);
}

// Builds a shareholder record. Two calls with equal values give different objects, which matters
// where a test compares pointers.
std::shared_ptr<GDInfo> gd(const char* code, int zhlb, int credit = 0) {
    auto g = std::make_shared<GDInfo>();
    g->setGddm(code);
    g->setZhlb(zhlb);
    g->setXyjyflag(credit);
    return g;
}

TEST(OrderFormSnapshot, AutomaticShareholderCode) {
    ordertest::FakeMarket market;
    OrderFormModel model(0, 0, 0);
    model.setMarketInfo(&market);
    auto client = ordertest::account(false);
    client->setGdinfo({gd("0001", 0), gd("A001", 1), gd("A002", 1)});
    model.setClient(client);
    // With no current record, the first one of the code's category is taken: 600000 has category
    // 1, so A001 comes before A002.
    EXPECT_EQ(model.AutoChangeGddm(nullptr, "600000", 0, -1)->gddm(), "A001");
    const auto kept = gd("A002", 1);
    // A record that already fits is returned as the same object, though A001 stands earlier in the
    // list. A user's choice is thus not replaced without need.
    EXPECT_EQ(model.AutoChangeGddm(kept, "600000", 0, -1), kept);
    // The category fits here, but the credit flag of 1 does not match this account's records, so
    // the choice starts again from the list.
    EXPECT_EQ(model.AutoChangeGddm(gd("A002", 1, 1), "600000", 0, -1)->gddm(), "A001");
    EXPECT_EQ(model.AutoChangeGddm(kept, "000001", 0, -1)->gddm(), "0001");
    // 900000 needs category 3, which no record has. The result is null rather than the old record,
    // so callers must check it.
    EXPECT_EQ(model.AutoChangeGddm(kept, "900000", 0, -1), nullptr);
    EXPECT_EQ(model.AutoChangeGddm(kept, "159915", 0, -1), kept);  // no category
    // 000001 switched to 0001 above. With the account no longer current, the same call leaves the
    // record alone.
    market.current = false;
    EXPECT_EQ(model.AutoChangeGddm(kept, "000001", 0, -1), kept);
}

TEST(OrderFormSnapshot, MarketChangeSetsShareholderRulesAndModes) {
    ordertest::FakeMarket market;
    FakeHost host;
    OrderFormModel model(0, 8, 1);
    model.setMarketInfo(&market);
    auto client = ordertest::account(true);
    client->setGdinfo({gd("E001", 1, 1), gd("E000", 0, 1)});
    model.setClient(client);
    // The two lists run in parallel: the text at an index belongs to the map at that index. The
    // security's category 1 matches the second map's zhlb, which gives A009, seat 002 and the text
    // beside it.
    model.DBPHZGDDMArray = {"深A 0009", "沪A A009"};
    model.DBPHZptgddmarr = {QVariantMap{{"gddm", "0009"}, {"xw", "001"}, {"zhlb", "0"}},
                            QVariantMap{{"gddm", "A009"}, {"xw", "002"}, {"zhlb", "1"}}};
    model.m_strzqdm = "204001";
    market.sections["204001"] = section(1, 1, 3, 3);
    model.OnUpdateSetCode(1);
    EXPECT_EQ(model.m_gdmx->gddm(), "E001");
    EXPECT_EQ(model.inputSave.gddm, "E001");
    EXPECT_EQ(model.inputSave.accoutType, 1);
    EXPECT_EQ(model.saveDate.DBPHZ_ptgddm(), "A009");
    EXPECT_EQ(model.saveDate.DBPHZ_xw(), "002");
    EXPECT_EQ(model.text(C::PtGddmCombo), "沪A A009");
    EXPECT_TRUE(model.m_bolzq);
    EXPECT_TRUE(model.m_bolhg);
    EXPECT_EQ(model.m_ngzdw, 1);
    EXPECT_EQ(model.m_xsflag, 3);

    // One entry is not enough to choose the ordinary shareholder.
    OrderFormModel single(0, 8, 1);
    single.setMarketInfo(&market);
    single.setClient(client);
    single.DBPHZGDDMArray = {"沪A A009"};
    single.DBPHZptgddmarr = {QVariantMap{{"gddm", "A009"}, {"xw", "002"}, {"zhlb", "1"}}};
    single.m_strzqdm = "204001";
    single.OnUpdateSetCode(1);
    // The single entry has the right category, so its being alone is the only thing that keeps it
    // from being taken.
    EXPECT_EQ(single.saveDate.DBPHZ_ptgddm(), "");

    // A pledge code on a sell form: pledge in; a STAR code rebuilds modes.
    OrderFormModel sell(1, 0, 0);
    sell.setMarketInfo(&market);
    sell.m_strzqdm = "090001";
    // This section has the same values as the one for 688001 below, so the pledge flag cannot come
    // from the section.
    market.sections["090001"] = section(1, 1, 2, -1);
    sell.OnUpdateSetCode(1);
    EXPECT_TRUE(sell.m_bzyrk);
    EXPECT_FALSE(sell.m_bzyck);
    EXPECT_TRUE(sell.m_bolhg);
    EXPECT_EQ(sell.m_ngzdw, 1);
    // The same form is used again on purpose: the pledge flag set by 090001 must be cleared when
    // the code changes.
    sell.m_strzqdm = "688001";
    market.sections["688001"] = section(1, 1, 2, -1);
    market.breeds["688001"] = "KCB";
    sell.OnUpdateSetCode(1);
    EXPECT_TRUE(sell.bkcbflag);
    EXPECT_FALSE(sell.m_bzyrk);
    EXPECT_EQ(sell.PriceModeItems().size(), 6);
}

TEST(OrderFormSnapshot, MenusAndHoldingsLookUps) {
    auto client = ordertest::account(false);
    client->setGdinfo({gd("0001", 0), gd("A001", 1)});
    ordertest::FakeFollowUps follow;
    OrderFormModel model(0, 8, 1);
    model.setFollowUps(&follow);
    model.setClient(client);
    EXPECT_EQ(model.GddmItems(), QStringList({"0001", "A001"}));
    model.selectGddm(1);
    EXPECT_EQ(model.ngdIndex, 1);
    EXPECT_EQ(model.inputSave.gddm, "A001");
    EXPECT_EQ(model.text(C::GddmCombo), "A001");
    // Index 2 is past the two records. The combo is emptied, but ngdIndex stays at 1, so the two
    // no longer agree.
    model.selectGddm(2);
    EXPECT_EQ(model.text(C::GddmCombo), "");
    EXPECT_EQ(model.ngdIndex, 1);
    model.setText(C::CodeField, "600000");
    model.selectHzfx(1);
    EXPECT_EQ(model.m_nHZFX, 1);
    EXPECT_EQ(model.text(C::CodeField), "");
    // This one entry also shows that the earlier selectGddm calls started no follow-up.
    EXPECT_EQ(follow.calls, QStringList({"HZFXChange"}));
}

// A holdings answer: code 140, shareholder 123, fund account 121, seat
// 173, sellable 201.
std::shared_ptr<ParseRecv> holdings(const std::vector<std::vector<std::string>>& rows) {
    auto parser = std::make_shared<ParseRecv>(nullptr, nullptr);
    const std::vector<webtest::Column> columns{
        {140, "证券代码"}, {123, "股东代码"}, {121, "资金账号"}, {173, "席位"}, {201, "可卖数量"}};
    parser->parseit(webtest::Answer(webtest::AnswerText(columns, rows, int(rows.size()))));
    return parser;
}

TEST(OrderFormSnapshot, HoldingsLookUps) {
    // The rows cover a holder with nothing to sell, one with no usable seat or fund account, a
    // complete one, and one whose quantity is a dash instead of a number.
    const auto h = holdings({{"600000", "A001", "F1", "S1", "0"},
                             {"600000", "A002", "－", "", "300"},
                             {"600000", "A003", "F2", "S2", "500"},
                             {"000001", "0001", "", "", "－"}});
    ASSERT_TRUE(h->bsucflag);
    EXPECT_EQ(OrderFormModel::GetGfGddm(h.get(), "600000", "A003"), "A003");
    EXPECT_EQ(OrderFormModel::GetGfGddm(h.get(), "600000", "A001"), "A002");  // A001 holds none
    // With no preferred holder, the first row with something to sell is taken. A001 comes first
    // but holds 0, so the result is A002.
    EXPECT_EQ(OrderFormModel::GetGfGddm(h.get(), "600000", ""), "A002");
    // A dash counts as nothing to sell, so the code is found but no holder is returned.
    EXPECT_EQ(OrderFormModel::GetGfGddm(h.get(), "000001", ""), "");
    EXPECT_EQ(OrderFormModel::GetGfGddm(nullptr, "600000", ""), "");

    struct Row {
        const char *code, *gddm, *xw, *zjzh, *kmsl;
    };
    // Seat and fund account are compared only where both sides have a value. A002's row has
    // neither, so S9 and F9 still give 300. A003's row has S2 and F2: asking with F1 or S1 gives
    // 0, and leaving both empty gives 500. A dash and a code that is not held both come back as
    // "0", not as empty text.
    for (const Row r : {Row{"600000", "A002", "", "", "300"}, Row{"600000", "A002", "S9", "F9", "300"},
                        Row{"600000", "A003", "", "", "500"}, Row{"600000", "A003", "S2", "F1", "0"},
                        Row{"600000", "A003", "S1", "", "0"}, Row{"000001", "0001", "", "", "0"},
                        Row{"600036", "A002", "", "", "0"}}) {
        EXPECT_EQ(OrderFormModel::GetKmsl(h.get(), r.code, r.gddm, r.xw, r.zjzh), r.kmsl) << r.gddm << r.xw << r.zjzh;
    }
    // The shareholder menu shows the sellable quantity of the new choice.
    auto client = ordertest::account(false);
    // Seat S2 and fund account F2 match the third holdings row, which is how the menu arrives at
    // 500; another seat would give 0.
    auto a003 = gd("A003", 1);
    a003->setXwdm("S2");
    a003->setZjzh("F2");
    client->setGdinfo({a003});
    OrderFormModel model(1, 0, 0);
    model.setClient(client);
    model.m_pGFCXParsers = h;
    // The look-up needs a code, and here it stands only in the text field, so it must be set
    // before selectGddm.
    model.setText(C::CodeField, "600000");
    model.selectGddm(0);
    EXPECT_EQ(model.text(C::MaxField), "500");
}

}  // namespace
