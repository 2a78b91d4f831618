/*
 * Tests the base class of the data services: its table of submitted jobs, the routing of finished
 * jobs to the answer and error handlers, and the answers it makes up locally. The fixture creates
 * core, client, session and service in that order, since each is obtained through the one before.
 * A test submits a fake job, hands its completion back through Finish, and then reads what the
 * service recorded and what the fake session was given to deliver. Local answers are checked as
 * raw IX text, through the real IX reader, and in their JSON form.
 */
#include "SessionManager/DataServiceBase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SessionManager/AppCore.h"
#include "feature/ixcommon.h"
#include "fakes.h"
#include "litejson/json.h"
#include "support/files.h"
#include "support/temp_dir.h"
#include "test_services.h"
#include "test_util.h"

using namespace kiv::mobile;

namespace {

// The lines of an IX text ending in CR LF and a terminating zero.
std::vector<std::string> IXLines(const std::string& body) {
    // A body without a zero is taken whole, and a last line without CR LF is kept. Text that ends
    // in CR LF yields no empty line at the end: "a", CR LF, "b", CR LF gives two entries.
    std::vector<std::string> lines;
    std::string text = body.substr(0, body.find('\0'));
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

class ServiceBaseTest : public ::testing::Test {
protected:
    ServiceBaseTest() : host_(dir_.path()) {
        // The global fakes are cleared before the core is created, because the session used by the
        // tests is looked up in this state afterwards.
        kivtest::managerState() = {};
        kivtest::serviceLog() = {};
        core_ = std::make_unique<CAppCore>(&kivtest::CreateFakeSessionManager, &kivtest::RegisterTestServices);
        EXPECT_EQ(core_->Init(&host_), 0);
        XLog::Framework().SetLevel(XLOG_DEBUG);
        client_ = core_->CreateClient(0, "HQSession");
        session_ = kivtest::managerState().manager->session("HQSession");
        // The cast is unchecked and relies on the registered test services being TestService
        // objects. The service is asked of the client and not of the core, so it starts out bound
        // to client_ and its session.
        service_ = static_cast<kivtest::TestService*>(client_->GetDataService("HQDataService"));
        session_->AddEventHook(service_);
    }
    std::string HostLog() const { return kivtest::readFile(host_.log + "DataModule.log"); }
    // A finished job delivered by the session.
    int Finish(kivtest::FakeJob* job) {
        SessionEvent e{SESSION_EVENT_JOB_COMPLETE, session_, job};
        return service_->OnRecvAfter(session_, &e);
    }

    kivtest::TempDir dir_;
    kivtest::FakeAppInfo host_;
    std::unique_ptr<CAppCore> core_;
    IMBClient* client_ = nullptr;
    kivtest::FakeSession* session_ = nullptr;
    kivtest::TestService* service_ = nullptr;
};

TEST_F(ServiceBaseTest, ConstructionTakesClientSessionAndName) {
    EXPECT_STREQ(service_->GetHookName(), "HQDataService");
    EXPECT_STREQ(service_->GetServiceName(), "HQDataService");
    EXPECT_EQ(service_->GetClient(), client_);
    EXPECT_EQ(service_->GetSession(), session_);
    EXPECT_EQ(session_->refs, 3) << "manager, client and service";
}

TEST_F(ServiceBaseTest, AnswerWithAnEmptyBodyReachesOnAnswer) {
    auto* job = new kivtest::FakeJob("CTAJob_Redirect", 0, 5);
    EXPECT_EQ(service_->SubmitJob(job, 42), 0);
    EXPECT_EQ(session_->executed, std::vector<kiv::taapi::IJob*>{job});
    EXPECT_EQ(service_->GetJobCount(), 1);
    EXPECT_EQ(Finish(job), 1);
    // The recorded text is job class, body, length and the number given to SubmitJob. An empty
    // body is still a valid answer and arrives with length 0.
    EXPECT_EQ(service_->answers, std::vector<std::string>{"CTAJob_Redirect||0|42"});
    EXPECT_EQ(service_->GetJobCount(), 0);
    job->Release();
}

TEST_F(ServiceBaseTest, AnotherServicesJobPassesOn) {
    auto* mine = new kivtest::FakeJob("CTAJob_Redirect", 0, 5);
    // Same class and same numbers as the submitted job, so the object's address is what tells the
    // two apart.
    kivtest::FakeJob other("CTAJob_Redirect", 0, 5);
    service_->SubmitJob(mine, 1);
    EXPECT_EQ(Finish(&other), 0);
    EXPECT_EQ(service_->GetJobCount(), 1);
    EXPECT_TRUE(service_->answers.empty());
    // An event without a job must be passed on as well, before anything is read from the job.
    SessionEvent noJob{SESSION_EVENT_PUSH, session_, nullptr};
    EXPECT_EQ(service_->OnRecvAfter(session_, &noJob), 0);
    mine->Release();
}

TEST_F(ServiceBaseTest, SubmittingTheSameJobTwiceKeepsTheSecondData) {
    auto* job = new kivtest::FakeJob("CTAJob_Redirect", 0, 5);
    service_->SubmitJob(job, 1);
    service_->SubmitJob(job, 2);
    // The job is the key of the table, so the second submission replaces the data 1 with 2 and
    // adds no entry. One completion then yields one answer, carrying 2.
    EXPECT_EQ(service_->GetJobCount(), 1);
    std::int64_t data = 0;
    EXPECT_TRUE(service_->FindJob(job, &data));
    EXPECT_EQ(data, 2);
    job->body = "abc";
    Finish(job);
    EXPECT_EQ(service_->answers, std::vector<std::string>{"CTAJob_Redirect|abc|3|2"});
    job->Release();
}

TEST_F(ServiceBaseTest, RefusedJobStaysInTheTable) {
    session_->executeResult = 19;
    auto* job = new kivtest::FakeJob("CTAJob_InetTQL", 0, 5);
    // The session's result is handed through unchanged, but the entry is not rolled back. A caller
    // that gets a non-zero result still has the job in the table.
    EXPECT_EQ(service_->SubmitJob(job, 1), 19);
    EXPECT_EQ(service_->GetJobCount(), 1);
    job->Release();
}

TEST_F(ServiceBaseTest, ErrorIsAnsweredLocallyWhenTheServiceDoesNot) {
    auto* job = new kivtest::FakeJob("CTAJob_InetTQL", 0, 5);
    job->name = "CMS.1040";
    job->errType = 7;
    job->errInfo = "作业超时";
    service_->SetRequestNo(31);
    service_->SubmitJob(job, 9);
    EXPECT_EQ(Finish(job), 1);
    // The service sees the error first, with the job's name, error type, text and the submitted 9.
    // Because it does not claim the error, a local answer follows.
    EXPECT_EQ(service_->errors, std::vector<std::string>{"CTAJob_InetTQL|CMS.1040|7|作业超时|9"});
    // The code is padded to three places, hence the two blanks before the 7.
    EXPECT_NE(HostLog().find("[WARN][  7]"), std::string::npos);
    EXPECT_NE(HostLog().find("Func=CMS.1040;ErrorInfo=作业超时"), std::string::npos);
    ASSERT_EQ(session_->delivered.size(), 1u);
    const auto& d = session_->delivered[0];
    EXPECT_EQ(d.event, SESSION_EVENT_JOB_COMPLETE);
    EXPECT_EQ(d.name, "Local:HQDataService");
    // The request number comes from SetRequestNo and not from the job. The error type 7 is used
    // for both errType and errCode.
    EXPECT_EQ(d.jobData, 31);
    EXPECT_EQ(d.jobType, 9);
    EXPECT_EQ(d.errType, 7);
    EXPECT_EQ(d.errCode, 7);
    EXPECT_EQ(d.errInfo, "作业超时");
    // The body is an IX answer: version tag, return line (code, text), field
    // tag naming the two fields, and one row of content.
    EXPECT_EQ(d.body.back(), '\0');
    std::vector<std::string> lines = IXLines(d.body);
    ASSERT_EQ(lines.size(), 4u) << d.body;
    EXPECT_EQ(lines[0].rfind("IX,SPEC=", 0), 0u);
    EXPECT_NE(lines[0].find(",STRUCT=Local:HQDataService"), std::string::npos);
    EXPECT_EQ(lines[1].rfind("7|作业超时|", 0), 0u) << lines[1];
    // The field tag pairs a position with a name, and the row below it holds the values in that
    // order. With no content the row is "{}" with type 0.
    EXPECT_EQ(lines[2], "1,Content|2,ContentType|");
    EXPECT_EQ(lines[3], "{}|0|");
    // Read back as a client reads an answer.
    std::vector<char> text(d.body.begin(), d.body.end());
    CIXCommon answer(nullptr, nullptr);
    ASSERT_TRUE(answer.CreateStructToNodeRead("Local:HQDataService", text.data(), static_cast<DWORD>(text.size() - 1)));
    EXPECT_EQ(answer.GetReturnNo(), 7);
    char sz[128];
    EXPECT_STREQ(answer.GetErrmsg(sz, sizeof sz), "作业超时");
    ASSERT_TRUE(answer.MoveToLine(1));
    EXPECT_STREQ(answer.GetItemValueFromKey("Content", sz, sizeof sz), "{}");
    EXPECT_STREQ(answer.GetItemValueFromKey("ContentType", sz, sizeof sz), "0");
    job->Release();
}

TEST_F(ServiceBaseTest, HandledErrorIsNotAnsweredAgain) {
    // Now the service claims the error itself, so nothing is delivered through the session. Finish
    // still returns 1, because the job was its own either way. A job without a name is recorded as
    // "<null>".
    service_->handleErrors = true;
    auto* job = new kivtest::FakeJob("CTAJob_Redirect", 0, 5);
    job->errType = 4;
    job->errInfo = "server";
    service_->SubmitJob(job, 1);
    EXPECT_EQ(Finish(job), 1);
    EXPECT_EQ(service_->errors, std::vector<std::string>{"CTAJob_Redirect|<null>|4|server|1"});
    EXPECT_TRUE(session_->delivered.empty());
    job->Release();
}

TEST_F(ServiceBaseTest, LocalAnswerCarriesTheContent) {
    JsonVariant* content = JsonParseText("{\"OperType\": 1, \"Code\": \"600000\"}", 936, 936);
    service_->SetRequestNo(5);
    service_->PostLocalAnswer(content, "HQDataNotify", "1", 0, "", false);
    // The caller keeps ownership of the content and releases it. The answer already holds its
    // text, so this may happen before the answer is examined.
    JsonVariantRelease(content);
    ASSERT_EQ(session_->delivered.size(), 1u);
    const auto& d = session_->delivered[0];
    EXPECT_EQ(d.name, "Local:HQDataNotify");
    EXPECT_EQ(d.errType, 0);
    EXPECT_EQ(d.jobData, 5);
    std::vector<std::string> lines = IXLines(d.body);
    ASSERT_EQ(lines.size(), 4u) << d.body;
    EXPECT_NE(lines[0].find(",STRUCT=Local:HQDataNotify"), std::string::npos);
    EXPECT_EQ(lines[1].rfind("0||", 0), 0u) << lines[1];
    // The content is written out anew and not copied: the blank after the comma in the input is
    // gone, while the one after each colon remains.
    EXPECT_EQ(lines[3], "{\"OperType\": 1,\"Code\": \"600000\"}|1|");
}

TEST_F(ServiceBaseTest, LocalAnswerGrowsPastItsFirstBuffer) {
    std::string big(3000, 'q');
    JsonVariant* content = JsonVariantCreateString(big.c_str());
    service_->PostLocalAnswer(content, nullptr, "2", 0, "", false);
    JsonVariantRelease(content);
    ASSERT_EQ(session_->delivered.size(), 1u);
    // The whole run of 3000 characters has to be found in one piece, which fails if growing the
    // buffer cuts or overwrites any of it.
    EXPECT_NE(session_->delivered[0].body.find(big), std::string::npos);
}

TEST_F(ServiceBaseTest, WithoutAClientThereIsNoLocalAnswer) {
    // The cast gives the null its client pointer type. Removing the client drops the session too,
    // so a local answer has nowhere to go and leaves a log line instead.
    EXPECT_EQ(service_->SetOpt("SetCurClient", static_cast<IMBClient*>(nullptr)), 0);
    EXPECT_EQ(service_->GetClient(), nullptr);
    EXPECT_EQ(service_->GetSession(), nullptr);
    service_->PostLocalAnswer(nullptr, nullptr, "0", 0, "", false);
    EXPECT_TRUE(session_->delivered.empty());
    EXPECT_NE(HostLog().find("m_pIMBClient 为空"), std::string::npos);
}

TEST_F(ServiceBaseTest, SetCurClientMovesTheServiceAndItsHook) {
    IMBClient* other = core_->CreateClient(0, "JYSession");
    kivtest::FakeSession* otherSession = kivtest::managerState().manager->session("JYSession");
    EXPECT_EQ(service_->SetOpt("SetCurClient", other), 0);
    EXPECT_EQ(service_->GetClient(), other);
    EXPECT_EQ(service_->GetSession(), otherSession);
    // The new hook is appended, so the service is the last entry of the other session's list. As
    // the old entry also stays, events of either session can reach the service.
    EXPECT_EQ(otherSession->hooks.back(), service_);
    // The old session keeps the hook.
    EXPECT_EQ(session_->hooks.back(), service_);
    EXPECT_EQ(service_->SetOpt("SetAnsFormat", 0), 0);
}

TEST_F(ServiceBaseTest, UnknownKeysAreLoggedAndAnswered1) {
    // An unknown key gives 1 where the known ones above give 0. It leaves two log lines, one for
    // the access itself and one saying that the key is not supported.
    EXPECT_EQ(service_->GetOpt("Nope"), 1);
    EXPECT_EQ(service_->SetOpt("Nope2"), 1);
    std::string log = HostLog();
    EXPECT_NE(log.find("服务[HQDataService]获取[Key=Nope]"), std::string::npos);
    EXPECT_NE(log.find("不支持Key-->Nope(HQDataService)"), std::string::npos);
    EXPECT_NE(log.find("服务[HQDataService]设置[Key=Nope2]"), std::string::npos);
    EXPECT_EQ(service_->Request(1, "x"), 0);
}

TEST_F(ServiceBaseTest, ClientlessServiceIsBoundByItsFirstEvent) {
    auto* pService = static_cast<kivtest::TestService*>(core_->GetDataService(nullptr, "DataCache"));
    ASSERT_EQ(pService->GetClient(), nullptr);
    kivtest::FakeJob job("CTAJob_Redirect", 0, 5);
    SessionEvent e{SESSION_EVENT_JOB_COMPLETE, session_, &job};
    // The job was not submitted here, so the event passes on with 0, yet it has the side effect of
    // binding the service to the client that belongs to the event's session.
    EXPECT_EQ(pService->OnRecvAfter(session_, &e), 0);
    EXPECT_EQ(pService->GetClient(), client_);
    EXPECT_EQ(pService->GetSession(), session_);
    pService->PostLocalAnswer(nullptr, "x", "0", 0, "", false);
    ASSERT_EQ(session_->delivered.size(), 1u);
    EXPECT_EQ(session_->delivered[0].name, "Local:x");
}

TEST_F(ServiceBaseTest, JsonFormOfTheLocalAnswer) {
    // Derives a class just to reach m_bAnsIX, which selects between the IX and the JSON form.
    class JsonService : public kivtest::TestService {
    public:
        using TestService::TestService;
        void UseJson() { m_bAnsIX = false; }
    };
    // Built on the stack and not through the model, so it ends before the core it refers to.
    JsonService svc(client_, core_.get(), "JsonSvc", nullptr);
    svc.UseJson();
    JsonVariant* content = JsonParseText("{\"a\": 1}", 936, 936);
    svc.PostLocalAnswer(content, nullptr, "1", 0, "ok", false);
    svc.PostLocalAnswer(content, nullptr, "1", 3, "bad", true);
    JsonVariantRelease(content);
    ASSERT_EQ(session_->delivered.size(), 2u);
    // The zero is appended as a separate character, because one written inside the literal would
    // end the string there. The second answer was given the same content, but with code 3 and the
    // last argument true it carries "{}".
    EXPECT_EQ(
        session_->delivered[0].body,
        std::string("{\"ErrorCode\": 0,\"ErrorInfo\": \"ok\",\"ContentType\": \"1\",\"Content\": {\"a\": 1}}") + '\0');
    EXPECT_EQ(session_->delivered[1].body,
              std::string("{\"ErrorCode\": 3,\"ErrorInfo\": \"bad\",\"ContentType\": \"1\",\"Content\": {}}") + '\0');
}

}  // namespace
