// The page-all service as a session hook: the page-all request it sends
// when a security's page opens, the page's requests it holds back, and the
// single answers it cuts from the page-all answer; errors, the end of the
// page, the hold window and resending on a weak network.
#include "SessionManager/quote/PageReqPartitionSvc.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SessionManager/quote/JsonRef.h"
#include "SessionManager/quote/PageAllRecords.h"
#include "SessionManager/quote/quote_core.h"
#include "SessionManager/quote/record_builder.h"
#include "SessionManager/test_util.h"
#include "litejson/json.h"

using kivtest::Rec;

namespace {

// Bytes of a section that differ from those of every other section.
std::string PagereqPattern(int nSection, std::size_t nBytes) {
    std::string s(nBytes, '\0');
    for (std::size_t i = 0; i < nBytes; ++i) s[i] = static_cast<char>((nSection * 37 + i * 7 + 1) & 0xFF);
    return s;
}

// A page-all answer of 600000 (setcode 1) built section by section.
struct PageAll {
    PageAll() {
        head = Rec(252, '\0')
                   .u16(0, 1)
                   .text(2, "600000")
                   .text(24, "PUFA BANK")
                   .u8(68, 2)
                   .u8(78, 1)
                   .u32(81, 0x81818181)
                   .u16(86, 0x8686)
                   .bytes;
        for (int i = 136; i < 180; ++i) head[static_cast<std::size_t>(i)] = static_cast<char>(i);
        const std::size_t bytes[12] = {120, 80, 240, 240, 240, 5 * 20, 10, 3 * 18, 2 * 16, 4 * 18, 2 * 36, 3 * 14};
        const int counts[12] = {120, 80, 240, 240, 240, 5, 10, 3, 2, 4, 2, 3};
        for (int i = 0; i < 12; ++i) {
            sections[i] = PagereqPattern(i, bytes[i]);
            count[i] = counts[i];
        }
    }
    std::string bytes() const {
        Rec h(head);
        for (int i = 0; i < 12; ++i) h.i32(88 + 4 * static_cast<std::size_t>(i), count[i]);
        std::string out = h.bytes;
        for (const std::string& s : sections) out += s;
        return out;
    }
    void drop(int i) {
        sections[i].clear();
        count[i] = 0;
    }
    std::string head;
    std::string sections[12];
    int count[12];
};

std::string Quote(const char* pszCode = "600000", int nSetcode = 1) {
    return Rec(42).u16(0, 4650).u16(2, static_cast<unsigned>(nSetcode)).text(4, pszCode).u8(26, 1).bytes;
}
std::string Combined(const char* pszCode = "600000") {
    return Rec(49).u16(0, 4651).u16(22, 1).u16(24, 1).text(26, pszCode).bytes;
}
std::string Single(int nFuncID, const char* pszCode = "600000", unsigned nKLineType = 0) {
    return Rec(40).u16(0, static_cast<unsigned>(nFuncID)).u16(2, 1).text(4, pszCode).u16(26, nKLineType).bytes;
}

class PageReqTest : public ::testing::Test {
protected:
    explicit PageReqTest(const std::string& sysCfg = R"({"HQ":{"UsePageAllHQ":1}})")
        : q_(sysCfg), clock_(1700000000000) {
        svc_ = std::make_unique<TestPageReq>(nullptr, q_.core.get());
        svc_->UseJsonAnswers();
        if (svc_->IsEnabled()) q_.session->AddEventHook(svc_.get());
    }
    ~PageReqTest() override {
        q_.session->RemoveEventHook(svc_.get());
        svc_.reset();
    }

    class TestPageReq : public CPageReqPartitionSvc {
    public:
        using CPageReqPartitionSvc::CPageReqPartitionSvc;
        void UseJsonAnswers() { m_bAnsIX = false; }
    };

    int Start(const char* pszParam = R"({"PageType":0})", const char* pszCode = "600000", int nLevel = 0) {
        return svc_->SetOpt("OneStockStart", pszCode, 1, nLevel, pszParam);
    }
    kivtest::FakeJob* Send(int nFuncID, const std::string& body, int nTarget = 0) {
        return q_.send(nFuncID, body, nTarget);
    }
    bool Executed(kiv::taapi::IJob* job) const { return q_.wasExecuted(job); }
    // The page-all requests the session sent.
    std::vector<kivtest::FakeJob*> PageAllJobs() const {
        std::vector<kivtest::FakeJob*> jobs;
        for (std::size_t i = 0; q_.executed(i); ++i) {
            if (q_.executed(i)->reqNo == 4679) jobs.push_back(q_.executed(i));
        }
        return jobs;
    }
    // The server answers a page-all request (an error when nErrType != 0).
    void ServerAnswers(kivtest::FakeJob* job, const std::string& body, int nErrType = 0, int nErrCode = 0,
                       const char* pszErrInfo = "") {
        job->body = body;
        job->errType = nErrType;
        job->errCode = nErrCode;
        job->errInfo = pszErrInfo;
        kiv::mobile::SessionEvent e{kiv::mobile::SESSION_EVENT_JOB_COMPLETE, q_.session, job};
        q_.session->OnRecvAfter(&e, FALSE);
    }
    std::vector<kivtest::FakeSession::Delivered> Answers(kiv::taapi::IJob* job) const {
        std::vector<kivtest::FakeSession::Delivered> out;
        for (const auto& d : q_.session->delivered) {
            if (d.job == job) out.push_back(d);
        }
        return out;
    }
    int RefreshNotices() const {
        int n = 0;
        for (const auto& d : q_.session->delivered) {
            if (d.name != "Local:CacheNotify") continue;
            CJsonRef root(JsonParseText(d.body.c_str(), 936, 936));
            EXPECT_STREQ(root.Member("Content").MemberText("OperType").Str(), "ViewRefresh");
            EXPECT_STREQ(root.MemberText("ErrorInfo").Str(), "模块数据更新");
            ++n;
        }
        return n;
    }
    void ExpectFailed(kiv::taapi::IJob* job, int nType, int nCode, const std::string& info) {
        auto got = Answers(job);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].errType, nType);
        EXPECT_EQ(got[0].errCode, nCode);
        EXPECT_EQ(got[0].errInfo, info);
        EXPECT_TRUE(got[0].body.empty());
    }

    kivtest::QuoteCore q_;
    kivtest::FakeClock clock_;
    std::unique_ptr<TestPageReq> svc_;
};

// ---- The page-all request --------------------------------------------------------------

TEST_F(PageReqTest, QuotePageRequest) {
    EXPECT_EQ(Start(R"({"PageType":0,"tick_want":50,"has_auction":1,"auction_close":1})", "600000", 1), 0);
    auto sent = PageAllJobs();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->target, 4) << "quote level 1";
    EXPECT_EQ(sent[0]->jobDataString, R"({"SelfSend":"1"})");
    Rec want(184);
    want.u16(0, 4679).u16(2, 1).text(4, "600000");
    for (int at : {26, 27, 29, 30, 32, 33, 35, 34, 90}) want.u8(static_cast<std::size_t>(at), 1);
    want.u8(31, 10).u16(91, 50);
    EXPECT_EQ(kivtest::Hex(sent[0]->body), kivtest::Hex(want.bytes));
}

TEST_F(PageReqTest, FiveDayAndKLineRequests) {
    struct Case {
        const char* param;
        int level;
        std::string want;
    };
    Rec base(184);
    base.u16(0, 4679).u16(2, 1).text(4, "600000").u8(26, 1).u8(27, 1).u8(29, 1).u8(30, 1).u8(32, 1).u8(31, 5);
    const Case cases[] = {
        {R"({"PageType":1,"zst5_recentnum":4,"zst_gzhgtime":1})", 0,
         Rec(base.bytes).u8(37, 1).u16(104, 4).u8(89, 1).bytes},
        {R"({"PageType":2,"fxt_linetype":4,"fxt_mulnum":1,"fxt_TQFlag":1,"fxt_floatvolume":1,"fxt_bVolTQ":1,"fxt_has_ltgb":1})",
         0,
         Rec(base.bytes)
             .u8(36, 1)
             .u16(93, 4)
             .u16(95, 1)
             .u16(97, 240)
             .u16(99, 1)
             .u8(101, 1)
             .u8(102, 1)
             .u8(103, 1)
             .bytes},
        {R"({"PageType":2,"fxt_linetype":5,"fxt_wantnum":100})", 0,
         Rec(base.bytes).u8(36, 1).u16(93, 5).u16(97, 100).bytes},
        {"", 0, Rec(base.bytes).u8(33, 1).u8(35, 1).u16(91, 30).bytes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.param);
        q_.session->executed.clear();
        ASSERT_EQ(Start(c.param), 0);
        auto sent = PageAllJobs();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(kivtest::Hex(sent[0]->body), kivtest::Hex(c.want));
        EXPECT_EQ(sent[0]->target, 0) << "setcode 1 at level 0";
        EXPECT_EQ(svc_->SetOpt("OneStockEnd"), 0);
    }
}

TEST_F(PageReqTest, UnparsableParametersSendNothing) {
    EXPECT_EQ(Start("{oops"), 1);
    EXPECT_TRUE(PageAllJobs().empty());
}

TEST_F(PageReqTest, SecondStartWhileTheFirstIsOpenChangesNothing) {
    ASSERT_EQ(Start(), 0);
    EXPECT_EQ(Start(R"({"PageType":0})", "000001"), 1);
    EXPECT_EQ(PageAllJobs().size(), 1u);
    auto* job = Send(4650, Quote());
    EXPECT_FALSE(Executed(job)) << "the first page's requests are still held";
    ServerAnswers(PageAllJobs()[0], PageAll().bytes());
    EXPECT_EQ(Answers(job).size(), 1u);
}

// ---- Holding and splitting -------------------------------------------------------------------

TEST_F(PageReqTest, QuotePageIsAnsweredPieceByPiece) {
    ASSERT_EQ(Start(), 0);
    const std::vector<std::pair<int, std::string>> requests = {{4650, Quote()},      {4651, Combined()},
                                                               {4653, Single(4653)}, {4655, Single(4655)},
                                                               {4668, Single(4668)}, {4669, Single(4669)}};
    std::vector<kivtest::FakeJob*> jobs;
    for (const auto& [func, body] : requests) jobs.push_back(Send(func, body));
    for (auto* job : jobs) EXPECT_FALSE(Executed(job)) << job->reqNo;
    EXPECT_EQ(svc_->GetHeldCount(), 6);
    auto* kline = Send(4654, Single(4654));
    EXPECT_TRUE(Executed(kline)) << "no K-line on the quote page";

    PageAll page;
    ServerAnswers(PageAllJobs()[0], page.bytes());
    EXPECT_EQ(svc_->GetHeldCount(), 0);
    std::vector<std::string> bodies;
    for (auto* job : jobs) {
        auto got = Answers(job);
        ASSERT_EQ(got.size(), 1u) << job->reqNo;
        EXPECT_EQ(got[0].errType, 0);
        bodies.push_back(got[0].body);
    }

    // 4650: five presence bytes, the level count, the information block and
    // sections 0 to 5.
    std::string quote(96, '\0');
    for (int i = 0; i < 5; ++i) quote[static_cast<std::size_t>(i)] = 1;
    quote[5] = 5;
    quote.replace(8, 88, page.head.substr(0, 88));
    for (int i = 0; i <= 5; ++i) quote += page.sections[i];
    EXPECT_EQ(kivtest::Hex(bodies[0]), kivtest::Hex(quote));

    // 4651: every bit of both masks but the last two of the second.
    Rec comb(bodies[1]);
    ASSERT_EQ(comb.bytes.size(), 94u + 4 * 62);
    EXPECT_EQ(comb.getU32(0), 0xFFFFFFFFu);
    EXPECT_EQ(comb.getU32(4), 0x3FFFFFFFu);
    EXPECT_EQ(comb.getI32(20), 1);
    EXPECT_EQ(comb.getU16(24), 1u);
    EXPECT_EQ(comb.getU16(26), 1u);
    EXPECT_EQ(comb.bytes.substr(28, 66), page.head.substr(2, 66));
    const std::string& q = page.sections[0];
    const std::string& t = page.sections[4];
    EXPECT_EQ(comb.bytes.substr(94, 4), q.substr(12, 4)) << "first bit 0: Q12";
    EXPECT_EQ(comb.bytes.substr(94 + 4 * 6, 4), q.substr(86, 4)) << "first bit 6: Q86";
    EXPECT_EQ(comb.bytes.substr(94 + 4 * 10, 4), page.sections[3].substr(4, 4)) << "first bit 10: S4";
    EXPECT_EQ(comb.bytes.substr(94 + 4 * 18, 4), page.sections[5].substr(10, 4)) << "first bit 18: L10";
    EXPECT_EQ(comb.bytes.substr(94 + 4 * 31, 4), page.head.substr(68, 4)) << "first bit 31: I68";
    EXPECT_EQ(comb.bytes.substr(94 + 4 * 32, 4), page.sections[1].substr(0, 4)) << "second bit 0: X0";
    EXPECT_EQ(comb.getU32(94 + 4 * 34), 0x81818181u) << "second bit 2: I81";
    EXPECT_EQ(comb.bytes.substr(94 + 4 * 45, 4), page.sections[1].substr(67, 4)) << "second bit 13: X67";
    EXPECT_EQ(comb.bytes.substr(94 + 4 * 58, 4), page.bytes().substr(86, 4)) << "second bit 26: I86, into the counts";
    EXPECT_EQ(comb.bytes.substr(94 + 4 * 61, 4), t.substr(44, 4)) << "second bit 29: T44";

    // 4653: head, three minutes, the summary.
    Rec minutes(bodies[2]);
    ASSERT_EQ(minutes.bytes.size(), 35u + 18 * 3 + 120);
    EXPECT_EQ(minutes.getU16(0), 1u);
    EXPECT_EQ(minutes.getText(2, 22), "600000");
    EXPECT_EQ(minutes.getU8(28), 1u);
    EXPECT_EQ(minutes.bytes.substr(29, 4), q.substr(12, 4)) << "previous close";
    EXPECT_EQ(minutes.getU16(33), 3u);
    EXPECT_EQ(minutes.bytes.substr(35, 54), page.sections[7]);
    Rec summary(minutes.bytes.substr(35 + 54));
    EXPECT_EQ(summary.getText(0, 44), "PUFA BANK");
    EXPECT_EQ(summary.getU8(44), 2u);
    EXPECT_EQ(summary.getU8(45), 1u);
    EXPECT_EQ(summary.bytes.substr(55, 1), q.substr(118, 1));
    EXPECT_EQ(summary.bytes.substr(56, 8), q.substr(0, 8));
    EXPECT_EQ(summary.bytes.substr(64, 32), q.substr(12, 32));
    EXPECT_EQ(summary.bytes.substr(96, 4), q.substr(70, 4));
    EXPECT_EQ(summary.bytes.substr(112, 4), q.substr(94, 4));
    EXPECT_EQ(summary.bytes.substr(116, 4), q.substr(38, 4));

    // 4655: head, four ticks, the same summary.
    Rec ticks(bodies[3]);
    ASSERT_EQ(ticks.bytes.size(), 39u + 18 * 4 + 120);
    EXPECT_EQ(ticks.getU8(28), 1u);
    EXPECT_EQ(ticks.getU16(29), 4u);
    EXPECT_EQ(ticks.bytes.substr(39, 72), page.sections[9]);
    EXPECT_EQ(ticks.bytes.substr(39 + 72), summary.bytes);

    EXPECT_EQ(bodies[4], page.sections[6]) << "4668 unchanged";
    Rec r4669(bodies[5]);
    ASSERT_EQ(r4669.bytes.size(), 36u + 32);
    EXPECT_EQ(r4669.getText(2, 22), "600000");
    EXPECT_EQ(r4669.getU16(24), 2u);
    EXPECT_EQ(r4669.bytes.substr(36), page.sections[8]);

    EXPECT_EQ(RefreshNotices(), 1);
}

TEST_F(PageReqTest, KLinePageAnswersItsOwnLineType) {
    ASSERT_EQ(Start(R"({"PageType":2,"fxt_linetype":4})"), 0);
    auto* day = Send(4654, Single(4654, "600000", 4));
    auto* week = Send(4654, Single(4654, "600000", 5));
    auto* ticks = Send(4655, Single(4655));
    EXPECT_FALSE(Executed(day));
    EXPECT_TRUE(Executed(week));
    EXPECT_TRUE(Executed(ticks));
    PageAll page;
    ServerAnswers(PageAllJobs()[0], page.bytes());
    auto got = Answers(day);
    ASSERT_EQ(got.size(), 1u);
    Rec bars(got[0].body);
    ASSERT_EQ(bars.bytes.size(), 33u + 72 + 120);
    EXPECT_EQ(bars.getU16(24), 4u) << "the page's K-line type";
    EXPECT_EQ(bars.getU8(26), 1u);
    EXPECT_EQ(bars.getU16(27), 2u);
    EXPECT_EQ(bars.bytes.substr(33, 72), page.sections[10]);
}

TEST_F(PageReqTest, FiveDayPageAnswers4670) {
    ASSERT_EQ(Start(R"({"PageType":1})"), 0);
    auto* job = Send(4670, Single(4670));
    EXPECT_FALSE(Executed(job));
    PageAll page;
    ServerAnswers(PageAllJobs()[0], page.bytes());
    auto got = Answers(job);
    ASSERT_EQ(got.size(), 1u);
    Rec r(got[0].body);
    ASSERT_EQ(r.bytes.size(), 71u + 42 + 120);
    EXPECT_EQ(r.getText(2, 22), "600000");
    EXPECT_EQ(r.bytes.substr(24, 16), page.head.substr(140, 16));
    EXPECT_EQ(r.bytes.substr(40, 4), page.head.substr(156, 4));
    EXPECT_EQ(r.bytes.substr(44, 16), page.head.substr(160, 16));
    EXPECT_EQ(r.bytes.substr(60, 4), page.head.substr(176, 4));
    EXPECT_EQ(r.bytes.substr(64, 2), page.head.substr(136, 2));
    EXPECT_EQ(r.getU8(66), 1u);
    EXPECT_EQ(r.bytes.substr(67, 2), page.head.substr(138, 2));
    EXPECT_EQ(r.getU16(69), 3u);
    EXPECT_EQ(r.bytes.substr(71, 42), page.sections[11]);
}

TEST_F(PageReqTest, MissingSectionsLeaveTheirBitsAndPartsOut) {
    ASSERT_EQ(Start(), 0);
    auto* comb = Send(4651, Combined());
    auto* quote = Send(4650, Quote());
    auto* other = Send(4668, Single(4668));
    PageAll page;
    page.drop(1);
    page.drop(5);
    page.drop(6);
    ServerAnswers(PageAllJobs()[0], page.bytes());
    Rec c(Answers(comb).at(0).body);
    const unsigned x1 = 1u << 12 | 1u << 13 | 1u << 15 | 1u << 16 | 1u << 28 | 1u << 29;
    const unsigned l1 = 1u << 17 | 1u << 18 | 1u << 24 | 1u << 25;
    const unsigned x2 = 1u << 0 | 1u << 1 | 1u << 3 | 1u << 13;
    EXPECT_EQ(c.getU32(0), 0xFFFFFFFFu & ~x1 & ~l1);
    EXPECT_EQ(c.getU32(4), 0x3FFFFFFFu & ~x2);
    EXPECT_EQ(c.bytes.size(), 94u + 4 * (62 - 10 - 4));
    Rec q(Answers(quote).at(0).body);
    EXPECT_EQ(q.getU8(1), 0u) << "no extension record";
    EXPECT_EQ(q.getU8(5), 0u) << "no levels";
    EXPECT_EQ(q.bytes.size(), 96u + 120 + 3 * 240);
    ExpectFailed(other, 101, 20003, "错误请求!");
}

TEST_F(PageReqTest, RequestsThatAreNotHeld) {
    ASSERT_EQ(Start(), 0);
    EXPECT_TRUE(Executed(Send(4650, Quote("000001")))) << "another security";
    EXPECT_TRUE(Executed(Send(4650, Quote("600000", 0)))) << "another market";
    EXPECT_TRUE(Executed(Send(4650, Quote(), 3))) << "target 3";
    EXPECT_TRUE(Executed(Send(4650, Quote(), 1))) << "target 1";
    EXPECT_TRUE(Executed(Send(4650, Quote().substr(0, 20)))) << "too short to name a security";
    EXPECT_TRUE(Executed(Send(4670, Single(4670)))) << "not on the quote page";
    auto* tql = new kivtest::FakeJob("CTAJob_InetTQL", 0, 5);
    tql->reqNo = 4650;
    tql->body = Quote();
    q_.sent.push_back(tql);
    q_.session->Execute(tql);
    EXPECT_TRUE(Executed(tql)) << "another job class";
    EXPECT_EQ(svc_->GetHeldCount(), 0);
}

TEST_F(PageReqTest, HoldingEndsThreeSecondsAfterTheStartOnceAnswered) {
    ASSERT_EQ(Start(), 0);
    ServerAnswers(PageAllJobs()[0], PageAll().bytes());
    clock_.set(1700000000000 + 2000);
    auto* early = Send(4650, Quote());
    EXPECT_FALSE(Executed(early));
    ASSERT_EQ(Answers(early).size(), 1u) << "answered at once from the stored answer";
    EXPECT_EQ(Answers(early)[0].body.size(), 96u + 120 + 80 + 3 * 240 + 100);
    clock_.set(1700000000000 + 3500);
    EXPECT_TRUE(Executed(Send(4650, Quote())));
}

TEST_F(PageReqTest, WhileTheRequestIsOutHoldingGoesOn) {
    ASSERT_EQ(Start(), 0);
    clock_.set(1700000000000 + 3500);
    auto* job = Send(4650, Quote());
    EXPECT_FALSE(Executed(job));
    ServerAnswers(PageAllJobs()[0], PageAll().bytes());
    EXPECT_EQ(Answers(job).size(), 1u);
}

// ---- Failures ---------------------------------------------------------------------------------

TEST_F(PageReqTest, ErrorAnswerFailsEveryHeldRequestAndStopsHolding) {
    ASSERT_EQ(Start(), 0);
    auto* a = Send(4650, Quote());
    auto* b = Send(4655, Single(4655));
    ServerAnswers(PageAllJobs()[0], "", 3, 1234, "主站忙");
    ExpectFailed(a, 3, 1234, "主站忙");
    ExpectFailed(b, 3, 1234, "主站忙");
    EXPECT_EQ(RefreshNotices(), 1);
    EXPECT_TRUE(Executed(Send(4650, Quote()))) << "given up";
}

TEST_F(PageReqTest, ShortOrOverrunningAnswersAreServerFaults) {
    PageAll overrun;
    overrun.count[9] = 1000;  // ticks beyond the answer's end
    PageAll brokenQuote;
    brokenQuote.count[0] = 60;
    brokenQuote.sections[0].resize(60);
    PageAll negative;
    negative.count[7] = -3;
    const std::pair<const char*, std::string> cases[] = {
        {"head only", PageAll().bytes().substr(0, 252)},
        {"empty", ""},
        {"section past the end", overrun.bytes()},
        {"half a quote record", brokenQuote.bytes()},
        {"negative count", negative.bytes()},
    };
    for (const auto& [what, body] : cases) {
        SCOPED_TRACE(what);
        q_.session->executed.clear();
        ASSERT_EQ(Start(), 0);
        auto* job = Send(4650, Quote());
        ServerAnswers(PageAllJobs().at(0), body);
        ExpectFailed(job, -1, -1, "行情主站应答异常");
        EXPECT_EQ(svc_->SetOpt("OneStockEnd"), 0);
    }
}

TEST_F(PageReqTest, EndFailsHeldRequestsAndDropsALateAnswer) {
    ASSERT_EQ(Start(), 0);
    auto* held = Send(4650, Quote());
    auto* first = PageAllJobs()[0];
    EXPECT_EQ(svc_->SetOpt("OneStockEnd"), 0);
    ExpectFailed(held, 101, 20001, "请求撤销!(PageAll)");

    // The same security opens again; the first page's answer is not its.
    ASSERT_EQ(Start(), 0);
    auto* next = Send(4650, Quote());
    ServerAnswers(first, PageAll().bytes());
    EXPECT_TRUE(Answers(first).empty()) << "taken by the service";
    EXPECT_TRUE(Answers(next).empty());
    EXPECT_EQ(svc_->GetHeldCount(), 1);
    ServerAnswers(PageAllJobs().at(1), PageAll().bytes());
    EXPECT_EQ(Answers(next).size(), 1u);
}

TEST_F(PageReqTest, OtherJobsPassTheAnswerHook) {
    ASSERT_EQ(Start(), 0);
    auto* other = Send(4650, Quote("000001"));
    ServerAnswers(other, "x");
    EXPECT_EQ(Answers(other).size(), 1u);
}

// ---- Weak network -----------------------------------------------------------------------------

TEST_F(PageReqTest, WeakNetworkResendsAtMostTwice) {
    ASSERT_EQ(Start(), 0);
    svc_->OnTimer(svc_->GetTimerID());
    EXPECT_EQ(PageAllJobs().size(), 1u) << "not weak";
    q_.core->GetMemCacheCfg()->SetString("Network", "WeakNetwork", "1", -1, false);
    for (int i = 0; i < 5; ++i) svc_->OnTimer(svc_->GetTimerID());
    EXPECT_EQ(PageAllJobs().size(), 3u);
    svc_->OnTimer(svc_->GetTimerID() + 1);
    EXPECT_EQ(PageAllJobs().size(), 3u);
}

TEST_F(PageReqTest, ErrorOfAResendIsDroppedWhileAnAnswerIsAwaited) {
    q_.core->GetMemCacheCfg()->SetString("Network", "WeakNetwork", "1", -1, false);
    ASSERT_EQ(Start(), 0);
    auto* job = Send(4650, Quote());
    svc_->OnTimer(svc_->GetTimerID());
    auto sent = PageAllJobs();
    ASSERT_EQ(sent.size(), 2u);
    ServerAnswers(sent[1], "", 2, 99, "超时");
    EXPECT_TRUE(Answers(job).empty());
    ServerAnswers(sent[0], PageAll().bytes());
    ASSERT_EQ(Answers(job).size(), 1u);
    EXPECT_EQ(Answers(job)[0].errType, 0);
}

TEST_F(PageReqTest, NoResendOnceAnswered) {
    q_.core->GetMemCacheCfg()->SetString("Network", "WeakNetwork", "1", -1, false);
    ASSERT_EQ(Start(), 0);
    ServerAnswers(PageAllJobs()[0], PageAll().bytes());
    svc_->OnTimer(svc_->GetTimerID());
    EXPECT_EQ(PageAllJobs().size(), 1u);
}

TEST_F(PageReqTest, HeldRequestsAreReleasedWithTheService) {
    ASSERT_EQ(Start(), 0);
    auto* job = Send(4650, Quote());
    EXPECT_EQ(job->refs, 2);
    q_.session->RemoveEventHook(svc_.get());
    svc_.reset();
    EXPECT_EQ(job->refs, 1);
    svc_ = std::make_unique<TestPageReq>(nullptr, q_.core.get());
}

class PageReqOffTest : public PageReqTest {
protected:
    PageReqOffTest() : PageReqTest("") {}
};

TEST_F(PageReqOffTest, WithoutTheSettingNothingIsHeldAndOptionsAnswerOne) {
    EXPECT_FALSE(svc_->IsEnabled());
    EXPECT_EQ(svc_->GetTimerID(), 0u);
    for (auto* hook : kivtest::managerState().hooks) EXPECT_NE(hook, svc_.get());
    EXPECT_EQ(Start(), 1);
    EXPECT_EQ(svc_->SetOpt("OneStockEnd"), 1);
    EXPECT_EQ(svc_->SetOpt("Other"), 1);
    EXPECT_TRUE(PageAllJobs().empty());
    q_.session->AddEventHook(svc_.get());
    EXPECT_TRUE(Executed(Send(4650, Quote())));
}

TEST_F(PageReqTest, HooksEverySessionWhenEnabled) {
    bool bHooked = false;
    for (auto* hook : kivtest::managerState().hooks) bHooked = bHooked || hook == svc_.get();
    EXPECT_TRUE(bHooked);
    EXPECT_NE(svc_->GetTimerID(), 0u);
}

TEST(PageAllRecords, EveryCutOfAnAnswerIsRefused) {
    const std::string full = PageAll().bytes();
    EXPECT_TRUE(pageall::AnswerFits(full));
    EXPECT_TRUE(pageall::AnswerFits(full + "tail")) << "bytes after the last section are left alone";
    for (std::size_t n = 0; n < full.size(); ++n) {
        const std::string cut = full.substr(0, n);
        ASSERT_FALSE(pageall::AnswerFits(cut)) << n;
        for (int nFuncID : {4650, 4651, 4653, 4654, 4655, 4668, 4669, 4670})
            ASSERT_TRUE(pageall::BuildAnswer(nFuncID, 0, 0, cut).empty()) << n << " " << nFuncID;
    }
}

TEST(PageReqRecord, Registry) {
    const auto* info = CPageReqPartitionSvc::ClassInfo();
    EXPECT_STREQ(info->pszClassName, "CPageReqPartitionSvc");
    EXPECT_STREQ(info->pszServiceName, "PageReqPartitionSvc");
}

}  // namespace
