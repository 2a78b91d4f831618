// The error service: failed redirects and cache notifications become one
// "ErrorNotify" answer per error text and window; everything else passes.
#include "SessionManager/DataService_Util/ErrorService.h"

#include <gtest/gtest.h>

#include <string>

#include "SessionManager/DataService_FW/fw_host.h"
#include "SessionManager/DataService_FW/fw_standins.h"
#include "SessionManager/test_util.h"

namespace {

using kivtest::FWHost;
using kivtest::QJob;
using kivtest::QSession;

struct ErrorHost {
    explicit ErrorHost(const std::string& syscfg = R"({"Public":{"LogLevel":4}})")
        : clock(100 * 1000), host({}, syscfg) {
        host.Client();
        service = dynamic_cast<CErrorService*>(host.Service("ErrorSvc"));
    }
    // Delivers a failed job at the clock's second; what reached the host
    // since: "<name or class>" per event.
    std::vector<std::string> Fail(QJob* pJob, int nSecond, const char* pszErrInfo = "link lost") {
        clock.set(static_cast<std::int64_t>(nSecond) * 1000);
        QSession* pSession = host.Session();
        const std::size_t nBefore = pSession->host.size();
        pSession->Answer(pJob, "", 2, -3, pszErrInfo);
        pJob->Release();
        std::vector<std::string> seen;
        for (std::size_t i = nBefore; i < pSession->host.size(); ++i) {
            const kivtest::HostEvent& e = pSession->host[i];
            seen.push_back(e.name.empty() ? e.cls : e.name);
        }
        return seen;
    }

    kivtest::FakeClock clock;
    FWHost host;
    CErrorService* service = nullptr;
};

QJob* Redirect() { return kivtest::NewRedirect(1, ""); }

TEST(ErrorService, RedirectFailuresAreNotifiedOncePerWindow) {
    ErrorHost h;
    ASSERT_NE(h.service, nullptr);
    EXPECT_EQ(h.service->GetReNotifySeconds(), 4);
    const std::vector<std::string> notified = {"Local:ErrorNotify"};
    const std::vector<std::string> passed = {"CTAJob_Redirect"};
    EXPECT_EQ(h.Fail(Redirect(), 100), notified);
    for (int nSecond = 101; nSecond <= 104; ++nSecond) EXPECT_EQ(h.Fail(Redirect(), nSecond), passed) << nSecond;
    EXPECT_EQ(h.Fail(Redirect(), 105), notified);
    EXPECT_EQ(h.Fail(Redirect(), 105, "other text"), notified);
}

TEST(ErrorService, NotificationCarriesTheErrorOfTheFailedJob) {
    ErrorHost h;
    h.Fail(Redirect(), 100, "服务器断开");
    const kivtest::HostEvent& e = h.host.Session()->host.back();
    EXPECT_EQ(e.name, "Local:ErrorNotify");
    EXPECT_EQ(e.errInfo, "服务器断开");
    EXPECT_EQ(e.errType, 2);
    EXPECT_EQ(e.event, kiv::mobile::E_JobComplete);
    kivtest::LocalAnswer answer = kivtest::ReadLocalAnswer(e);
    EXPECT_EQ(answer.code, 2);
    EXPECT_EQ(answer.text, "服务器断开");
    EXPECT_EQ(answer.content, "{}");
    EXPECT_EQ(answer.contentType, "0");
}

TEST(ErrorService, CacheNotificationIsAlwaysConsumed) {
    ErrorHost h;
    const std::vector<std::string> notified = {"Local:ErrorNotify"};
    EXPECT_EQ(h.Fail(kivtest::NewTQL("Local:CacheNotify", ""), 100), notified);
    EXPECT_TRUE(h.Fail(kivtest::NewTQL("Local:CacheNotify", ""), 102).empty());
    EXPECT_EQ(h.Fail(kivtest::NewTQL("Local:CacheNotify", ""), 105), notified);
}

TEST(ErrorService, OtherJobsAndSuccessesPass) {
    ErrorHost h;
    EXPECT_EQ(h.Fail(kivtest::NewTQL("ZXG:QueryVer", ""), 100), std::vector<std::string>({"ZXG:QueryVer"}));
    auto* pOther = new QJob("CTAJob_TFSUpLoadEx", 0, 5);
    EXPECT_EQ(h.Fail(pOther, 200), std::vector<std::string>({"CTAJob_TFSUpLoadEx"}));
    QJob* pGood = Redirect();
    h.host.Session()->Answer(pGood, "body");
    pGood->Release();
    EXPECT_EQ(h.host.Session()->host.back().cls, "CTAJob_Redirect");
    EXPECT_EQ(h.host.Session()->host.back().errType, 0);
}

TEST(ErrorService, ConfiguredWindow) {
    struct Case {
        const char* pszSyscfg;
        int nSeconds;
    };
    const Case cases[] = {{R"({"Public":{"ErrReNotifyTime":0}})", 4}, {R"({"Public":{"ErrReNotifyTime":30}})", 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nSeconds);
        ErrorHost h(c.pszSyscfg);
        ASSERT_NE(h.service, nullptr);
        EXPECT_EQ(h.service->GetReNotifySeconds(), c.nSeconds);
        EXPECT_EQ(h.Fail(Redirect(), 1000).front(), "Local:ErrorNotify");
        EXPECT_EQ(h.Fail(Redirect(), 1000 + c.nSeconds).front(), "CTAJob_Redirect");
        EXPECT_EQ(h.Fail(Redirect(), 1001 + c.nSeconds).front(), "Local:ErrorNotify");
    }
}

}  // namespace
