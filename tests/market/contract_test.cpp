// The market's answers read by the client's own code: the page-all answer
// cut by the page-request service agrees with the direct answers, the
// quote maintenance takes quotes, ticks, minutes, bars and pushes, and the
// keyed translator reads the information functions.
#include <algorithm>
#include <cstring>

#include "SessionManager/quote/JsonRef.h"
#include "SessionManager/quote/PageAllRecords.h"
#include "SessionManager/quote/ProtocolTrans.h"
#include "SessionManager/quote_records.h"
#include "litejson/json.h"
#include "market/Records.h"
#include "market_fixture.h"

namespace markettest {
namespace {

using market::Kind;
using market::Security;

constexpr std::size_t kSummaryIndustry = 116;  // where page-all carries quote bytes 38..41

// There is no SetUp here, so a test calls MakeAndStart itself before it asks for answers.
class MarketContract : public MarketFixture {
protected:
    // Asks the market's answer code directly, with no socket between. An error is recorded under
    // the function number, but the body is still returned and the test goes on.
    std::string Answer(int nFunc, const std::string& request) {
        const market::Reply reply = m->Answers().Redirect(nFunc, request);
        EXPECT_EQ(reply.m_nError, 0) << nFunc;
        return reply.m_body;
    }
    // The request is built by the client's own BuildRequest, so the market must understand the
    // layout that the client really sends.
    std::string PageAll(const Security& s, int nPageType, const char* pszParams) {
        CJsonRef params(JsonParseText(pszParams, 936, 936));
        return Answer(4679, pageall::BuildRequest(s.m_strCode, s.m_nSetcode, 1, nPageType, params));
    }
    // One security of each sort whose answers may differ in shape, among them an index, a future
    // and a Hong Kong share. The pointers refer to the fixture's own records and are not to be
    // freed.
    std::vector<const Security*> Sample() {
        return {&First(Kind::kStock, 1),
                &First(Kind::kStock, 0),
                &First(Kind::kFund, 0),
                &First(Kind::kIndex, 1),
                &First(Kind::kFuture, market::kDalian),
                &First(Kind::kStock, market::kHK)};
    }
};

// Records, then the summary but for the four bytes that page-all takes from
// the quote record where the direct answers carry the industry.
void ExpectSameRecordsAndSummary(const std::string& cut, const std::string& direct, std::size_t nHead,
                                 const char* pszWhat) {
    // The sizes must agree before the pieces are compared. Both answers need at least nHead + 120
    // bytes, since the subtractions below are unsigned and would wrap. With 400 bytes and a head
    // of 35, the records are bytes 35 to 279 and the summary starts at 280, of which 280 to 395
    // are compared. The head is left to the caller.
    ASSERT_EQ(cut.size(), direct.size()) << pszWhat;
    EXPECT_EQ(cut.substr(nHead, cut.size() - nHead - 120), direct.substr(nHead, direct.size() - nHead - 120))
        << pszWhat;
    const std::string a = cut.substr(cut.size() - 120), b = direct.substr(direct.size() - 120);
    EXPECT_EQ(a.substr(0, kSummaryIndustry), b.substr(0, kSummaryIndustry)) << pszWhat;
}

TEST_F(MarketContract, ThePageAllAnswerCutByTheClientAgreesWithTheDirectAnswers) {
    MakeAndStart();
    for (const Security* p : Sample()) {
        const Security& s = *p;
        SCOPED_TRACE(s.m_strCode);
        // This single page is the source of the cuts for 4650, 4653, 4655, 4669, 4668 and 4651
        // below, so it asks for the ticks and the auction at once.
        const std::string quotePage =
            PageAll(s, pageall::kQuotePage, R"({"PageType":0,"tick_want":20,"has_auction":1})");
        ASSERT_TRUE(pageall::AnswerFits(quotePage));

        std::string request = SecurityRequest(4650, s, 42);
        // The direct request has to switch on the same sections that the page carries, because the
        // two answers are compared whole.
        for (int at : {26, 27, 29, 30}) request[static_cast<std::size_t>(at)] = 1;
        request[31] = 10;
        EXPECT_EQ(pageall::BuildAnswer(4650, 0, 0, quotePage), Answer(4650, request));

        request = SecurityRequest(4653, s, 40);
        request[30] = 1;
        const std::string minutes = Answer(4653, request);
        const std::string cutMinutes = pageall::BuildAnswer(4653, 0, 0, quotePage);
        // These seven bytes end at 34, right before the first minute record at 35. The 28 bytes in
        // front of them are not compared.
        EXPECT_EQ(cutMinutes.substr(28, 7), minutes.substr(28, 7)) << "flag, previous close, count";
        ExpectSameRecordsAndSummary(cutMinutes, minutes, 35, "4653");

        request = SecurityRequest(4655, s, 46);
        // The same 20 ticks as tick_want in the page request; another number would make the two
        // answers differ in size.
        request[34] = 20;
        request[36] = 1;
        const std::string ticks = Answer(4655, request);
        const std::string cutTicks = pageall::BuildAnswer(4655, 0, 0, quotePage);
        EXPECT_EQ(cutTicks.substr(28, 3), ticks.substr(28, 3)) << "flag, count";
        ExpectSameRecordsAndSummary(cutTicks, ticks, 39, "4655");

        request = SecurityRequest(4669, s, 44);
        // Low byte first, F4 01 is 0x01F4, that is 500. The cast is there because 0xF4 does not
        // fit a signed char.
        request[30] = static_cast<char>(0xF4);
        request[31] = 1;
        EXPECT_EQ(pageall::BuildAnswer(4669, 0, 0, quotePage), Answer(4669, request));

        request = SecurityRequest(4668, s, 44);
        EXPECT_EQ(pageall::BuildAnswer(4668, 0, 0, quotePage), Answer(4668, request));

        // The combined quote's first mask: every column from its source.
        market::RecordWriter combined(48);
        combined.I16(0, 4651);
        // All 32 bits set asks for the full set of columns, so the direct answer has 94 + 32 * 4 =
        // 222 bytes and column b always starts at 94 + 4 * b.
        combined.I32(2, 0xFFFFFFFF);
        combined.I16(22, 1);
        combined.I16(24, s.m_nSetcode);
        combined.Text(26, s.m_strCode, 22);
        const std::string direct = Answer(4651, combined.Get());
        const std::string cut = pageall::BuildAnswer(4651, 0, 0, quotePage);
        ASSERT_EQ(direct.size(), 94u + 128);
        ASSERT_GE(cut.size(), 94u);
        // The comparison starts at 26 because the mask at the front may rightly differ: the cut
        // clears the bits of columns it leaves out.
        EXPECT_EQ(cut.substr(26, 68), direct.substr(26, 68)) << "market, code, name";
        // The cut carries the columns whose section the page holds (no order
        // book for an index), in bit order; the composite indexes' open
        // interest is their new-issue counts.
        // INSIDE and OUTSIDE (bits 8 and 9) are floats in the direct answer
        // and the quote record's i32 in the cut: the same volume.
        const market::RecordReader mask(cut);
        const market::RecordReader directColumns(direct);
        const bool bComposite = s.m_strCode == "999999" || s.m_strCode == "399001";
        // Counts the columns present in the cut, which are packed without gaps. If bits 0, 1 and 3
        // were set, bit 3 would be slot 2, at 94 + 8 = 102 in the cut but at 94 + 12 = 106 in the
        // direct answer.
        std::size_t nSlot = 0;
        for (int bit = 0; bit < 32; ++bit) {
            if (!(static_cast<std::uint32_t>(mask.I32(0)) & (1u << bit))) continue;
            if (bit == 8 || bit == 9) {
                const double dDirect = directColumns.F32(94 + 4 * static_cast<std::size_t>(bit));
                // A float holds whole numbers exactly only up to 16777216, so larger volumes come
                // back rounded. At 50000000 neighbouring floats are 4 apart and the tolerance is
                // 5; small volumes get a tolerance of 1.
                EXPECT_NEAR(mask.I32(94 + 4 * nSlot), dDirect, std::max(1.0, dDirect * 1e-7)) << "column " << bit;
            } else if (bit != 22 || !bComposite) {
                EXPECT_EQ(cut.substr(94 + 4 * nSlot, 4), direct.substr(94 + 4 * static_cast<std::size_t>(bit), 4))
                    << "column " << bit;
            }
            // Moves on for columns 8, 9 and 22 too, even where the bytes were not compared, since
            // they take up a slot all the same.
            ++nSlot;
        }

        const std::string fivePage = PageAll(s, pageall::kFiveDayPage, R"({"PageType":1,"zst5_recentnum":5})");
        request = SecurityRequest(4670, s, 40);
        // Five days, as zst5_recentnum asks of the page.
        request[30] = 5;
        request[32] = 1;
        const std::string fiveDays = Answer(4670, request);
        const std::string cutFive = pageall::BuildAnswer(4670, 1, 0, fivePage);
        // Here the head is compared from its very first byte, unlike the minute and tick answers
        // above.
        EXPECT_EQ(cutFive.substr(0, 71), fiveDays.substr(0, 71)) << "days, closes, counts";
        ExpectSameRecordsAndSummary(cutFive, fiveDays, 71, "4670");

        const std::string klinePage =
            PageAll(s, pageall::kKLinePage,
                    R"({"PageType":2,"fxt_linetype":4,"fxt_wantnum":240,"fxt_TQFlag":1,"fxt_floatvolume":1})");
        request = SecurityRequest(4654, s, 48);
        request[26] = market::kDay;
        // 240 is fxt_wantnum of the page. It does not fit a signed char, hence the cast; the byte
        // sent is 0xF0.
        request[34] = static_cast<char>(240);
        request[36] = market::kAdjustForward;
        request[38] = 1;
        request[39] = 1;
        const std::string bars = Answer(4654, request);
        // The line type is read back out of a page request by the client's own function, so the
        // cut is made with the type that the request really encodes. It has to be the fxt_linetype
        // of the page above, 4.
        const std::string cutBars = pageall::BuildAnswer(
            4654, 2,
            pageall::RequestKLineType(pageall::BuildRequest(
                s.m_strCode, s.m_nSetcode, 1, 2, CJsonRef(JsonParseText(R"({"fxt_linetype":4})", 936, 936)))),
            klinePage);
        EXPECT_EQ(cutBars.substr(0, 33), bars.substr(0, 33)) << "type, flag, count, start";
        ExpectSameRecordsAndSummary(cutBars, bars, 33, "4654");
    }
}

// ---- The quote maintenance ----------------------------------------------------------

class MaintainedByTheClient : public MarketFixture {
protected:
    void SetUp() override {
        // The quote host's clock: 2023-11-14 09:34 in Beijing.
        MakeAndStart(20231114, 9 * 3600 + 34 * 60);
        ASSERT_EQ(host.Start(kivtest::QuoteSyscfg(2)), 0);
    }
    // Unlike its namesake in MarketContract this one does not look at the error; a bad body shows
    // up when the client refuses it.
    std::string Answer(int nFunc, const std::string& request) { return m->Answers().Redirect(nFunc, request).m_body; }
    // A request as the client sends it and the market's answer to it.
    bool Exchange(int nFunc, std::string request) {
        if (nFunc == 4650) request[26] = 1;  // the maintenance asks for the quote record
        // The client gets the very request bytes that the market answered, including the byte set
        // above, so it can match the two. The result is false when the client does not take the
        // answer.
        return host.Exchange(nFunc, request, Answer(nFunc, request));
    }
    // Plays a push into the client's session without a network. The body is made from the quote at
    // Now(), so a test moves the clock first. The event points to the job, which is therefore
    // released only after OnRecvAfter has returned.
    void PushFrom(const Security& s) {
        auto* pJob = new kivtest::QJob("CTAJob_Push", 0, 5);
        pJob->pushType = 111;
        pJob->pushBody = market::PushBody(m->Data().QuoteAt(s, Now(), 5));
        kiv::mobile::SessionEvent e{kiv::mobile::SESSION_EVENT_PUSH, host.S(), pJob};
        host.S()->OnRecvAfter(&e, FALSE);
        pJob->Release();
    }
    kivtest::QuoteHost host;
};

TEST_F(MaintainedByTheClient, TheMaintenanceTakesTheMarketsAnswersAndPushes) {
    const Security& s = First(Kind::kStock, 1);
    const std::string key = s.m_strCode + ",1";
    host.svc->SetOpt("SubscribeStock", s.m_strCode.c_str(), 1, 0);
    ASSERT_TRUE(Exchange(4650, kivtest::QuoteRequest42(s.m_strCode, 1)));
    ASSERT_TRUE(Exchange(4655, kivtest::TickRequest(s.m_strCode, 1, 50, true)));
    ASSERT_TRUE(Exchange(4653, kivtest::MinuteRequest(s.m_strCode, 1)));
    std::string bars = kivtest::BarRequest(s.m_strCode, 1, market::kDay);
    bars[34] = 100;
    ASSERT_TRUE(Exchange(4654, bars));
    CMaintainData* p = host.State(key);
    ASSERT_NE(p, nullptr);
    p->Release();
    EXPECT_TRUE(p->HasQuote()) << "the quote answer passed the length check and matched the security";
    EXPECT_TRUE(p->HasTicks());
    EXPECT_TRUE(p->HasMinutes());
    EXPECT_TRUE(p->HasBars());
    CMaintainData::ByteArray ticks;
    ASSERT_GT(p->GetTickAnswer(nullptr, 0, ticks), 0);
    // The count stands at 29, behind the flag at 28, just as in the 4655 answers compared above.
    const int nTicks = kivtest::GetI16(std::string(ticks.begin(), ticks.end()), 29);
    // Fifty were asked for, but so soon after the opening there may have been fewer deals than
    // that.
    EXPECT_EQ(nTicks, std::min(50, m->Data().QuoteAt(s, Now(), 0).m_nDeals));

    // Seconds later the market's push moves the maintained quote.
    SetTime(20231114, 9 * 3600 + 34 * 60 + 8);
    PushFrom(s);
    // Asks for the same security, time and depth as PushFrom did. The checks below rely on the
    // market giving the same quote for the same moment.
    const market::Quote q = m->Data().QuoteAt(s, Now(), 5);
    CMaintainData::ByteArray stored;
    p->GetQuoteAnswer(stored);
    const std::string quote(stored.begin(), stored.end());
    // The quote record starts at 96 in the answer, so the last price is at 124, the volume at 132
    // and the time at 100.
    EXPECT_FLOAT_EQ(kivtest::GetF32(quote, 96 + 28), q.m_fLast);
    EXPECT_EQ(kivtest::GetI32(quote, 96 + 36), static_cast<long>(q.m_dVolume));
    EXPECT_EQ(kivtest::GetI32(quote, 96 + 4), q.m_nTime);
    EXPECT_EQ(p->GetMode(), 2) << "the push is not taken for a drop in volume";
    p->GetTickAnswer(nullptr, 0, ticks);
    EXPECT_EQ(kivtest::GetI16(std::string(ticks.begin(), ticks.end()), 29), nTicks + 1) << "a tick made from the push";

    // The refresh answer has the pushed record's layout.
    market::RecordWriter refresh(37);
    refresh.I16(0, 4680);
    refresh.I16(2, 1);
    refresh.Text(4, s.m_strCode, 22);
    refresh.U8(26, 5);
    const std::string answer = Answer(4680, refresh.Get());
    // The refresh answer must be the push record byte for byte; at depth 5 that is 99 + 100 = 199
    // bytes.
    EXPECT_EQ(answer, market::PushRecord(m->Data().QuoteAt(s, Now(), 5)));
    EXPECT_EQ(answer.size(), 99u + 20 * 5);
}

// ---- The keyed translator -----------------------------------------------------------

std::string Translated(short nFunc, const char* pszJson) {
    CJsonRef request(JsonParseText(pszJson, 936, 936));
    std::string buffer(256, '\0');
    CProtocolTrans trans;
    const int n = trans.JsonToReq(request.Get(), nFunc, buffer.data(), 256);
    return n > 0 ? buffer.substr(0, static_cast<std::size_t>(n)) : std::string();
}

// Goes the other way and fills a new JSON object from the answer. A translator error is recorded
// under the function number, yet the object is returned and later checks run on whatever it holds.
CJsonRef Read(short nFunc, const std::string& answer) {
    CJsonRef out(JsonVariantCreateChild(nullptr, nullptr, JT_OBJECT));
    CProtocolTrans trans;
    EXPECT_EQ(trans.AnsToJson(nFunc, answer.data(), static_cast<int>(answer.size()), out.Get()), 0) << nFunc;
    return out;
}

TEST_F(MarketContract, TheKeyedTranslatorReadsTheInformationAnswers) {
    MakeAndStart();
    const Security& s = First(Kind::kStock, 1);
    const std::string code = s.m_strCode;

    const CJsonRef titles =
        Read(4611, Answer(4611, Translated(4611, (R"({"setcode":1,"code":")" + code + "\"}").c_str())));
    // Sixteen chapters for an A-share, twenty for every fifth security.
    ASSERT_EQ(titles.MemberInt("titlenum"), s.m_nIndex % 5 == 0 ? 20 : 16);
    // The second chapter, as At counts from zero. Its path, offset and length from this answer
    // make up the 4612 request below, so the two functions are tested as a client would chain
    // them.
    const CJsonRef chapter = titles.Member("list").At(1);
    EXPECT_EQ(std::string(chapter.MemberText("sTitle")), market::Gbk("公司概况"));
    const std::string path(chapter.MemberText("sFilePath"));
    const CJsonRef text =
        Read(4612, Answer(4612, Translated(4612, (R"({"setcode":1,"code":")" + code + R"(","sFilePath":")" + path +
                                                  R"(","nOffset":)" + std::to_string(chapter.MemberInt("nOffset")) +
                                                  R"(,"nLength":)" + std::to_string(chapter.MemberInt("nLength")) + "}")
                                                     .c_str())));
    EXPECT_EQ(text.MemberInt("num"), chapter.MemberInt("nLength"));
    // The name is searched for as GBK bytes, the encoding in which the text arrives.
    EXPECT_NE(std::string(text.MemberText("buf")).find(s.m_strNameGbk), std::string::npos);

    const CJsonRef news =
        Read(4630, Answer(4630, Translated(4630, (R"({"wantnum":12,"setcode":1,"code":")" + code + "\"}").c_str())));
    // titlenum is the size of the part that was asked for, totalnum the number of news items there
    // are.
    EXPECT_EQ(news.MemberInt("titlenum"), 12);
    EXPECT_EQ(news.MemberInt("totalnum"), 90);
    EXPECT_NE(std::string(news.Member("list").At(0).MemberText("title")).find(s.m_strNameGbk), std::string::npos);

    const CJsonRef file = Read(
        4631, Answer(4631, Translated(4631, R"({"flag":1,"pos":0,"wantlen":30000,"filename":"hq/industries.txt"})")));
    EXPECT_GT(file.MemberInt("num"), 0);
    // rfind with position 0 tests the start of the text only: the file has to begin with this
    // line, not merely contain it.
    EXPECT_EQ(std::string(file.MemberText("buf")).rfind("1," + market::Gbk("银行"), 0), 0u);

    const CJsonRef block =
        Read(4632, Answer(4632, Translated(4632, R"({"setcode":1,"blocktype":1,"blockid":"880301"})")));
    EXPECT_EQ(std::string(block.MemberText("blockid")), "880301");
    EXPECT_NE(std::string(block.MemberText("buf")).find("<Block ID=\"880301\""), std::string::npos);
    // Equal only if the count leaves out the closing zero and the text has no zero inside.
    EXPECT_EQ(static_cast<std::size_t>(block.MemberInt("num")), std::strlen(block.MemberText("buf")));
}

TEST_F(MarketContract, ExchangeRatesAreQuotedWhereTheRateServiceReadsThem) {
    MakeAndStart();
    for (const char* code : {"111000", "111010"}) {
        market::RecordWriter request(42);
        request.I16(0, 4650);
        request.I16(2, market::kFX);
        request.Text(4, code, 21);
        // Asks for the quote record, as the flag at 26 does in the exchanges above.
        request.U8(26, 1);
        const std::string answer = Answer(4650, request.Get());
        market::RecordReader r(answer);
        EXPECT_EQ(r.U8(0), 1u);
        EXPECT_EQ(r.Text(10, 22), code);
        // 124 is 96 + 28, the place of the last price in the quote record. The lower bound catches
        // a rate that is zero or missing before it is compared with the market's own figure.
        const float fRate = r.F32(124);
        EXPECT_GT(fRate, 0.0001f) << code;
        EXPECT_FLOAT_EQ(fRate, m->Data().QuoteAt(Find(market::kFX, code), Now(), 0).m_fLast);
    }
}

}  // namespace
}  // namespace markettest
