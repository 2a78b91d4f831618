// The level-2 translator as a session hook: which requests it takes, the
// JSON requests it posts to the level-2 host and the answers it makes from
// the host's JSON, the order-book and quote subscriptions with their cache,
// and the pushes handed to the quote maintenance. The level-2 vendor
// library is not here: the tests play the host through "SetAnsData" and
// "SetPushData".
#include "SessionManager/quote/ProtocolSZSDK2KIVSrc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "SessionManager/quote/JsonRef.h"
#include "SessionManager/quote/quote_core.h"
#include "SessionManager/quote/record_builder.h"
#include "SessionManager/test_util.h"
#include "litejson/json.h"

using kivtest::Rec;

namespace {

class TestLevel2 : public CProtocolSZSDK2KIVSrc {
public:
    using CProtocolSZSDK2KIVSrc::CProtocolSZSDK2KIVSrc;
    // Local answers as JSON text rather than IX, so that tests read them
    // with the JSON library.
    void UseJsonAnswers() { m_bAnsIX = false; }
};

const char* Breed(short, const char* pszCode) {
    if (std::strcmp(pszCode, "880001") == 0) return "BKZS";
    if (std::strcmp(pszCode, "880301") == 0) return "HYBKZS";
    return "ABGG";
}

std::string Level2serviceFixture(const char* pszName) {
    return kivtest::readFile(std::string(KIV_TEST_DATA) + "/level2/" + pszName);
}

std::string Level2serviceTickRequest(int nMarket, const char* pszCode, int nAttach = 0) {
    return Rec(37)
        .u16(0, 4655)
        .u16(2, static_cast<unsigned>(nMarket))
        .text(4, pszCode)
        .u32(26, 20240131)
        .u32(30, 5)
        .u16(34, 30)
        .u8(36, static_cast<unsigned>(nAttach))
        .bytes;
}
std::string BookRequest(const char* pszCode) { return Rec(42).u16(0, 4650).u16(2, 1).text(4, pszCode).u8(26, 1).bytes; }
std::string QuoteRequest(const char* pszCode) {
    return Rec(49).u16(0, 4651).u16(22, 1).u16(24, 1).text(26, pszCode).bytes;
}

// A 4650 answer of one quote record with five levels: head, quote record,
// extension, three 240-byte records and the levels.
constexpr std::size_t kBookAnswer = 96 + 120 + 80 + 3 * 240 + 5 * 20;
std::string BookAnswer() {
    Rec a(kBookAnswer, '\x22');
    a.u8(0, 1).u8(1, 1).u8(5, 5);
    return a.bytes;
}
// A 4651 answer whose mask holds fields 0 (last-close source 43) and 4.
std::string QuoteAnswer() { return Rec(102).u32(0, 1u | 1u << 4).u32(94, 111).u32(98, 222).bytes; }

class Level2Test : public ::testing::Test {
protected:
    explicit Level2Test(const std::string& sysCfg = R"({"Public":{"UserSZYL2":1}})")
        : q_(sysCfg), clock_(1700000000000) {
        CProtocolSZSDK2KIVSrc::SetBreedTypeSource(&Breed);
        svc_ = std::make_unique<TestLevel2>(q_.client, q_.core.get());
        svc_->UseJsonAnswers();
        q_.session->AddEventHook(svc_.get());
    }
    ~Level2Test() override {
        q_.session->RemoveEventHook(svc_.get());
        svc_.reset();
        CProtocolSZSDK2KIVSrc::SetBreedTypeSource(nullptr);
    }

    kivtest::FakeJob* Send(int nFuncID, const std::string& body, int nTarget = 4, const char* pszJobData = nullptr) {
        return q_.send(nFuncID, body, nTarget, pszJobData);
    }
    bool Executed(kiv::taapi::IJob* job) const { return q_.wasExecuted(job); }
    // The server answers a job that went out.
    void ServerAnswers(kivtest::FakeJob* job, const std::string& body) {
        job->body = body;
        kiv::mobile::SessionEvent e{kiv::mobile::SESSION_EVENT_JOB_COMPLETE, q_.session, job};
        q_.session->OnRecvAfter(&e, FALSE);
    }
    // The contents of the requests posted to the level-2 host.
    std::vector<std::string> HostRequests() const {
        std::vector<std::string> contents;
        for (const auto& d : q_.session->delivered) {
            if (d.name != "Local:ProtocolSZSDK2KIVSrc") continue;
            CJsonRef root(JsonParseText(d.body.c_str(), 936, 936));
            TClibStr text;
            JsonVariantToString(root.Member("Content").Get(), TRUE, text);
            contents.push_back(text.Str());
        }
        return contents;
    }
    std::string LastJobID() const {
        std::vector<std::string> requests = HostRequests();
        if (requests.empty()) return "";
        CJsonRef request(JsonParseText(requests.back().c_str(), 936, 936));
        return request.MemberText("JobID").Str();
    }
    // The host answers its last request.
    void HostAnswers(int nFuncID, const std::string& dataJson) {
        std::string text =
            R"({"JobID":")" + LastJobID() + R"(","FuncID":)" + std::to_string(nFuncID) + R"(,"Data":)" + dataJson + "}";
        EXPECT_EQ(svc_->SetOpt("SetAnsData", text.c_str()), 0);
    }
    // The bodies the session delivered for the job.
    std::vector<std::string> Answers(kiv::taapi::IJob* job) const {
        std::vector<std::string> bodies;
        for (const auto& d : q_.session->delivered) {
            if (d.job == job && d.name.empty()) bodies.push_back(d.body);
        }
        return bodies;
    }
    std::string QuoteJsonText() const {
        CJsonRef quote(JsonParseText(Level2serviceFixture("quote.json").c_str(), 936, 936));
        TClibStr text;
        JsonVariantToString(quote.Get(), TRUE, text);
        CJsonRef wrapped(JsonVariantCreateString(text.Str()));
        TClibStr literal;
        JsonVariantFormatValue(literal, wrapped.Get());
        return literal.Str();
    }

    kivtest::QuoteCore q_;
    kivtest::FakeClock clock_;
    std::unique_ptr<TestLevel2> svc_;
};

TEST_F(Level2Test, TakesTicksAndAnswersThemFromTheHostsJson) {
    EXPECT_TRUE(svc_->IsOn());
    kivtest::FakeJob* job = Send(4655, Level2serviceTickRequest(1, "600000"));
    EXPECT_FALSE(Executed(job));
    EXPECT_EQ(q_.session->taken, 1);
    EXPECT_EQ(svc_->GetPendingCount(), 1);
    ASSERT_EQ(HostRequests().size(), 1u);
    EXPECT_EQ(
        HostRequests()[0],
        kivtest::CanonJson(
            R"({"FuncID":4655,"Data":{"setcode":1,"code":"600000","ldate":20240131,"startxh":5,"wantnum":30,"has_attachinfo":0},"JobID":)" +
            LastJobID() + "}"));
    EXPECT_EQ(std::to_string(reinterpret_cast<std::uintptr_t>(static_cast<kiv::taapi::IJob*>(job))), LastJobID());

    CJsonRef ticks(JsonParseText(Level2serviceFixture("ticks.json").c_str(), 936, 936));
    TClibStr data;
    JsonVariantToString(ticks.Member("Data").Get(), TRUE, data);
    HostAnswers(4655, data.Str());
    std::vector<std::string> answers = Answers(job);
    ASSERT_EQ(answers.size(), 1u);
    Rec r(answers[0]);
    EXPECT_EQ(r.bytes.size(), 39u + 54);
    EXPECT_EQ(r.getI16(29), 3);
    EXPECT_EQ(r.getU32(39 + 36), 34215u) << "the first element is the last tick";
    EXPECT_EQ(svc_->GetPendingCount(), 0);

    HostAnswers(4655, data.Str());
    EXPECT_EQ(Answers(job).size(), 1u) << "a job is answered once";
}

struct NotTakenRow {
    const char* note;
    int func;
    std::string body;
    int target;
    const char* jobData;
};

TEST_F(Level2Test, RequestsThatAreNotTaken) {
    const NotTakenRow rows[] = {
        {"market 0", 4655, Level2serviceTickRequest(0, "000001"), 4, nullptr},
        {"block index BKZS", 4655, Level2serviceTickRequest(1, "880001"), 4, nullptr},
        {"industry block index HYBKZS", 4680, Rec(27).u16(0, 4680).u16(2, 1).text(4, "880301").bytes, 4, nullptr},
        {"target 1", 4655, Level2serviceTickRequest(1, "600000"), 1, nullptr},
        {"code below 1000", 4655, Level2serviceTickRequest(1, "000999"), 4, nullptr},
        {"job data with an OperType", 4671, Rec(26).u16(0, 4671).u16(2, 1).text(4, "600000").bytes, 4,
         R"({"OperType":"Refresh"})"},
        {"tick request cut short", 4655, Level2serviceTickRequest(1, "600000").substr(0, 36), 4, nullptr},
        {"time-share", 4653, Rec(31).u16(0, 4653).u16(2, 1).text(4, "600000").bytes, 4, nullptr},
        {"quote of no single security", 4651, Rec(49).u16(22, 2).bytes, 4, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.note);
        kivtest::FakeJob* job = Send(row.func, row.body, row.target, row.jobData);
        EXPECT_TRUE(Executed(job));
    }
    EXPECT_EQ(q_.session->taken, 0);
    EXPECT_TRUE(HostRequests().empty());
}

TEST_F(Level2Test, LevelTwoQuoteOfFiveLevels) {
    kivtest::FakeJob* job = Send(4680, Rec(27).u16(0, 4680).u16(2, 1).text(4, "600000").u8(26, 5).bytes);
    ASSERT_FALSE(Executed(job));
    EXPECT_NE(HostRequests().back().find("\"has_bspnum\""), std::string::npos);
    HostAnswers(4680, QuoteJsonText());
    std::vector<std::string> answers = Answers(job);
    ASSERT_EQ(answers.size(), 1u);
    Rec r(answers[0]);
    ASSERT_EQ(r.bytes.size(), 199u);
    EXPECT_EQ(r.getU8(24), 5u);
    EXPECT_FLOAT_EQ(r.getF32(99), 10.50f) << "the first buy level from the last buy price";

    // Later tick answers of that security carry the level-2 quote block.
    kivtest::FakeJob* ticks = Send(4655, Level2serviceTickRequest(1, "600000", 1));
    HostAnswers(4655, "[]");
    Rec t(Answers(ticks).at(0));
    ASSERT_EQ(t.bytes.size(), 177u);
    EXPECT_EQ(t.getU32(57 + 60), 34215u);
    EXPECT_FLOAT_EQ(t.getF32(57 + 80), 10.5f);
}

TEST_F(Level2Test, OrderQueueAnswerKeepsFifty) {
    kivtest::FakeJob* job = Send(4671, Rec(26).u16(0, 4671).u16(2, 1).text(4, "600000").bytes);
    CJsonRef queue(JsonParseText(Level2serviceFixture("queue.json").c_str(), 936, 936));
    TClibStr data;
    JsonVariantToString(queue.Member("Data").Get(), TRUE, data);
    HostAnswers(4671, data.Str());
    Rec r(Answers(job).at(0));
    ASSERT_EQ(r.bytes.size(), 242u);
    EXPECT_EQ(r.getU16(40 + 98), 50u);
    EXPECT_EQ(r.getU16(140), 3u);
}

TEST_F(Level2Test, AnswersThatFitNoTakenJobChangeNothing) {
    kivtest::FakeJob* job = Send(4655, Level2serviceTickRequest(1, "600000"));
    EXPECT_EQ(svc_->SetOpt("SetAnsData", R"({"JobID":"12345","FuncID":4655,"Data":[]})"), 0);
    EXPECT_EQ(svc_->SetOpt("SetAnsData", "{no json"), 0);
    std::string wrongFunc = R"({"JobID":")" + LastJobID() + R"(","FuncID":4999,"Data":[]})";
    EXPECT_EQ(svc_->SetOpt("SetAnsData", wrongFunc.c_str()), 0);
    EXPECT_TRUE(Answers(job).empty());
    EXPECT_EQ(svc_->GetPendingCount(), 1) << "still waiting for its answer";
}

TEST_F(Level2Test, OrderBookWaitsForTheLevelTwoQuoteAndIsPatched) {
    kivtest::FakeJob* book = Send(4650, BookRequest("600000"));
    ASSERT_TRUE(Executed(book));
    Rec sent(book->body);
    EXPECT_EQ(sent.getU8(26), 1u);
    EXPECT_EQ(sent.getU8(27), 1u);
    EXPECT_EQ(sent.getU8(29), 1u);
    EXPECT_EQ(sent.getU8(31), 10u) << "ten levels asked of the server";
    ASSERT_EQ(q_.session->taken, 1) << "the level-2 quote asked of the host";
    EXPECT_EQ(CJsonRef(JsonParseText(HostRequests().back().c_str(), 936, 936)).MemberInt("FuncID"), 4680);

    ServerAnswers(book, BookAnswer());
    EXPECT_TRUE(Answers(book).empty()) << "held back until the level-2 quote";
    HostAnswers(4680, QuoteJsonText());
    std::vector<std::string> answers = Answers(book);
    ASSERT_EQ(answers.size(), 1u);
    Rec a(answers[0]);
    EXPECT_FLOAT_EQ(a.getF32(108), 10.0f) << "previous close of the level-2 quote";
    EXPECT_FLOAT_EQ(a.getF32(124), 10.5f) << "last price";
    EXPECT_EQ(a.getI32(132), 123456);
    EXPECT_FLOAT_EQ(a.getF32(194), 10.2f) << "average buy price of the level-2 JSON";
    EXPECT_EQ(a.getI32(206), 6000);
    EXPECT_FLOAT_EQ(a.getF32(kBookAnswer - 100), 10.50f) << "the levels of the level-2 quote";
}

TEST_F(Level2Test, QuotesWithinTenSecondsShareOneAnswer) {
    // The order book first, so that the quote can be patched from it.
    kivtest::FakeJob* book = Send(4650, BookRequest("600000"));
    ServerAnswers(book, BookAnswer());
    HostAnswers(4680, QuoteJsonText());

    clock_.advanceSeconds(1);
    kivtest::FakeJob* first = Send(4651, QuoteRequest("600000"));
    ASSERT_TRUE(Executed(first));
    EXPECT_EQ(q_.session->taken, 2) << "a new level-2 quote asked for";
    clock_.advanceSeconds(1);
    kivtest::FakeJob* second = Send(4651, QuoteRequest("600000"));
    EXPECT_FALSE(Executed(second)) << "waits for the first one's answer";
    ServerAnswers(first, QuoteAnswer());
    EXPECT_TRUE(Answers(first).empty());
    HostAnswers(4680, QuoteJsonText());
    ASSERT_EQ(Answers(first).size(), 1u);
    ASSERT_EQ(Answers(second).size(), 1u);
    EXPECT_EQ(Answers(first)[0], Answers(second)[0]);
    Rec q(Answers(first)[0]);
    EXPECT_FLOAT_EQ(q.getF32(94), 10.0f) << "field 0 from the level-2 quote";
    EXPECT_FLOAT_EQ(q.getF32(98), 10.5f) << "field 4 from the level-2 quote";

    clock_.advanceSeconds(2);
    int nTaken = q_.session->taken;
    kivtest::FakeJob* third = Send(4651, QuoteRequest("600000"));
    EXPECT_EQ(Answers(third), Answers(first)) << "within 3 seconds of the level-2 quote: from the cache";
    EXPECT_EQ(q_.session->taken, nTaken + 1) << "and no level-2 quote asked";

    clock_.advanceSeconds(4);
    kivtest::FakeJob* fourth = Send(4651, QuoteRequest("600000"));
    EXPECT_FALSE(Executed(fourth));
    EXPECT_TRUE(Answers(fourth).empty()) << "waits for a fresh level-2 quote";
    EXPECT_EQ(q_.session->taken, nTaken + 3) << "the quote waits and a level-2 quote is asked for";
    HostAnswers(4680, QuoteJsonText());
    EXPECT_EQ(Answers(fourth).size(), 1u);
}

TEST_F(Level2Test, WaitingJobsWithoutAServerAnswerKeepWaiting) {
    kivtest::FakeJob* first = Send(4651, QuoteRequest("600036"));
    kivtest::FakeJob* second = Send(4651, QuoteRequest("600036"));
    ASSERT_TRUE(Executed(first));
    ASSERT_FALSE(Executed(second));
    HostAnswers(4680, QuoteJsonText());
    EXPECT_TRUE(Answers(second).empty()) << "no empty answer before the server's";
    ServerAnswers(first, QuoteAnswer());
    EXPECT_EQ(Answers(first).size(), 1u);
    ASSERT_EQ(Answers(second).size(), 1u);
    EXPECT_EQ(Answers(second)[0], Answers(first)[0]);
}

TEST_F(Level2Test, PushesGoToTheQuoteMaintenance) {
    kivtest::serviceLog().calls.clear();
    EXPECT_EQ(svc_->SetOpt("SetPushData", Level2serviceFixture("queue.json").c_str(), "", 1), 1);
    EXPECT_TRUE(kivtest::serviceLog().records.empty());
    EXPECT_EQ(svc_->SetOpt("SetPushData", Level2serviceFixture("queue.json").c_str(), "600036", 1), 0);
    std::string push = R"({"FuncID":4680,"Data":)" + QuoteJsonText() + "}";
    EXPECT_EQ(svc_->SetOpt("SetPushData", push.c_str(), "600036", 1), 0);
    EXPECT_EQ(svc_->SetOpt("SetPushData", R"({"FuncID":4655})", "600036", 1), 0);
    ASSERT_EQ(kivtest::serviceLog().records.size(), 2u);
    std::vector<std::string> calls;
    for (const std::string& call : kivtest::serviceLog().calls) {
        if (call.rfind("Set", 0) == 0) calls.push_back(call);
    }
    EXPECT_EQ(calls, (std::vector<std::string>{"SetQueue 242 112", "SetPushHQ 299 111"}));
    EXPECT_EQ(Rec(kivtest::serviceLog().records[0]).getText(2, 22), "600036");
    EXPECT_EQ(Rec(kivtest::serviceLog().records[1]).getI32(103), 1000);
}

TEST_F(Level2Test, OptionsAndRecord) {
    kivtest::FrameworkLogCapture log;
    EXPECT_EQ(svc_->GetOpt("IFTransL2Data"), 0);
    EXPECT_EQ(svc_->GetOpt("Other"), 0);
    EXPECT_TRUE(log.contains("不支持Key-->Other"));
    EXPECT_STREQ(svc_->GetClassInfo()->pszServiceName, "ProtocolSZSDK2KIVSrc");
    EXPECT_EQ(svc_->GetClassInfo()->dwFlag, 1u);
}

TEST_F(Level2Test, HeldJobsAreReleasedWithTheService) {
    Send(4655, Level2serviceTickRequest(1, "600000"));
    Send(4651, QuoteRequest("600000"));
    Send(4651, QuoteRequest("600000"));
    EXPECT_GT(svc_->GetPendingCount(), 0);
    // The fixture destroys the service before its own references go: a
    // reference the service failed to give back would leak the job.
}

class Level2OffTest : public Level2Test {
protected:
    Level2OffTest() : Level2Test(R"({"Public":{"UserSZYL2":0}})") {}
};

TEST_F(Level2OffTest, NothingIsTakenAndNoHookIsRegistered) {
    EXPECT_FALSE(svc_->IsOn());
    for (kiv::mobile::IEventHook* hook : kivtest::managerState().hooks) EXPECT_NE(hook, svc_.get());
    kivtest::FakeJob* job = Send(4655, Level2serviceTickRequest(1, "600000"));
    EXPECT_TRUE(Executed(job));
    kivtest::FakeJob* book = Send(4650, BookRequest("600000"));
    EXPECT_TRUE(Executed(book));
    EXPECT_EQ(q_.session->taken, 0);
    EXPECT_EQ(svc_->SetOpt("SetPushData", Level2serviceFixture("queue.json").c_str(), "600036", 1), 0)
        << "pushes are still handed on";
}

}  // namespace
